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

enum ComponentPhase : std::uint8_t {
    kPhaseFixedUpdate = 0,
    kPhaseUpdate = 1,
    kPhaseLateUpdate = 2,
    kPhaseCount = 3,
};

struct ComponentTypeInfo {
    const char* name = "";
    // Null when the class cannot be copied; Instantiate then logs and skips it.
    std::unique_ptr<Component> (*clone)(const Component& source) = nullptr;
    std::uint8_t phaseMask = 0;  // bit i set: overrides phase i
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
        return i;
    }();
    return info;
}

}  // namespace engine
