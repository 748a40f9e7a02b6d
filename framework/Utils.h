#pragma once
// Small shared routines of the framework: log prefixes, time stamps, player ids, JSON
// parsing, language tags, MD5 and Base64 (RFC 1321 and RFC 4648, on OpenSSL), and the
// masking of secrets before they reach a log line.
#include <chrono>
#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "framework/MethodInfo.h"
#include "framework/SystemLanguage.h"

namespace engine {
struct JsonParseResult;  // engine/json/JsonText.h
}

namespace Quorva {

class Utils {
  public:
    // Names the function that calls it, for the "{0}--->{1}" log lines: `method` its
    // name ("Emit"), `cls` its class ("EventManager"), `ns` the class's namespace
    // ("Quorva"); any other value gives "". C++ has no reflection: the name comes from
    // the caller's source location.
    static std::string GetMethodInfo(MethodInfo kind = MethodInfo::method,
                                     std::source_location caller = std::source_location::current());

    // Whole seconds from 1970-01-01 00:00:00 to `wallClock`, both read as wall-clock
    // values (no time-zone conversion), rounded to the nearest second, halves to even.
    // Pass system_clock::now() for UTC seconds, LocalNow() for local wall-clock seconds.
    // A time before 1970 gives 0.
    static std::uint64_t ConvertDateTimeToLong(std::chrono::system_clock::time_point wallClock);
    // The local wall-clock time, as a time point whose count is the local reading.
    static std::chrono::system_clock::time_point LocalNow();

    // prefix ("player" when empty) + "_" + a random number from 100000 to 999999
    // (engine::Random) + the local wall-clock seconds, as decimal text.
    static std::string GetPlayerid(std::string_view prefix);

    // Parses a JSON object; malformed text, or text that is not an object, gives !ok with
    // the reader's message (nothing is logged here).
    static engine::JsonParseResult FmtJsonStr(std::string_view jsonStr);

    // "En", "Zh" or "Jap" by Constant::LANGUAGE_TO_TYPE; a language outside it logs an
    // error and gives "En".
    static std::string GetLanguageType(SystemLanguage language);

    // MD5 of the bytes as 32 lower-case hexadecimal digits.
    static std::string MD5Encrypt32Small(std::string_view encryptContent);

    // Standard Base64 with padding.
    static std::string Base64String(std::string_view bytes);
    // The decoded bytes, or none for text that is not standard Base64 (whitespace is
    // skipped; the length must be a multiple of 4 with at most two "=" at the end).
    static std::optional<std::string> Base64Decode(std::string_view value);
    // "" for an empty value; else the Base64 decoding read as UTF-8 text (invalid
    // sequences become U+FFFD). Text that is not Base64 logs an error and gives "".
    static std::string UnBase64String(std::string_view value);
    // Replaces every invalid UTF-8 sequence with U+FFFD.
    static std::string ToValidUtf8(std::string_view bytes);

    // Secrets never reach a log line in the clear: "570293" -> "57****" (four characters
    // or fewer are starred completely).
    static std::string MaskSecret(std::string_view secret);
    // 32 lower-case hex digits from the system's random source (not the gameplay one, so that
    // drawing a key never changes a seeded run).
    static std::string NewIdempotencyKey();
    static bool IsIdempotencyKey(std::string_view text);
    // A login answer "code|user name|session id|..." with its session id masked.
    static std::string MaskLoginText(std::string_view text);
};

}  // namespace Quorva
