/*
 * Gives a screen lookup by name over its object tree and a table of handlers that widget events
 * are sent through. BindHandler and its two variants wrap callbacks of different signatures into
 * one stored form, and InvokeHandler picks the entry by the call's handler name. Closing is passed
 * on to UIKit, which is also told when a panel is destroyed.
 */
#include "engine/ui/UIPanel.h"

#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIKit.h"
#include "engine/ui/UILayout.h"

namespace engine {
namespace {

// Tests the object itself before its children, so of two matches on one branch the upper one wins.
engine::GameObject* FindIn(engine::GameObject* object, std::string_view name) {
    if (object->Name() == name) return object;
    for (std::size_t i = 0; i < object->ChildCount(); ++i)
        if (engine::GameObject* found = FindIn(object->ChildAt(i), name)) return found;
    return nullptr;
}

}  // namespace

UIPanel::~UIPanel() {
    UIKit::Forget(this);
}

void UIPanel::CloseSelf() {
    UIKit::ClosePanel(this);
}

engine::GameObject* UIPanel::FindObject(std::string_view name) const {
    engine::GameObject* root = GameObject();
    if (!root) return nullptr;
    // The root comes last: a descendant sharing the root's name is returned in its place.
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
        if (engine::GameObject* found = FindIn(root->ChildAt(i), name)) return found;
    return root->Name() == name ? root : nullptr;
}

// Find comes here both when no object has the name and when the first match lacks the wanted
// component.
void UIPanel::WarnMissing(std::string_view name, const std::type_info& type) const {
    Log::Warning("{0}--->{1}", _panelName + ".Find",
                 fmt::format("no control \"{0}\" of type {1}", name, UIKit::PanelNameOf(type)));
}

void UIPanel::BindHandler(const std::string& name, std::function<void()> handler) {
    _handlers[name] = [handler = std::move(handler)](const LayoutCall&, float) { handler(); };
}

// The integer comes from the layout call, not from the event: an argument of 9 arrives as 9
// whatever the widget's value.
void UIPanel::BindHandlerInt(const std::string& name, std::function<void(int)> handler) {
    _handlers[name] = [handler = std::move(handler)](const LayoutCall& call, float) { handler(call.intArg); };
}

void UIPanel::BindHandlerValue(const std::string& name, std::function<void(float)> handler) {
    _handlers[name] = [handler = std::move(handler)](const LayoutCall&, float value) { handler(value); };
}

void UIPanel::InvokeHandler(const LayoutCall& call, float eventValue) {
    auto found = _handlers.find(call.handler);
    if (found == _handlers.end()) {
        Log::Warning("{0}--->{1}", _panelName + ".InvokeHandler",
                     fmt::format("no handler \"{0}\"", call.handler));
        return;
    }
    // Copied: the handler may rebind its own name.
    auto handler = found->second;
    handler(call, eventValue);
}

engine::GameObject* UIPanel::CreateNode(std::string name, engine::GameObject* parent, glm::vec2 size,
                                        glm::vec2 anchoredPosition) {
    engine::GameObject* owner = parent ? parent : GameObject();
    engine::GameObject* node = engine::GameObject::Create(std::move(name), owner->Transform());
    auto* rect = node->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(anchoredPosition);
    return node;
}

}  // namespace engine
