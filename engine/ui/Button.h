#pragma once
// A pressable widget. OnDown runs at the press, OnUp at the release (wherever the
// pointer is then), OnClick when the release lands on the same button. None of
// them runs while the button is not interactable.
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button final : public Selectable,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler {
  public:
    Button() = default;
    Button(const Button&) = default;

    UIEvent<> OnClick;
    UIEvent<> OnDown;
    UIEvent<> OnUp;

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
};

}  // namespace engine
