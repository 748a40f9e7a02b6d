/*
 * Turns a pointer position or a given value into a scroll position and shows it through the
 * handle's anchors. Press and drag go through SetFromPointer and SetValue to Set, which clamps,
 * stores, redraws and then notifies. Changing the size, direction or handle only redraws, so
 * listeners hear nothing.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/core/CloneMap.h"

namespace engine {
namespace {

float Clamp01(float v) {
    // NaN fails both comparisons, so without its own test it would come out unchanged.
    return std::isnan(v) || v < 0 ? 0.0f : (v > 1 ? 1.0f : v);
}

}  // namespace

void Scrollbar::Set(float value, bool notify) {
    float clamped = Clamp01(value);
    bool changed = clamped != _value;
    _value = clamped;
    UpdateVisuals();
    if (changed && notify) OnValueChanged.Invoke(_value);
}

void Scrollbar::SetSize(float size) {
    _size = Clamp01(size);
    UpdateVisuals();
}

void Scrollbar::SetDirection(SliderDirection direction) {
    _direction = direction;
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* handle) {
    _handle = handle;
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = _handle.get();
    if (!handle) return;
    const bool horizontal =
        _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft;
    const bool reversed =
        _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    // The handle's low edge can move only over the part of the track it leaves free: value 0.5
    // with size 0.2 gives 0.4, so the anchors are 0.4 and 0.6.
    float start = (reversed ? 1 - _value : _value) * (1 - _size);
    glm::vec2 anchorMin{0, 0}, anchorMax{1, 1};
    anchorMin[axis] = start;
    anchorMax[axis] = start + _size;
    handle->SetAnchors(anchorMin, anchorMax);
}

void Scrollbar::SetFromPointer(glm::vec2 canvasPoint) {
    auto* rect = GetComponent<RectTransform>();
    if (!rect) return;
    const bool horizontal =
        _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft;
    const bool reversed =
        _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    UIRect area = rect->Rect();
    float length = horizontal ? area.width : area.height;
    float travel = length * (1 - _size);
    // At size 1 there is no travel to divide by, so the value stays put.
    if (travel <= 0) return;
    // The handle's centre follows the pointer.
    float local = rect->CanvasToLocal(canvasPoint)[axis] - area.Min()[axis] - length * _size * 0.5f;
    // On a 100-unit track with size 0.2, a pointer 50 units from the low edge gives 40 / 80 = 0.5.
    float n = Clamp01(local / travel);
    SetValue(reversed ? 1 - n : n);
}

void Scrollbar::OnPointerDown(const PointerEvent& event) {
    if (!IsInteractable()) return;
    SetPressed(true);
    SetFromPointer(event.position);
}

void Scrollbar::OnDrag(const PointerEvent& event) {
    if (!IsInteractable()) return;
    SetFromPointer(event.position);
}

void Scrollbar::OnCloned(const CloneMap& map) {
    map.Remap(_handle);
}

}  // namespace engine
