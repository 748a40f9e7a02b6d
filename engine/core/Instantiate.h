#pragma once
// Creating, destroying and finding scene objects.
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

// Copies `original` (a template or any scene object) with its whole hierarchy and
// every component's field values into the running scene, under `parent` when given.
// Then OnCloned runs on every copied component, then, if the copy is active, Awake
// and OnEnable, all before this returns. The copy keeps the original's name.
// Without a position the original's local pose is used (relative to `parent`).
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
// The copy is placed at the world `position` and `rotation`.
GameObject* Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                        Transform* parent = nullptr);

// Copies the component's object and returns the copy's matching component.
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, Transform* parent = nullptr);
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, glm::vec3 position,
                                                        glm::quat rotation, Transform* parent = nullptr);

// Ends the object (with its children) or the component at the end of the frame,
// or at the end of the first frame at least `delay` scaled seconds later. OnDisable
// then OnDestroy run; handles read as none afterwards. Null is ignored. A template's
// parts are freed at once (templates have no lifecycle); a library root is refused.
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);

// Components of type T on active objects of the running scene (inactive ones too
// when asked), in hierarchy order.
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    Scene& scene = Runtime::Current().GetScene();
    for (std::size_t i = 0; i < scene.RootCount(); ++i)
        if (T* found = scene.RootAt(i)->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    Scene& scene = Runtime::Current().GetScene();
    for (std::size_t i = 0; i < scene.RootCount(); ++i)
        scene.RootAt(i)->GetComponentsInChildren<T>(found, includeInactive);
    return found;
}

namespace detail {
// The component of `copy` at the same position as `original` in its hierarchy.
Component* MatchingComponent(const Component& original, GameObject* copy);
}  // namespace detail

template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, Transform* parent) {
    GameObject* copy = Instantiate(*original.GameObject(), parent);
    return copy ? static_cast<T*>(detail::MatchingComponent(original, copy)) : nullptr;
}
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, glm::vec3 position,
                                                        glm::quat rotation, Transform* parent) {
    GameObject* copy = Instantiate(*original.GameObject(), position, rotation, parent);
    return copy ? static_cast<T*>(detail::MatchingComponent(original, copy)) : nullptr;
}

}  // namespace engine
