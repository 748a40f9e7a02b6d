#include "engine/input/Joystick.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine {

namespace {
glm::vec2 ClampLength(glm::vec2 v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength && len > 0 ? v * (maxLength / len) : v;
}
}  // namespace

void Joystick::PointerDown(glm::vec2 layoutPoint) {
    _pointerActive = true;
    _centre = layoutPoint;
    _knob = layoutPoint;
}

void Joystick::PointerMove(glm::vec2 layoutPoint) {
    if (!_pointerActive) return;
    _knob = _centre + ClampLength(layoutPoint - _centre, _radius);
}

void Joystick::PointerUp() {
    _pointerActive = false;
    _knob = _centre;
}

void Joystick::SetKeyAxes(float horizontal, float vertical) {
    glm::vec2 v(horizontal, vertical);
    float len = glm::length(v);
    _keys = len > 1.f ? v / len : v;
}

void Joystick::SetStickAxes(float horizontal, float vertical) {
    _stick = ClampLength(glm::vec2(horizontal, vertical), 1.f);
}

void Joystick::SetDirect(float horizontal, float vertical) {
    _direct = glm::clamp(glm::vec2(horizontal, vertical), -1.f, 1.f);
    _directActive = true;
}

glm::vec2 Joystick::Raw() const {
    if (_directActive) return _direct;
    if (_pointerActive) return ClampLength((_knob - _centre) / _radius, 1.f);
    // A resting stick drifts a little; its own dead zone keeps it from hiding the keys.
    float stickLength = glm::length(_stick);
    if (stickLength > _stickDeadZone) {
        float scaled = (stickLength - _stickDeadZone) / (1.f - _stickDeadZone);
        return _stick * (scaled / stickLength);
    }
    return _keys;
}

glm::vec2 Joystick::Read() const {
    glm::vec2 v = Raw();
    float len = glm::length(v);
    if (len == 0.f || len < _deadZone) return glm::vec2(0.f);
    // Snapping works on the direction, in eight sectors: an axis counts once it is more than
    // 22.5 degrees away from the other axis (|component| >= sin 22.5 of the deflection).
    constexpr float kSector = 0.3827f;
    auto snap = [&](float c) { return std::abs(c) >= kSector * len ? (c > 0 ? 1.f : -1.f) : 0.f; };
    glm::vec2 r = v;
    if (_snapX) r.x = snap(v.x);
    if (_snapY) r.y = snap(v.y);
    return r;
}

float Joystick::Horizontal() const {
    return Read().x;
}
float Joystick::Vertical() const {
    return Read().y;
}

}  // namespace engine
