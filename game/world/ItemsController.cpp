/*
 * Runs one item from lying on the map to its collection or removal. Update makes the slower
 * decisions (drop, kick, show or hide) and FixedUpdate does the motion. They meet in
 * isOnCollectionRange, which the check sets and the physics step acts on, and in the pending
 * acceleration, which the kick fills and IntegrateBody spends. Collected and dropped items both
 * end in ItemsDestroy.
 */
#include "game/world/ItemsController.h"

#include <algorithm>
#include <array>
#include <string>

#include <glm/geometric.hpp>

#include "engine/log/Log.h"
#include "framework/PoolManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerManager.h"
#include "game/world/ItemsCreator.h"

namespace {
glm::vec3 MoveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    if (length <= maxStep || length == 0.0f) return to;
    return from + d / length * maxStep;
}

float SquaredLength(glm::vec3 v) {
    return glm::dot(v, v);
}
}  // namespace

// The view points into static strings, so it stays valid after the call. Types outside 0 to 8
// share the last sign.
std::string_view ItemsController::PoolSign(ItemsType type) {
    // Built once: taking and returning gems builds no strings.
    static const std::array<std::string, 10> signs = [] {
        std::array<std::string, 10> s;
        for (int i = 0; i < 9; ++i) s[i] = "item" + std::string(ItemsTypeName(static_cast<ItemsType>(i)));
        s[9] = "itemUnknown";
        return s;
    }();
    const auto index = static_cast<std::int32_t>(type);
    return signs[index >= 0 && index < 9 ? static_cast<std::size_t>(index) : 9];
}

void ItemsController::OnCloned(const engine::CloneMap& map) {
    map.Remap(ItemsModel);
}

void ItemsController::Start() {
    if (PlayerManager* manager = PlayerManager::Instance()) CollectPoint = manager->player;
}

void ItemsController::Update() {
    if (engine::Time::FrameCount() % kCheckEveryFrames != 0) return;
    GameManager* manager = GameManager::Instance();
    if (!manager || manager->IsLazyTime) return;
    CheckRangeAndView();
}

// Uses the game manager untested, so call it only after a null check like the one in Update.
void ItemsController::CheckRangeAndView() {
    GameManager* manager = GameManager::Instance();
    engine::Transform* hero = CollectPoint.get();
    const glm::vec3 position = Transform()->Position();
    if (!isOnCollectionRange && hero) {
        distance = position - hero->Position();
        const float squared = SquaredLength(distance);
        if (squared > kDropDistanceSq) {
            ItemsDestroy();
            return;
        }
        // The range is compared with a squared distance: a range of 4 reaches 2 units.
        if (squared < GetCollectionRange() || isForceOnRnage) {
            // Standing on the hero there is no "away": the kick is then straight up.
            const glm::vec3 away = squared > 0.0f ? distance / std::sqrt(squared) : glm::vec3(0.0f);
            // With up (0, 1, 0) and away (1, 0, 0) the acceleration is (1050, 350, 0). The flag
            // set next keeps later checks out of this branch, so an item is kicked once and a
            // flying one is no longer dropped for distance.
            Kick((Transform()->Up() + kKickAway * away) * kKickStrength);
            isOnCollectionRange = true;
        }
        SetModelShown(manager->CheckInCamera(position, kViewMargin));
    }
    // A flying item skips the block above, so one called by a magnet while hidden is shown here
    // once it comes into view.
    if (isForceOnRnage && !isVisable && manager->CheckInCamera(position, kViewMargin)) SetModelShown(true);
}

