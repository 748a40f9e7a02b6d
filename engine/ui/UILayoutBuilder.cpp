/*
 * Builds scene objects from layout nodes in two passes. The first walks the node tree, creating
 * each object with its widgets and custom components and then its children, and collects the nodes
 * whose widgets refer to other objects by name. The second looks those names up, which has to wait
 * because a slider's handle may be created after the slider itself. Both passes share one
 * PendingLinks, made afresh for each Build or Apply call. Widget events are wired in the first
 * pass but look for their panel only when they fire.
 */
#include "engine/ui/UILayoutBuilder.h"

#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIComponentRegistry.h"
#include "engine/ui/UIPanel.h"

namespace engine {
namespace {

// Links resolved after the whole tree exists (they may point anywhere in it).
struct PendingLinks {
    // Both pointers are borrowed and used only within the Build or Apply call that filled the
    // list, so the nodes must stay where they are until ResolveLinks has run.
    struct Link {
        GameObject* object;
        const LayoutNode* node;
    };
    std::vector<Link> links;
    // Top of the tree for the fallback search in Resolve; a null root limits the search to the
    // widget's own subtree.
    GameObject* root = nullptr;
};

// Depth first, with each child tested before its own children; the starting object itself is never
// matched. With children A and X, where A also holds an X, the search enters A first and returns
// the X inside it, so duplicate names are settled by tree order, not by depth.
GameObject* FindBelow(GameObject* object, const std::string& name) {
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        GameObject* child = object->ChildAt(i);
        if (child->Name() == name) return child;
        if (GameObject* found = FindBelow(child, name)) return found;
    }
    return nullptr;
}

// The widget's own subtree first, then the whole built tree.
GameObject* Resolve(const PendingLinks& pending, GameObject* from, const std::string& name,
                    const char* what) {
    // An empty name means the layout sets no such link, so it ends quietly, while a given name
    // that isn't found is logged.
    if (name.empty()) return nullptr;
    GameObject* found = FindBelow(from, name);
    // The root is compared separately because FindBelow skips its starting object.
    if (!found && pending.root)
        found = pending.root->Name() == name ? pending.root : FindBelow(pending.root, name);
    if (!found) Log::WarningHere("\"{0}\": {1} \"{2}\" not found", from->Name(), what, name);
    return found;
}

// Runs each time a bound widget event fires. A widget reference that yields null ends the call
// quietly; a widget without a panel gets a warning and the event is dropped.
void Dispatch(const Ref<GameObject>& widget, const LayoutCall& call, float value) {
    GameObject* object = widget.get();
    if (!object) return;
    UIPanel* panel = object->GetComponentInParent<UIPanel>();
    if (!panel) {
        Log::WarningHere("\"{0}\" has no screen to call \"{1}\"", object->Name(), call.handler);
        return;
    }
    panel->InvokeHandler(call, value);
}

// Adds one listener per call, in layout order. The listener owns a copy of the call, so it doesn't
// depend on the layout after the build, and it holds the widget as a Ref, which Dispatch tests
// before use.
template <typename... Args>
void BindCalls(UIEvent<Args...>& event, GameObject* object, const std::vector<LayoutCall>& calls) {
    for (const LayoutCall& call : calls) {
        event.AddListener([widget = Ref<GameObject>(object), call](Args... args) {
            // Reduces the event's arguments to one float, the last one winning. An event without
            // arguments leaves 0, a bool true becomes 1, and a float 0.25 stays 0.25.
            float value = 0;
            ((value = static_cast<float>(args)), ...);
            Dispatch(widget, call, value);
        });
    }
}

// Fills one object from its node, then recurses for the children. The widget sections are
// independent, so a node may carry several, and an absent section adds no component. With keepRect
// the rectangle is left as it is, while scale and rotation are still applied.
void ApplyNode(const LayoutNode& node, GameObject* object, PendingLinks& pending, bool keepRect = false) {
    // Apply can pass an object that already has a RectTransform, so an existing one is reused.
    auto* rect = object->GetComponent<RectTransform>();
    if (!rect) rect = object->AddComponent<RectTransform>();
    if (!keepRect) {
        rect->SetPivot(node.pivot);
        rect->SetAnchors(node.anchorMin, node.anchorMax);
        rect->SetSizeDelta(node.size);
        rect->SetAnchoredPosition(node.pos);
    }
    object->Transform()->SetLocalScale(node.scale);
    // Layout rotation is in degrees about the z axis; 90 becomes about 1.571 radians here.
    object->Transform()->SetLocalRotation(glm::angleAxis(glm::radians(node.rotation), glm::vec3(0, 0, 1)));

    if (node.canvasGroup) {
        auto* group = object->AddComponent<CanvasGroup>();
        group->SetAlpha(node.canvasGroup->alpha);
        group->SetInteractable(node.canvasGroup->interactable);
        group->SetBlocksRaycasts(node.canvasGroup->blocksRaycasts);
    }
    if (node.image) {
        auto* image = object->AddComponent<Image>();
        image->SetSprite(node.image->sprite);
        image->SetColor(node.image->color);
        image->SetFillMethod(Image::FillMethodFromName(node.image->fillMethod));
        image->SetFillOrigin(node.image->fillOrigin);
        image->SetFillClockwise(node.image->fillClockwise);
        image->SetFillAmount(node.image->fillAmount);
        image->SetRaycastTarget(node.image->raycastTarget);
    }
    if (node.rawImage) {
        auto* raw = object->AddComponent<RawImage>();
        raw->SetTexture(node.rawImage->texture);
        raw->SetColor(node.rawImage->color);
        raw->SetRaycastTarget(node.rawImage->raycastTarget);
    }
    if (node.text) {
        auto* text = object->AddComponent<Text>();
        text->SetText(node.text->text);
        text->SetFont(node.text->font);
        text->SetFontSize(node.text->fontSize);
        text->SetColor(node.text->color);
        text->SetAlignment(Text::AlignmentFromName(node.text->alignment));
        text->SetRaycastTarget(node.text->raycastTarget);
    }
    if (node.toggleGroup)
        object->AddComponent<ToggleGroup>()->SetAllowSwitchOff(node.toggleGroup->allowSwitchOff);
    if (node.button) {
        auto* button = object->AddComponent<Button>();
        button->SetInteractable(node.button->interactable);
        BindCalls(button->OnClick, object, node.button->onClick);
        BindCalls(button->OnDown, object, node.button->onDown);
        BindCalls(button->OnUp, object, node.button->onUp);
    }
    if (node.toggle) {
        auto* toggle = object->AddComponent<Toggle>();
        // Set before BindCalls adds the layout's listeners, so the initial state can't reach the
        // screen's handlers during the build.
        toggle->SetIsOnWithoutNotify(node.toggle->isOn);
        toggle->SetInteractable(node.toggle->interactable);
        BindCalls(toggle->OnValueChanged, object, node.toggle->onValueChanged);
    }
    if (node.slider) {
        auto* slider = object->AddComponent<Slider>();
        slider->SetDirection(Slider::DirectionFromName(node.slider->direction));
        // Range and whole-number mode go in ahead of the value: with min 0 and max 10, a value of
        // 7 is assigned only once the 10 is in place.
        slider->SetMinValue(node.slider->min);
        slider->SetMaxValue(node.slider->max);
        slider->SetWholeNumbers(node.slider->wholeNumbers);
        slider->SetValueWithoutNotify(node.slider->value);
        slider->SetInteractable(node.slider->interactable);
        BindCalls(slider->OnValueChanged, object, node.slider->onValueChanged);
    }
    if (node.scrollbar) {
        auto* bar = object->AddComponent<Scrollbar>();
        bar->SetDirection(Slider::DirectionFromName(node.scrollbar->direction));
        bar->SetSize(node.scrollbar->size);
        bar->SetValueWithoutNotify(node.scrollbar->value);
        bar->SetInteractable(node.scrollbar->interactable);
        BindCalls(bar->OnValueChanged, object, node.scrollbar->onValueChanged);
    }
    // Created once the node's own widgets are on the object but before this node's children are
    // built.
    for (const auto& component : node.components)
        UIComponentRegistry::Create(component.type, object, component.settings);

    for (const auto& child : node.children) {
        GameObject* childObject = GameObject::Create(child.name, object->Transform());
        ApplyNode(child, childObject, pending);
    }
    // Only these widgets have names for ResolveLinks to look up. The entry is added after the
    // recursion, so links deeper in the tree are resolved before those of their parents.
    if (node.toggle || node.slider || node.scrollbar) pending.links.push_back({object, &node});
    if (!node.active) object->SetActive(false);
}

// Each name is handled on its own: an unresolved one leaves that property unset and the rest are
// still processed. The widgets fetched here are the ones ApplyNode added, since a link is recorded
// only for nodes that have one.
void ResolveLinks(PendingLinks& pending) {
    for (const auto& link : pending.links) {
        const LayoutNode& node = *link.node;
        GameObject* object = link.object;
        if (node.toggle) {
            auto* toggle = object->GetComponent<Toggle>();
            if (GameObject* graphic = Resolve(pending, object, node.toggle->graphic, "graphic"))
                toggle->SetGraphic(graphic);
            if (GameObject* groupObject = Resolve(pending, object, node.toggle->group, "group")) {
                // A target without a ToggleGroup leaves the toggle ungrouped. The warning text
                // goes in as an argument, so braces in a group name aren't read as format fields.
                if (auto* group = groupObject->GetComponent<ToggleGroup>())
                    toggle->SetGroup(group);
                else
                    Log::WarningHere("{0}", node.toggle->group + " has no toggleGroup");
            }
        }
        if (node.slider) {
            auto* slider = object->GetComponent<Slider>();
            if (GameObject* fill = Resolve(pending, object, node.slider->fill, "fill"))
                slider->SetFillRect(fill->GetComponent<RectTransform>());
            if (GameObject* handle = Resolve(pending, object, node.slider->handle, "handle"))
                slider->SetHandleRect(handle->GetComponent<RectTransform>());
        }
        if (node.scrollbar) {
            auto* bar = object->GetComponent<Scrollbar>();
            if (GameObject* handle = Resolve(pending, object, node.scrollbar->handle, "handle"))
                bar->SetHandleRect(handle->GetComponent<RectTransform>());
        }
    }
}

}  // namespace

