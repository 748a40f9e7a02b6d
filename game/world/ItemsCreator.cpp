/*
 * Spawns gems and pick-ups and keeps the two lists of what lies on the map. A DropsExpEvent goes
 * from the enemy kind's drop row through a random colour draw to ExpListAddInstantiat, which
 * reuses a pooled gem or clones a template; CreateItems clones a pick-up at a spaced point
 * instead. Items leave the lists through RemoveExp and RemoveItem, which ItemsDestroy calls, and a
 * game reset destroys whatever is still listed.
 */
#include "game/world/ItemsCreator.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "framework/PoolManager.h"
#include "game/core/GameManager.h"
#include "game/data/GetData.h"
#include "game/player/PlayerManager.h"
#include "game/world/ItemsController.h"
#include "game/world/WorldEvents.h"

namespace {
// A null object removes just the dead handles.
void RemoveFrom(std::vector<engine::Ref<engine::GameObject>>& list, engine::GameObject* object) {
    // Keeps the order (the magnet walks the list in order); dead handles go too.
    std::erase_if(list, [object](const engine::Ref<engine::GameObject>& entry) {
        engine::GameObject* live = entry.get();
        return live == nullptr || live == object;
    });
}
}  // namespace

void ItemsCreator::Awake() {
    if (_instance && _instance.get() != this)
        engine::Log::WarningHere("a second item spawner replaces the first");
    _instance = this;
}

void ItemsCreator::Start() {
    if (GameManager* manager = GameManager::Instance())
        manager->ResetGame.Add(this, &ItemsCreator::OnResetGame);
    engine::TypeEventSystem::Global()
        .Register<DropsExpEvent>([this](const DropsExpEvent& e) { OnDropsExp(e.point, e.i); })
        .UnRegisterWhenGameObjectDestroyed(GameObject());
    ExpList.clear();
    ItemsList.clear();
}

void ItemsCreator::OnDestroy() {
    if (GameManager* manager = GameManager::Instance())
        manager->ResetGame.Remove(this, &ItemsCreator::OnResetGame);
    // A spawner that was already replaced must not clear its successor's entry.
    if (_instance.get() == this) _instance = nullptr;
}

void ItemsCreator::OnDropsExp(glm::vec3 point, std::int32_t enemyType) {
    const auto& drops = GetData::Data().DropsData;
    if (enemyType < 0 || static_cast<std::size_t>(enemyType) >= drops.size()) {
        engine::Log::WarningHere("{0}--->{1}", "no drop row for enemy type", enemyType);
        return;
    }
    const auto& row = drops[static_cast<std::size_t>(enemyType)];
    CreateExp(point, row.Value, row.Value1, row.Value2);
}

// The thresholds are cumulative: for a uniform draw, 0.7, 0.9 and 0.98 mean shares of 70, 20, 8
// and 2 percent. A draw of 0.95 gives 2, and one equal to a threshold falls to the next colour.
std::int32_t ItemsCreator::GemColour(float x, float r1, float r2, float r3) {
    if (x < r1) return 0;
    if (x < r2) return 1;
    if (x < r3) return 2;
    return 3;
}

void ItemsCreator::CreateExp(glm::vec3 point, float r1, float r2, float r3) {
    _point = point;
    ExpListAddInstantiat(GemColour(engine::Random::Value(), r1, r2, r3));
}

// Places the gem at _point, so the caller sets that first, as CreateExp does.
void ItemsCreator::ExpListAddInstantiat(std::int32_t i) {
    if (i < 0 || static_cast<std::size_t>(i) >= TotalItemsList.size() || !TotalItemsList[i]) {
        engine::Log::ErrorHere("{0}--->{1}", "no gem template", i);
        return;
    }
    engine::GameObject* templ = TotalItemsList[static_cast<std::size_t>(i)].get();
    const ItemsController* templController = templ->GetComponent<ItemsController>();
    // The template's own type picks the pool sign because gems are returned under their ItemType;
    // the slot number stands in for a template without a controller.
    const ItemsType type = templController ? templController->ItemType : static_cast<ItemsType>(i);

    engine::GameObject* gem = nullptr;
    if (Quorva::PoolManager* pool = Quorva::PoolManager::Instance())
        gem = pool->GetObjectBySign(ItemsController::PoolSign(type));
    if (!gem) {
        gem = engine::Instantiate(*templ, _point, glm::quat(1, 0, 0, 0), Transform());
        if (!gem) return;
    } else {
        gem->Transform()->SetParent(Transform());
        gem->Transform()->SetPositionAndRotation(_point, glm::quat(1, 0, 0, 0));
        if (ItemsController* controller = gem->GetComponent<ItemsController>()) {
            // ItemsDestroy disabled the controller before pooling, so without this the gem would
            // not check its range or move.
            controller->SetEnabled(true);
            controller->ResetForReuse();
        }
    }
    ExpList.push_back(gem);
}

glm::vec3 ItemsCreator::GetPoint() const {
    glm::vec3 hero(0.0f);
    if (PlayerManager* manager = PlayerManager::Instance())
        if (engine::Transform* player = manager->player.get()) hero = player->Position();
    const float theta = engine::Random::Value() * kTwoPi;
    // A draw of 0.25 gives an angle of about 1.57, which puts the point about 12 units from the
    // hero along z.
    return glm::vec3(hero.x + kEllipseX * std::cos(theta), 0.0f, hero.z + kEllipseZ * std::sin(theta));
}

void ItemsCreator::CreateItems(std::int32_t i) {
    if (i < 0 || static_cast<std::size_t>(i) >= ItemsLabry.size() || !ItemsLabry[i]) {
        engine::Log::ErrorHere("{0}--->{1}", "no pick-up template for slot", i);
        return;
    }
    // A pick-up that left the map by another way (a destroyed chest) must not be measured.
    RemoveFrom(ItemsList, nullptr);
    glm::vec3 point = GetPoint();
    // The first point is already drawn, so at most 32 more follow and the last is used unchecked;
    // a crowded map gives a close pick-up rather than an endless loop. The handles can be
    // dereferenced because dead ones were just removed.
    for (int draw = 1; draw < kPlacementDraws && !ItemsList.empty(); ++draw) {
        const bool clear = std::all_of(ItemsList.begin(), ItemsList.end(), [&](const auto& item) {
            const glm::vec3 d = item->Transform()->Position() - point;
            return glm::dot(d, d) >= kMinSpacingSq;
        });
        if (clear) break;
        point = GetPoint();
    }
    engine::GameObject* item = engine::Instantiate(*ItemsLabry[static_cast<std::size_t>(i)].get(), point,
                                                   glm::quat(1, 0, 0, 0), Transform());
    if (item) ItemsList.push_back(item);
}

// Pooled gems are on neither list and so survive the reset.
void ItemsCreator::OnResetGame() {
    for (auto& gem : ExpList) engine::Destroy(gem.get());
    ExpList.clear();
    for (auto& item : ItemsList) engine::Destroy(item.get());
    ItemsList.clear();
}

void ItemsCreator::RemoveExp(engine::GameObject* gem) {
    RemoveFrom(ExpList, gem);
}
void ItemsCreator::RemoveItem(engine::GameObject* item) {
    RemoveFrom(ItemsList, item);
}
