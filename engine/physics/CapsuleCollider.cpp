/*
 * Scales the settings into a capsule no wider than it is tall, reporting the first clamp.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace engine {

float CapsuleCollider::WorldRadius(float radius, float height) {
    // Radius 0.5 with height 0.6 gives 0.3.
    return FitsItsHeight(radius, height) ? radius : std::max(0.0f, height * 0.5f);
}

void CapsuleCollider::FillGeometry(PhysicsShapeDef& def, glm::vec3 scale) const {
    def.kind = ColliderKind::Capsule;
    const float radius = _radius * std::max(std::abs(scale.x), std::abs(scale.z));
    def.height = _height * std::abs(scale.y);
    def.radius = WorldRadius(radius, def.height);
    // WorldRadius returns a fitting radius unchanged, so the exact comparison detects a clamp; the
    // copy constructor skips the flag, letting each copy warn once itself.
    if (def.radius != radius && !_clampLogged) {
        _clampLogged = true;
        Log::WarningHere("{0}--->{1}", GameObject() ? GameObject()->Name() : std::string("?"),
                         "height " + std::to_string(def.height) + " is below twice the radius " +
                             std::to_string(radius) + ": radius clamped to " + std::to_string(def.radius));
    }
}

}  // namespace engine
