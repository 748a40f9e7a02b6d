#pragma once
// A skill's identity, level and texts. A template (in SkillManager::TotalSkill, never in the
// running scene) carries the type and kind; the copy the skill manager makes when the skill is
// taken comes to life here: it picks up its name, icon and description, announces itself with
// NewSkillEvent and ends with the run (FinshGame).
//
// ToBeLevel counts raises and notifies the skill's behaviour (abstractSkill / PassiveSkill),
// which then re-reads its row. The level goes up before the notification, so the behaviour
// reads the row of the new level.
#include <cstdint>
#include <string>

#include "engine/arch/BindableProperty.h"
#include "engine/core/Component.h"

class Skill : public engine::Component {
  public:
    static constexpr std::int32_t kDefaultMaxLevel = 9;

    Skill() = default;
    // Editor values only: a copy starts at level 0 with a fresh ToBeLevel and no subscriptions.
    Skill(const Skill& other);

    std::string mResLoader;  // the icon's sprite name, once loaded
    bool IsActiveSkill = false;
    std::string SkillName;
    std::string SkillSprite;
    std::string SkillDescription;

    engine::BindableProperty<std::int32_t>& ToBeLevel() { return _toBeLevel; }
    std::int32_t SkillType() const { return _type; }
    void SetSkillType(std::int32_t type) { _type = type; }
    std::int32_t Level() const { return _level; }
    std::int32_t MaxLevel() const { return maxLevel; }
    // Row of the skill table: type x 10 + level (also kept in _index).
    std::int32_t Index();

    // False, and nothing changes or notifies, at the maximum level.
    bool LevelUp();
    bool IsMaxLevel() const { return _level == maxLevel; }

    void Start() override;
    void OnDestroy() override;

  private:
    void OnFinshGame();

    engine::BindableProperty<std::int32_t> _toBeLevel{0};
    std::int32_t _type = 0;
    std::int32_t maxLevel = kDefaultMaxLevel;
    std::int32_t _level = 0;
    std::int32_t _index = 0;
    bool _subscribed = false;
};
