/*
 * Sets the object's own scale on press and release, and registers a factory that lets layouts
 * attach the component.
 */
#include "framework/GOScale.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIComponentRegistry.h"

namespace Quorva {

void GOScale::OnPointerDown(const engine::PointerEvent& /*event*/) {
    Transform()->SetLocalScale(glm::vec3(scaleValue));
}

void GOScale::OnPointerUp(const engine::PointerEvent& /*event*/) {
    Transform()->SetLocalScale(glm::vec3(1.0f));
}

void GOScale::RegisterLayoutComponent() {
    if (engine::UIComponentRegistry::IsRegistered("GOScale")) return;
    engine::UIComponentRegistry::Register(
        "GOScale", [](engine::GameObject* object, const nlohmann::json& settings) {
            // The component starts with its default of 1.2, which stays when the setting is absent
            // or not a number.
            auto* scale = object->AddComponent<GOScale>();
            if (auto it = settings.find("scaleValue"); it != settings.end() && it->is_number())
                scale->scaleValue = it->get<float>();
        });
}

}  // namespace Quorva
