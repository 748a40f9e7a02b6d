#pragma once
// Pointer entry points of the UI. The desktop input (mouse, touch) and tests call
// these with screen points (pixels, origin bottom-left); they hit-test the open,
// showing screens from the top layer down and deliver press, drag, release and
// click to the widgets, so a test presses a button exactly as a player does.
//
// Hit testing: the topmost enabled Graphic with RaycastTarget set whose rectangle
// holds the point, in draw order (later screens over earlier ones, children over
// their parent, later siblings over earlier ones); CanvasGroups that do not block
// raycasts hide their subtree. The press goes to the nearest object at or above the
// hit that handles presses; the release goes to the pressed object; a click follows
// when the release lands on the same click handler.
#include <glm/vec2.hpp>

namespace engine {

class GameObject;

class UIInput {
  public:
    static constexpr int kMaxPointers = 10;

    // True when the press hit the UI (the game should then ignore it).
    static bool PointerDown(glm::vec2 screenPoint, int pointerId = 0);
    static void PointerMove(glm::vec2 screenPoint, int pointerId = 0);
    static void PointerUp(glm::vec2 screenPoint, int pointerId = 0);
    // A press and release at one point.
    static void Tap(glm::vec2 screenPoint, int pointerId = 0);
    // Taps the centre of `object`'s rectangle. True when the tap landed on the object,
    // inside it, or on the widget it belongs to (a label on a button); false when
    // something else is on top there or it is not on screen.
    static bool TapObject(const GameObject* object);
    // Whether a tap at the centre of `object` would land on it (as TapObject answers), without tapping.
    static bool Reaches(const GameObject* object);

    // The object hit at a screen point, or null.
    static GameObject* Raycast(glm::vec2 screenPoint);
    static bool IsPointerOverUI(glm::vec2 screenPoint) { return Raycast(screenPoint) != nullptr; }
    // The centre of an object's rectangle as a screen point.
    static glm::vec2 ScreenPointOf(const GameObject* object);
    static bool IsPressed(int pointerId = 0);

    // Forgets every press (between tests, or when the window loses focus).
    static void Reset();
};

}  // namespace engine
