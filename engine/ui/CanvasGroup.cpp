/*
 * Answers alpha and interactivity queries by walking from an object up to its root, with nothing
 * cached.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

float CanvasGroup::EffectiveAlpha(const engine::GameObject* object) {
    float alpha = 1;
    // Groups at 0.5 and 0.4 give 0.2; a null object skips the loop and gives 1.
    for (const engine::GameObject* o = object; o; o = o->Parent())
        if (auto* group = o->GetComponent<CanvasGroup>(); group && group->Enabled()) alpha *= group->_alpha;
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const engine::GameObject* object) {
    for (const engine::GameObject* o = object; o; o = o->Parent())
        if (auto* group = o->GetComponent<CanvasGroup>(); group && group->Enabled() && !group->_interactable)
            return false;
    return true;
}

}  // namespace engine
