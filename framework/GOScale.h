#pragma once
// Press feedback for touchable objects: the object grows to scaleValue while pressed
// and returns to 1 when released. Layouts add it as {"type": "GOScale", "scaleValue": 1.1}.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvent.h"

namespace Quorva {

class GOScale : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler {
  public:
    GOScale() = default;
    GOScale(const GOScale&) = default;

    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;

    // Makes "GOScale" known to screen layouts (idempotent).
    static void RegisterLayoutComponent();

    float scaleValue = 1.2f;
};

}  // namespace Quorva
