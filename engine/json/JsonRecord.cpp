/*
 * Delivers reading problems either to the caller's list or, when there is none, to the log, and
 * supplies the words for JSON kinds that mismatch messages end with.
 */
#include "engine/json/JsonRecord.h"

#include <fmt/format.h>

namespace engine {

void JsonReader::Problem(const std::string& path, std::string_view what) {
    if (_problems == nullptr) {
        Log::Warning("JsonRecord.Read--->{0}--->{1}", path, what);
        return;
    }
    if (_source.empty()) {
        _problems->push_back(fmt::format("{0} {1}", path, what));
    } else {
        _problems->push_back(fmt::format("{0}: {1} {2}", _source, path, what));
    }
}

const char* JsonReader::KindOf(nlohmann::json::value_t type) {
    switch (type) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        // The parser stores non-negative whole numbers as unsigned and negative ones as signed, a
        // difference that means nothing to whoever reads the message.
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "a whole number";
        case nlohmann::json::value_t::number_float:
            return "a number";
        // Binary and discarded values end up here.
        default:
            return "a value of another kind";
    }
}

}  // namespace engine
