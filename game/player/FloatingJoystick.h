#pragma once
// The on-screen floating joystick as a scene object ("Floating Joystick"), so the player
// controller can find it by name. The readings come from a source joystick: the desktop input's
// (engine::InputSystem::GetJoystick, attached by whoever owns the input) or, until one is
// attached, a joystick of its own that tests and scripted play drive directly.
#include "engine/core/Component.h"
#include "engine/input/Joystick.h"

class FloatingJoystick : public engine::Component {
  public:
    static constexpr const char* kObjectName = "Floating Joystick";

    FloatingJoystick() = default;
    // A copy reads its own joystick until a source is attached.
    FloatingJoystick(const FloatingJoystick& other) : engine::Component(other) {}

    // Null detaches (back to the own joystick). The source must outlive this component or be
    // detached first.
    void SetSource(engine::Joystick* source) { _source = source; }
    engine::Joystick& Stick() { return _source ? *_source : _own; }
    float Horizontal() { return Stick().Horizontal(); }
    float Vertical() { return Stick().Vertical(); }

  private:
    engine::Joystick _own;
    engine::Joystick* _source = nullptr;
};
