#pragma once
// A boss with one attack (BatBoss, BossFire, SpiderBoss): while it rages it releases `bullet`
// every `skillTimeInterval` seconds; the overshoot of a frame carries over to the next interval.
#include "game/enemies/BossBase.h"

class OneAttackBoss : public BossBase {
  public:
    OneAttackBoss() = default;
    OneAttackBoss(const OneAttackBoss& other) = default;

    engine::Ref<engine::GameObject> bullet;
    float skillTimeInterval = 5.0f;
    float _skillTimer = 0.0f;

    void AddBassSkillToSkillManager();

    void Update() override;
};
