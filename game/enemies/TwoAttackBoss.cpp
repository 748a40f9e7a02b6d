/*
 * Alternates two attacks on frame time: _skill1Release picks the timer that runs, and each release
 * flips it.
 */
#include "game/enemies/TwoAttackBoss.h"

#include "engine/time/Time.h"

void TwoAttackBoss::Update() {
    // While attacking is not allowed neither timer advances here.
    if (!CanAttack()) return;
    const float dt = engine::Time::DeltaTime();
    // With both intervals at 5 seconds of attack time, the first attack comes at 5, the second at
    // 10 and the first again at 15.
    if (!_skill1Release) {
        _skillTimer += dt;
        if (_skillTimer >= skillTimeInterval) {
            _skillTimer = 0.0f;
            AddBassSkillToSkillManager();
        }
    } else {
        _skill2Timer += dt;
        if (_skill2Timer >= skill2TimeInterval) AddBassSkill2ToSkillManager();
    }
}

void TwoAttackBoss::AddBassSkillToSkillManager() {
    Release(bullet.get());
    _skillTimer = 0.0f;
    _skill2Timer = 0.0f;
    _skill1Release = true;
}

void TwoAttackBoss::AddBassSkill2ToSkillManager() {
    Release(bullet2.get());
    _skillTimer = 0.0f;
    _skill2Timer = 0.0f;
    _skill1Release = false;
}
