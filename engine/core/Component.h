#pragma once
// Base of every behaviour attached to a GameObject.
//
// Lifecycle, called by the engine:
//   Awake       once, when the object is first active in the scene (at AddComponent
//               or Instantiate if it is already active, else at its first activation)
//   OnEnable    each time the component becomes active and enabled
//   Start       once, before the first FixedUpdate/Update after the first OnEnable
//   FixedUpdate every 0.02 s step while the time scale is above 0
//   Update, LateUpdate   every frame
//   OnDisable   each time it stops being active and enabled (and before OnDestroy)
//   OnDestroy   once, when the object or the component is destroyed, if Awake ran
// Templates (objects outside the running scene) never receive any of these.
//
// Declare overrides public. Update/FixedUpdate/LateUpdate are only dispatched to
// classes that override them (found at AddComponent), so an empty base costs nothing.
//
// Inside a component, the accessors GameObject() and Transform() hide the type names:
// write engine::GameObject / engine::Transform when you need the types there.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class CloneMap;
class RoutineScheduler;
struct ComponentTypeInfo;
// Defined by engine/physics.
class Collider;
class Collision;

class Component : public Object {
  public:
    ~Component() override;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Called on the copy right after Instantiate copied a whole hierarchy, before any
    // Awake: remap handles that pointed inside the template to the copy's objects.
    virtual void OnCloned(const CloneMap& /*map*/) {}

    // Called when this object's layer changes (a collider rebuilds its shape at the next step).
    virtual void OnLayerChanged() {}

    // Called by engine/physics during fixed steps.
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, awake and its object active in the running scene.
    bool IsActiveAndEnabled() const { return _live; }

    engine::GameObject* GameObject() const { return _gameObject; }
    engine::Transform* Transform() const;
    const std::string& Name() const;
    bool CompareTag(std::string_view tag) const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // Routines: the routine runs at once up to its first co_await, then is resumed
    // once per frame after Update. It ends when stopped, when this component is
    // destroyed, or when its object is deactivated. Starting one on an inactive
    // object logs a warning and returns an empty handle.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Delayed self-calls by name, in scaled seconds (they do not advance at time
    // scale 0). They survive disabling and deactivation and end with the component.
    void Invoke(std::string name, float delay, std::function<void()> call);
    void InvokeRepeating(std::string name, float delay, float interval, std::function<void()> call);
    // Name a callable once, then invoke it by name alone.
    void RegisterInvokable(std::string name, std::function<void()> call);
    void Invoke(const std::string& name, float delay);
    void InvokeRepeating(const std::string& name, float delay, float interval);
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // The registered class name (for logs).
    const char* TypeName() const;
    // What the engine learned of its class when it was added (null before): the callbacks and
    // physics messages it overrides.
    const ComponentTypeInfo* TypeInfo() const { return _type; }

  protected:
    Component() = default;
    // Copies only the enabled flag: identity, owner and routines belong to the original.
    Component(const Component& other) : Object(other), _enabled(other._enabled) {}

  private:
    friend class engine::GameObject;
    friend class Scene;
    friend class RoutineScheduler;
    friend class Cloner;

    const std::function<void()>* FindInvokable(const std::string& name) const;

    engine::GameObject* _gameObject = nullptr;
    engine::Transform* _transform = nullptr;  // the object's, kept here to save a hop on hot paths
    const ComponentTypeInfo* _type = nullptr;
    bool _enabled = true;
    bool _awakened = false;
    bool _started = false;
    bool _live = false;  // OnEnable ran and OnDisable has not
    bool _destroyQueued = false;
    std::int32_t _phaseIndex[3] = {-1, -1, -1};  // position in the scene's dispatch lists
    std::int32_t _startIndex = -1;               // position in the pending-Start list
    std::uint32_t _routineCount = 0;
    std::uint32_t _invokeCount = 0;
    std::vector<std::pair<std::string, std::function<void()>>> _invokables;
};

}  // namespace engine

#include "engine/core/GameObject.h"
