/*
 * Fires volleys of lightning on a timer. Update counts the enemies on screen and starts a
 * coroutine, which spreads the strikes over time and hands the row to each bolt through its
 * BulletData. The two share count, nums and the live enemy list, which can change between strikes.
 */
#include "game/skills/LightningCreator.h"

#include "engine/core/Engine.h"
#include "engine/random/Random.h"
#include "game/skills/SkillManager.h"

void LightningCreator::Start() {
    abstractSkill::Start();
    if (SkillManager* manager = SkillManager::Instance()) mEnemyList = &manager->GetScreenEnemysList();
    WaitOneSeconds = engine::WaitForSeconds{kBetweenStrikes};
    timer = 10.0f;
}

void LightningCreator::Update() {
    count = mEnemyList ? static_cast<std::int32_t>(mEnemyList->size()) : 0;
    TimeToFire = Interval(skillData);
    timer += engine::Time::DeltaTime();
    if (timer <= TimeToFire) return;
    timer = 0.0f;
    nums = skillData.SkillAmount;
    if (count > 0) StartCoroutine(CreateLightening());
}

engine::Routine LightningCreator::CreateLightening() {
    // A local copy, because Update rewrites count every frame while this routine is suspended.
    const std::int32_t enemies = count;
    for (std::int32_t strike = 0; strike < nums; ++strike) {
        // The draw covers the enemies counted at the start. If 5 were counted and 3 remain, a draw
        // of 3 or more ends the volley, while a lower one still strikes.
        const std::int32_t k = engine::Random::Range(0, enemies);
        // Enemies may have left the screen since the count was taken: the strikes end there.
        if (!mEnemyList || static_cast<std::size_t>(k) >= mEnemyList->size()) break;
        engine::GameObject* enemy = (*mEnemyList)[static_cast<std::size_t>(k)].get();
        engine::GameObject* original = LightningBullet.get();
        if (enemy && original) {
            engine::GameObject* bolt = engine::Instantiate(*original, enemy->Transform()->Position(),
                                                           glm::quat(1, 0, 0, 0), Transform());
            if (BulletData* d = bolt ? bolt->GetComponent<BulletData>() : nullptr) d->data = skillData;
        }
        // The wait also follows a strike that found no enemy or template, so such a strike still
        // uses up one of nums.
        co_await WaitOneSeconds;
    }
    co_await engine::NextFrame{};
}
