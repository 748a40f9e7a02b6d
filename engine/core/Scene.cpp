/*
 * Drives components through Awake, OnEnable, Start, the per-phase calls, OnDisable and OnDestroy,
 * and ends and frees objects. A first enabling waits in the start list until RunPendingStarts,
 * which then enters the component in its phase lists for RunPhase. Those lists hold raw pointers
 * while each component stores its own slot index, so taking one out just writes null into its
 * slot. Callbacks may re-enter this code, which is why flags are set before a callback and tested
 * again after it. Destroy requests wait in queues until ProcessDestroyQueue ends the object and
 * then frees it.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
// A component's own callback must not take the frame loop down with it.
template <typename F>
void Guarded(Component* component, const char* what, F&& call) {
    // The exception stops here, so the caller goes on with its next step as if the callback had
    // returned.
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error("{0}--->{1}--->{2}", what, component->TypeName(), e.what());
    } catch (...) {
        Log::Error("{0}--->{1}--->{2}", what, component->TypeName(), "unknown exception");
    }
}

constexpr std::size_t kFetchAhead = 4;

// Calls one phase from `i` on. The components a few places ahead, and then their transforms, are
// fetched early: a crowd's components are scattered over memory, and the reads then overlap
// instead of waiting in turn. The list is read through at every step: a callback may enable a
// component, which appends to it (and may move it).
template <void (Component::*Call)()>
void RunEach(const std::vector<Component*>& list, std::size_t count, std::size_t& i) {
    for (; i < count; ++i) {
        // At i = 10 this hints the component in slot 18, while slot 14, hinted four steps ago at i
        // = 6, is the one read below. A hole only passes null to the prefetch, which does not
        // fault.
        if (i + 2 * kFetchAhead < count) __builtin_prefetch(list[i + 2 * kFetchAhead]);
        if (i + kFetchAhead < count)
            if (const Component* ahead = list[i + kFetchAhead]) {
                // The fields right after the component's header, where a crowd's per-step
                // classes keep what their callbacks read, and the transform's pose.
                const char* fields = reinterpret_cast<const char*>(ahead);
                __builtin_prefetch(fields + 64);
                __builtin_prefetch(fields + 128);
                __builtin_prefetch(fields + 191);
                ahead->Transform()->Prefetch();
            }
        if (Component* c = list[i]) (c->*Call)();
    }
}

template <typename List>
void CollectPreOrder(GameObject* object, List& out) {
    out.push_back(object);
    for (std::size_t i = 0; i < object->ChildCount(); ++i) CollectPreOrder(object->ChildAt(i), out);
}
}  // namespace

Scene::Scene(bool live) : _live(live) {}

Scene::~Scene() {
    if (_live) DestroyAllNow();
    _roots.clear();
}

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> all;
    for (const auto& root : _roots) CollectPreOrder(root.get(), all);
    return all;
}

std::size_t Scene::DispatchCount(ComponentPhase phase) const {
    std::size_t n = 0;
    for (const Component* c : _phases[phase]) n += c != nullptr;
    return n;
}

// ---- ownership -------------------------------------------------------------------

GameObject* Scene::NewObject(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name), this));
    GameObject* raw = object.get();
    Adopt(std::move(object), parent, static_cast<std::size_t>(-1));
    raw->RefreshActiveInHierarchy();
    return raw;
}

ObjectList& Scene::SiblingsOf(GameObject* object) {
    return object->_parent ? object->_parent->_children : _roots;
}

std::unique_ptr<GameObject> Scene::Detach(GameObject* object) {
    auto& siblings = SiblingsOf(object);
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == object; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    owned->_parent = nullptr;
    if (owned->_transform) {
        owned->_transform->_parentTransform = nullptr;
        owned->_transform->WorldChanged();
    }  // its world pose is now its local one
    return owned;
}

void Scene::Adopt(std::unique_ptr<GameObject> object, GameObject* parent, std::size_t index) {
    object->_parent = parent;
    object->_scene = this;
    if (object->_transform) {
        object->_transform->_parentTransform = parent ? parent->_transform : nullptr;
        object->_transform->WorldChanged();
    }  // now under another parent
    auto& siblings = parent ? parent->_children : _roots;
    // With 3 siblings an index of 7 becomes 3, which appends; callers pass the largest value to
    // mean last.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
}

// ---- lifecycle -------------------------------------------------------------------

void Scene::ComponentAdded(Component* component) {
    if (!_live) return;
    GameObject* object = component->_gameObject;
    if (!object->_activeInHierarchy) return;  // Awake waits for the first activation
    if (!component->_awakened) {
        // Set before the call, so an activation triggered inside Awake does not run it again.
        component->_awakened = true;
        Guarded(component, "Awake", [&] { component->Awake(); });
    }
    if (object->_activeInHierarchy && component->_enabled) EnableComponent(component);
}

void Scene::ActivateHierarchy(GameObject* object) {
    object->_activeInHierarchy = true;
    // Slot 0 is skipped, as in the other lifecycle loops. The size is read at each step, so
    // components appended by a callback are visited too; the awakened and live flags keep a second
    // visit from repeating calls.
    for (std::size_t i = 1; i < object->_components.size(); ++i) {
        if (!object->_activeInHierarchy) return;  // a callback deactivated it again
        Component* c = object->_components[i].get();
        if (!c->_awakened) {
            c->_awakened = true;
            Guarded(c, "Awake", [&] { c->Awake(); });
        }
        if (object->_activeInHierarchy && c->_enabled) EnableComponent(c);
    }
    for (std::size_t i = 0; i < object->_children.size(); ++i) {
        if (!object->_activeInHierarchy) return;
        object->_children[i]->RefreshActiveInHierarchy();
    }
}

void Scene::DeactivateHierarchy(GameObject* object) {
    // Cleared first: if this runs from a callback inside ActivateHierarchy, that loop sees the
    // flag and stops.
    object->_activeInHierarchy = false;
    for (std::size_t i = 1; i < object->_components.size(); ++i) {
        Component* c = object->_components[i].get();
        DisableComponent(c);
        // Routines end with deactivation; delayed calls go on.
        if (c->_routineCount && _routines) _routines->StopAll(c);
    }
    for (std::size_t i = 0; i < object->_children.size(); ++i)
        object->_children[i]->RefreshActiveInHierarchy();
}

void Scene::EnableComponent(Component* component) {
    if (component->_live || !component->_awakened) return;
    component->_live = true;
    Guarded(component, "OnEnable", [&] { component->OnEnable(); });
    // OnEnable may have disabled the component again; listing it now would leave a disabled
    // component dispatched.
    if (!component->_live) return;
    if (component->_started) {
        AddToPhases(component);
    } else if (component->_startIndex < 0) {
        // Start has to run before the first phase call, so the component waits here. The test on
        // _startIndex avoids a second entry when OnEnable turned the component off and on again.
        component->_startIndex = static_cast<std::int32_t>(_pendingStarts.size());
        _pendingStarts.push_back(component);
    }
}

void Scene::DisableComponent(Component* component) {
    if (!component->_live) return;
    // Cleared before OnDisable, so a nested disable returns at once, and the lists have already
    // let go of the component when the callback runs. _started stays set, so a later enabling does
    // not run Start again.
    component->_live = false;
    RemoveFromPhases(component);
    CancelStart(component);
    Guarded(component, "OnDisable", [&] { component->OnDisable(); });
}

void Scene::AddToPhases(Component* component) {
    const std::uint8_t mask = component->_type->phaseMask;
    for (int p = 0; p < kPhaseCount; ++p) {
        // Bit p of the mask selects phase p: a mask of 5 (binary 101) enters phases 0 and 2. An
        // index of 0 or more means already listed, so repeated calls add no duplicate.
        if (!(mask & (1u << p)) || component->_phaseIndex[p] >= 0) continue;
        component->_phaseIndex[p] = static_cast<std::int32_t>(_phases[p].size());
        _phases[p].push_back(component);
    }
}

void Scene::RemoveFromPhases(Component* component) {
    for (int p = 0; p < kPhaseCount; ++p) {
        const std::int32_t index = component->_phaseIndex[p];
        if (index < 0) continue;
        // Erasing would shift later entries, breaking their stored indices and any pass now
        // walking the list by position.
        _phases[p][static_cast<std::size_t>(index)] = nullptr;
        component->_phaseIndex[p] = -1;
        _phaseHoles[p] = true;
    }
}

void Scene::CancelStart(Component* component) {
    if (component->_startIndex < 0) return;
    // RunPendingStarts skips the null, so a component disabled while waiting gets no Start until
    // it is enabled again.
    _pendingStarts[static_cast<std::size_t>(component->_startIndex)] = nullptr;
    component->_startIndex = -1;
}

void Scene::Compact(ComponentPhase phase) {
    // A depth above zero means a pass is still using positions in this list; moving entries then
    // could skip or repeat components. The pass compacts when it ends.
    if (!_phaseHoles[phase] || _phaseDepth[phase] > 0) return;
    auto& list = _phases[phase];
    // Survivors slide down in order and get their new index: A, null, B becomes A, B, and B goes
    // from 2 to 1.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c) continue;
        c->_phaseIndex[phase] = static_cast<std::int32_t>(kept);
        list[kept++] = c;
    }
    list.resize(kept);
    _phaseHoles[phase] = false;
}

void Scene::RunPendingStarts() {
    // Only those pending now; components enabled by a Start wait for the next call.
    const std::size_t count = _pendingStarts.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _pendingStarts[i];
        if (!c) continue;
        // The slot and index are released before Start, so disabling inside Start has no entry to
        // cancel. With _started already set, enabling again inside Start goes straight to the
        // phase lists, and AddToPhases ignores the second request below.
        _pendingStarts[i] = nullptr;
        c->_startIndex = -1;
        c->_started = true;
        Guarded(c, "Start", [&] { c->Start(); });
        if (c->_live) AddToPhases(c);
    }
    // Drops the entries handled above. Those added meanwhile move down, so their indices are
    // renumbered: with a count of 3, an entry stored at 3 ends up at 0.
    _pendingStarts.erase(_pendingStarts.begin(), _pendingStarts.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::size_t i = 0; i < _pendingStarts.size(); ++i)
        if (_pendingStarts[i]) _pendingStarts[i]->_startIndex = static_cast<std::int32_t>(i);
}

void Scene::RunPhase(ComponentPhase phase) {
    Compact(phase);
    auto& list = _phases[phase];
    ++_phaseDepth[phase];
    // Components enabled during the pass join from the next one.
    const std::size_t count = list.size();
    // Kept outside the try and passed to RunEach by reference, so a throw at slot 2 of 5 resumes
    // at slot 3.
    std::size_t i = 0;
    while (i < count) {
        // One try around the whole pass keeps the loop tight; a throw skips only the thrower.
        try {
            switch (phase) {
                case kPhaseFixedUpdate:
                    RunEach<&Component::FixedUpdate>(list, count, i);
                    break;
                case kPhaseUpdate:
                    RunEach<&Component::Update>(list, count, i);
                    break;
                case kPhaseLateUpdate:
                    RunEach<&Component::LateUpdate>(list, count, i);
                    break;
                default:
                    i = count;
                    break;
            }
        } catch (const std::exception& e) {
            // The slot can be null here: the callback may have disabled its own component before
            // throwing.
            Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", list[i] ? list[i]->TypeName() : "?",
                           e.what());
            ++i;
        } catch (...) {
            Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", list[i] ? list[i]->TypeName() : "?",
                           "unknown exception");
            ++i;
        }
    }
    // Lowered first, because Compact does nothing while the depth is above zero.
    --_phaseDepth[phase];
    Compact(phase);
}

// ---- destruction -----------------------------------------------------------------

void Scene::QueueDestroy(GameObject* object, float delay, double scaledTime) {
    if (!object) return;
    if (delay > 0) {
        // _destroyQueued is not set for a delayed request, so an immediate one can still overtake
        // it.
        _delayedObjects.push_back({Ref<GameObject>(object), scaledTime + delay});
        return;
    }
    if (object->_destroyQueued) return;
    object->_destroyQueued = true;
    _destroyObjects.push_back(Ref<GameObject>(object));
}

void Scene::QueueDestroy(Component* component, float delay, double scaledTime) {
    if (!component) return;
    if (component == component->_gameObject->_transform) {
        Log::ErrorHere("{0}--->{1}", component->_gameObject->Name(),
                       "a Transform cannot be destroyed; destroy its object");
        return;
    }
    if (delay > 0) {
        _delayedComponents.push_back({Ref<Component>(component), scaledTime + delay});
        return;
    }
    if (component->_destroyQueued) return;
    component->_destroyQueued = true;
    _destroyComponents.push_back(Ref<Component>(component));
}

void Scene::ProcessDestroyQueue(double scaledTime) {
    // Delayed destructions that fell due join the queue, in the order they were asked.
    if (!_delayedObjects.empty()) {
        // Entries not yet due slide down over those that were moved or dropped. A delay of 2.5
        // asked at 10 is due at 12.5 and stays until the scaled time reaches that, less the
        // epsilon.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _delayedObjects.size(); ++i) {
            DelayedObject d = _delayedObjects[i];
            if (!d.object) continue;
            if (d.due <= scaledTime + Time::kDueEpsilon)
                QueueDestroy(d.object.get(), 0, scaledTime);
            else
                _delayedObjects[kept++] = d;
        }
        _delayedObjects.resize(kept);
    }
    if (!_delayedComponents.empty()) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _delayedComponents.size(); ++i) {
            DelayedComponent d = _delayedComponents[i];
            if (!d.component) continue;
            if (d.due <= scaledTime + Time::kDueEpsilon)
                QueueDestroy(d.component.get(), 0, scaledTime);
            else
                _delayedComponents[kept++] = d;
        }
        _delayedComponents.resize(kept);
    }

    // OnDestroy handlers may destroy more: keep going until nothing is left. The
    // guard only stops a handler that destroys something new every time forever.
    for (int round = 0; round < 64 && (!_destroyObjects.empty() || !_destroyComponents.empty()); ++round) {
        // Handlers append to _destroyObjects, so working on a swapped list keeps this iteration
        // valid. What they add is taken in the next round, or in the next call once the rounds are
        // used up.
        _processingObjects.swap(_destroyObjects);
        for (auto& ref : _processingObjects)
            if (GameObject* object = ref.get()) {
                EndHierarchy(object);
                FreeObject(object);
            }
        _processingObjects.clear();

        _processingComponents.swap(_destroyComponents);
        for (auto& ref : _processingComponents)
            if (Component* component = ref.get()) {
                EndComponent(component);
                FreeComponent(component);
            }
        _processingComponents.clear();
    }
}

void Scene::EndHierarchy(GameObject* object) {
    std::vector<GameObject*, PoolAllocator<GameObject*>> hierarchy;
    CollectPreOrder(object, hierarchy);
    for (GameObject* o : hierarchy) o->_ending = true;
    // Deactivating first puts its OnDisable calls ahead of the OnDestroy calls below.
    if (object->_activeInHierarchy) DeactivateHierarchy(object);
    // Objects added under it by OnDisable handlers are collected again.
    hierarchy.clear();
    CollectPreOrder(object, hierarchy);
    for (GameObject* o : hierarchy) {
        o->_ending = true;
        for (std::size_t i = 1; i < o->_components.size(); ++i) EndComponent(o->_components[i].get());
    }
    for (GameObject* o : hierarchy) RunDestroyActions(o);
}

void Scene::EndComponent(Component* component) {
    DisableComponent(component);
    if (component->_awakened) {
        component->_awakened = false;  // OnDestroy runs once
        Guarded(component, "OnDestroy", [&] { component->OnDestroy(); });
    }
    // Unlike deactivation, which stops routines only, this also covers delayed calls. It follows
    // OnDestroy, so work started there is dropped too.
    if ((component->_routineCount || component->_invokeCount) && _routines) _routines->ForgetOwner(component);
}

void Scene::RunDestroyActions(GameObject* object) {
    // Moved out first: an action may add another.
    while (!object->_destroyActions.empty()) {
        auto actions = std::move(object->_destroyActions);
        // A moved-from container has unspecified contents, so it is cleared before the loop tests
        // it again.
        object->_destroyActions.clear();
        for (auto& action : actions)
            if (action) action();
    }
}

void Scene::FreeObject(GameObject* object) {
    // Unlinked before deletion, so destructors that run no longer find the object among its
    // siblings. A null from Detach makes the reset a no-op.
    std::unique_ptr<GameObject> owned = Detach(object);
    owned.reset();
}

void Scene::FreeComponent(Component* component) {
    GameObject* object = component->_gameObject;
    auto& list = object->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
    if (it == list.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    owned.reset();
}

// Unlike EndHierarchy this calls neither OnDisable nor OnDestroy; it only forgets scheduled work
// and runs the destroy actions before freeing the whole hierarchy.
void Scene::DestroyDetached(GameObject* object) {
    if (!object) return;
    std::vector<GameObject*, PoolAllocator<GameObject*>> hierarchy;
    CollectPreOrder(object, hierarchy);
    for (GameObject* o : hierarchy) {
        o->_ending = true;
        for (std::size_t i = 1; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            if ((c->_routineCount || c->_invokeCount) && _routines) _routines->ForgetOwner(c);
        }
    }
    for (GameObject* o : hierarchy) RunDestroyActions(o);
    FreeObject(object);
}

void Scene::DestroyAllNow() {
    _delayedObjects.clear();
    _delayedComponents.clear();
    for (int round = 0; round < 64 && !_roots.empty(); ++round) {
        // Callbacks may add or remove roots, so a round works on references taken up front; roots
        // created meanwhile are handled by the next round.
        std::vector<Ref<GameObject>> roots;
        for (const auto& root : _roots) roots.emplace_back(root.get());
        for (auto& ref : roots)
            if (GameObject* object = ref.get()) EndHierarchy(object);
        // Freed only after the loop above has ended the roots, so handlers can still reach objects
        // under other roots.
        for (auto& ref : roots)
            if (GameObject* object = ref.get()) FreeObject(object);
    }
    _roots.clear();
    _destroyObjects.clear();
    _destroyComponents.clear();
    _pendingStarts.clear();
    for (auto& list : _phases) list.clear();
}

}  // namespace engine
