/*
 * Turns JSON text into a tree or a described failure, and a tree back into text. Parse first scans
 * the raw text for nesting depth, and only then hands it to the nlohmann parser, whose exceptions
 * become an error message. Either kind of failure gets its line and column from the same byte
 * offset calculation.
 */
#include "engine/json/JsonText.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/Log.h"

namespace engine {

namespace {

void SetPosition(JsonParseResult& result, std::string_view text, std::size_t offset) {
    result.offset = std::min(offset, text.size());
    result.line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < result.offset; ++i) {
        if (text[i] == '\n') {
            ++result.line;
            lineStart = i + 1;
        }
    }
    result.column = result.offset - lineStart + 1;
}

}  // namespace

std::optional<std::size_t> JsonText::FindTooDeep(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character, whatever it is
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 1, "[[1]]" returns 1, the offset of the second bracket.
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

JsonParseResult JsonText::Parse(std::string_view text, std::size_t maxDepth) {
    JsonParseResult result;
    if (const std::optional<std::size_t> deep = FindTooDeep(text, maxDepth)) {
        result.error = fmt::format("nested deeper than {0} levels", maxDepth);
        SetPosition(result, text, *deep);
        return result;
    }
    try {
        result.value = nlohmann::ordered_json::parse(text.begin(), text.end());
        // Reached only when parse did not throw, so ok stays false on every failure path.
        result.ok = true;
    } catch (const nlohmann::json::parse_error& e) {
        result.error = e.what();
        // The parser reports the 1-based byte at which it gave up.
        SetPosition(result, text, e.byte > 0 ? e.byte - 1 : 0);
        result.value = nullptr;
    } catch (const nlohmann::json::exception& e) {
        result.error = e.what();
        result.value = nullptr;
    }
    return result;
}

std::string JsonText::Dump(const nlohmann::ordered_json& json, int indent) {
    return json.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonText::LogFailure(std::string_view what, const JsonParseResult& result) {
    Log::Warning("JsonText.Parse--->{0}--->line {1}, column {2}--->{3}", what, result.line, result.column,
                 result.error);
}

}  // namespace engine
