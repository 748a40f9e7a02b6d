/*
 * Cuts function signatures into names for log lines, turns clock readings into seconds, and
 * encodes, digests, repairs and masks text. Player ids reuse the seconds conversion with the local
 * reading instead of UTC. Digests, random keys and Base64 encoding go through OpenSSL, while
 * Base64 decoding is done by hand so that bad text yields no value; decoded bytes then pass the
 * UTF-8 repair before they are handed out as text. Nothing here keeps state of its own between
 * calls.
 */
#include "framework/Utils.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <random>
#include <vector>

#include "engine/json/JsonText.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "framework/backend/Constant.h"

namespace Quorva {

namespace {

// "void Quorva::EventManager::Emit(const std::string&, ...)" -> {"Quorva", "EventManager", "Emit"}.
struct QualifiedName {
    std::string ns, cls, method;
};

// Works in three passes: cut the signature at its parameter list, drop everything up to the last
// space, split the rest at "::". Each pass counts angle brackets so that template arguments are
// skipped. The parts are told apart by position alone: "A::B::C::f" gives ns "A.B", cls "C" and
// method "f", and a free function's namespace lands in cls.
QualifiedName SplitFunctionName(std::string_view pretty) {
    // The parameter list: the first "(" outside template arguments that is not part of
    // an "operator()" name.
    int depth = 0;
    std::size_t paren = std::string_view::npos;
    for (std::size_t i = 0; i < pretty.size(); ++i) {
        const char c = pretty[i];
        if (c == '<') ++depth;
        // A '>' with nothing open, as in "operator->", must not take the depth below zero, or the
        // "(" after it would never be seen at depth 0.
        if (c == '>' && depth > 0) --depth;
        if (c == '(' && depth == 0) {
            const std::string_view before = pretty.substr(0, i);
            if (before.ends_with("operator") && i + 1 < pretty.size() && pretty[i + 1] == ')') {
                // Steps over the ")" of the operator's own name, so that the search goes on to the
                // real parameter list.
                ++i;
                continue;
            }
            paren = i;
            break;
        }
    }
    // With no "(" found, paren is still npos and substr keeps the whole text.
    std::string_view head = pretty.substr(0, paren);
    // Drop the return type and specifiers: the name starts after the last space outside
    // template arguments.
    depth = 0;
    // Walking backwards, '>' opens a template argument and '<' closes it. The index is tested
    // before it is decremented, so position 0 is visited without wrapping. A name with no space
    // before it, such as a constructor's, stays whole.
    for (std::size_t i = head.size(); i-- > 0;) {
        const char c = head[i];
        if (c == '>') ++depth;
        if (c == '<' && depth > 0) --depth;
        if (c == ' ' && depth == 0) {
            head.remove_prefix(i + 1);
            break;
        }
    }
    std::vector<std::string_view> parts;
    depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < head.size(); ++i) {
        const char c = head[i];
        if (c == '<') ++depth;
        if (c == '>' && depth > 0) --depth;
        if (depth == 0 && c == ':' && i + 1 < head.size() && head[i + 1] == ':') {
            parts.push_back(head.substr(start, i - start));
            start = i + 2;
            ++i;
        }
    }
    parts.push_back(head.substr(start));

    QualifiedName name;
    name.method = std::string(parts.back());
    if (parts.size() >= 2) {
        std::string_view cls = parts[parts.size() - 2];
        // A template class is reported without its arguments: "Pool<int>" becomes "Pool".
        name.cls = std::string(cls.substr(0, cls.find('<')));
    }
    // Written as i + 2 rather than size() - 2, which would wrap around for a name of one part.
    for (std::size_t i = 0; i + 2 < parts.size(); ++i) {
        if (!name.ns.empty()) name.ns += '.';
        name.ns += parts[i];
    }
    return name;
}

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// An exact half goes to the even neighbour: 2.5 s gives 2 and 3.5 s gives 4. A negative count is
// answered with 0 first, since the unsigned result could not hold it.
std::uint64_t RoundSecondsHalfEven(std::chrono::nanoseconds sinceEpoch) {
    const std::int64_t ns = sinceEpoch.count();
    if (ns < 0) return 0;
    std::int64_t seconds = ns / kNanosPerSecond;
    const std::int64_t rest = ns % kNanosPerSecond;
    if (rest > kNanosPerSecond / 2 || (rest == kNanosPerSecond / 2 && (seconds & 1) != 0)) ++seconds;
    return static_cast<std::uint64_t>(seconds);
}

// Gives the 6-bit value of a standard Base64 digit, or -1. "=" also gives -1, which is how
// Base64Decode refuses padding in the middle of a text.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Utils::GetMethodInfo(MethodInfo kind, std::source_location caller) {
    // Any other kind has no answer, so it leaves before the signature is parsed.
    if (kind != MethodInfo::ns && kind != MethodInfo::cls && kind != MethodInfo::method) return {};
    QualifiedName name = SplitFunctionName(caller.function_name());
    switch (kind) {
        case MethodInfo::ns:
            return std::move(name.ns);
        case MethodInfo::cls:
            return std::move(name.cls);
        case MethodInfo::method:
            return std::move(name.method);
    }
    return {};
}

