#pragma once
// A boss with two attacks (KnightBoss, RockBoss): while it rages the attacks alternate, the
// first `skillTimeInterval` after the last second attack (or the start of the rage), the second
// `skill2TimeInterval` after the first. Each release starts both timers afresh.
#include "game/enemies/BossBase.h"

class TwoAttackBoss : public BossBase {
  public:
    TwoAttackBoss() = default;
    TwoAttackBoss(const TwoAttackBoss& other) = default;

    engine::Ref<engine::GameObject> bullet;
    float skillTimeInterval = 5.0f;
    engine::Ref<engine::GameObject> bullet2;
    float skill2TimeInterval = 5.0f;
    float _skillTimer = 0.0f;
    float _skill2Timer = 0.0f;
    bool _skill1Release = false;  // the first attack was released last

    void AddBassSkillToSkillManager();
    void AddBassSkill2ToSkillManager();

    void Update() override;
};
