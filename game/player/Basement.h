#pragma once
// The hall's display stand: a small room away from the play area where the hero chosen on the
// hero screen turns on a turntable in front of its own camera ("BasementCamera", which renders
// into the texture the hero screen shows). The room shows in the hall and hides during runs.
//
// On BasementJellyUpEvent {t} the hero on show is replaced by a copy of GameManager::Jelly3DList[t]
// on the socket, turned to face the camera, and the container's JellyModel::jelly points at it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class SceneCamera;
}  // namespace engine

class Basement : public engine::Component {
  public:
    static constexpr const char* kCameraName = "BasementCamera";
    // The turntable's speed in degrees per second of real time (the hall may stop the clock).
    static constexpr float kTurnDegreesPerSecond = 40.0f;

    Basement() = default;
    Basement(const Basement&) = default;

    engine::Ref<engine::GameObject> BasementRoom;
    engine::Ref<engine::GameObject> BasementJellySocket;
    engine::Ref<engine::SceneCamera> BasementCamera;
    engine::Ref<engine::GameObject> currentJelly;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void OnStartGame();
    void OnResetGame();
    void ShowJelly(int jellyType);

  private:
    bool _registered = false;
};
