#include "game/enemies/EnemyAnchor.h"

#include "engine/core/CloneMap.h"
#include "game/enemies/EnemyController.h"

void EnemyAnchor::OnCloned(const engine::CloneMap& map) {
    map.Remap(controller);
}

void EnemyAnchor::OnBecameVisible() {
    EnemyController* enemy = controller.get();
    if (!enemy || enemy->isDestroy) return;
    const engine::CrowdAnimation* body = enemy->enemyAnimation.get();
    if (!body || body->visible()) return;
    // The death latch of this life: a hit in the same frame must not count it twice.
    enemy->isDestroy = true;
    enemy->EnemyDestroy();
}
