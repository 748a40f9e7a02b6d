#include "engine/ui/UILayout.h"

#include <fmt/format.h>

#include <cstdlib>
#include <stdexcept>

namespace engine {
namespace {

using nlohmann::json;

// Malformed members stop the parse with a message naming the node and member.
struct LayoutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& node, std::string_view member, std::string_view what) {
    throw LayoutError(fmt::format("node \"{0}\", member \"{1}\": {2}", node, member, what));
}

template <typename T>
void Read(const json& object, const char* member, T& out, const std::string& node) {
    auto found = object.find(member);
    if (found == object.end() || found->is_null()) return;
    try {
        out = found->get<T>();
    } catch (const json::exception& error) {
        Fail(node, member, error.what());
    }
}

void ReadVec2(const json& object, const char* member, glm::vec2& out, const std::string& node) {
    auto found = object.find(member);
    if (found == object.end()) return;
    if (!found->is_array() || found->size() != 2 || !(*found)[0].is_number() || !(*found)[1].is_number())
        Fail(node, member, "expected [x, y]");
    out = {(*found)[0].get<float>(), (*found)[1].get<float>()};
}

void ReadVec3(const json& object, const char* member, glm::vec3& out, const std::string& node) {
    auto found = object.find(member);
    if (found == object.end()) return;
    if (!found->is_array() || found->size() < 2 || found->size() > 3)
        Fail(node, member, "expected [x, y(, z)]");
    for (size_t i = 0; i < found->size(); ++i) {
        if (!(*found)[i].is_number()) Fail(node, member, "expected numbers");
        out[static_cast<int>(i)] = (*found)[i].get<float>();
    }
}

void ReadColor(const json& object, const char* member, glm::vec4& out, const std::string& node) {
    auto found = object.find(member);
    if (found == object.end()) return;
    auto color = UILayout::ParseColor(*found);
    if (!color) Fail(node, member, "expected [r, g, b(, a)] or \"#RRGGBB(AA)\"");
    out = *color;
}

LayoutCall ParseCall(const json& value, const std::string& node, std::string_view member) {
    LayoutCall call;
    if (value.is_string()) {
        call.handler = value.get<std::string>();
    } else if (value.is_object() && value.contains("call") && value["call"].is_string()) {
        call.handler = value["call"].get<std::string>();
        if (auto arg = value.find("arg"); arg != value.end()) {
            call.hasArg = true;
            if (arg->is_number()) {
                call.floatArg = arg->get<float>();
                call.intArg = arg->is_number_integer() ? arg->get<int>() : static_cast<int>(call.floatArg);
                call.stringArg = arg->dump();
            } else if (arg->is_string()) {
                call.stringArg = arg->get<std::string>();
                call.intArg = std::atoi(call.stringArg.c_str());
                call.floatArg = static_cast<float>(std::atof(call.stringArg.c_str()));
            } else if (arg->is_boolean()) {
                call.intArg = arg->get<bool>() ? 1 : 0;
                call.floatArg = static_cast<float>(call.intArg);
                call.stringArg = arg->get<bool>() ? "true" : "false";
            } else {
                Fail(node, member, "a call's arg must be a number, text or bool");
            }
        }
    } else {
        Fail(node, member, "expected a handler name or {\"call\": name, \"arg\": value}");
    }
    if (call.handler.empty()) Fail(node, member, "empty handler name");
    return call;
}

std::vector<LayoutCall> ReadCalls(const json& object, const char* member, const std::string& node) {
    std::vector<LayoutCall> calls;
    auto found = object.find(member);
    if (found == object.end()) return calls;
    if (found->is_array()) {
        for (const auto& value : *found) calls.push_back(ParseCall(value, node, member));
    } else {
        calls.push_back(ParseCall(*found, node, member));
    }
    return calls;
}

const json* Section(const json& object, const char* member, const std::string& node) {
    auto found = object.find(member);
    if (found == object.end()) return nullptr;
    if (!found->is_object()) Fail(node, member, "expected an object");
    return &*found;
}

LayoutNode ParseNode(const json& object, std::string_view parentPath) {
    if (!object.is_object())
        throw LayoutError(fmt::format("a child of \"{0}\" is not an object", parentPath));
    LayoutNode node;
    auto name = object.find("name");
    if (name == object.end() || !name->is_string() || name->get<std::string>().empty())
        throw LayoutError(fmt::format("a node under \"{0}\" has no name", parentPath));
    node.name = name->get<std::string>();
    const std::string& n = node.name;

    Read(object, "active", node.active, n);
    ReadVec2(object, "anchorMin", node.anchorMin, n);
    ReadVec2(object, "anchorMax", node.anchorMax, n);
    ReadVec2(object, "pivot", node.pivot, n);
    ReadVec2(object, "pos", node.pos, n);
    ReadVec2(object, "size", node.size, n);
    ReadVec3(object, "scale", node.scale, n);
    Read(object, "rotation", node.rotation, n);
    for (const char* member : {"anchorMin", "anchorMax", "pivot", "pos", "size"})
        if (object.contains(member)) node.hasRect = true;

    if (const json* group = Section(object, "canvasGroup", n)) {
        LayoutCanvasGroup& g = node.canvasGroup.emplace();
        Read(*group, "alpha", g.alpha, n);
        Read(*group, "interactable", g.interactable, n);
        Read(*group, "blocksRaycasts", g.blocksRaycasts, n);
    }
    if (const json* image = Section(object, "image", n)) {
        LayoutImage& i = node.image.emplace();
        Read(*image, "sprite", i.sprite, n);
        ReadColor(*image, "color", i.color, n);
        Read(*image, "fillMethod", i.fillMethod, n);
        Read(*image, "fillOrigin", i.fillOrigin, n);
        Read(*image, "fillClockwise", i.fillClockwise, n);
        Read(*image, "fillAmount", i.fillAmount, n);
        Read(*image, "raycastTarget", i.raycastTarget, n);
    }
    if (const json* raw = Section(object, "rawImage", n)) {
        LayoutRawImage& r = node.rawImage.emplace();
        Read(*raw, "texture", r.texture, n);
        ReadColor(*raw, "color", r.color, n);
        Read(*raw, "raycastTarget", r.raycastTarget, n);
    }
    if (const json* text = Section(object, "text", n)) {
        LayoutText& t = node.text.emplace();
        Read(*text, "text", t.text, n);
        Read(*text, "font", t.font, n);
        Read(*text, "fontSize", t.fontSize, n);
        ReadColor(*text, "color", t.color, n);
        Read(*text, "alignment", t.alignment, n);
        Read(*text, "raycastTarget", t.raycastTarget, n);
    }
    if (const json* button = Section(object, "button", n)) {
        LayoutButton& b = node.button.emplace();
        Read(*button, "interactable", b.interactable, n);
        b.onClick = ReadCalls(*button, "onClick", n);
        b.onDown = ReadCalls(*button, "onDown", n);
        b.onUp = ReadCalls(*button, "onUp", n);
    }
    if (const json* toggle = Section(object, "toggle", n)) {
        LayoutToggle& t = node.toggle.emplace();
        Read(*toggle, "isOn", t.isOn, n);
        Read(*toggle, "interactable", t.interactable, n);
        Read(*toggle, "graphic", t.graphic, n);
        Read(*toggle, "group", t.group, n);
        t.onValueChanged = ReadCalls(*toggle, "onValueChanged", n);
    }
    if (const json* group = Section(object, "toggleGroup", n)) {
        Read(*group, "allowSwitchOff", node.toggleGroup.emplace().allowSwitchOff, n);
    }
    if (const json* slider = Section(object, "slider", n)) {
        LayoutSlider& s = node.slider.emplace();
        Read(*slider, "min", s.min, n);
        Read(*slider, "max", s.max, n);
        Read(*slider, "value", s.value, n);
        Read(*slider, "wholeNumbers", s.wholeNumbers, n);
        Read(*slider, "interactable", s.interactable, n);
        Read(*slider, "direction", s.direction, n);
        Read(*slider, "fill", s.fill, n);
        Read(*slider, "handle", s.handle, n);
        s.onValueChanged = ReadCalls(*slider, "onValueChanged", n);
    }
    if (const json* bar = Section(object, "scrollbar", n)) {
        LayoutScrollbar& s = node.scrollbar.emplace();
        Read(*bar, "value", s.value, n);
        Read(*bar, "size", s.size, n);
        Read(*bar, "interactable", s.interactable, n);
        Read(*bar, "direction", s.direction, n);
        Read(*bar, "handle", s.handle, n);
        s.onValueChanged = ReadCalls(*bar, "onValueChanged", n);
    }
    if (auto components = object.find("components"); components != object.end()) {
        if (!components->is_array()) Fail(n, "components", "expected an array");
        for (const auto& entry : *components) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                Fail(n, "components", "each entry needs a \"type\"");
            node.components.push_back({entry["type"].get<std::string>(), entry});
        }
    }
    if (auto children = object.find("children"); children != object.end()) {
        if (!children->is_array()) Fail(n, "children", "expected an array");
        node.children.reserve(children->size());
        for (const auto& child : *children) node.children.push_back(ParseNode(child, n));
    }
    return node;
}

