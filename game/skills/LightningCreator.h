#pragma once
// Lightning: every interval, SkillAmount strikes on enemies drawn from those on screen (with
// repetition), 0.1 s apart. With nobody on screen the firing is skipped and the interval starts
// again.
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/routine/Waits.h"
#include "game/enemies/EnemyServices.h"
#include "game/skills/abstractSkill.h"

class LightningCreator : public abstractSkill {
  public:
    static constexpr float kBetweenStrikes = 0.1f;

    LightningCreator() = default;
    LightningCreator(const LightningCreator& other)
        : abstractSkill(other), LightningBullet(other.LightningBullet) {}

    EnemyServices::EnemyList* mEnemyList = nullptr;
    engine::Ref<engine::GameObject> LightningBullet;
    engine::WaitForSeconds WaitOneSeconds{kBetweenStrikes};
    float TimeToFire = 0.0f;
    float timer = 0.0f;
    std::int32_t count = 0;
    std::int32_t nums = 0;

    engine::Routine CreateLightening();

    void Start() override;
    void Update() override;
};
