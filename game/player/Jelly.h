#pragma once
// The hero component on every hero model: the hero's type, its level as saved, its attribute
// sets at this level and the next, its animator and the lines the hero screen lists.
//
// Each time the component becomes active (a model is created or re-enabled) it reloads both
// sets from the hero table for the saved level. The sets are shared assets (see Playeroon): all
// copies of one hero's template fill the same two sets.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/HeroAnimator.h"
#include "game/player/JellyProperty.h"
#include "game/player/JellyType.h"
#include "game/player/Playeroon.h"

class Jelly : public engine::Component {
  public:
    static constexpr std::int32_t Step = 11;
    static constexpr std::int32_t MaxLevel = 10;

    Jelly() = default;
    Jelly(const Jelly& other) = default;

    ::JellyType JellyType = ::JellyType::Jelly;
    std::string JellName;
    std::int32_t _level = 0;
    // The attributes at the hero's level, and at the next level (the hero screen's preview).
    std::shared_ptr<::Playeroon> Playeroon;
    std::shared_ptr<::Playeroon> TPlayeroon;
    // The model's animator; found on the model when the template leaves it unset.
    engine::Ref<HeroAnimator> animator;
    std::vector<JellyProperty> Property;

    // Reads the saved level into _level; a locked hero (level <= 0) reads 0.
    std::int32_t Level();
    void SetLevel(std::int32_t value) { _level = value; }
    // The hero-table row of the hero at its level.
    std::int32_t Index() { return Level() + static_cast<std::int32_t>(JellyType) * Step; }
    void UpdataJelly();
    void SetJelly() { UpdataJelly(); }
    bool IsJellyLevelMax() { return Level() > MaxLevel - 1; }
    std::int32_t GetRealLevel() const { return _level; }
    static std::int32_t FormatPropertyData(float value);
    static std::int32_t FormatPropertyData(std::int32_t value) { return value; }

    void OnCloned(const engine::CloneMap& map) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    static std::vector<engine::Ref<Jelly>>& Live();
};
