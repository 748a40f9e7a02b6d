#pragma once
// Parsing JSON text without exceptions escaping: malformed text gives an error message with its
// position instead of a throw. Objects keep the member order of the text (ordered_json).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/JsonRecord.h"

namespace engine {

struct JsonParseResult {
    bool ok = false;
    nlohmann::ordered_json value;  // discarded (null) when !ok
    // When !ok: the parser's message, and where it stopped. `offset` counts bytes from 0; `line`
    // and `column` count from 1 (column in bytes).
    std::string error;
    std::size_t offset = 0;
    std::size_t line = 0;
    std::size_t column = 0;

    explicit operator bool() const { return ok; }
};

class JsonText {
  public:
    // Arrays and objects nested deeper than this are refused before parsing: writing, copying
    // and comparing a tree recurse once per level, and text from outside (a backend answer, a
    // stored list, a data file) could otherwise overflow the stack. Our own texts stay below 10.
    static constexpr std::size_t kMaxDepth = 128;

    static JsonParseResult Parse(std::string_view text, std::size_t maxDepth = kMaxDepth);
    // The byte offset of the first "[" or "{" that opens level maxDepth + 1 (brackets inside
    // strings do not count), or none when the text nests no deeper than that.
    static std::optional<std::size_t> FindTooDeep(std::string_view text, std::size_t maxDepth = kMaxDepth);

    // Parses and reads a record in one step; malformed text logs a warning naming `what` and the
    // position, and answers nullopt.
    template <JsonRecordType T>
    static std::optional<T> ReadRecord(std::string_view text, std::string_view what = {}) {
        JsonParseResult parsed = Parse(text);
        if (!parsed) {
            LogFailure(what.empty() ? JsonRecord::NameOf<T>() : what, parsed);
            return std::nullopt;
        }
        return JsonRecord::Read<T>(parsed.value);
    }

    // Compact text; invalid UTF-8 in strings is replaced rather than thrown.
    static std::string Dump(const nlohmann::ordered_json& json, int indent = -1);

    static void LogFailure(std::string_view what, const JsonParseResult& result);
};

}  // namespace engine
