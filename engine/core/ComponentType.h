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
// (A member's name cannot be a template argument, hence the macro.)
#define GLOBBIT_OVERRIDES(Check, Member, Signature)                                     \
    template <typename T>                                                               \
    constexpr bool Check() {                                                            \
        if constexpr (requires { &T::Member; })                                         \
            return !std::is_same_v<decltype(&T::Member), void(Component::*) Signature>; \
        else                                                                            \
            return true;                                                                \
    }
GLOBBIT_OVERRIDES(OverridesFixedUpdate, FixedUpdate, ())
GLOBBIT_OVERRIDES(OverridesUpdate, Update, ())
GLOBBIT_OVERRIDES(OverridesLateUpdate, LateUpdate, ())
GLOBBIT_OVERRIDES(OverridesTriggerEnter, OnTriggerEnter, (Collider*))
GLOBBIT_OVERRIDES(OverridesTriggerExit, OnTriggerExit, (Collider*))
GLOBBIT_OVERRIDES(OverridesCollisionEnter, OnCollisionEnter, (const Collision&))
#undef GLOBBIT_OVERRIDES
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
