/*
 * Keeps a value within its limits and mirrors it in the anchors of the fill and the handle.
 * Pointer input becomes a 0..1 fraction, which SetNormalizedValue scales to the range and passes
 * to SetValue. Each value change ends in Set, which redraws before it notifies, so listeners see
 * the new state.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/CloneMap.h"

namespace engine {
namespace {

bool Horizontal(SliderDirection direction) {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
}
bool Reversed(SliderDirection direction) {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

}  // namespace

// An unrecognised name falls back to LeftToRight.
SliderDirection Slider::DirectionFromName(const std::string& name) {
    if (name == "RightToLeft") return SliderDirection::RightToLeft;
    if (name == "BottomToTop") return SliderDirection::BottomToTop;
    if (name == "TopToBottom") return SliderDirection::TopToBottom;
    return SliderDirection::LeftToRight;
}

float Slider::Clamp(float value) const {
    // NaN would slip past both range checks, so it becomes the minimum first.
    if (std::isnan(value)) value = _min;
    if (value < _min) value = _min;
    if (value > _max) value = _max;
    return _wholeNumbers ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
    float clamped = Clamp(value);
    bool changed = clamped != _value;
    _value = clamped;
    // Runs even for an unchanged value, because a new limit shifts the fraction: 5 is 0.5 of 0..10
    // but 0.25 of 0..20.
    UpdateVisuals();
    if (changed && notify) OnValueChanged.Invoke(_value);
}

void Slider::SetMinValue(float min) {
    _min = min;
    Set(_value, true);
}

void Slider::SetMaxValue(float max) {
    _max = max;
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    Set(_value, true);
}

float Slider::NormalizedValue() const {
    // An empty or inverted range reads as 0 and avoids dividing by zero.
    return _max > _min ? (_value - _min) / (_max - _min) : 0.0f;
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(_min + (_max - _min) * normalized);
}

void Slider::SetDirection(SliderDirection direction) {
    _direction = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* fill) {
    _fill = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    _handle = handle;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const int axis = Horizontal(_direction) ? 0 : 1;
    const bool reversed = Reversed(_direction);
    if (RectTransform* fill = _fill.get()) {
        glm::vec2 anchorMin{0, 0}, anchorMax{1, 1};
        // A reversed fill grows from the high end: a fraction of 0.25 spans anchors 0.75 to 1.
        if (reversed)
            anchorMin[axis] = 1 - n;
        else
            anchorMax[axis] = n;
        fill->SetAnchors(anchorMin, anchorMax);
    }
    if (RectTransform* handle = _handle.get()) {
        glm::vec2 anchorMin{0, 0}, anchorMax{1, 1};
        // With both anchors equal, the handle's length along the axis comes from its size delta
        // alone.
        anchorMin[axis] = anchorMax[axis] = reversed ? 1 - n : n;
        handle->SetAnchors(anchorMin, anchorMax);
    }
}

void Slider::SetFromPointer(glm::vec2 canvasPoint) {
    auto* rect = GetComponent<RectTransform>();
    if (!rect) return;
    UIRect area = rect->Rect();
    glm::vec2 local = rect->CanvasToLocal(canvasPoint);
    const int axis = Horizontal(_direction) ? 0 : 1;
    float length = axis == 0 ? area.width : area.height;
    if (length <= 0) return;
    // Local points are measured from the pivot, so the low edge is subtracted: on a 200-unit track
    // with a centred pivot, local 50 gives (50 + 100) / 200 = 0.75.
    float n = (local[axis] - area.Min()[axis]) / length;
    n = n < 0 ? 0 : (n > 1 ? 1 : n);
    SetNormalizedValue(Reversed(_direction) ? 1 - n : n);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    if (!IsInteractable()) return;
    SetPressed(true);
    SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEvent& event) {
    if (!IsInteractable()) return;
    SetFromPointer(event.position);
}

void Slider::OnCloned(const CloneMap& map) {
    map.Remap(_fill);
    map.Remap(_handle);
}

}  // namespace engine
