#pragma once
// The checks every POST passes before the backend acts on it or stores anything: the request
// envelope, its path, the nesting and shape of its JSON record, the "sign" header and the
// envelope's time against the server's own clock. Pure: no store, no network (fuzzed alone).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace backend {

struct CheckedRequest {
    uint32_t refusalCode = 0;  // 0: accepted; else the resultCode of the refusal
    std::string refusal;       // why, as sent back in resultInfo
    nlohmann::json record;     // the JSON object of messageData
    std::string messageData;
    uint64_t timestamp = 0;  // the envelope's Unix seconds

    bool Accepted() const { return refusalCode == 0; }
};

class RequestCheck {
  public:
    // The game's records are flat (a few text members); 16 levels leave room for any
    // honest record while the recursive steps after parsing stay shallow.
    static constexpr size_t kMaxJsonDepth = 16;
    // The envelope's time may differ from the server's clock by this much either way:
    // enough for a phone whose clock drifts a little and for a slow network, short enough
    // that a captured request cannot be replayed later.
    static constexpr int64_t kClockWindowSeconds = 300;
    static constexpr size_t kMaxEventNameBytes = 200;
    // The "Idempotency-Key" header: 32 lower-case hex characters, one per report, the same on
    // every retry of it.
    static constexpr size_t kIdempotencyKeyLength = 32;

    // `api` is the route's "index/getConfig" or "index/reportEvent", `sign` the header's value
    // (null when missing), `nowSeconds` the server's Unix time.
    static CheckedRequest Check(const std::string& api, const std::string& body, const std::string* sign,
                                std::string_view appKey, int64_t nowSeconds);

    static bool IsIdempotencyKey(std::string_view key);

    // JSON from outside parsed only when it nests no deeper than kMaxJsonDepth; else discarded.
    static nlohmann::json ParseBounded(std::string_view text);
};

}  // namespace backend
