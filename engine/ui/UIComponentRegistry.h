#pragma once
// Components that layouts add by type name ("components": [{"type": "GOScale"}]),
// for behaviours that live outside the engine (press feedback, the joystick).
// The factory receives the object and the entry's settings.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

class UIComponentRegistry {
  public:
    using Factory = std::function<void(GameObject* object, const nlohmann::json& settings)>;

    static void Register(const std::string& type, Factory factory);
    static bool IsRegistered(std::string_view type);
    // False (and a warning) for an unknown type.
    static bool Create(std::string_view type, GameObject* object, const nlohmann::json& settings);
};

}  // namespace engine
