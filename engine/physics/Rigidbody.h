#pragma once
// A body in the physics world for its object and the colliders on it and its children.
// The physics step moves the object's transform; moving the transform yourself teleports the
// body at the next step. Kinematic bodies move only by MovePosition (or a set velocity) and
// push dynamic bodies without being pushed.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsSystem;

class Rigidbody final : public Component {
  public:
    Rigidbody() = default;
    // Copies the settings only: the copy makes its own body when enabled.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    void SetUseGravity(bool useGravity);
    // Linear damping per second.
    void SetDrag(float drag);
    float Mass() const { return _mass; }
    void SetMass(float mass);

    glm::vec3 Velocity() const;
    void SetVelocity(glm::vec3 velocity);
    // The body's position (the transform's while the body is not in the world).
    glm::vec3 Position() const;
    // Teleports the body and its transform at once.
    void SetPosition(glm::vec3 position);
    // Moves the body to `position` during the next physics step.
    void MovePosition(glm::vec3 position);
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsSystem;

    bool _isKinematic = false;
    bool _useGravity = true;
    float _drag = 0.0f;
    float _mass = 1.0f;
    glm::vec3 _velocity{0.0f};  // kept while out of the world

    PhysicsSystem* _system = nullptr;
    PhysicsBodyId _body;
    int _registryIndex = -1;
    int _attachedColliders = 0;  // colliders whose shapes move with this body
};

}  // namespace engine