const LayoutNode* FindIn(const LayoutNode& node, std::string_view name) {
    if (node.name == name) return &node;
    for (const auto& child : node.children)
        if (const LayoutNode* found = FindIn(child, name)) return found;
    return nullptr;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<glm::vec4> UILayout::ParseColor(const json& value) {
    if (value.is_array()) {
        if (value.size() < 3 || value.size() > 4) return std::nullopt;
        glm::vec4 color{1, 1, 1, 1};
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) return std::nullopt;
            color[static_cast<int>(i)] = value[i].get<float>();
        }
        return color;
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
        glm::vec4 color{1, 1, 1, 1};
        for (size_t i = 1, channel = 0; i < text.size(); i += 2, ++channel) {
            int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
            if (high < 0 || low < 0) return std::nullopt;
            color[static_cast<int>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        return color;
    }
    return std::nullopt;
}

std::shared_ptr<const UILayout> UILayout::Parse(std::string_view jsonText, std::string* error) {
    json document = json::parse(jsonText, nullptr, false);
    if (document.is_discarded()) {
        if (error) *error = "malformed JSON";
        return nullptr;
    }
    try {
        const json& root = document.is_object() && document.contains("root") ? document["root"] : document;
        auto layout = std::make_shared<UILayout>();
        layout->_root = ParseNode(root, "<document>");
        return layout;
    } catch (const std::exception& failure) {
        if (error) *error = failure.what();
        return nullptr;
    }
}

const LayoutNode* UILayout::FindNode(std::string_view name) const {
    return FindIn(_root, name);
}

}  // namespace engine
