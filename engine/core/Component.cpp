/*
 * Carries a component's enable switch, routines and delayed calls to the scene and scheduler that
 * run them. The scheduler isn't stored: each call looks it up again through the object and its
 * scene, so a component outside a scene has none. The routine and invoke counts are only read
 * here, to skip that lookup when there is nothing to stop, cancel or report. Calls by name alone
 * find the registered callable and go on through the overloads that take one.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {
namespace {
// Null when the component has no object, the object no scene or the scene no scheduler, so callers
// test the result.
RoutineScheduler* SchedulerOf(const Component& component) {
    engine::GameObject* object = component.GameObject();
    Scene* scene = object ? object->GetScene() : nullptr;
    return scene ? scene->Routines() : nullptr;
}
}  // namespace

// The lookup passes through _gameObject, so the owner must still be whole here; ~GameObject pops
// its components in its own body, which ensures that.
Component::~Component() {
    // The destruction path has already ended routines; this covers components freed
    // some other way (a template removed while a test held a routine on it).
    if (_routineCount || _invokeCount)
        if (RoutineScheduler* scheduler = SchedulerOf(*this)) scheduler->ForgetOwner(this);
}

// The flag is kept even without an object or scene. Enabling reaches the scene only for an
// awakened component on an active object; disabling is passed on without those tests, so the scene
// can be handed a component that isn't live.
void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_gameObject || !_gameObject->_scene) return;
    Scene* scene = _gameObject->_scene;
    if (enabled) {
        if (_gameObject->ActiveInHierarchy() && _awakened) scene->EnableComponent(this);
    } else {
        scene->DisableComponent(this);
    }
}

const std::string& Component::Name() const {
    // Static, so the returned reference stays valid when there is no object.
    static const std::string none;
    return _gameObject ? _gameObject->Name() : none;
}

bool Component::CompareTag(std::string_view tag) const {
    return _gameObject && _gameObject->CompareTag(tag);
}

const char* Component::TypeName() const {
    return _type ? _type->name : "Component";
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    RoutineScheduler* scheduler = SchedulerOf(*this);
    // A scheduler is found only through an object, so _gameObject can't be null in the second
    // test.
    if (!scheduler || !_gameObject->ActiveInHierarchy()) {
        Log::WarningHere(engine::LogName::Method, "{0}--->{1}", Name(),
                         "the object is not active in the scene");
        return {};
    }
    return scheduler->Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (RoutineScheduler* scheduler = SchedulerOf(*this)) scheduler->Stop(this, handle);
}

void Component::StopAllCoroutines() {
    if (!_routineCount) return;
    if (RoutineScheduler* scheduler = SchedulerOf(*this)) scheduler->StopAll(this);
}

// Unlike StartCoroutine, this doesn't ask whether the object is active; being in a scene with a
// scheduler is enough.
void Component::Invoke(std::string name, float delay, std::function<void()> call) {
    RoutineScheduler* scheduler = SchedulerOf(*this);
    if (!scheduler) {
        Log::WarningHere(engine::LogName::Method, "{0}--->{1}", Name(), name);
        return;
    }
    scheduler->AddInvoke(this, std::move(name), delay, 0, false, std::move(call));
}

void Component::InvokeRepeating(std::string name, float delay, float interval, std::function<void()> call) {
    RoutineScheduler* scheduler = SchedulerOf(*this);
    if (!scheduler) {
        Log::WarningHere(engine::LogName::Method, "{0}--->{1}", Name(), name);
        return;
    }
    scheduler->AddInvoke(this, std::move(name), delay, interval, true, std::move(call));
}

// Names stay unique: registering one again replaces its callable in place. Calls already scheduled
// hold their own copy and keep the earlier one.
void Component::RegisterInvokable(std::string name, std::function<void()> call) {
    for (auto& entry : _invokables)
        if (entry.first == name) {
            entry.second = std::move(call);
            return;
        }
    _invokables.emplace_back(std::move(name), std::move(call));
}

// The pointer leads into the vector, and a later RegisterInvokable may move the entries, so use it
// at once.
const std::function<void()>* Component::FindInvokable(const std::string& name) const {
    for (const auto& entry : _invokables)
        if (entry.first == name) return &entry.second;
    return nullptr;
}

void Component::Invoke(const std::string& name, float delay) {
    const std::function<void()>* call = FindInvokable(name);
    if (!call) {
        Log::WarningHere(engine::LogName::Method, "{0}--->{1}", Name(), "no call registered under " + name);
        return;
    }
    // The third argument selects the overload above, which takes its own copy of the callable.
    Invoke(name, delay, *call);
}

void Component::InvokeRepeating(const std::string& name, float delay, float interval) {
    const std::function<void()>* call = FindInvokable(name);
    if (!call) {
        Log::WarningHere(engine::LogName::Method, "{0}--->{1}", Name(), "no call registered under " + name);
        return;
    }
    InvokeRepeating(name, delay, interval, *call);
}

// An empty name cancels nothing; it doesn't stand for all calls.
void Component::CancelInvoke(std::string_view name) {
    if (!_invokeCount || name.empty()) return;
    if (RoutineScheduler* scheduler = SchedulerOf(*this)) scheduler->CancelInvoke(this, name);
}

bool Component::IsInvoking(std::string_view name) const {
    if (!_invokeCount) return false;
    RoutineScheduler* scheduler = SchedulerOf(*this);
    return scheduler && !name.empty() && scheduler->IsInvoking(this, name);
}

bool Component::IsInvoking() const {
    return _invokeCount > 0;
}

}  // namespace engine
