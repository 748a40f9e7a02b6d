#pragma once
// The orbiting blades: SkillAmount + copies blades stand evenly round the hero at the widened
// radius and turn about it, faster on a wider orbit. Raises, the copy passive and the range
// passive add blades and move them out; blades are never removed.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/events/UnRegisterHandle.h"
#include "game/skills/abstractSkill.h"

class Spins : public abstractSkill {
  public:
    static constexpr float kBladeHeight = 0.93f;
    static constexpr float kBladeSide = 0.18f;
    static constexpr float kTurnPerUnit = 8.0f;

    Spins() = default;
    Spins(const Spins& other)
        : abstractSkill(other), SpinBullet(other.SpinBullet), ConstRotateSpeed(other.ConstRotateSpeed) {}

    engine::Ref<engine::GameObject> SpinBullet;  // blade template
    float ConstRotateSpeed = 133.0f;
    float BulletRotateSpeed = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> SpinBullets;
    engine::Ref<engine::Transform> player;
    float currentRange = 1.0f;
    std::int32_t currentNumber = 0;

    std::int32_t SpinsNumber() const { return skillData.SkillAmount + Copies(); }
    float SpinsRange() const { return WidenedRadius(skillData); }

    void CreateBullet(std::int32_t nums);
    void UpdataSpins();
    void RotationAroundPlayer();

    void Start() override;
    void LevelUp() override;
    void Update() override;

  private:
    engine::UnRegisterHandle _copy;
    engine::UnRegisterHandle _range;
};
