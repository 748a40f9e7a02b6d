#include "game/world/MainCameraController.h"

#include <glm/geometric.hpp>

#include "engine/render/SceneCamera.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerManager.h"
#include "game/world/WorldEvents.h"

void MainCameraController::Start() {
    // The scene may leave the hero to the player manager.
    if (!target)
        if (PlayerManager* manager = PlayerManager::Instance()) target = manager->player;
    if (engine::Transform* hero = target.get()) offset = hero->Position() - Transform()->Position();
    anthor = glm::vec3(0.0f);
    if (GameManager* manager = GameManager::Instance())
        manager->ResetGame.Add(this, &MainCameraController::OnResetGame);
    engine::TypeEventSystem::Global()
        .Register<VisionEvent>([this](const VisionEvent& e) { OnVision(e.offset); })
        .UnRegisterWhenGameObjectDestroyed(GameObject());
}

void MainCameraController::OnDestroy() {
    if (GameManager* manager = GameManager::Instance())
        manager->ResetGame.Remove(this, &MainCameraController::OnResetGame);
}

void MainCameraController::LateUpdate() {
    engine::Transform* hero = target.get();
    if (!hero) return;
    Transform()->SetPosition(hero->Position() - offset + anthor);
    // The projection follows at once (the scene camera may have synced before this ran).
    if (engine::SceneCamera* camera = GetComponent<engine::SceneCamera>()) camera->Sync();
}

void MainCameraController::OnResetGame() {
    Transform()->SetPosition(vector);
    if (engine::Transform* hero = target.get()) offset = hero->Position() - Transform()->Position();
    anthor = glm::vec3(0.0f);
}

void MainCameraController::OnVision(float visionOffset) {
    // A zero home vector has no direction: no displacement then.
    const float length = glm::length(vector);
    anthor = length > 0.0f ? visionOffset * (vector / length) : glm::vec3(0.0f);
}
