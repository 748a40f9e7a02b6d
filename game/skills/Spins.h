#pragma once
// The orbiting blades: SkillAmount + copies blades turn about the hero, faster on a wider orbit.
// Every third blade guards the hero's side on a close orbit (kGuardRadius); the others stand
// evenly on the widened radius. Without the guard an enemy that slipped between the outer blades
// could stand inside the ring unhurt, and the wider the ring (the upper levels) the more do.
// Raises, the copy passive and the range passive add blades and move the outer ones out; blades
// are never removed.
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
    // Blades of the close orbit (blade 0.5 + enemy 0.4) touch enemies from 0.7 to 2.5 units off
    // the hero's centre: those pressing on the hero (radius 0.5) and the ring behind them.
    static constexpr float kGuardRadius = 1.6f;
    static constexpr std::int32_t kGuardEvery = 3;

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
    // Of n blades, how many guard the close orbit (every third; none while the outer orbit is
    // no wider than the close one).
    static std::int32_t GuardCount(std::int32_t n, float range) {
        return range > kGuardRadius ? n / kGuardEvery : 0;
    }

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
