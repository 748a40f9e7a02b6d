#pragma once
// Pointer notifications delivered by UIInput to the components of the object under
// the pointer (or its nearest ancestor that handles the notification), as touch
// and mouse presses do. A component opts in by deriving from the handler types.
#include <glm/vec2.hpp>

namespace engine {

class GameObject;

struct PointerEvent {
    int pointerId = 0;
    glm::vec2 screenPosition{0, 0};   // pixels, origin bottom-left
    glm::vec2 position{0, 0};         // canvas (layout) point
    glm::vec2 pressPosition{0, 0};    // canvas point where the press began
    glm::vec2 delta{0, 0};            // canvas movement since the last event of this pointer
    GameObject* hitObject = nullptr;  // the object the ray hit (may be a child of the handler)
};

class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};

// Sent to the object that received the press, wherever the pointer is released.
class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};

// Sent when press and release land on the same click handler.
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};

// Pointer movement while pressed, to the nearest drag handler of the pressed object.
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEvent& event) = 0;
};

}  // namespace engine
