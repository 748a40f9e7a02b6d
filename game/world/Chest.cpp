#include "game/world/Chest.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"
#include "game/core/ScreenRegistry.h"
#include "game/world/ItemsController.h"

void Chest::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (other && other->CompareTag("Player")) Open();
}

void Chest::Open() {
    // Several contacts may begin in one step: the reward is given once.
    if (_opened) return;
    _opened = true;
    ScreenRegistry::Open(kRewardScreen, engine::UILevel::Common);
    // Through the item's own ending, so the item spawner forgets it too.
    if (ItemsController* item = GetComponent<ItemsController>())
        item->ItemsDestroy();
    else
        engine::Destroy(GameObject());
}