// Applies the node's own active flag, so the returned object may already be inactive. Links can't
// reach outside the new subtree, because this object is the search root.
GameObject* UILayoutBuilder::Build(const LayoutNode& node, Transform* parent) {
    GameObject* object = GameObject::Create(node.name, parent);
    PendingLinks pending;
    pending.root = object;
    ApplyNode(node, object, pending);
    ResolveLinks(pending);
    return object;
}

void UILayoutBuilder::Apply(const LayoutNode& node, GameObject* object) {
    PendingLinks pending;
    pending.root = object;
    // The screen root keeps its own name and activity (UIKit decides those).
    LayoutNode rootNode = node;
    // The copy loses its children so that ApplyNode handles the root alone; they are built below
    // from the caller's node. The copy must stay in scope until ResolveLinks, because a root with
    // a toggle, slider or scrollbar leaves a pointer to it in pending.links.
    rootNode.children.clear();
    rootNode.active = true;
    // A root without rectangle members keeps the full-screen stretch it was given.
    ApplyNode(rootNode, object, pending, !node.hasRect);
    for (const auto& child : node.children) {
        GameObject* childObject = GameObject::Create(child.name, object->Transform());
        ApplyNode(child, childObject, pending);
    }
    ResolveLinks(pending);
}

}  // namespace engine
