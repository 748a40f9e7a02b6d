/*
 * Turns the JSON text of a screen layout into a tree of nodes, or into a list of reasons why it
 * cannot be used. Parse hands the root to the JSON reader, which uses the specialisations here for
 * vectors, colours, calls, components and nodes; a node reads its children recursively. A reader
 * that meets a bad value records a problem and returns, so one pass can report several, and a
 * layout comes back only when the list is empty. The specialisations must stand before the first
 * use that would instantiate them, so Parse follows them.
 */
#include "engine/ui/UILayout.h"

#include <cstdlib>

#include "engine/json/JsonRecord.h"

namespace engine {

using nlohmann::json;

// The members that are not plain JSON values read themselves. Unlike plain members they refuse
// null: a layout that says "pos": null is a mistake, not a default.

template <>
struct JsonCustomReader<glm::vec2> {
    using Custom = void;
    template <class J>
    static void Read(const J& value, glm::vec2& out, JsonReader& reader, const std::string& path) {
        // On a mismatch out keeps its default; the recorded problem makes Parse refuse the whole
        // layout, so that value is not used.
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
            reader.Mismatch(path, "[x, y]", value);
            return;
        }
        out = {value[0].template get<float>(), value[1].template get<float>()};
    }
};

template <>
struct JsonCustomReader<glm::vec3> {
    using Custom = void;
    template <class J>
    static void Read(const J& value, glm::vec3& out, JsonReader& reader, const std::string& path) {
        // Two numbers are enough: z then keeps the value already there, so a scale of [2, 2]
        // becomes (2, 2, 1).
        if (!value.is_array() || value.size() < 2 || value.size() > 3) {
            reader.Mismatch(path, "[x, y(, z)]", value);
            return;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) {
                reader.Mismatch(path + "[" + std::to_string(i) + "]", "a number", value[i]);
                return;
            }
            out[static_cast<int>(i)] = value[i].template get<float>();
        }
    }
};

// Layouts hold no other four-vectors than colours.
template <>
struct JsonCustomReader<glm::vec4> {
    using Custom = void;
    template <class J>
    static void Read(const J& value, glm::vec4& out, JsonReader& reader, const std::string& path) {
        auto color = UILayout::ParseColor(value);
        if (!color) {
            reader.Mismatch(path, "[r, g, b(, a)] or \"#RRGGBB(AA)\"", value);
            return;
        }
        out = *color;
    }
};

template <>
struct JsonCustomReader<LayoutCall> {
    using Custom = void;
    template <class J>
    static void Read(const J& value, LayoutCall& call, JsonReader& reader, const std::string& path) {
        // Plain text sets just the handler; {"call": "OnButton", "arg": 9} also fills the
        // argument. An "arg" that is null, an array or an object is refused.
        if (value.is_string()) {
            call.handler = value.template get<std::string>();
        } else if (value.is_object() && value.contains("call") && value["call"].is_string()) {
            call.handler = value["call"].template get<std::string>();
            if (auto arg = value.find("arg"); arg != value.end() && !ReadArg(*arg, call)) {
                reader.Mismatch(JsonReader::Join(path, "arg"), "a number, text or bool", *arg);
                return;
            }
        } else {
            reader.Mismatch(path, "a handler name or {\"call\": name, \"arg\": value}", value);
            return;
        }
        if (call.handler.empty()) reader.Problem(path, "names no handler");
    }

    // The argument as the handlers of every signature want it.
    template <class J>
    static bool ReadArg(const J& arg, LayoutCall& call) {
        call.hasArg = true;
        // A number fills all three forms: 9 gives 9, 9.0 and "9", while 2.7 gives the int 2, as
        // the cast drops the fraction, and the text "2.7".
        if (arg.is_number()) {
            call.floatArg = arg.template get<float>();
            call.intArg = arg.is_number_integer() ? arg.template get<int>() : static_cast<int>(call.floatArg);
            call.stringArg = arg.dump();
        } else if (arg.is_string()) {
            // Text is converted from its start: "12px" gives 12 and 12.0, and text with no leading
            // number gives 0 without a problem.
            call.stringArg = arg.template get<std::string>();
            call.intArg = std::atoi(call.stringArg.c_str());
            call.floatArg = static_cast<float>(std::atof(call.stringArg.c_str()));
        } else if (arg.is_boolean()) {
            call.intArg = arg.template get<bool>() ? 1 : 0;
            call.floatArg = static_cast<float>(call.intArg);
            call.stringArg = arg.template get<bool>() ? "true" : "false";
        } else {
            return false;
        }
        return true;
    }
};

// One call may stand for a list of one.
template <>
struct JsonCustomReader<std::vector<LayoutCall>> {
    using Custom = void;
    template <class J>
    static void Read(const J& value, std::vector<LayoutCall>& calls, JsonReader& reader,
                     const std::string& path) {
        calls.clear();
        // A lone call such as "onClick": "OnStart" is reported under the member's own path;
        // entries of a real list are reported as path[0], path[1] and so on.
        if (!value.is_array()) {
            JsonCustomReader<LayoutCall>::Read(value, calls.emplace_back(), reader, path);
            return;
        }
        calls.resize(value.size());
        for (std::size_t i = 0; i < value.size(); ++i)
            JsonCustomReader<LayoutCall>::Read(value[i], calls[i], reader,
                                               path + "[" + std::to_string(i) + "]");
    }
};

