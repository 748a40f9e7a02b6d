/*
 * Builds game objects around their Transform, attaches components, switches activity and searches
 * the running scene. An object's own active flag is only a request: RefreshActiveInHierarchy
 * combines it with the state of the scene and the parent, and lets the scene carry out a change.
 * Searches start at the scene's roots and skip inactive objects with everything below them.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
// Depth first, parent before children: a match deep under the first child wins over the second
// child itself.
GameObject* FindByName(GameObject* object, std::string_view name) {
    if (!object->ActiveInHierarchy()) return nullptr;
    if (object->Name() == name) return object;
    for (std::size_t i = 0; i < object->ChildCount(); ++i)
        if (GameObject* found = FindByName(object->ChildAt(i), name)) return found;
    return nullptr;
}

// Appends in the same parent-first order as FindByName; FindWithTag relies on it when it takes the
// front entry.
void CollectWithTag(GameObject* object, std::string_view tag, std::vector<GameObject*>& out) {
    if (!object->ActiveInHierarchy()) return;
    if (object->CompareTag(tag)) out.push_back(object);
    for (std::size_t i = 0; i < object->ChildCount(); ++i) CollectWithTag(object->ChildAt(i), tag, out);
}
}  // namespace

GameObject::GameObject(std::string name, Scene* scene) : _name(std::move(name)), _scene(scene) {
    AddTransform();
}

GameObject::GameObject(const SharedText& name, Scene* scene) : _name(name), _scene(scene) {
    AddTransform();
}

// Wired by hand instead of through Attach, so the scene gets no ComponentAdded for it. It runs in
// the constructors because Attach copies _transform into each later component.
void GameObject::AddTransform() {
    auto transform = std::make_unique<engine::Transform>();
    transform->_gameObject = this;
    transform->_transform = transform.get();
    transform->_type = &ComponentTypeOf<engine::Transform>();
    _transform = transform.get();
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children first, then components from last to first, while this object is whole.
    while (!_children.empty()) _children.pop_back();
    while (!_components.empty()) _components.pop_back();
}

GameObject* GameObject::Create(std::string name, engine::Transform* parent) {
    if (parent) {
        // The child joins its parent's scene, which need not be the running one. The parent must
        // belong to a scene, as the pointer is used untested.
        GameObject* parentObject = parent->GameObject();
        return parentObject->_scene->NewObject(std::move(name), parentObject);
    }
    return Runtime::Current().GetScene().NewObject(std::move(name), nullptr);
}

// Layers run from 0 to 31; any other value is logged and the old layer stays. Only this object's
// components are told, and children keep their own layer.
void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::WarningHere(engine::LogName::Method, "{0}--->{1}", _name, layer);
        return;
    }
    if (_layer == layer) return;
    _layer = layer;
    for (const auto& c : _components)
        if (c) c->OnLayerChanged();
}

bool GameObject::IsTemplate() const {
    return !_scene || !_scene->IsLive();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    // With its own flag set under an inactive parent, this gives false, equal to the current
    // state, so the scene isn't called. An object in a scene that isn't live stays inactive the
    // same way.
    const bool should =
        _scene && _scene->IsLive() && _activeSelf && !_ending && (!_parent || _parent->_activeInHierarchy);
    if (should == _activeInHierarchy) return;
    if (should)
        _scene->ActivateHierarchy(this);
    else
        _scene->DeactivateHierarchy(this);
}

// The type info is kept by address, so it must outlive the component; ComponentTypeOf returns a
// static.
void GameObject::Attach(std::unique_ptr<Component> component, const ComponentTypeInfo& type) {
    Component* raw = component.get();
    raw->_gameObject = this;
    raw->_transform = _transform;
    raw->_type = &type;
    // A listener added to an object already in play: shapes built from the old mask look again.
    if ((_messageMask | type.messageMask) != _messageMask) ++sMessageMaskChanges;
    // With a mask of 1, adding a type of mask 2 gives 3 and counts as a change above; adding
    // another of mask 1 doesn't.
    _messageMask |= type.messageMask;
    _components.push_back(std::move(component));
    // Comes last, so the scene sees a component that is fully linked and already in the list.
    if (_scene) _scene->ComponentAdded(raw);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Scene& scene = Runtime::Current().GetScene();
    // Must precede front(), which is undefined on an empty view.
    if (nameOrPath.empty()) return nullptr;
    if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    const auto slash = nameOrPath.find('/');
    // Without a further slash the name is sought at any depth, so "/Enemy" finds the same object
    // as "Enemy".
    if (slash == std::string_view::npos) {
        for (std::size_t i = 0; i < scene.RootCount(); ++i)
            if (GameObject* found = FindByName(scene.RootAt(i), nameOrPath)) return found;
        return nullptr;
    }
    // "/A/B/C" has lost its first slash by now and splits into root "A" and rest "B/C".
    const std::string_view rootName = nameOrPath.substr(0, slash);
    const std::string_view rest = nameOrPath.substr(slash + 1);
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        GameObject* root = scene.RootAt(i);
        // Roots may share a name: when one lacks the path, or its match is inactive, the next is
        // tried.
        if (root->Name() != rootName) continue;
        if (engine::Transform* found = root->Transform()->Find(rest))
            if (found->GameObject()->ActiveInHierarchy()) return found->GameObject();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    Scene& scene = Runtime::Current().GetScene();
    std::vector<GameObject*> found;
    // Stops after the first root with a match, though that root's tree is collected whole.
    for (std::size_t i = 0; i < scene.RootCount() && found.empty(); ++i)
        CollectWithTag(scene.RootAt(i), tag, found);
    return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    Scene& scene = Runtime::Current().GetScene();
    std::vector<GameObject*> found;
    for (std::size_t i = 0; i < scene.RootCount(); ++i) CollectWithTag(scene.RootAt(i), tag, found);
    return found;
}

}  // namespace engine
