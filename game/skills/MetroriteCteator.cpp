/*
 * Drops one meteorite per interval on a randomly drawn enemy. The position is taken at the moment
 * of firing, and the row travels to the meteorite through its BulletData.
 */
#include "game/skills/MetroriteCteator.h"

#include "engine/core/Engine.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "game/skills/SkillManager.h"

void MetroriteCteator::Start() {
    abstractSkill::Start();
    if (SkillManager* manager = SkillManager::Instance()) enemyList = &manager->GetScreenEnemysList();
}

void MetroriteCteator::Update() {
    TimeToFire = Interval(skillData);
    timer += engine::Time::DeltaTime();
    if (timer <= TimeToFire) return;
    // Cleared before the target is looked up, so an empty list, an empty reference or a missing
    // template costs a whole interval.
    timer = 0.0f;
    count = enemyList ? static_cast<std::int32_t>(enemyList->size()) : 0;
    // Leaves before the draw, which needs at least one enemy to choose from.
    if (count <= 0) return;
    random = engine::Random::Range(0, count);
    engine::GameObject* enemy = (*enemyList)[static_cast<std::size_t>(random)].get();
    engine::GameObject* original = Bullet.get();
    if (!enemy || !original) return;
    target = enemy->Transform();
    engine::GameObject* meteor =
        engine::Instantiate(*original, enemy->Transform()->Position(), glm::quat(1, 0, 0, 0), Transform());
    if (BulletData* d = meteor ? meteor->GetComponent<BulletData>() : nullptr) d->data = skillData;
}
