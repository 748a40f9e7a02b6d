/*
 * Decides from tag, shape and controller whether a collider is an enemy's body. Of does the
 * identification, and Living wraps it with checks on the collider's state and the enemy's
 * isDestroy flag.
 */
#include "game/skills/EnemyBody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/enemies/EnemyController.h"

EnemyController* EnemyBody::Of(engine::Collider* other) {
    if (!other) return nullptr;
    engine::GameObject* object = other->GameObject();
    if (!object->CompareTag(EnemyController::kEnemyTag) && !object->CompareTag(EnemyController::kBossTag))
        return nullptr;
    // The shape kind, not a dynamic_cast: this runs for every contact of every projectile.
    const engine::ColliderKind kind = other->Kind();
    if (kind != engine::ColliderKind::Capsule && kind != engine::ColliderKind::Box) return nullptr;
    // The controller may sit on a parent of the tagged object, so the search goes up the
    // hierarchy, and callers must expect null.
    return object->GetComponentInParent<EnemyController>();
}

EnemyController* EnemyBody::Living(engine::Collider* other) {
    if (!other || !other->IsActiveAndEnabled()) return nullptr;
    EnemyController* enemy = Of(other);
    return enemy && !enemy->isDestroy ? enemy : nullptr;
}
