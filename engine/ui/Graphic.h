#pragma once
// Base of everything drawn on the UI: a colour (with alpha) and whether it catches
// the pointer. The renderer draws enabled graphics of active objects; hit testing
// takes enabled graphics with RaycastTarget set.
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class Graphic : public Component {
  public:
    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }

    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool raycastTarget) { _raycastTarget = raycastTarget; }

    // The colour as drawn: alpha multiplied by every CanvasGroup above.
    glm::vec4 DrawColor() const;

  protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

  private:
    glm::vec4 _color{1, 1, 1, 1};
    bool _raycastTarget = true;
};

}  // namespace engine
