/*
 * Gives the physics a circle whose radius follows the larger of the x and z scales, ignoring y.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::FillGeometry(PhysicsShapeDef& def, glm::vec3 scale) const {
    def.kind = ColliderKind::Sphere;
    def.radius = _radius * std::max(std::abs(scale.x), std::abs(scale.z));
}

}  // namespace engine
