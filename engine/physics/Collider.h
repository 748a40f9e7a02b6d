#pragma once
// Base of the collider components. A collider puts one shape of its kind into the physics
// world while it is enabled and its object active; with a Rigidbody on its object or a parent
// it moves with that body, otherwise it is static and follows its transform. Disabling it, or
// deactivating or destroying its object, takes the shape out at once and delivers the trigger
// exits of every contact it had.
//
// Sizes scale with the transform: radii by the larger of the x and z scale, heights by y.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
  public:
    ~Collider() override;

    // Sphere, Capsule or Box: game rules tell an enemy's body (capsule, box) from its sensors.
    virtual ColliderKind Kind() const = 0;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger) {
        _isTrigger = isTrigger;
        SettingsChanged();
    }
    glm::vec3 Center() const { return _center; }
    void SetCenter(glm::vec3 center) {
        _center = center;
        SettingsChanged();
    }

    // The body this collider moves with (null: static), while it is in the world.
    engine::Rigidbody* AttachedRigidbody() const;
    // The point of the collider nearest to `point` (the point itself when inside).
    glm::vec3 ClosestPoint(glm::vec3 point) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override { SettingsChanged(); }

    // The shape as the transform and settings say now; `bodyPosition` is the world position
    // of the attached body's object (ignored when static).
    void BuildShape(PhysicsShapeDef& def, bool attached, glm::vec3 bodyPosition) const;

  protected:
    Collider() = default;
    // Copies the settings only: the copy joins the world on its own when enabled.
    Collider(const Collider& other)
        : Component(other), _isTrigger(other._isTrigger), _center(other._center) {}

    // A setting the shape depends on changed: the next step rebuilds it.
    void SettingsChanged();
    // Kind-specific geometry in world units for the given world scale.
    virtual void FillGeometry(PhysicsShapeDef& def, glm::vec3 scale) const = 0;

  private:
    friend class PhysicsSystem;
    friend class Rigidbody;

    bool _isTrigger = false;
    glm::vec3 _center{0.0f};

    PhysicsSystem* _system = nullptr;
    PhysicsShapeId _shape;
    engine::Rigidbody* _attached = nullptr;
    int _registryIndex = -1;
};

}  // namespace engine
