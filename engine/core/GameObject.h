#pragma once
// A scene object: name, tag, layer, active flag, a Transform (always present) and
// components. A GameObject owns its children; the roots are owned by their Scene
// (the running scene of the Runtime, or the TemplateLibrary's scene for templates).
//
// Create objects with GameObject::Create (in the running scene, or under a parent),
// templates with TemplateLibrary::Create, copies with engine::Instantiate, and end
// them with engine::Destroy (at the end of the frame).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectList.h"
#include "engine/core/SharedText.h"

namespace engine {

class Transform;
class Scene;

class GameObject final : public Object {
  public:
    // A new object in the current runtime's scene, or under `parent` (in the parent's
    // scene: a child of a template is part of the template).
    static GameObject* Create(std::string name = "GameObject", engine::Transform* parent = nullptr);

    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return _name.str(); }
    void SetName(std::string name) { _name = SharedText(std::move(name)); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    // Layers 0 to 31 (for physics masks and ray casts).
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    // Active itself, all parents active, and part of the running scene.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Runs OnEnable/OnDisable (and a first Awake) through the whole hierarchy.
    void SetActive(bool active);

    engine::Transform* Transform() const { return _transform; }
    Scene* GetScene() const { return _scene; }
    // True for templates and their children (outside the running scene).
    bool IsTemplate() const;
    // Destroy was called; the object lives on until the end of the frame.
    bool IsDestroying() const { return _destroyQueued; }

    // Adds a component; if the object is active in the scene it is awoken and
    // enabled before this returns.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component), ComponentTypeOf<T>());
        return raw;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* found = dynamic_cast<T*>(c.get())) return found;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (auto* found = dynamic_cast<T*>(c.get())) out.push_back(found);
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Depth first, this object included.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy && !IsTemplate()) return nullptr;
        if (auto* found = GetComponent<T>()) return found;
        for (const auto& child : _children)
            if (auto* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy && !IsTemplate()) return;
        GetComponents(out);
        for (const auto& child : _children) child->GetComponentsInChildren(out, includeInactive);
    }
    // This object, then its parents.
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (auto* found = o->GetComponent<T>()) return found;
        return nullptr;
    }

    std::size_t ComponentCount() const { return _components.size(); }
    // ComponentMessage bits of the components this object has had (a removed listener may
    // leave its bit: the test only saves work, it never drops a message).
    std::uint8_t MessageMask() const { return _messageMask; }
    // Counts message masks grown by AddComponent (copies made by Instantiate are new objects).
    static std::uint64_t MessageMaskChanges() { return sMessageMaskChanges; }
    Component* ComponentAt(std::size_t index) const { return _components[index].get(); }
    std::size_t ChildCount() const { return _children.size(); }
    GameObject* ChildAt(std::size_t index) const { return _children[index].get(); }
    GameObject* Parent() const { return _parent; }

    // Runs when the object is really destroyed (end of frame), after OnDestroy.
    // Used to drop event registrations tied to this object.
    void AddDestroyAction(std::function<void()> action) { _destroyActions.push_back(std::move(action)); }

    // An active object of the running scene by name, or by path from a root ("a/b/c").
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  private:
    friend class engine::Transform;
    friend class Scene;
    friend class Component;
    friend class Cloner;

    GameObject(std::string name, Scene* scene);
    GameObject(const SharedText& name, Scene* scene);  // shares the name (copies of a template)
    void AddTransform();
    void Attach(std::unique_ptr<Component> component, const ComponentTypeInfo& type);
    void RefreshActiveInHierarchy();

    SharedText _name;  // shared with the copies Instantiate makes
    std::string _tag = "Untagged";
    int _layer = 0;
    std::uint8_t _messageMask = 0;
    static inline std::uint64_t sMessageMaskChanges = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyQueued = false;
    bool _ending = false;  // its OnDisable/OnDestroy are running: it cannot come back
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    engine::Transform* _transform = nullptr;
    ComponentList _components;  // [0] is the Transform
    ObjectList _children;       // sibling order
    std::vector<std::function<void()>> _destroyActions;
};

template <typename T>
T* Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <typename T>
T* Component::GetComponentInParent() const {
    return _gameObject ? _gameObject->GetComponentInParent<T>() : nullptr;
}
// Inline: every behaviour reads it every frame.
inline engine::Transform* Component::Transform() const {
    return _transform;
}

}  // namespace engine

#include "engine/core/Transform.h"
