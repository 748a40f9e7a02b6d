/*
 * Gives a game object's body its settings, motion and forces, whether or not it is in the physics
 * world. While _system is set, calls go to the world's body through _body; otherwise the fields
 * and the transform stand in. The setters store the value before forwarding it, so the settings
 * outlast the body. OnEnable asks the current system to add the body, and both OnDisable and the
 * destructor have it removed.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

// _system, _body and the registry index keep their defaults, so destroying a copy that was never
// enabled does not touch the original's body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      _isKinematic(other._isKinematic),
      _useGravity(other._useGravity),
      _drag(other._drag),
      _mass(other._mass),
      _velocity(other._velocity) {}

Rigidbody::~Rigidbody() {
    if (_system) _system->Remove(this);
}

void Rigidbody::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Add(this);
}

void Rigidbody::OnDisable() {
    if (_system) _system->Remove(this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    _isKinematic = kinematic;
    if (_system) _system->World().SetBodyType(_body, kinematic ? BodyType::Kinematic : BodyType::Dynamic);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    if (_system) _system->World().SetUseGravity(_body, useGravity);
}

void Rigidbody::SetDrag(float drag) {
    _drag = drag < 0.0f ? 0.0f : drag;
    if (_system) _system->World().SetLinearDamping(_body, _drag);
}

void Rigidbody::SetMass(float mass) {
    // Zero, negative and NaN masses become 1, which keeps the division in AddForce valid.
    _mass = mass > 0.0f ? mass : 1.0f;
    if (_system) _system->World().SetMass(_body, _mass);
}

glm::vec3 Rigidbody::Velocity() const {
    return _system ? _system->World().BodyVelocity(_body) : _velocity;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    _velocity = velocity;
    if (_system) _system->World().SetBodyVelocity(_body, velocity);
}

glm::vec3 Rigidbody::Position() const {
    return _system ? _system->World().BodyPosition(_body) : Transform()->Position();
}

void Rigidbody::SetPosition(glm::vec3 position) {
    Transform()->SetPosition(position);
    if (_system) {
        _system->World().SetBodyPosition(_body, position);
        // The transform is set first, so the position read back here is already the new one.
        _system->Synced(this, Transform()->Position());
    }
}

void Rigidbody::MovePosition(glm::vec3 position) {
    if (_system)
        _system->World().MovePosition(_body, position);
    else
        Transform()->SetPosition(position);
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    if (_system) {
        _system->World().AddForce(_body, force, mode);
    } else if (!_isKinematic) {
        // Out of the world only the instant modes can mean anything.
        if (mode == ForceMode::VelocityChange) _velocity += force;
        // An impulse of 10 on a mass of 2 adds 5 to the velocity; Force and Acceleration modes
        // need a time step and are dropped here.
        if (mode == ForceMode::Impulse) _velocity += force / _mass;
    }
}

}  // namespace engine
