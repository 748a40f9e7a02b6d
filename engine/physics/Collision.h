#pragma once
// What a component learns in OnCollisionEnter: the other side of a solid contact that began
// this step, seen from the receiving object.
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

class Collision {
  public:
    engine::Collider* collider = nullptr;    // the other collider
    engine::Rigidbody* rigidbody = nullptr;  // its body, null for a static collider
    engine::GameObject* gameObject = nullptr;
    engine::Transform* transform = nullptr;
    glm::vec3 point{0.0f};
    // Points from the other collider towards the receiver (the way the receiver is pushed).
    glm::vec3 normal{0.0f};
    // The receiver's velocity minus the other's when the contact began.
    glm::vec3 relativeVelocity{0.0f};
};

}  // namespace engine
