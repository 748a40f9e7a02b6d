#include "engine/physics/Collider.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
void WarnNoSystem(const char* where) {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::Warning("{0}--->{1}", where, "no PhysicsSystem: colliders and bodies stay out of the world");
}
}  // namespace

Collider::~Collider() {
    if (_system) _system->Remove(this);
}

void Collider::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Add(this);
    else
        WarnNoSystem("Collider::OnEnable");
}

void Collider::OnDisable() {
    if (_system) _system->Remove(this);
}

void Collider::SettingsChanged() {
    if (_system) _system->SettingsChanged(this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    return _attached;
}

glm::vec3 Collider::ClosestPoint(glm::vec3 point) const {
    if (_system && _shape.Valid()) return _system->World().ClosestPoint(_shape, point);
    // Out of the world: answer from the settings and the transform.
    PhysicsWorld scratch;
    PhysicsShapeDef def;
    BuildShape(def, false, glm::vec3(0.0f));
    return scratch.ClosestPoint(scratch.CreateShape({}, def), point);
}

void Collider::BuildShape(PhysicsShapeDef& def, bool attached, glm::vec3 bodyPosition) const {
    const engine::Transform* t = Transform();
    const glm::quat rotation = t->Rotation();
    const glm::vec3 scale = t->LossyScale();
    const glm::vec3 fromObject = rotation * (_center * scale);
    // On the body's own object the offset is exact; (position + offset) - position would wobble
    // in the last bits as the body moves and make the shape look changed every step.
    if (attached && (!_attached || _attached->GameObject() == GameObject()))
        def.offset = fromObject + (t->Position() - bodyPosition);
    else
        def.offset = attached ? t->Position() + fromObject - bodyPosition : t->Position() + fromObject;
    def.isTrigger = _isTrigger;
    def.layer = GameObject()->Layer();
    def.reportsCollisions = (GameObject()->MessageMask() & kMessageCollisionEnter) != 0;
    def.userData = const_cast<Collider*>(this);
    def.yaw = 0.0f;
    FillGeometry(def, scale);
    if (def.kind == ColliderKind::Box) {
        // Turn about the vertical axis: where the object's x axis points in the ground plane.
        const glm::vec3 x = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
        def.yaw = std::atan2(-x.z, x.x);
    }
}

}  // namespace engine