void ItemsController::FixedUpdate() {
    if (isOnCollectionRange) {
        if (engine::Transform* hero = CollectPoint.get()) {
            const glm::vec3 target = hero->Position();
            Transform()->SetPosition(
                MoveTowards(Transform()->Position(), target, CollectSpeed * engine::Time::DeltaTime()));
            distance = Transform()->Position() - target;
            if (SquaredLength(distance) < kCollectDistanceSq) {
                if (PlayerManager* manager = PlayerManager::Instance()) manager->Collect(ItemType);
                ItemsDestroy();
                // Without this return the lines below would go on moving an item already handed to
                // the pool.
                return;
            }
        }
    }
    IntegrateBody(engine::Time::DeltaTime());
    // The spin is only seen: an item out of view (its model hidden) keeps its turn. Nothing in
    // play reads an item's yaw, and thousands of gems lie outside the view late in a chapter.
    if (isVisable) Transform()->Rotate(glm::vec3(0.0f, SpinSpeed, 0.0f), engine::Space::Self);
}

void ItemsController::IntegrateBody(float dt) {
    glm::vec3 position = Transform()->Position();
    const bool pending = _pendingAcceleration != glm::vec3(0.0f);
    if (!pending && velocity == glm::vec3(0.0f) && position.y <= 0.0f) return;  // resting
    velocity += (_pendingAcceleration + glm::vec3(0.0f, -Gravity, 0.0f)) * dt;
    _pendingAcceleration = glm::vec3(0.0f);
    // Dividing rather than subtracting slows the body without reversing it: damping 4 over a 0.02
    // s step multiplies the velocity by 1 / 1.08, about 0.93.
    if (LinearDamping > 0.0f) velocity *= 1.0f / (1.0f + LinearDamping * dt);
    position += velocity * dt;
    // Down on the ground it stays there.
    if (position.y <= 0.0f) {
        position.y = 0.0f;
        if (velocity.y < 0.0f) velocity.y = 0.0f;
        // Drag ends the slide along the ground.
        if (glm::dot(velocity, velocity) < 1e-6f) velocity = glm::vec3(0.0f);
    }
    Transform()->SetPosition(position);
}

// Clears what would make a reused gem fly off at once. Visibility is left alone: isVisable still
// matches the model, and the next check updates both.
void ItemsController::ResetForReuse() {
    isOnCollectionRange = false;
    isForceOnRnage = false;
    velocity = glm::vec3(0.0f);
    _pendingAcceleration = glm::vec3(0.0f);
}

// The bonus c scales the squared range: with c = 0.5 and CollectRange 4, gems get 6, coins 5.5 and
// other pick-ups 4.
float ItemsController::GetCollectionRange() const {
    float c = 0.0f;
    if (PlayerManager* manager = PlayerManager::Instance())
        if (manager->ThePlayeroon) c = manager->ThePlayeroon->CollectRange;
    if (IsExpGem(ItemType)) return (c + 1.0f) * CollectRange;
    if (ItemType == ItemsType::Coin) return (0.75f * c + 1.0f) * CollectRange;
    return CollectRange;
}

void ItemsController::ItemsDestroy() {
    // Ends this item's checks at once: more physics steps may follow in this frame, and an item
    // must never be collected twice.
    SetEnabled(false);
    ItemsCreator* creator = ItemsCreator::Instance();
    // The tag, not ItemType, decides which list the item leaves and whether it is pooled. The list
    // entry goes first, or a reset could destroy a gem waiting in the pool.
    if (CompareTag("Exps")) {
        if (creator) creator->RemoveExp(GameObject());
        DestroyForPool();
    } else if (CompareTag("Items")) {
        if (creator) creator->RemoveItem(GameObject());
        engine::Destroy(GameObject());
    } else {
        engine::Log::WarningHere("{0}--->{1}", "untagged item", GameObject()->Name());
        engine::Destroy(GameObject());
    }
}

void ItemsController::DestroyForPool() {
    SetEnabled(false);
    if (Quorva::PoolManager* pool = Quorva::PoolManager::Instance())
        pool->Add(PoolSign(ItemType), GameObject());
    else
        engine::Destroy(GameObject());
}

void ItemsController::SetModelShown(bool shown) {
    if (shown != isVisable) {
        if (engine::GameObject* model = ItemsModel.get()) model->SetActive(shown);
        isVisable = shown;
    }
}

void ItemsController::Kick(glm::vec3 acceleration) {
    _pendingAcceleration += acceleration;
}
