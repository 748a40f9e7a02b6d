/*
 * Computes the drawn colour on demand, leaving the stored colour's alpha unscaled.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

glm::vec4 Graphic::DrawColor() const {
    glm::vec4 color = _color;
    color.a *= CanvasGroup::EffectiveAlpha(GameObject());
    return color;
}

}  // namespace engine
