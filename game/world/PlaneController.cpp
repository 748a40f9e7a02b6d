/*
 * Shifts the ground root in whole tiles so that it stays near the hero. The game manager's events
 * switch this on and off: start and reset share one handler that recentres the root and picks up
 * the hero, and the finish handler drops the hero, which makes the per-frame step return early.
 */
#include "game/world/PlaneController.h"

#include "game/core/GameManager.h"
#include "game/player/PlayerManager.h"

void PlaneController::Start() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->StartGame.Add(this, &PlaneController::OnStartGame);
        manager->ResetGame.Add(this, &PlaneController::OnStartGame);
        manager->FinshGame.Add(this, &PlaneController::OnFinshGame);
    }
}

void PlaneController::OnDestroy() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->StartGame.Remove(this, &PlaneController::OnStartGame);
        manager->ResetGame.Remove(this, &PlaneController::OnStartGame);
        manager->FinshGame.Remove(this, &PlaneController::OnFinshGame);
    }
}

void PlaneController::OnStartGame() {
    Transform()->SetPosition(glm::vec3(0.0f));
    disn = glm::vec2(0.0f);
    if (!player)
        if (PlayerManager* manager = PlayerManager::Instance()) player = manager->player;
}

void PlaneController::OnFinshGame() {
    player = nullptr;
    disn = glm::vec2(0.0f);
}

void PlaneController::Update() {
    PlaneReposion();
}

void PlaneController::PlaneReposion() {
    engine::Transform* hero = player.get();
    if (!hero) return;
    const glm::vec3 heroPosition = hero->Position();
    glm::vec3 root = Transform()->Position();
    disn = glm::vec2(heroPosition.x - root.x, heroPosition.z - root.z);
    // With width 50, a hero at x = 60 and a root at 0 are 60 apart, more than 25, so the root
    // moves to 50 and the offset falls to 10.
    const float half = valueL * 0.5f;
    if (disn.x > half)
        root.x += valueL;
    else if (disn.x < -half)
        root.x -= valueL;
    if (disn.y > half)
        root.z += valueL;
    else if (disn.y < -half)
        root.z -= valueL;
    Transform()->SetPosition(root);
}
