#pragma once
// Keeps the ground under the hero: whenever the hero is more than half a tile from the ground
// root along x or z, the root (with its nine tiles) jumps one tile that way, at most one step per
// axis per frame. Follows the hero from the run's start (and from each return to the hall) until
// the run ends.
#include <glm/vec2.hpp>

#include "engine/core/Engine.h"

class PlaneController : public engine::Component {
  public:
    PlaneController() = default;
    PlaneController(const PlaneController& other) : engine::Component(other), valueL(other.valueL) {}

    // The tile width.
    float valueL = 50.0f;
    // The hero being followed; none between the end of a run and the return to the hall.
    engine::Ref<engine::Transform> player;
    // The hero's offset from the root: x, then z.
    glm::vec2 disn{0.0f};

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnStartGame();
    void OnFinshGame();
    void PlaneReposion();
};
