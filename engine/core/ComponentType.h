#pragma once
// What the engine learns about a component class when it is first added:
// which per-frame callbacks it overrides (only those are dispatched) and how to
// copy it for Instantiate.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Component;
class Collider;
class Collision;

enum ComponentPhase : std::uint8_t {
    kPhaseFixedUpdate = 0,
    kPhaseUpdate = 1,
    kPhaseLateUpdate = 2,
    kPhaseCount = 3,
};

// Physics messages a class overrides: the physics system skips objects where nobody listens.
enum ComponentMessage : std::uint8_t {
    kMessageTriggerEnter = 1u << 0,
    kMessageTriggerExit = 1u << 1,
    kMessageCollisionEnter = 1u << 2,
};

struct ComponentTypeInfo {
    const char* name = "";
    // Null when the class cannot be copied; Instantiate then logs and skips it.
    std::unique_ptr<Component> (*clone)(const Component& source) = nullptr;
    std::uint8_t phaseMask = 0;    // bit i set: overrides phase i
    std::uint8_t messageMask = 0;  // ComponentMessage bits it overrides
};

namespace detail {
// An override is a member of another class than Component. If the name is not
// accessible or ambiguous from here, the class must have redeclared it: count it.
template <typename T>
constexpr bool OverridesFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; })
        return !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    else
        return true;
}
template <typename T>
constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; })
        return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else
        return true;
}
template <typename T>
constexpr bool OverridesLateUpdate() {
    if constexpr (requires { &T::LateUpdate; })
        return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    else
        return true;
}
template <typename T>
constexpr bool OverridesTriggerEnter() {
    if constexpr (requires { &T::OnTriggerEnter; })
        return !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider*)>;
    else
        return true;
}
template <typename T>
constexpr bool OverridesTriggerExit() {
    if constexpr (requires { &T::OnTriggerExit; })
        return !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider*)>;
    else
        return true;
}
template <typename T>
constexpr bool OverridesCollisionEnter() {
    if constexpr (requires { &T::OnCollisionEnter; })
        return !std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>;
    else
        return true;
}
}  // namespace detail

template <typename T>
const ComponentTypeInfo& ComponentTypeOf() {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static const ComponentTypeInfo info = [] {
        ComponentTypeInfo i;
        i.name = typeid(T).name();
        if constexpr (std::is_copy_constructible_v<T>) {
            i.clone = [](const Component& source) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(source));
            };
        }
        i.phaseMask =
            static_cast<std::uint8_t>((detail::OverridesFixedUpdate<T>() ? 1u << kPhaseFixedUpdate : 0u) |
                                      (detail::OverridesUpdate<T>() ? 1u << kPhaseUpdate : 0u) |
                                      (detail::OverridesLateUpdate<T>() ? 1u << kPhaseLateUpdate : 0u));
        i.messageMask = static_cast<std::uint8_t>(
            (detail::OverridesTriggerEnter<T>() ? unsigned(kMessageTriggerEnter) : 0u) |
            (detail::OverridesTriggerExit<T>() ? unsigned(kMessageTriggerExit) : 0u) |
            (detail::OverridesCollisionEnter<T>() ? unsigned(kMessageCollisionEnter) : 0u));
        return i;
    }();
    return info;
}

}  // namespace engine