std::uint64_t Utils::ConvertDateTimeToLong(std::chrono::system_clock::time_point wallClock) {
    // The cast fixes the unit, so the rounding works in nanoseconds whatever tick the system clock
    // has.
    return RoundSecondsHalfEven(
        std::chrono::duration_cast<std::chrono::nanoseconds>(wallClock.time_since_epoch()));
}

std::chrono::system_clock::time_point Utils::LocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Shifts the time point by the zone's current offset: at UTC+8 the count runs 28800 s ahead.
    // The result is a wall-clock reading, no longer a true instant, so don't compare it with
    // system_clock::now().
    return now + std::chrono::seconds(local.tm_gmtoff);
}

std::string Utils::GetPlayerid(std::string_view prefix) {
    // This draws from the gameplay generator, so making an id advances a seeded run. The range
    // keeps the number at six digits, which marks where the seconds begin, as no separator stands
    // between them.
    const std::int32_t number = engine::Random::Range(100000, 999999);
    return fmt::format("{0}_{1}{2}", prefix.empty() ? std::string_view("player") : prefix, number,
                       ConvertDateTimeToLong(LocalNow()));
}

engine::JsonParseResult Utils::FmtJsonStr(std::string_view jsonStr) {
    engine::JsonParseResult result = engine::JsonText::Parse(jsonStr);
    // Valid JSON of another type, such as "[1]", is turned into a failure, so a caller that has
    // tested the result may treat the value as an object. The message must be built before the
    // value is cleared, because it names the value's type.
    if (result && !result.value.is_object()) {
        result.ok = false;
        result.error = fmt::format("the JSON text is {0}, not an object", result.value.type_name());
        result.value = nullptr;
    }
    return result;
}

std::string Utils::GetLanguageType(SystemLanguage language) {
    const std::string_view name = SystemLanguageName(language);
    // The table is keyed by language name, not by enum value, so its keys must match
    // SystemLanguageName. French, for one, is not among its initial entries and ends in the logged
    // "En" fallback.
    auto it = Constant::LANGUAGE_TO_TYPE.find(std::string(name));
    if (it != Constant::LANGUAGE_TO_TYPE.end()) return it->second;
    engine::Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", name,
                           fmt::format("the language {0} is not in the language table", name));
    return "En";
}

std::string Utils::MD5Encrypt32Small(std::string_view encryptContent) {
    // Sized for the largest digest OpenSSL can return; length then tells how much was written, 16
    // bytes for MD5.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(encryptContent.data(), encryptContent.size(), digest.data(), &length, EVP_md5(),
                   nullptr) != 1) {
        engine::Log::ErrorHere(engine::LogName::Method, "EVP_Digest failed");
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(length * 2, '0');
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first: 0x4F is written "4f".
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 0xF];
    }
    return text;
}

std::string Utils::NewIdempotencyKey() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // Never expected; the key still has to be unique, so fall back to the OS source.
        std::random_device device;
        // One draw per byte, of which the cast keeps the low eight bits.
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key(32, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        key[2 * i] = kHex[bytes[i] >> 4];
        key[2 * i + 1] = kHex[bytes[i] & 0xF];
    }
    return key;
}

