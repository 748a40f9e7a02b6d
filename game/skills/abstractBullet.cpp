/*
 * Flies a bullet forward, turns it towards the target its BulletGuided supplies, and removes it
 * when its time or its combo runs out. Start fetches the parts and copies the skill row; Update
 * steers and moves; ComboLow counts the hits down.
 */
#include "game/skills/abstractBullet.h"

#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "game/enemies/EnemyController.h"
#include "game/skills/BulletGuided.h"

abstractBullet::abstractBullet(const abstractBullet& other)
    : engine::Component(other),
      Guid(other.Guid),
      bulletData(other.bulletData),
      JellyBallHitEffect(other.JellyBallHitEffect),
      combo(other.combo),
      BulletSpeed(other.BulletSpeed) {}

void abstractBullet::OnCloned(const engine::CloneMap& map) {
    map.Remap(Guid);
    map.Remap(bulletData);
}

void abstractBullet::Start() {
    if (!bulletData) bulletData = GetComponent<BulletData>();
    if (!Guid) Guid = GetComponentInChildren<BulletGuided>();
    if (BulletData* d = bulletData.get()) data = d->data;
    // The row's ComboCount replaces whatever the copy constructor carried over.
    combo = data.ComboCount;
}

void abstractBullet::Update() {
    timer += engine::Time::DeltaTime();
    if (timer > kLifeSeconds) {
        engine::Destroy(GameObject());
        return;
    }
    if (BulletGuided* guide = Guid.get()) {
        // A guide without a target leaves the last one in place. If that enemy is gone or dying,
        // the bullet just keeps its heading.
        if (guide->target) targetEnemy = guide->target;
        if (engine::Transform* t = targetEnemy.get()) {
            EnemyController* enemy = t->GameObject()->GetComponent<EnemyController>();
            if (enemy && !enemy->isDestroy) {
                glm::vec3 aim = t->Position();
                aim.y = Transform()->Position().y;  // fly level over the ground
                Transform()->LookAt(aim);
            }
        }
    }
    // At a speed of 0.1 or less the bullet stays where it is but still turns and times out.
    if (BulletSpeed > 0.1f)
        Transform()->Translate(Transform()->Forward() * (BulletSpeed * engine::Time::DeltaTime()),
                               engine::Space::World);
}

void abstractBullet::EffectOnHit(engine::Transform* targetT) {
    engine::GameObject* effect = JellyBallHitEffect.get();
    if (!effect || !targetT) return;
    const glm::vec3 at = Transform()->Position() + glm::vec3(0.0f, kEffectRaise, 0.0f);
    engine::GameObject* shown = engine::Instantiate(*effect, at, glm::quat(1, 0, 0, 0));
    if (!shown) return;
    shown->Transform()->LookAt(targetT->Position());
    engine::Destroy(shown, kEffectSeconds);
}

// With a ComboCount of 2, the first call leaves 1 and frees the target, and the second leaves 0
// and destroys the bullet.
void abstractBullet::ComboLow() {
    --combo;
    CheckComboDown();
}

void abstractBullet::CheckComboDown() {
    if (combo <= 0) {
        engine::Destroy(GameObject());
        return;
    }
    if (BulletGuided* guide = Guid.get()) {
        // Both have to be cleared: Update would otherwise go on steering at the old targetEnemy
        // while the guide has none.
        guide->ResetTarget();
        targetEnemy = nullptr;
    }
}

void abstractBullet::OnDestroy() {
    data = SkillData{};
}
