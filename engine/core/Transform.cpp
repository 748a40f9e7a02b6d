/*
 * Computes world poses from local ones lazily and converts world-space requests back to local
 * values. The setters write local fields and call WorldChanged; RefreshWorld rebuilds the cached
 * pose when a local value or the parent's stamp has changed. Reparenting and reordering go through
 * the scene's Detach and Adopt, which move ownership of the object.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
constexpr glm::vec3 kForward{0, 0, 1};
constexpr glm::vec3 kRight{1, 0, 0};
constexpr glm::vec3 kUp{0, 1, 0};

glm::quat FromEulerDegrees(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // z first, then x, then y. A zero angle is the identity exactly, so it is skipped: a spin
    // about y alone (every gem, every physics step) costs one sine and cosine.
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    // Each product adds the next turn on the right, so a vector meets z first. For (0, 90, 0) only
    // this line runs, and +z turns onto +x.
    if (r.y != 0.0f) q = glm::angleAxis(r.y, kUp);
    if (r.x != 0.0f) q = q * glm::angleAxis(r.x, kRight);
    if (r.z != 0.0f) q = q * glm::angleAxis(r.z, kForward);
    return q;
}

glm::vec3 ToEulerDegrees(glm::quat q) {
    float y = 0, x = 0, z = 0;
    // The call fills y, x, z in that order; below they are put back as x, y, z and negatives are
    // lifted by a full turn, so -90 reads 270.
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (degrees[i] < 0) degrees[i] += 360.0f;
    return degrees;
}
}  // namespace

// The same arithmetic as walking the chain on every read, so cached values are bit for bit
// what the walk gives.
void Transform::RefreshWorld() const {
    const Transform* parent = Parent();
    if (parent) {
        // The parent goes first, so that the stamp compared next is up to date. If the parent
        // moves and its stamp goes from 7 to 12, a child that stored 7 recomputes.
        parent->EnsureWorld();
        if (!_localChanged && _parentStamp == parent->_worldStamp) return;
        _worldPosition = parent->IsPlainRoot() ? parent->_localPosition + _localPosition
                                               : parent->TransformPoint(_localPosition);
        _worldRotation = parent->_worldRotation * _localRotation;
        _worldScale = parent->_worldScale * _localScale;
        _parentStamp = parent->_worldStamp;
    } else {
        _worldPosition = _localPosition;
        _worldRotation = _localRotation;
        _worldScale = _localScale;
        _parentStamp = 0;
    }
    _localChanged = false;
    // A fresh stamp is what makes children recompute; the pose is not pushed down to them.
    _worldStamp = ++sWorldStamps;
}

void Transform::SetLocalRotation(glm::quat rotation) {
    _localRotation = glm::normalize(rotation);
    WorldChanged();
}

void Transform::SetPosition(glm::vec3 position) {
    const Transform* parent = Parent();
    if (!parent)
        _localPosition = position;
    else if (parent->IsPlainRoot())
        _localPosition = position - parent->_localPosition;
    else
        _localPosition = parent->InverseTransformPoint(position);
    WorldChanged();
}

void Transform::SetRotation(glm::quat rotation) {
    const Transform* parent = Parent();
    rotation = glm::normalize(rotation);
    // World rotation is parent times local, so local is the parent's inverse times world.
    _localRotation = parent && !parent->IsPlainRoot()
                         ? glm::normalize(glm::inverse(parent->Rotation()) * rotation)
                         : rotation;
    WorldChanged();
}

void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::EulerAngles() const {
    return ToEulerDegrees(Rotation());
}
void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(FromEulerDegrees(degrees));
}
glm::vec3 Transform::LocalEulerAngles() const {
    return ToEulerDegrees(_localRotation);
}

glm::vec3 Transform::Forward() const {
    return Rotation() * kForward;
}
glm::vec3 Transform::Right() const {
    return Rotation() * kRight;
}
glm::vec3 Transform::Up() const {
    return Rotation() * kUp;
}

void Transform::SetForward(glm::vec3 direction) {
    if (glm::dot(direction, direction) < 1e-12f) return;
    direction = glm::normalize(direction);
    glm::vec3 up = kUp;
    // An up vector almost parallel to the direction gives no usable sideways axis. For a direction
    // of (0, 1, 0) the dot is 1, so up becomes (0, 0, -1).
    if (std::abs(glm::dot(direction, up)) > 0.9999f) up = glm::vec3(0, 0, direction.y > 0 ? -1 : 1);
    // quatLookAtLH turns +z onto `direction`, which is our forward.
    SetRotation(glm::quatLookAtLH(direction, up));
}

void Transform::LookAt(glm::vec3 worldPoint, glm::vec3 worldUp) {
    glm::vec3 direction = worldPoint - Position();
    if (glm::dot(direction, direction) < 1e-12f) return;
    direction = glm::normalize(direction);
    glm::vec3 up = worldUp;
    // The length test comes first, so a zero up vector is not normalized. SetForward then picks an
    // up of its own.
    if (glm::dot(up, up) < 1e-12f || std::abs(glm::dot(direction, glm::normalize(up))) > 0.9999f) {
        SetForward(direction);
        return;
    }
    SetRotation(glm::quatLookAtLH(direction, glm::normalize(up)));
}

void Transform::Translate(glm::vec3 delta, Space relativeTo) {
    // Self turns the delta by the world rotation but does not scale it: after a 90 degree turn
    // about y, (0, 0, 1) moves the object along +x.
    if (relativeTo == Space::Self)
        SetPosition(Position() + Rotation() * delta);
    else
        SetPosition(Position() + delta);
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space relativeTo) {
    const glm::quat turn = FromEulerDegrees(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the other branch multiplies
        // on the left, which turns about the world's.
        _localRotation = glm::normalize(_localRotation * turn);
        WorldChanged();
    } else
        SetRotation(turn * Rotation());
}

glm::vec3 Transform::TransformPoint(glm::vec3 localPoint) const {
    // Scale, then rotation, then offset, and then the same in each ancestor. With scale 2 and
    // position (1, 0, 0), unrotated, the point (1, 0, 0) becomes (3, 0, 0) in the parent.
    glm::vec3 p = _localRotation * (_localScale * localPoint) + _localPosition;
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(p) : p;
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 worldPoint) const {
    const Transform* parent = Parent();
    // Undoes TransformPoint in reverse, outermost ancestor first. An axis with zero scale gives 0
    // in place of a division by zero.
    const glm::vec3 inParent = parent ? parent->InverseTransformPoint(worldPoint) : worldPoint;
    const glm::vec3 unrotated = glm::inverse(_localRotation) * (inParent - _localPosition);
    return glm::vec3(_localScale.x != 0 ? unrotated.x / _localScale.x : 0,
                     _localScale.y != 0 ? unrotated.y / _localScale.y : 0,
                     _localScale.z != 0 ? unrotated.z / _localScale.z : 0);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1), _localScale);
    const Transform* parent = Parent();
    return parent ? parent->LocalToWorldMatrix() * local : local;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    engine::GameObject* self = GameObject();
    engine::GameObject* newParent = parent ? parent->GameObject() : nullptr;
    if (newParent == self->_parent) return;
    if (newParent && newParent->_scene != self->_scene) {
        Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", self->Name(), "parent is in another scene");
        return;
    }
    // Either case would make a cycle, and walks up the parents would not end.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", self->Name(),
                       "parent is inside this hierarchy");
        return;
    }
    // Read before Detach, which cuts the parent link these values depend on.
    const glm::vec3 position = Position();
    const glm::quat rotation = Rotation();
    const glm::vec3 scale = LossyScale();

    Scene* scene = self->_scene;
    std::unique_ptr<engine::GameObject> owned = scene->Detach(self);
    scene->Adopt(std::move(owned), newParent, static_cast<std::size_t>(-1));

    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        // Local scale is world scale over parent scale: 2 under a parent of 4 gives 0.5. A zero
        // parent axis keeps the world value as local.
        const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1);
        for (int i = 0; i < 3; ++i)
            _localScale[i] = parentScale[i] != 0 ? scale[i] / parentScale[i] : scale[i];
        WorldChanged();
    }
    self->RefreshActiveInHierarchy();
}

std::size_t Transform::ChildCount() const {
    return GameObject()->_children.size();
}

Transform* Transform::GetChild(std::size_t index) const {
    const auto& children = GameObject()->_children;
    if (index >= children.size()) {
        Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", GameObject()->Name(), index);
        return nullptr;
    }
    return children[index]->_transform;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Leading, doubled and trailing slashes are ignored. A path made only of them, or an empty
        // one, ends at this transform and gives null.
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (const auto& child : current->GameObject()->_children)
            if (child->Name() == name) {
                // The first match wins; a later sibling of the same name is not tried if the rest
                // of the path fails.
                next = child->_transform;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at the transform itself, so a transform counts as its own child.
    for (const Transform* t = this; t; t = t->Parent())
        if (t == &ancestor) return true;
    return false;
}

std::size_t Transform::GetSiblingIndex() const {
    engine::GameObject* self = GameObject();
    const auto& siblings = self->_scene->SiblingsOf(self);
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == self) return i;
    return 0;
}

void Transform::SetSiblingIndex(std::size_t index) {
    engine::GameObject* self = GameObject();
    Scene* scene = self->_scene;
    // Saved because Detach clears it. The index counts the siblings left after detaching: in A, B,
    // C, moving A to 1 gives B, A, C.
    engine::GameObject* parent = self->_parent;
    std::unique_ptr<engine::GameObject> owned = scene->Detach(self);
    scene->Adopt(std::move(owned), parent, index);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<std::size_t>(-1));
}

}  // namespace engine
