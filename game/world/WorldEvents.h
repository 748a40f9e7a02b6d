#pragma once
// Records on the type-keyed event bus (engine::TypeEventSystem::Global()) that the world
// (items, ground, camera) listens to.
#include <cstdint>

#include <glm/vec3.hpp>

// An ordinary enemy died at `point`; `i` is its EnemyType value (0 to 5). Sent by the enemy
// controller, one per death; the item spawner drops one gem there.
struct DropsExpEvent {
    glm::vec3 point{0.0f};
    std::int32_t i = 0;
};

// Debug: skip to the next chapter; the ground rebuilds with the next design (the status bar
// rewrites its chapter label).
struct NextPlaneEvent {};

// Debug: move the camera `offset` units along its home direction (0 puts it back).
struct VisionEvent {
    float offset = 0.0f;
};
