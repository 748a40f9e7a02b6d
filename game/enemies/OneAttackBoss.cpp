/*
 * Adds frame time to a timer while CanAttack() holds, pausing it otherwise, and releases at most
 * once per frame.
 */
#include "game/enemies/OneAttackBoss.h"

#include "engine/time/Time.h"

void OneAttackBoss::Update() {
    if (!CanAttack()) return;
    _skillTimer += engine::Time::DeltaTime();
    if (_skillTimer >= skillTimeInterval) {
        _skillTimer -= skillTimeInterval;
        AddBassSkillToSkillManager();
    }
}

void OneAttackBoss::AddBassSkillToSkillManager() {
    Release(bullet.get());
}
