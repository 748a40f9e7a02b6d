#pragma once
// A sphere, seen by the ground-plane physics as a circle with the sphere's height range.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
  public:
    SphereCollider() = default;
    SphereCollider(const SphereCollider& other) = default;

    ColliderKind Kind() const override { return ColliderKind::Sphere; }
    void SetRadius(float radius) {
        _radius = radius;
        SettingsChanged();
    }

  protected:
    void FillGeometry(PhysicsShapeDef& def, glm::vec3 scale) const override;

  private:
    float _radius = 0.5f;
};

}  // namespace engine
