#pragma once
// Moves the camera with the hero at a fixed offset, after all other per-frame work. The offset is
// taken from where hero and camera stand at first activation and at each return to the hall
// (the camera then goes back to its home position). A debug VisionEvent shifts the camera along
// its home direction.
#include <glm/vec3.hpp>

#include "engine/core/Engine.h"

class MainCameraController : public engine::Component {
  public:
    MainCameraController() = default;
    MainCameraController(const MainCameraController& other)
        : engine::Component(other), target(other.target), vector(other.vector) {}

    // The hero (the player manager's when the scene sets none).
    engine::Ref<engine::Transform> target;
    // Hero position - camera position.
    glm::vec3 offset{0.0f};
    // Extra displacement from a vision change.
    glm::vec3 anthor{0.0f};
    // The camera's home position.
    glm::vec3 vector{0.0f, 15.0f, -11.43f};

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void OnResetGame();
    void OnVision(float visionOffset);
};
