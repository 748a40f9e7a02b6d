#pragma once
// Turns a parsed layout into scene objects: one GameObject with a RectTransform per
// node, the node's widgets, its children, then the links between widgets (slider
// fill and handle, toggle check mark and group) and the bindings of widget events
// to the screen's handlers. A binding finds its screen (the nearest UIPanel above
// the widget) when it fires, so screens may bind their handlers after the build.
#include "engine/ui/UILayout.h"

namespace engine {

class GameObject;
class Transform;

class UILayoutBuilder {
  public:
    // A new object for `node` (and its subtree) under `parent`.
    static GameObject* Build(const LayoutNode& node, Transform* parent);
    // Applies `node` to an existing object (a screen's root) and builds its children.
    static void Apply(const LayoutNode& node, GameObject* object);
};

}  // namespace engine
