/*
 * Works out whether a widget may react now and which state it shows.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
    _interactable = interactable;
    // Drops a press in progress, so the widget does not read as pressed once it is made
    // interactable again.
    if (!interactable) _pressed = false;
}

bool Selectable::IsInteractable() const {
    const engine::GameObject* object = GameObject();
    if (!_interactable || !Enabled() || !object || !object->ActiveInHierarchy()) return false;
    return CanvasGroup::AllowsInteraction(object);
}

SelectionState Selectable::State() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    return _pressed ? SelectionState::Pressed : SelectionState::Normal;
}

}  // namespace engine
