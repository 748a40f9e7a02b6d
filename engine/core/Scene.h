#pragma once
// A set of root objects with their hierarchies. The running scene (owned by the
// Runtime) is "live": its objects receive the lifecycle and per-frame calls. The
// template library owns a scene that is not live, so templates are never updated.
//
// The live scene keeps, per phase (FixedUpdate, Update, LateUpdate), a flat list of
// the enabled, started components whose class overrides that phase: dispatch is
// one pass over an array of pointers. Removals leave a hole that is compacted after
// the pass, so the order stays the order of enabling.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/ObjectList.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Component;
class RoutineScheduler;

class Scene {
  public:
    explicit Scene(bool live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool IsLive() const { return _live; }
    std::size_t RootCount() const { return _roots.size(); }
    GameObject* RootAt(std::size_t index) const { return _roots[index].get(); }
    // Every object, depth first in sibling order (roots first to last).
    std::vector<GameObject*> AllObjects() const;

    // Components currently dispatched in a phase (holes excluded).
    std::size_t DispatchCount(ComponentPhase phase) const;

    // Frame plumbing, called by the Runtime.
    void RunPendingStarts();
    void RunPhase(ComponentPhase phase);
    // Delayed destructions that fell due, then everything queued (repeats while
    // OnDestroy handlers queue more).
    void ProcessDestroyQueue(double scaledTime);
    // Ends every object now with the full lifecycle (runtime teardown).
    void DestroyAllNow();

    // Where the routines and delayed calls of this scene's components run (set by the
    // Runtime for the live scene; null for templates, which cannot run any).
    RoutineScheduler* Routines() const { return _routines; }
    void SetRoutines(RoutineScheduler* routines) { _routines = routines; }

    // Engine plumbing behind engine::Destroy.
    void QueueDestroy(GameObject* object, float delay, double scaledTime);
    void QueueDestroy(Component* component, float delay, double scaledTime);
    // Frees a non-live object at once (templates and their parts).
    void DestroyDetached(GameObject* object);

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class Cloner;
    friend class TemplateLibrary;

    GameObject* NewObject(std::string name, GameObject* parent);
    // Ownership moves between a parent's child list and the root list.
    std::unique_ptr<GameObject> Detach(GameObject* object);
    void Adopt(std::unique_ptr<GameObject> object, GameObject* parent, std::size_t index);
    ObjectList& SiblingsOf(GameObject* object);

    // Lifecycle.
    void ComponentAdded(Component* component);
    void ActivateHierarchy(GameObject* object);
    void DeactivateHierarchy(GameObject* object);
    void EnableComponent(Component* component);
    void DisableComponent(Component* component);
    void AddToPhases(Component* component);
    void RemoveFromPhases(Component* component);
    void CancelStart(Component* component);
    void EndHierarchy(GameObject* object);
    void EndComponent(Component* component);
    void RunDestroyActions(GameObject* object);
    void FreeObject(GameObject* object);
    void FreeComponent(Component* component);
    void Compact(ComponentPhase phase);

    bool _live;
    RoutineScheduler* _routines = nullptr;
    std::vector<Ref<GameObject>> _processingObjects;
    std::vector<Ref<Component>> _processingComponents;
    ObjectList _roots;
    std::vector<Component*> _phases[kPhaseCount];
    bool _phaseHoles[kPhaseCount] = {false, false, false};
    int _phaseDepth[kPhaseCount] = {0, 0, 0};
    std::vector<Component*> _pendingStarts;

    struct DelayedObject {
        Ref<GameObject> object;
        double due;
    };
    struct DelayedComponent {
        Ref<Component> component;
        double due;
    };
    std::vector<DelayedObject> _delayedObjects;
    std::vector<DelayedComponent> _delayedComponents;
    std::vector<Ref<GameObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
};

}  // namespace engine
