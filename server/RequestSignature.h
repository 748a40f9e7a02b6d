#pragma once
// The "sign" header of a backend request. The game computes, with k = lower-case hex MD5 of
// the application key, d = the request's data string and t = Unix seconds:
//     sign = lower-case hex MD5(k + d + decimal(t) + k)
// MD5 over a shared key is weak (no HMAC, no replay window), but it is what the game speaks.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace backend {

class RequestSignature {
  public:
    static std::string Md5Hex(std::string_view bytes);

    // The data string signed over: every member of the record as name=value, sorted by name
    // (case-insensitive first, lower case before upper case on a tie), joined by "&".
    // Text members are written as they are, null as empty text, anything else as its JSON.
    static std::string DataString(const nlohmann::json& record);

    static std::string Compute(std::string_view appKey, std::string_view dataString, uint64_t unixSeconds);

    // The game takes t and the envelope's timestamp from two separate clock readings, so
    // they may straddle a second: the neighbouring seconds are accepted as well.
    static bool Verify(std::string_view sign, std::string_view appKey, std::string_view dataString,
                       uint64_t envelopeTimestamp);
};

}  // namespace backend
