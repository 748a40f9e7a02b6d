#pragma once
// A screen layout as read from assets/ui/<Name>.json: a tree of named nodes, each
// with its rectangle and the widgets it carries. The format (all members optional
// except "name"):
//
//   { "name": "StartButton", "active": true,
//     "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
//     "pos": [0, -200], "size": [300, 100], "scale": [1, 1, 1], "rotation": 0,
//     "canvasGroup": { "alpha": 1, "interactable": true, "blocksRaycasts": true },
//     "image":   { "sprite": "hall_Start", "color": [1, 1, 1, 1] | "#RRGGBB[AA]",
//                  "fillMethod": "None|Horizontal|Vertical|Radial360", "fillOrigin": 0,
//                  "fillClockwise": true, "fillAmount": 1, "raycastTarget": true },
//     "rawImage": { "texture": "JellyRenderTexture", "color": ..., "raycastTarget": true },
//     "text":    { "text": "Start", "font": "", "fontSize": 32, "color": ...,
//                  "alignment": "MiddleCenter", "raycastTarget": false },
//     "button":  { "interactable": true, "onClick": [call...], "onDown": [...], "onUp": [...] },
//     "toggle":  { "isOn": true, "interactable": true, "graphic": "Checkmark", "group": "Slots",
//                  "onValueChanged": [...] },
//     "toggleGroup": { "allowSwitchOff": false },
//     "slider":  { "min": 0, "max": 1, "value": 0, "wholeNumbers": false, "interactable": true,
//                  "direction": "LeftToRight", "fill": "Fill", "handle": "Handle", "onValueChanged": [...] },
//     "scrollbar": { "value": 0, "size": 0.2, "direction": "LeftToRight", "handle": "Handle",
//                  "interactable": true, "onValueChanged": [...] },
//     "components": [ { "type": "GOScale", ...settings } ],
//     "children": [ ...nodes ] }
//
// A call is a handler name of the screen, "OnStartButtonDown", or one with an
// argument, { "call": "OnButton", "arg": 9 } (the argument may be a number or text).
// "fill", "handle" and "graphic" name descendant nodes of the widget's node.
// A document is either the root node itself or { "root": node }.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JsonFields.h"

namespace engine {

// One binding of a widget event to a handler of the screen.
struct LayoutCall {
    std::string handler;
    bool hasArg = false;
    int intArg = 0;
    float floatArg = 0;
    std::string stringArg;
};

struct LayoutImage {
    std::string sprite;
    glm::vec4 color{1, 1, 1, 1};
    std::string fillMethod = "None";
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    bool raycastTarget = true;
};

struct LayoutRawImage {
    std::string texture;
    glm::vec4 color{1, 1, 1, 1};
    bool raycastTarget = true;
};

struct LayoutText {
    std::string text;
    std::string font;
    int fontSize = 32;
    glm::vec4 color{1, 1, 1, 1};
    std::string alignment = "MiddleCenter";
    bool raycastTarget = false;
};

struct LayoutButton {
    bool interactable = true;
    std::vector<LayoutCall> onClick, onDown, onUp;
};

struct LayoutToggle {
    bool isOn = true;
    bool interactable = true;
    std::string graphic;
    std::string group;
    std::vector<LayoutCall> onValueChanged;
};

struct LayoutToggleGroup {
    bool allowSwitchOff = false;
};

struct LayoutSlider {
    float min = 0, max = 1, value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    std::string direction = "LeftToRight";
    std::string fill, handle;
    std::vector<LayoutCall> onValueChanged;
};

struct LayoutScrollbar {
    float value = 0, size = 0.2f;
    bool interactable = true;
    std::string direction = "LeftToRight";
    std::string handle;
    std::vector<LayoutCall> onValueChanged;
};

struct LayoutCanvasGroup {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

GLOBBIT_JSON_RECORD(LayoutImage, sprite, color, fillMethod, fillOrigin, fillClockwise, fillAmount,
                    raycastTarget)
GLOBBIT_JSON_RECORD(LayoutRawImage, texture, color, raycastTarget)
GLOBBIT_JSON_RECORD(LayoutText, text, font, fontSize, color, alignment, raycastTarget)
GLOBBIT_JSON_RECORD(LayoutButton, interactable, onClick, onDown, onUp)
GLOBBIT_JSON_RECORD(LayoutToggle, isOn, interactable, graphic, group, onValueChanged)
GLOBBIT_JSON_RECORD(LayoutToggleGroup, allowSwitchOff)
GLOBBIT_JSON_RECORD(LayoutSlider, min, max, value, wholeNumbers, interactable, direction, fill, handle,
                    onValueChanged)
GLOBBIT_JSON_RECORD(LayoutScrollbar, value, size, interactable, direction, handle, onValueChanged)
GLOBBIT_JSON_RECORD(LayoutCanvasGroup, alpha, interactable, blocksRaycasts)

// A component added by type name through UIComponentRegistry, with its settings.
struct LayoutComponent {
    std::string type;
    nlohmann::json settings;
};

struct LayoutNode {
    std::string name;
    bool active = true;
    glm::vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    glm::vec2 pos{0, 0}, size{100, 100};
    glm::vec3 scale{1, 1, 1};
    float rotation = 0;    // degrees about the screen normal
    bool hasRect = false;  // any of the rectangle members was given
    std::optional<LayoutCanvasGroup> canvasGroup;
    std::optional<LayoutImage> image;
    std::optional<LayoutRawImage> rawImage;
    std::optional<LayoutText> text;
    std::optional<LayoutButton> button;
    std::optional<LayoutToggle> toggle;
    std::optional<LayoutToggleGroup> toggleGroup;
    std::optional<LayoutSlider> slider;
    std::optional<LayoutScrollbar> scrollbar;
    std::vector<LayoutComponent> components;
    std::vector<LayoutNode> children;
};
// The members read as they are; "name", "children" and hasRect are read by UILayout.cpp.
GLOBBIT_JSON_RECORD(LayoutNode, active, anchorMin, anchorMax, pivot, pos, size, scale, rotation, canvasGroup,
                    image, rawImage, text, button, toggle, toggleGroup, slider, scrollbar, components)

class UILayout {
  public:
    // Null (with the reasons in *error) for malformed text or a malformed node; each reason names
    // the node by its path of names and the member ("StartPanel/Start.image.color must be ...").
    static std::shared_ptr<const UILayout> Parse(std::string_view jsonText, std::string* error = nullptr);

    const LayoutNode& Root() const { return _root; }
    // Depth-first search by node name; null when absent.
    const LayoutNode* FindNode(std::string_view name) const;

    // "#FF8000" / "#FF800080" / [r, g, b(, a)] in 0..1; nullopt when neither.
    static std::optional<glm::vec4> ParseColor(const nlohmann::json& value);

  private:
    LayoutNode _root;
};

}  // namespace engine
