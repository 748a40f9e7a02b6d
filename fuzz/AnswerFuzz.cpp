// libFuzzer target: a backend answer as the game reads it. The body goes through Base64, the
// response envelope and, for the configuration answer, the JSON reader and writer, as
// WebManager and FirstScript take it in. The first byte picks the request's answer flags.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/json/JsonText.h"
#include "engine/log/Log.h"
#include "framework/backend/WebAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const bool isByte = (data[0] & 1) != 0;
    const bool unbase64 = (data[0] & 2) != 0;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const Quorva::WebAnswer answer = Quorva::WebAnswer::Read(body, isByte, unbase64);
    if (answer.kind == Quorva::WebAnswer::Kind::Accepted) {
        const engine::JsonParseResult parsed = engine::JsonText::Parse(answer.text);
        if (parsed) {
            const std::string text = engine::JsonText::Dump(parsed.value);
            const nlohmann::ordered_json copy = parsed.value;  // the configuration keeps a copy
            (void)(copy == parsed.value);
            (void)text;
        }
    }
    return 0;
}
