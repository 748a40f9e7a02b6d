#pragma once
// The on-screen floating joystick: it appears where the pointer goes down, its knob follows
// the drag within its radius, and it reads -1..1 on each axis. Keyboard and gamepad stick
// feed the same readings while no pointer is held. Positions are in layout units (the
// 750-wide reference layout, origin at the screen centre, y up), as the HUD draws them.
// Tests and scripted play can set the readings directly.
#include <glm/vec2.hpp>

namespace engine {

class Joystick {
  public:
    float Horizontal() const;
    float Vertical() const;
    glm::vec2 Direction() const { return {Horizontal(), Vertical()}; }

    bool Visible() const { return _pointerActive; }
    glm::vec2 Centre() const { return _centre; }
    glm::vec2 Knob() const { return _knob; }
    float Radius() const { return _radius; }

    // Readings below the dead zone (of the whole deflection) read 0; it applies to every source.
    void SetDeadZone(float deadZone) { _deadZone = deadZone < 0 ? 0 : (deadZone > 0.9f ? 0.9f : deadZone); }
    // Snapping: a snapped axis reads -1, 0 or 1, by the direction in eight 45-degree sectors.
    void SetSnap(bool horizontal, bool vertical) {
        _snapX = horizontal;
        _snapY = vertical;
    }

    // The floating pointer (mouse or one finger).
    void PointerDown(glm::vec2 layoutPoint);
    void PointerMove(glm::vec2 layoutPoint);
    void PointerUp();

    // Digital keys (each axis -1, 0 or 1; diagonals read as a unit vector) and the analogue stick.
    void SetKeyAxes(float horizontal, float vertical);
    void SetStickAxes(float horizontal, float vertical);

    // Direct readings override every source until ClearDirect.
    void SetDirect(float horizontal, float vertical);
    void ClearDirect() { _directActive = false; }

  private:
    glm::vec2 Raw() const;
    glm::vec2 Read() const;

    float _radius = 120.f;
    float _deadZone = 0.f;
    float _stickDeadZone = 0.2f;
    bool _snapX = false, _snapY = false;
    bool _pointerActive = false;
    glm::vec2 _centre{0.f}, _knob{0.f};
    glm::vec2 _keys{0.f}, _stick{0.f}, _direct{0.f};
    bool _directActive = false;
};

}  // namespace engine
