#pragma once
// What a backend answer says, read from the HTTP body alone: the backend took the request, it
// refused it for good, or the answer does not show that anything was taken (a body that is not
// Base64, not a response envelope, or an envelope whose resultCode is a server-side failure).
// Only Accepted lets a report be forgotten; NotAccepted is a failed attempt, sent again.
#include <cstdint>
#include <string>
#include <string_view>

namespace Quorva {

struct WebAnswer {
    enum class Kind { Accepted, Refused, NotAccepted };

    Kind kind = Kind::NotAccepted;
    std::string text;              // the answer text when Accepted (UTF-8)
    std::uint32_t resultCode = 0;  // the envelope's code, when there is an envelope
    std::string reason;            // why it is not Accepted: resultInfo or what was wrong

    // `isByte`: the body is the Base64 of a response envelope; `unbase64`: the answer text is
    // Base64 once more. Never throws, whatever the body holds.
    static WebAnswer Read(std::string_view body, bool isByte, bool unbase64);

    // A refusal that asking again cannot change: the request itself is wrong (400 malformed,
    // 404 unknown API, and the other 4xx), as opposed to 401 (the signature's clock may be
    // off), 408, 429 and every 5xx, which may pass later.
    static bool IsFinalRefusal(std::uint32_t resultCode);
};

}  // namespace Quorva
