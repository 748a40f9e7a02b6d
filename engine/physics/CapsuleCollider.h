#pragma once
// An upright capsule: a circle in the ground plane over its height (caps included).
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
  public:
    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider& other) = default;

    ColliderKind Kind() const override { return ColliderKind::Capsule; }
    float Radius() const { return _radius; }
    void SetRadius(float radius) {
        _radius = radius;
        SettingsChanged();
    }
    float Height() const { return _height; }
    void SetHeight(float height) {
        _height = height;
        SettingsChanged();
    }

  protected:
    void FillGeometry(PhysicsShapeDef& def, glm::vec3 scale) const override;

  private:
    float _radius = 0.5f;
    float _height = 2.0f;
};

}  // namespace engine
