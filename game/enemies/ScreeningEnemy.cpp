/*
 * Moves a trigger volume along with the hero and turns contacts that begin and end into additions
 * to and removals from the on-screen enemy list, with each enemy's IsInScreen flag keeping the two
 * handlers in step.
 */
#include "game/enemies/ScreeningEnemy.h"

#include "engine/physics/Collider.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyServices.h"
#include "game/player/PlayerManager.h"

void ScreeningEnemy::Start() {
    // A target set beforehand wins; the player manager's hero is only the fallback.
    if (!Follow)
        if (PlayerManager* manager = PlayerManager::Instance()) Follow = manager->player;
}

void ScreeningEnemy::FixedUpdate() {
    if (const engine::Transform* hero = Follow.get())
        Transform()->SetPosition(hero->Position() + FollowOffset);
}

// Only an enemy's solid body counts: its contact circle would list it a second time.
void ScreeningEnemy::OnTriggerEnter(engine::Collider* other) {
    if (!other || other->IsTrigger()) return;
    EnemyController* enemy = other->GameObject()->GetComponent<EnemyController>();
    if (!enemy || enemy->IsInScreen || enemy->isDestroy) return;
    enemy->IsInScreen = true;
    EnemyServices::AddInScreen(enemy->GameObject());
}

void ScreeningEnemy::OnTriggerExit(engine::Collider* other) {
    if (!other || other->IsTrigger()) return;
    EnemyController* enemy = other->GameObject()->GetComponent<EnemyController>();
    if (!enemy || !(enemy->IsInScreen || enemy->isDestroy)) return;
    // Enter refuses an enemy whose flag is still up, so clearing it here is what lets the next
    // entry list it.
    enemy->IsInScreen = false;
    EnemyServices::RemoveInScreen(enemy->GameObject());
}
