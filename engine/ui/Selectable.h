#pragma once
// Base of the widgets the player presses: buttons, toggles, sliders, scrollbars.
// A widget reacts only while IsInteractable(): its own flag set, the component
// enabled, its object active and no CanvasGroup above forbidding interaction.
#include "engine/core/Component.h"

namespace engine {

enum class SelectionState { Normal, Pressed, Disabled };

class Selectable : public Component {
  public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }
    // For the renderer's tint: disabled widgets dim, pressed ones darken.
    SelectionState State() const;

    void OnDisable() override { _pressed = false; }

  protected:
    Selectable() = default;
    Selectable(const Selectable& other) : Component(other), _interactable(other._interactable) {}

    void SetPressed(bool pressed) { _pressed = pressed; }

  private:
    bool _interactable = true;
    bool _pressed = false;
};

}  // namespace engine
