/*
 * Lays nine ground tiles under its own transform, in the design the saved chapter selects. Start,
 * a game reset and a NextPlaneEvent all run the same two steps, choosing planeGO and then
 * CreatePlane, and the last two first destroy the old tiles.
 */
#include "game/world/PlaneCteator.h"

#include "engine/log/Log.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/world/Axis.h"
#include "game/world/WorldEvents.h"

void PlaneCteator::Start() {
    if (GameManager* manager = GameManager::Instance())
        manager->ResetGame.Add(this, &PlaneCteator::OnResetGame);
    engine::TypeEventSystem::Global()
        .Register<NextPlaneEvent>([this](const NextPlaneEvent&) { NextPlane(); })
        .UnRegisterWhenGameObjectDestroyed(GameObject());
    currentPlaneList.clear();
    planeGO = DesignForChapter();
    CreatePlane();
}

void PlaneCteator::OnDestroy() {
    if (GameManager* manager = GameManager::Instance())
        manager->ResetGame.Remove(this, &PlaneCteator::OnResetGame);
}

engine::GameObject* PlaneCteator::DesignForChapter() const {
    if (PlaneList.empty()) {
        engine::Log::ErrorHere("no tile designs");
        return nullptr;
    }
    // The chapter is 0-based and never negative; a damaged value still picks a design.
    const int count = static_cast<int>(PlaneList.size() < 5 ? PlaneList.size() : 5);
    // At most the first five designs take part: with five or more, chapter 7 gives 2, and with
    // three it gives 1.
    int index = SaveData::Chapter() % count;
    // The remainder of a negative number is negative or zero: with five designs, -1 becomes 4.
    if (index < 0) index += count;
    return PlaneList[static_cast<std::size_t>(index)].get();
}

void PlaneCteator::CreatePlane() {
    engine::GameObject* design = planeGO.get();
    if (!design) return;
    for (const glm::vec3& point : Axis::PointList()) {
        engine::GameObject* tile = engine::Instantiate(*design, Transform());
        if (!tile) continue;
        // A local position keeps the tile in place relative to the root when the root moves.
        tile->Transform()->SetLocalPosition(point);
        tempGO = tile;
        currentPlaneList.push_back(tile);
    }
}

void PlaneCteator::OnResetGame() {
    for (auto& tile : currentPlaneList) engine::Destroy(tile.get());
    currentPlaneList.clear();
    planeGO = DesignForChapter();
    CreatePlane();
}

void PlaneCteator::NextPlane() {
    // The chapter goes up first because the rebuild reads it again to pick the design.
    if (GameManager* manager = GameManager::Instance()) manager->ChapterUp();
    OnResetGame();
}
