/*
 * Turns a collision with an enemy into damage, a hit effect and one ComboLow call; once combo is
 * down to zero, further collisions do nothing.
 */
#include "game/skills/BulletController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "game/enemies/EnemyController.h"

void BulletController::OnCollisionEnter(const engine::Collision& collision) {
    if (combo <= 0 || !collision.gameObject) return;  // already spent this step
    // The collider may sit on a child of the enemy.
    EnemyController* enemy = collision.gameObject->GetComponentInParent<EnemyController>();
    if (!enemy) return;
    enemy->Damage(data.SkillValue, true, data.SkillName.str());
    EffectOnHit(enemy->Transform());
    ComboLow();
}
