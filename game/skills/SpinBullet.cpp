/*
 * Turns each enemy contact of a blade into damage and a hit effect that lasts half a second.
 */
#include "game/skills/SpinBullet.h"

#include "engine/core/Engine.h"
#include "game/enemies/EnemyController.h"
#include "game/skills/EnemyBody.h"

void SpinBullet::OnCloned(const engine::CloneMap& map) {
    map.Remap(bulletData);
}

void SpinBullet::Start() {
    if (!bulletData) bulletData = GetComponent<BulletData>();
}

void SpinBullet::OnTriggerEnter(engine::Collider* other) {
    EnemyController* enemy = EnemyBody::Of(other);
    if (!enemy) return;
    // Copied at every hit because Spins rewrites BulletData while the blade lives; a copy made
    // once in Start would keep the old SkillValue.
    if (BulletData* d = bulletData.get()) data = d->data;
    enemy->Damage(data.SkillValue, true, data.SkillName.str());
    if (engine::GameObject* effect = JellyBallHitEffect.get()) {
        const glm::vec3 at = enemy->Transform()->Position() + glm::vec3(0.0f, 0.83f, 0.0f);
        if (engine::GameObject* shown = engine::Instantiate(*effect, at, glm::quat(1, 0, 0, 0))) {
            shown->Transform()->LookAt(enemy->Transform()->Position());
            engine::Destroy(shown, 0.5f);
        }
    }
}
