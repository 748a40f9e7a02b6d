#pragma once
// Meteorites: every interval (CoolTime x (1 - CoolDown)) one meteorite falls where an enemy drawn
// from those on screen stands. The timer starts at 10 s, so the first firing comes on the first
// frame; with nobody on screen a firing is skipped and the interval starts again.
#include <cstdint>

#include "engine/core/Ref.h"
#include "game/enemies/EnemyServices.h"
#include "game/skills/abstractSkill.h"

class MetroriteCteator : public abstractSkill {
  public:
    MetroriteCteator() = default;
    MetroriteCteator(const MetroriteCteator& other) : abstractSkill(other), Bullet(other.Bullet) {}

    engine::Ref<engine::GameObject> Bullet;  // the meteorite template
    EnemyServices::EnemyList* enemyList = nullptr;
    float TimeToFire = 0.0f;
    engine::Ref<engine::Transform> target;  // the last enemy aimed at
    float timer = 10.0f;
    std::int32_t count = 0;
    std::int32_t random = 0;  // the last index drawn

    void Start() override;
    void Update() override;
};