// The component's settings are its whole entry, "type" included.
template <>
struct JsonCustomReader<LayoutComponent> {
    using Custom = void;
    template <class J>
    static void Read(const J& value, LayoutComponent& component, JsonReader& reader,
                     const std::string& path) {
        if (!value.is_object()) {
            reader.Mismatch(path, "an object", value);
            return;
        }
        auto type = value.find("type");
        if (type == value.end() || !type->is_string()) {
            // A missing type is reported as a JSON null, since the end iterator must not be
            // dereferenced.
            reader.Mismatch(JsonReader::Join(path, "type"), "a component type name",
                            type == value.end() ? J() : *type);
            return;
        }
        // The settings are a copy, so they outlive the document that Parse reads from.
        component = {type->template get<std::string>(), json(value)};
    }
};

// A node is named by its path of names from the root ("GMPanel/Button9"), so a problem says
// which node of a long file it is in.
template <>
struct JsonCustomReader<LayoutNode> {
    using Custom = void;
    template <class J>
    static void Read(const J& value, LayoutNode& node, JsonReader& reader, const std::string& path) {
        if (!value.is_object()) {
            reader.Mismatch(path, "an object", value);
            return;
        }
        auto name = value.find("name");
        // The name is read first because the paths of the node's other problems are built from it.
        // A node without one is reported by its position, and its members and children are not
        // read.
        if (name == value.end() || !name->is_string() || name->template get<std::string>().empty()) {
            reader.Problem(path.empty() ? "the root node" : path, "has no name");
            return;
        }
        node.name = name->template get<std::string>();
        // Puts the name in place of the position: the root has an empty path and gives "GMPanel";
        // its child arrives as "GMPanel.children[0]" and becomes "GMPanel/Button9".
        const std::string nodePath = ParentOf(path) + node.name;
        // Sections and lists given as null are refused as before; plain members read null as absent.
        for (const char* member : {"canvasGroup", "image", "rawImage", "text", "button", "toggle",
                                   "toggleGroup", "slider", "scrollbar", "components", "children"}) {
            // Without this check "image": null would pass as a node with no image.
            if (auto found = value.find(member); found != value.end() && found->is_null())
                reader.Mismatch(JsonReader::Join(nodePath, member), "an object or array", *found);
        }
        reader.Fields(value, node, nodePath);
        // One of these is enough: with only "pos" given, hasRect is set and the others keep their
        // defaults. Scale and rotation do not count.
        for (const char* member : {"anchorMin", "anchorMax", "pivot", "pos", "size"})
            if (value.contains(member)) node.hasRect = true;

        auto children = value.find("children");
        // A null list was already reported above, so it ends here without a second problem.
        if (children == value.end() || children->is_null()) return;
        if (!children->is_array()) {
            reader.Mismatch(JsonReader::Join(nodePath, "children"), "an array", *children);
            return;
        }
        node.children.resize(children->size());
        for (std::size_t i = 0; i < children->size(); ++i)
            Read((*children)[i], node.children[i], reader, nodePath + ".children[" + std::to_string(i) + "]");
    }

    // "A/B.children[2]" -> "A/B/": the prefix of a child's own path.
    static std::string ParentOf(const std::string& path) {
        // The last match is the node's own index, even if an ancestor's name holds the same text.
        // The root's path has no match and gives an empty prefix.
        const auto dot = path.rfind(".children[");
        return dot == std::string::npos ? std::string() : path.substr(0, dot) + "/";
    }
};

namespace {

// Tests a node before its children, so among duplicate names the first in depth-first order wins.
// The pointer leads into the tree and is valid only while the layout lives.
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
        // Starts with alpha 1, so three numbers give an opaque colour. Values are taken as given,
        // without clamping to 0..1.
        glm::vec4 color{1, 1, 1, 1};
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) return std::nullopt;
            color[static_cast<int>(i)] = value[i].get<float>();
        }
        return color;
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // The # plus three or four pairs of digits, so text[i + 1] below stays inside the string.
        // "#FF8000" gives 255, 128 and 0, about (1, 0.5, 0), with alpha left at 1.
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
    // The false turns exceptions off: malformed text comes back as a discarded value instead.
    json document = json::parse(jsonText, nullptr, false);
    if (document.is_discarded()) {
        if (error) *error = "malformed JSON";
        return nullptr;
    }
    const json& root = document.is_object() && document.contains("root") ? document["root"] : document;
    auto layout = std::make_shared<UILayout>();
    std::vector<std::string> problems;
    JsonReader reader(problems, "");
    reader.Value(root, layout->_root, "");
    if (problems.empty()) return layout;
    if (error) {
        // Replaces what the caller had in it with the joined problems, as in "first; second". On
        // success the string is left untouched.
        error->clear();
        for (const std::string& problem : problems) *error += (error->empty() ? "" : "; ") + problem;
    }
    return nullptr;
}

const LayoutNode* UILayout::FindNode(std::string_view name) const {
    return FindIn(_root, name);
}

}  // namespace engine
