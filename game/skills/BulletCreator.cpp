/*
 * A timer in Update sets the size of a volley in SkillNumber, and Fire starts one of two
 * coroutines that count it down, releasing a bullet at each step. A bullet receives the skill row
 * as it stands at its own release, not at the start of the volley.
 */
#include "game/skills/BulletCreator.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "game/player/PlayerManager.h"

void BulletCreator::Start() {
    abstractSkill::Start();
    WiatOneSecond = engine::WaitForSeconds{kBetweenBullets};
    // Any interval up to 10 s counts as already over.
    timer = 10.0f;
}

void BulletCreator::Update() {
    // Worked out every frame, so a changed row also acts on the wait in progress.
    TimeToFire = Interval(skillData);
    timer += engine::Time::DeltaTime();
    if (timer <= TimeToFire) return;
    if (!FirePoint) {
        PlayerManager* player = PlayerManager::Instance();
        engine::Transform* hero = player ? player->player.get() : nullptr;
        FirePoint = hero ? hero : Transform();
    }
    timer = 0.0f;
    SkillNumber = skillData.SkillAmount + (CanToCopy ? Copies() : 0);
    Fire(fireMode);
}

void BulletCreator::Fire(FireMode mode) {
    if (mode == FireMode::Uniform)
        StartCoroutine(UniformFire());
    else
        StartCoroutine(RandomFire());
}

void BulletCreator::Release(float yawDegrees) {
    engine::GameObject* original = Bullet.get();
    engine::Transform* from = FirePoint.get();
    if (!original || !from) return;
    const glm::quat rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
    engine::GameObject* bullet = engine::Instantiate(*original, from->Position(), rotation, Transform());
    if (!bullet) return;
    if (BulletData* d = bullet->GetComponent<BulletData>()) d->data = skillData;
}

engine::Routine BulletCreator::RandomFire() {
    // A count of 3 releases three bullets; zero or less releases none.
    while (SkillNumber-- > 0) {
        Release(engine::Random::Range(0.0f, 360.0f));
        co_await WiatOneSecond;
    }
}

engine::Routine BulletCreator::UniformFire() {
    int i = 0;
    while (SkillNumber-- > 0) {
        // The yaws run 0, 110, 220, 330, then 440, which is 80 again after a full turn.
        Release(static_cast<float>(i) * kUniformStep);
        ++i;
        co_await WiatOneSecond;
    }
}
