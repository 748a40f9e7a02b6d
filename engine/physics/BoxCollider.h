#pragma once
// A box turned with its object about the vertical axis (other turns are not followed).
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
  public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider& other) = default;

    ColliderKind Kind() const override { return ColliderKind::Box; }
    // Full edge lengths before scaling.
    void SetSize(glm::vec3 size) {
        _size = size;
        SettingsChanged();
    }

  protected:
    void FillGeometry(PhysicsShapeDef& def, glm::vec3 scale) const override;

  private:
    glm::vec3 _size{1.0f};
};

}  // namespace engine
