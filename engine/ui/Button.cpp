/*
 * Turns pointer notifications into the button's events, gated by whether it is interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerDown(const PointerEvent& /*event*/) {
    if (!IsInteractable()) return;
    SetPressed(true);
    OnDown.Invoke();
}

void Button::OnPointerUp(const PointerEvent& /*event*/) {
    if (!IsPressed()) return;
    // Cleared before the interactable check, so a button disabled mid-press does not stay pressed.
    SetPressed(false);
    if (IsInteractable()) OnUp.Invoke();
}

void Button::OnPointerClick(const PointerEvent& /*event*/) {
    if (!IsInteractable()) return;
    OnClick.Invoke();
}

}  // namespace engine
