#pragma once
// An upright capsule: a circle in the ground plane over its height (caps included).
//
// A capsule shorter than twice its radius has no straight part: the world would stretch it to
// a radius above and below its centre and push its body out of the ground it stands on. Such a
// capsule is clamped to the round shape that fits its height (radius = height / 2), with one
// warning per collider; FitsItsHeight lets a scene check its templates before they play.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
  public:
    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider& other)
        : Collider(other), _radius(other._radius), _height(other._height) {}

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

    // Whether a capsule of this radius and height keeps inside its height unclamped.
    static bool FitsItsHeight(float radius, float height) { return height >= 2.0f * radius; }
    // The radius the world uses for this radius and height (the mend above).
    static float WorldRadius(float radius, float height);

  protected:
    void FillGeometry(PhysicsShapeDef& def, glm::vec3 scale) const override;

  private:
    float _radius = 0.5f;
    float _height = 2.0f;
    mutable bool _clampLogged = false;
};

}  // namespace engine
