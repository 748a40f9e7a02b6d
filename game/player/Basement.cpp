/*
 * Shows one hero model at a time on a slowly turning socket and hides the room while a run is on.
 * A bus event carries the hero number to ShowJelly, which swaps the model and hands its Jelly
 * component to the shared JellyModel. The start and reset events of the game manager only switch
 * the room.
 */
#include "game/player/Basement.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/core/GameManager.h"
#include "game/core/Globbit.h"
#include "game/core/JellyModel.h"
#include "game/player/BasementJellyUpEvent.h"
#include "game/player/Jelly.h"

void Basement::Awake() {
    currentJelly = nullptr;
    if (GameManager* game = GameManager::Instance()) {
        game->StartGame.Add(this, &Basement::OnStartGame);
        game->ResetGame.Add(this, &Basement::OnResetGame);
        // Remembered so that OnDestroy removes only handlers that were really added.
        _registered = true;
    }
    // The lambda holds this, so the registration is tied to the object's destruction; OnDestroy
    // need not undo it.
    engine::TypeEventSystem::Global()
        .Register<BasementJellyUpEvent>([this](const BasementJellyUpEvent& e) { ShowJelly(e.JellyType); })
        .UnRegisterWhenGameObjectDestroyed(this);
}

void Basement::OnDestroy() {
    if (!_registered) return;
    if (GameManager* game = GameManager::Instance()) {
        game->StartGame.Remove(this, &Basement::OnStartGame);
        game->ResetGame.Remove(this, &Basement::OnResetGame);
    }
}

void Basement::OnStartGame() {
    if (engine::GameObject* room = BasementRoom.get()) room->SetActive(false);
}

void Basement::OnResetGame() {
    if (engine::GameObject* room = BasementRoom.get()) room->SetActive(true);
}

// Unscaled time keeps the turn going when the clock stands still; at 40 degrees per second a full
// turn takes 9 seconds.
void Basement::Update() {
    // The turntable: the socket turns, the hero on it with it.
    if (engine::GameObject* socket = BasementJellySocket.get())
        socket->Transform()->Rotate({0.0f, kTurnDegreesPerSecond * engine::Time::UnscaledDeltaTime(), 0.0f});
}

void Basement::ShowJelly(int jellyType) {
    GameManager* game = GameManager::Instance();
    engine::GameObject* socket = BasementJellySocket.get();
    // The range is tested before the entry is read. A refused number returns before anything is
    // destroyed, so the hero on show stays.
    if (!game || !socket || jellyType < 0 ||
        static_cast<std::size_t>(jellyType) >= game->Jelly3DList.size() ||
        !game->Jelly3DList[static_cast<std::size_t>(jellyType)]) {
        engine::Log::WarningHere("{0}--->{1}", jellyType, "no such hero model");
        return;
    }
    if (engine::GameObject* shown = currentJelly.get()) engine::Destroy(shown);
    engine::Transform* at = socket->Transform();
    // Turned half a turn so the hero faces the stand's camera, which looks along +z at it.
    const glm::quat facing = at->Rotation() * glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    engine::GameObject* copy = engine::Instantiate(
        *game->Jelly3DList[static_cast<std::size_t>(jellyType)].get(), at->Position(), facing, at);
    currentJelly = copy;
    // Without a usable copy the model gets null rather than a pointer to the hero just removed.
    if (JellyModel* model = Globbit::Interface().GetModel<JellyModel>())
        model->jelly = copy ? copy->GetComponent<Jelly>() : nullptr;
}
