#pragma once
// A value between MinValue and MaxValue, shown by a fill rectangle and a handle
// whose anchors follow the normalised value. A press or drag inside sets the value
// from the pointer while interactable. SetValue notifies OnValueChanged when the
// (clamped) value changes; SetValueWithoutNotify never does.
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public DragHandler {
  public:
    Slider() = default;
    Slider(const Slider&) = default;

    UIEvent<float> OnValueChanged;

    float Value() const { return _value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    void SetMinValue(float min);
    void SetMaxValue(float max);
    void SetWholeNumbers(bool whole);
    // 0..1 between min and max.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    void SetDirection(SliderDirection direction);
    RectTransform* FillRect() const { return _fill.get(); }
    void SetFillRect(RectTransform* fill);
    void SetHandleRect(RectTransform* handle);

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& /*event*/) override { SetPressed(false); }
    void OnDrag(const PointerEvent& event) override;
    void OnCloned(const CloneMap& map) override;

    static SliderDirection DirectionFromName(const std::string& name);

  private:
    void Set(float value, bool notify);
    float Clamp(float value) const;
    void UpdateVisuals();
    void SetFromPointer(glm::vec2 canvasPoint);

    float _min = 0, _max = 1, _value = 0;
    bool _wholeNumbers = false;
    SliderDirection _direction = SliderDirection::LeftToRight;
    Ref<RectTransform> _fill;
    Ref<RectTransform> _handle;
};

}  // namespace engine
