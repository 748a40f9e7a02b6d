/*
 * Handles trigger contacts for a bullet that flies through enemies: each enemy body costs one
 * ComboLow call, other contacts cost nothing, and at zero combo further contacts are ignored.
 */
#include "game/skills/PiercingBulletController.h"

#include "game/enemies/EnemyController.h"
#include "game/skills/EnemyBody.h"

void PiercingBulletController::OnTriggerEnter(engine::Collider* other) {
    if (combo <= 0) return;
    EnemyController* enemy = EnemyBody::Of(other);
    if (!enemy) return;
    enemy->Damage(data.SkillValue, true, data.SkillName.str());
    EffectOnHit(enemy->Transform());
    ComboLow();
}
