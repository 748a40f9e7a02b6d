/*
 * Maps type names to factories, so Create can hand an object and its settings to the one
 * registered for that name.
 */
#include "engine/ui/UIComponentRegistry.h"

#include <map>

#include "engine/log/Log.h"

namespace engine {
namespace {
std::map<std::string, UIComponentRegistry::Factory, std::less<>>& Factories() {
    // Built on first use, so registration works even during static initialisation.
    static std::map<std::string, UIComponentRegistry::Factory, std::less<>> factories;
    return factories;
}
}  // namespace

void UIComponentRegistry::Register(const std::string& type, Factory factory) {
    // Registering a type again replaces its earlier factory.
    Factories()[type] = std::move(factory);
}

bool UIComponentRegistry::IsRegistered(std::string_view type) {
    return Factories().find(type) != Factories().end();
}

bool UIComponentRegistry::Create(std::string_view type, GameObject* object, const nlohmann::json& settings) {
    auto found = Factories().find(type);
    if (found == Factories().end()) {
        Log::WarningHere("unknown component type \"{0}\"", type);
        return false;
    }
    found->second(object, settings);
    return true;
}

}  // namespace engine
