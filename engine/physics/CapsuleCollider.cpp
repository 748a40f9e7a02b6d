#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider::FillGeometry(PhysicsShapeDef& def, glm::vec3 scale) const {
    def.kind = ColliderKind::Capsule;
    def.radius = _radius * std::max(std::abs(scale.x), std::abs(scale.z));
    def.height = _height * std::abs(scale.y);
}

}  // namespace engine
