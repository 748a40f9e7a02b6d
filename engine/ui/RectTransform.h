#pragma once
// The rectangle of a UI object on the 750-unit reference layout, beside its Transform.
//
// The Transform's local position is the pivot's place in the parent's rectangle:
// the anchor reference point (where the anchors put the pivot) plus the anchored
// position. So tweens of local or world position, scale and rotation act on UI
// objects as on any other, and world space of the UI root is layout space (origin
// at the screen centre, y up). The anchor part is refreshed by Relayout when a
// parent's size changes (a window resize), keeping each anchored position.
//
// Size = parent size x (anchorMax - anchorMin) + sizeDelta. A root of the UI (no
// RectTransform above it) lays out in the whole canvas.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner
    bool Contains(glm::vec2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class RectTransform final : public Component {
  public:
    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    glm::vec2 AnchorMin() const { return _anchorMin; }
    glm::vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchors(glm::vec2 anchorMin, glm::vec2 anchorMax);
    void SetPivot(glm::vec2 pivot);
    void SetSizeDelta(glm::vec2 sizeDelta);
    // Sets sizeDelta so the rectangle has this size along the given axes.
    void SetSize(glm::vec2 size);
    // Anchors at the parent's corners, no size delta, centred: fills the parent.
    void Stretch();

    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);

    glm::vec2 Size() const;
    // In the object's own space (the pivot at 0, 0), before its scale and rotation.
    UIRect Rect() const;

    // Layout (world) space <-> the object's own space, through every parent's
    // position, rotation and scale.
    glm::vec2 LocalToCanvas(glm::vec2 localPoint) const;
    glm::vec2 CanvasToLocal(glm::vec2 canvasPoint) const;
    bool ContainsCanvasPoint(glm::vec2 canvasPoint) const;
    // The centre of the rectangle and its corners (lower-left, upper-left, upper-right,
    // lower-right) in layout space.
    glm::vec2 CanvasCenter() const;
    void CanvasCorners(glm::vec2 corners[4]) const;

    // Re-places this object for its parent's current size, then its children.
    void Relayout();

  private:
    glm::vec2 ParentSize() const;
    glm::vec2 AnchorReference() const;
    void ApplyAnchorReference();
    void RelayoutChildren();

    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _pivot{0.5f, 0.5f};
    glm::vec2 _sizeDelta{100.0f, 100.0f};
    // The anchor reference point last written into the local position.
    glm::vec2 _appliedReference{0.0f, 0.0f};
};

}  // namespace engine