// Accepts exactly the form NewIdempotencyKey writes; upper-case digits are refused.
bool Utils::IsIdempotencyKey(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string Utils::Base64String(std::string_view bytes) {
    // Each started group of three bytes takes four characters: 4 bytes need 4 * ((4 + 2) / 3) = 8.
    // EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator and so
    // needs no extra room.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return text;
}

std::optional<std::string> Utils::Base64Decode(std::string_view value) {
    std::string clean;
    clean.reserve(value.size());
    for (char c : value)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean.push_back(c);
    // Measured after whitespace is gone, so line breaks don't count. Empty text passes and decodes
    // to an empty string, not to nullopt.
    if (clean.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
    if (padding > 2) return std::nullopt;
    // Everything before the trailing padding must be a digit. The decoding loop relies on this:
    // any "=" it meets is padding in the last group.
    for (std::size_t i = 0; i + padding < clean.size(); ++i)
        if (Base64Value(clean[i]) < 0) return std::nullopt;

    std::string bytes;
    bytes.reserve(clean.size() / 4 * 3);
    for (std::size_t i = 0; i < clean.size(); i += 4) {
        std::uint32_t group = 0;
        int digits = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = clean[i + j];
            // The shift is done for "=" too, so the digits keep their fixed places in the 24-bit
            // group.
            group <<= 6;
            if (c != '=') {
                group |= static_cast<std::uint32_t>(Base64Value(c));
                ++digits;
            }
        }
        // At most two characters are padding, so the first byte is complete in every group. "TWE="
        // has three digits and gives two bytes, "Ma"; the third is left out.
        bytes.push_back(static_cast<char>((group >> 16) & 0xFF));
        if (digits > 2) bytes.push_back(static_cast<char>((group >> 8) & 0xFF));
        if (digits > 3) bytes.push_back(static_cast<char>(group & 0xFF));
    }
    return bytes;
}

std::string Utils::UnBase64String(std::string_view value) {
    if (value.empty()) return {};
    std::optional<std::string> bytes = Base64Decode(value);
    // An empty value has returned already, so bad text is logged here while an absent one stays
    // silent.
    if (!bytes) {
        engine::Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", value.size(), "not Base64 text");
        return {};
    }
    return ToValidUtf8(*bytes);
}

std::string Utils::ToValidUtf8(std::string_view bytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            text.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        // The remaining lead bytes keep length 0 and are invalid: 80 to BF only continue a
        // sequence, C0 and C1 could only start an overlong one, and F5 upwards would pass
        // U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, minimum = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, minimum = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, minimum = 0x10000;
        bool valid = length > 0 && i + length <= bytes.size();
        // The mask strips the length bits of the lead byte. For E2 82 AC it is 0x0F, leaving 2;
        // the two following bytes add six bits each, giving 0x20AC.
        std::uint32_t code = valid ? (lead & (0xFF >> (length + 1))) : 0;
        std::size_t consumed = 1;
        for (std::size_t j = 1; valid && j < length; ++j) {
            const auto next = static_cast<unsigned char>(bytes[i + j]);
            // The byte that breaks the sequence is not consumed and is read again as a new lead:
            // E2 41 42 gives one replacement, then "AB".
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
            consumed = j + 1;
        }
        // Rejects well-formed bytes with a forbidden value: overlong forms (E0 80 AF decodes to
        // 0x2F, below the 0x800 minimum), values beyond Unicode, and surrogates.
        if (valid && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) valid = false;
        if (valid) {
            text.append(bytes.substr(i, length));
            i += length;
        } else {
            // A broken sequence counts as one replacement up to the byte that broke it.
            text.append(kReplacement);
            i += consumed;
        }
    }
    return text;
}

std::string Utils::MaskSecret(std::string_view secret) {
    // The result is as long as the secret, so the log still shows its length.
    std::string masked(secret.size(), '*');
    if (secret.size() > 4) masked.replace(0, 2, secret.substr(0, 2));
    return masked;
}

std::string Utils::MaskLoginText(std::string_view text) {
    // Fields: result code, user name, session id, then whatever the host adds.
    std::size_t first = text.find('|');
    if (first == std::string_view::npos) return std::string(text);
    // Without a second "|" there is no session id field, and the text is returned unchanged.
    std::size_t second = text.find('|', first + 1);
    if (second == std::string_view::npos) return std::string(text);
    std::size_t end = text.find('|', second + 1);
    // The session id may be the last field; end is then the text's size and the tail appended
    // below is empty.
    if (end == std::string_view::npos) end = text.size();
    std::string masked(text.substr(0, second + 1));
    // "0|ann|570293|x" becomes "0|ann|57****|x": both separators and the later fields are kept.
    masked += MaskSecret(text.substr(second + 1, end - second - 1));
    masked += text.substr(end);
    return masked;
}

}  // namespace Quorva
