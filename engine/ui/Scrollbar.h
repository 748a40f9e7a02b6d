#pragma once
// A scroll position 0..1 with a handle covering Size (0..1) of the track. Dragging
// the handle, or pressing the track, moves the value while interactable.
// SetValue notifies OnValueChanged on a change; SetValueWithoutNotify never does.
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Scrollbar final : public Selectable,
                        public PointerDownHandler,
                        public PointerUpHandler,
                        public DragHandler {
  public:
    Scrollbar() = default;
    Scrollbar(const Scrollbar&) = default;

    UIEvent<float> OnValueChanged;

    float Value() const { return _value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    void SetSize(float size);
    void SetDirection(SliderDirection direction);
    void SetHandleRect(RectTransform* handle);

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& /*event*/) override { SetPressed(false); }
    void OnDrag(const PointerEvent& event) override;
    void OnCloned(const CloneMap& map) override;

  private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(glm::vec2 canvasPoint);

    float _value = 0;
    float _size = 0.2f;
    SliderDirection _direction = SliderDirection::LeftToRight;
    Ref<RectTransform> _handle;
};

}  // namespace engine
