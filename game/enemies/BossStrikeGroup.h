#pragma once
// A group of strikes scattered around and ahead of the hero: one every `timeInterval` seconds
// until `lightningNumber` are spent, each at the hero's position pushed ahead along its
// facing by up to `skillCreatorRadius` and scattered sideways (x: ±R/2, z: -R/2..R). The group
// and its strikes are removed 5 s after the last.
//
// With `beginCreatorSkill` the first strike is spent at once: the lightning group strikes at
// t = 0 (then 0.5, 1, ... s), the fireball group only spends it and drops its first at 0.5 s.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/enemies/BossTally.h"

class BossStrikeGroup : public engine::Component {
  public:
    static constexpr float kGraceSeconds = 5.0f;

    BossStrikeGroup() = default;
    BossStrikeGroup(const BossStrikeGroup& other);

    engine::Ref<engine::GameObject> skillPrefab;  // the strike template
    std::int32_t lightningNumber = 3;
    float timeInterval = 0.5f;
    bool beginCreatorSkill = true;
    float skillCreatorRadius = 5.0f;
    float _time = 0.0f;
    engine::Ref<engine::Transform> _player;
    engine::Ref<engine::Transform> _playerModel;
    float _deleteTime = 0.0f;

    void OnCreatorSkill();
    virtual BossTally::Attack Kind() const = 0;

    void Start() override;
    void Update() override;

  protected:
    // Whether the first strike falls at once (true) or is only spent (false).
    virtual bool StrikesAtOnce() const = 0;
};
