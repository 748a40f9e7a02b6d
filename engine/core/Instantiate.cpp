/*
 * Copies object hierarchies and ends objects or components. Place works in a fixed order: Copy
 * walks the source tree and pairs originals with their copies in a CloneMap, OnCloned runs with
 * the full map, the scene adopts the root, the world pose is set, and activation comes last.
 * Destroy queues its target on a live scene; in a template scene it frees a child object at once
 * and refuses roots and components. MatchingComponent finds the copy's counterpart of a component.
 */
#include "engine/core/Instantiate.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {

// Builds copies outside any sibling list while inactive, so no lifecycle call can
// see a half-built hierarchy; Instantiate then adopts and activates the whole.
class Cloner {
  public:
    // Goes parent first, so `copied` holds an object's components before those of its children. A
    // null `parent` marks the root of the copy.
    static std::unique_ptr<GameObject> Copy(const GameObject& source, Scene* scene, GameObject* parent,
                                            CloneMap& map,
                                            std::vector<Component*, PoolAllocator<Component*>>& copied) {
        std::unique_ptr<GameObject> copy(new GameObject(source._name, scene));
        copy->_tag = source._tag;
        copy->_layer = source._layer;
        copy->_activeSelf = parent ? source._activeSelf : false;  // the root activates last
        copy->_parent = parent;
        Transform* t = copy->_transform;
        t->_parentTransform = parent ? parent->_transform : nullptr;
        t->SetLocalPosition(source._transform->LocalPosition());
        t->SetLocalRotation(source._transform->LocalRotation());
        t->SetLocalScale(source._transform->LocalScale());
        map.Add(&source, copy.get());
        map.Add(source._transform, t);

        // Starts at 1 because slot 0 is the Transform, which the new object already has and whose
        // pose was set above.
        for (std::size_t i = 1; i < source._components.size(); ++i) {
            const Component* original = source._components[i].get();
            const ComponentTypeInfo* type = original->_type;
            if (!type || !type->clone) {
                Log::ErrorHere("{0}--->{1}", original->TypeName(),
                               "the component cannot be copied; left out");
                continue;
            }
            std::unique_ptr<Component> component = type->clone(*original);
            // The clone does not pass through Attach, so owner, transform, type and message bits
            // are filled in by hand. A missing bit would make the mask claim that nobody here
            // listens to that message.
            component->_gameObject = copy.get();
            component->_transform = copy->_transform;
            component->_type = type;
            copy->_messageMask |= type->messageMask;
            map.Add(original, component.get());
            copied.push_back(component.get());
            copy->_components.push_back(std::move(component));
        }
        // The copy joins the scene only after this walk has ended, so an object can be
        // instantiated under itself without the loop meeting its own copy.
        for (const auto& child : source._children)
            copy->_children.push_back(Copy(*child, scene, copy.get(), map, copied));
        return copy;
    }

    static GameObject* Place(const GameObject& original, Transform* parent, const glm::vec3* position,
                             const glm::quat* rotation) {
        // The parent decides the scene: a copy placed under a template's child becomes part of
        // that template, not of the running scene.
        Scene* scene = parent ? parent->GameObject()->_scene : &Runtime::Current().GetScene();
        CloneMap map;
        std::vector<Component*, PoolAllocator<Component*>> copied;
        std::unique_ptr<GameObject> copy = Copy(original, scene, nullptr, map, copied);
        GameObject* root = copy.get();
        // Waits until the whole tree is copied, so a component can look up objects copied after
        // it, such as its children. A std::exception from one is logged and the others still get
        // their call.
        for (Component* component : copied) {
            try {
                component->OnCloned(map);
            } catch (const std::exception& e) {
                Log::ErrorHere("{0}--->{1}", component->TypeName(), e.what());
            }
        }
        scene->Adopt(std::move(copy), parent ? parent->GameObject() : nullptr, static_cast<std::size_t>(-1));
        // A world pose depends on the parent, so it is set after Adopt, yet before activation so
        // that Awake already sees the final place.
        if (position) root->_transform->SetPosition(*position);
        if (rotation) root->_transform->SetRotation(*rotation);
        root->_activeSelf = original._activeSelf;
        root->RefreshActiveInHierarchy();
        return root;
    }
};

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return Cloner::Place(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                        Transform* parent) {
    return Cloner::Place(original, parent, &position, &rotation);
}

void Destroy(GameObject* object, float delay) {
    if (!object) return;
    Scene* scene = object->GetScene();
    if (!scene->IsLive()) {
        if (!object->Parent()) {
            Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", object->Name(),
                           "a template is removed through the template library");
            return;
        }
        // Frees the child immediately, so the caller's pointer is invalid on return.
        scene->DestroyDetached(object);
        return;
    }
    // The delay counts from scaled time, so it stands still while timeScale is 0.
    scene->QueueDestroy(object, delay, Time::Mutable().time);
}

void Destroy(Component* component, float delay) {
    if (!component || !component->GameObject()) return;
    Scene* scene = component->GameObject()->GetScene();
    if (!scene->IsLive()) {
        Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", component->Name(),
                       "template components cannot be destroyed");
        return;
    }
    scene->QueueDestroy(component, delay, Time::Mutable().time);
}

namespace detail {
// Tries the same index first, which tells several components of one type apart. With the original
// as Transform, A, B, C and A not copyable, the copy is Transform, B, C: B's index 2 now holds C,
// so the type search finds B at 1.
Component* MatchingComponent(const Component& original, GameObject* copy) {
    const GameObject* source = original.GameObject();
    std::size_t index = 0;
    for (std::size_t i = 0; i < source->ComponentCount(); ++i)
        if (source->ComponentAt(i) == &original) index = i;
    // Components that could not be copied shift the rest; fall back to a type search.
    if (index < copy->ComponentCount() && copy->ComponentAt(index)->TypeName() == original.TypeName())
        return copy->ComponentAt(index);
    for (std::size_t i = 0; i < copy->ComponentCount(); ++i)
        if (copy->ComponentAt(i)->TypeName() == original.TypeName()) return copy->ComponentAt(i);
    // Reached when the requested component was itself left out of the copy.
    return nullptr;
}
}  // namespace detail

}  // namespace engine
