/*
 * Scales each box edge by its own axis, dropping the sign a mirroring scale brings.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace engine {

void BoxCollider::FillGeometry(PhysicsShapeDef& def, glm::vec3 scale) const {
    def.kind = ColliderKind::Box;
    def.size = {std::abs(_size.x * scale.x), std::abs(_size.y * scale.y), std::abs(_size.z * scale.z)};
}

}  // namespace engine
