/*
 * Lays out UI rectangles on top of the plain transform: anchors and pivot pick a reference point
 * in the parent's rectangle, and the local position is that reference plus the anchored position.
 * The reference last used stays in _appliedReference, so a layout change shifts the object only by
 * the difference. Setters then pass the change down to the child rectangles.
 */
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/UICanvas.h"

namespace engine {
namespace {

// A parent without a RectTransform also gives null, and callers then lay out against the canvas.
const RectTransform* ParentRect(const RectTransform& rect) {
    engine::Transform* parent = rect.Transform()->Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

void RectTransform::SetAnchors(glm::vec2 anchorMin, glm::vec2 anchorMax) {
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    ApplyAnchorReference();
    RelayoutChildren();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    _pivot = pivot;
    ApplyAnchorReference();
    RelayoutChildren();
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
    _sizeDelta = sizeDelta;
    RelayoutChildren();
}

void RectTransform::SetSize(glm::vec2 size) {
    // Inverts Size(): with a parent 800 wide and anchors 0.25 to 0.75, a width of 500 stores a
    // delta of 100.
    SetSizeDelta(size - ParentSize() * (_anchorMax - _anchorMin));
}

void RectTransform::Stretch() {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    _pivot = {0.5f, 0.5f};
    _sizeDelta = {0, 0};
    ApplyAnchorReference();
    // Must follow ApplyAnchorReference, since the position is measured from the reference stored
    // there.
    SetAnchoredPosition({0, 0});
    RelayoutChildren();
}

glm::vec2 RectTransform::AnchoredPosition() const {
    return glm::vec2(Transform()->LocalPosition()) - _appliedReference;
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    glm::vec3 local = Transform()->LocalPosition();
    glm::vec2 placed = _appliedReference + position;
    Transform()->SetLocalPosition({placed.x, placed.y, local.z});
}

glm::vec2 RectTransform::ParentSize() const {
    if (const RectTransform* parent = ParentRect(*this)) return parent->Size();
    return UICanvas::LayoutSize();
}

glm::vec2 RectTransform::Size() const {
    return ParentSize() * (_anchorMax - _anchorMin) + _sizeDelta;
}

UIRect RectTransform::Rect() const {
    glm::vec2 size = Size();
    // Local space has its origin at the pivot: a width of 100 with pivot 0.25 spans -25 to 75.
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchorReference() const {
    // The parent's rectangle in its own space (the canvas is centred on the origin).
    const RectTransform* parent = ParentRect(*this);
    glm::vec2 parentSize = parent ? parent->Size() : UICanvas::LayoutSize();
    glm::vec2 parentMin = parent ? parent->Rect().Min() : -0.5f * parentSize;
    // The pivot picks a point between the anchors: anchors 0.2 and 0.6 with pivot 0.5 give 0.4 of
    // the parent's size.
    glm::vec2 anchor = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
    return parentMin + parentSize * anchor;
}

void RectTransform::ApplyAnchorReference() {
    glm::vec2 reference = AnchorReference();
    if (reference == _appliedReference) return;
    glm::vec3 local = Transform()->LocalPosition();
    // Moving by the difference keeps the anchored position: when the reference goes from 10 to 30,
    // local 15 becomes 35, still 5 past it.
    glm::vec2 moved = glm::vec2(local) + (reference - _appliedReference);
    Transform()->SetLocalPosition({moved.x, moved.y, local.z});
    _appliedReference = reference;
}

void RectTransform::Relayout() {
    ApplyAnchorReference();
    RelayoutChildren();
}

void RectTransform::RelayoutChildren() {
    engine::Transform* transform = Transform();
    if (!transform) return;
    // The walk stops at a child without a RectTransform; rectangles directly below that child take
    // their size from the canvas, not from this one.
    for (std::size_t i = 0; i < transform->ChildCount(); ++i)
        if (auto* child = transform->GetChild(i)->GetComponent<RectTransform>()) child->Relayout();
}

glm::vec2 RectTransform::LocalToCanvas(glm::vec2 localPoint) const {
    return glm::vec2(Transform()->TransformPoint({localPoint.x, localPoint.y, 0.0f}));
}

glm::vec2 RectTransform::CanvasToLocal(glm::vec2 canvasPoint) const {
    // The ray through the screen point meets the object's plane; UI objects stay
    // flat (z rotation only), so dropping z after the inverse is exact for them.
    return glm::vec2(Transform()->InverseTransformPoint({canvasPoint.x, canvasPoint.y, 0.0f}));
}

bool RectTransform::ContainsCanvasPoint(glm::vec2 canvasPoint) const {
    glm::vec3 scale = Transform()->LossyScale();
    if (scale.x == 0.0f || scale.y == 0.0f) return false;  // collapsed: nothing to hit
    return Rect().Contains(CanvasToLocal(canvasPoint));
}

glm::vec2 RectTransform::CanvasCenter() const {
    return LocalToCanvas(Rect().Center());
}

// In the object's own space the order is bottom-left, top-left, top-right, bottom-right.
void RectTransform::CanvasCorners(glm::vec2 corners[4]) const {
    UIRect rect = Rect();
    corners[0] = LocalToCanvas({rect.x, rect.y});
    corners[1] = LocalToCanvas({rect.x, rect.y + rect.height});
    corners[2] = LocalToCanvas({rect.x + rect.width, rect.y + rect.height});
    corners[3] = LocalToCanvas({rect.x + rect.width, rect.y});
}

}  // namespace engine
