#pragma once
// The nearest hit of Physics::Raycast.
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    engine::Collider* collider = nullptr;
    engine::Rigidbody* rigidbody = nullptr;  // null for a static collider
    engine::Transform* transform = nullptr;  // the collider's object
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

}  // namespace engine
