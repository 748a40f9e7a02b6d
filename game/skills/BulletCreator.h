#pragma once
// The bullet emitters: every interval (CoolTime x (1 - CoolDown)) a volley of SkillAmount bullets
// (plus the hero's copies when CanToCopy) leaves the hero, 0.1 s apart, in random directions or
// fanned out at 110-degree steps. The first volley leaves on the first frame.
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/routine/Waits.h"
#include "game/skills/FireMode.h"
#include "game/skills/abstractSkill.h"

class BulletCreator : public abstractSkill {
  public:
    static constexpr float kBetweenBullets = 0.1f;
    static constexpr float kUniformStep = 110.0f;

    BulletCreator() = default;
    BulletCreator(const BulletCreator& other)
        : abstractSkill(other),
          Bullet(other.Bullet),
          fireMode(other.fireMode),
          CanToCopy(other.CanToCopy),
          FirePoint(other.FirePoint) {}

    engine::Ref<engine::GameObject> Bullet;
    FireMode fireMode = FireMode::Random;
    bool CanToCopy = true;
    engine::Ref<engine::Transform> FirePoint;
    engine::WaitForSeconds WiatOneSecond{kBetweenBullets};
    float TimeToFire = 0.0f;
    float timer = 0.0f;
    std::int32_t SkillNumber = 0;

    void Fire(FireMode mode);
    engine::Routine RandomFire();
    engine::Routine UniformFire();

    void Start() override;
    void Update() override;

  private:
    void Release(float yawDegrees);
};
