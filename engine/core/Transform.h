#pragma once
// Position, rotation and scale of a GameObject, with parent links. Always present
// (component 0 of every object). +z is forward, +y up, +x right; the ground is x, z.
// World position, rotation and scale are cached and checked when read: each computation takes
// a fresh stamp, and a child's cache holds the stamp of the parent values it was made from, so a
// read walks up the chain comparing stamps and recomputes only what is out of date. A change
// touches this transform alone (nothing is pushed to the children): moving ten thousand bodies
// a step costs ten thousand writes, whatever hangs under them.
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
  public:
    Transform() = default;
    // The copy recomputes its world values under its own parent.
    Transform(const Transform& other)
        : Component(other),
          _localPosition(other._localPosition),
          _localRotation(other._localRotation),
          _localScale(other._localScale) {}

    glm::vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(glm::vec3 position) {
        _localPosition = position;
        WorldChanged();
    }
    glm::quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(glm::quat rotation);
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(glm::vec3 scale) {
        _localScale = scale;
        WorldChanged();
    }

    glm::vec3 Position() const {
        EnsureWorld();
        return _worldPosition;
    }
    void SetPosition(glm::vec3 position);
    glm::quat Rotation() const {
        EnsureWorld();
        return _worldRotation;
    }
    void SetRotation(glm::quat rotation);
    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);
    // The world scale (exact without rotated non-uniform parents).
    glm::vec3 LossyScale() const {
        EnsureWorld();
        return _worldScale;
    }

    // Euler angles in degrees, applied z, then x, then y (yaw last).
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 LocalEulerAngles() const;

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    // Turns so Forward points along `direction` (ignored when zero).
    void SetForward(glm::vec3 direction);
    void LookAt(glm::vec3 worldPoint, glm::vec3 worldUp = glm::vec3(0, 1, 0));

    void Translate(glm::vec3 delta, Space relativeTo = Space::Self);
    // Degrees, about the object's own axes (Self) or the world axes.
    void Rotate(glm::vec3 eulerDegrees, Space relativeTo = Space::Self);

    glm::vec3 TransformPoint(glm::vec3 localPoint) const;
    glm::vec3 InverseTransformPoint(glm::vec3 worldPoint) const;
    glm::mat4 LocalToWorldMatrix() const;

    // Asks the memory for the part a read or write of the pose touches (the local and world
    // values, the stamps and the parent link, the last third of the object): crowd passes
    // call it a few entries ahead so their misses overlap. Costs two or three line requests.
    void Prefetch() const {
        const char* hot = reinterpret_cast<const char*>(&_localPosition);
        const char* last = reinterpret_cast<const char*>(&_parentTransform);
        __builtin_prefetch(hot);
        __builtin_prefetch(hot + 64);
        __builtin_prefetch(last);
    }

    // Null for a root.
    Transform* Parent() const { return _parentTransform; }
    // Moves this object under `parent` (null: to the roots of its scene). With
    // worldPositionStays the world pose is kept, else the local pose. Refused
    // (logged) across scenes or when `parent` is inside this hierarchy.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const;
    Transform* GetChild(std::size_t index) const;
    // Direct child by name, or a path of names through children ("a/b/c").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

  private:
    friend class Scene;
    friend class Cloner;

    // The local pose or the parent changed: the cached world values are recomputed when next read.
    void WorldChanged() { _localChanged = true; }
    // Brings the cached world values up to date with the local pose and the parent chain.
    void EnsureWorld() const {
        if (_localChanged || Parent()) RefreshWorld();
    }
    void RefreshWorld() const;
    // A root with no turn and unit scale, the usual organiser of a crowd (the enemy and item
    // spawners): a child's world position is its own plus the root's, exactly what the general
    // walk computes, without the rotation arithmetic.
    bool IsPlainRoot() const {
        return !_parentTransform && _localRotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) &&
               _localScale == glm::vec3(1.0f);
    }

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable glm::vec3 _worldPosition{0.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 _worldScale{1.0f};
    // Stamps come from one counter, so two computations never share one.
    static inline std::uint64_t sWorldStamps = 0;
    mutable std::uint64_t _worldStamp = 0;   // the stamp of the cached world values
    mutable std::uint64_t _parentStamp = 0;  // the parent's stamp they were computed from
    mutable bool _localChanged = true;
    Transform* _parentTransform = nullptr;  // the parent object's, set when the object is adopted
};

}  // namespace engine
