#include "engine/json/JsonText.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace engine {

JsonParseResult JsonText::Parse(std::string_view text) {
    JsonParseResult result;
    try {
        result.value = nlohmann::ordered_json::parse(text.begin(), text.end());
        result.ok = true;
    } catch (const nlohmann::json::parse_error& e) {
        result.error = e.what();
        // The parser reports the 1-based byte at which it gave up.
        result.offset = e.byte > 0 ? std::min<std::size_t>(e.byte - 1, text.size()) : 0;
        result.line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < result.offset; ++i) {
            if (text[i] == '\n') {
                ++result.line;
                lineStart = i + 1;
            }
        }
        result.column = result.offset - lineStart + 1;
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
