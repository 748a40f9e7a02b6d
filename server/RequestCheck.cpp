/*
 * Turns a raw request body into a checked record or a refusal, stopping at the first check that
 * fails. The envelope and the shape of its JSON come first, then the sign header, the clock and
 * the signature. The nesting limit has to be tested before DataString, which dumps nested values
 * recursively. Only the final return carries refusal code 0.
 */
#include "server/RequestCheck.h"

#include "server/JsonNesting.h"
#include "server/RequestSignature.h"

#include "MessageRequest.pb.h"

namespace backend {

namespace {
constexpr const char* kReportApi = "index/reportEvent";

CheckedRequest Refused(uint32_t code, std::string reason) {
    CheckedRequest refused;
    refused.refusalCode = code;
    refused.refusal = std::move(reason);
    return refused;
}
}  // namespace

nlohmann::json RequestCheck::ParseBounded(std::string_view text) {
    // A discarded value is not an object, so callers can treat too deep and malformed text alike.
    if (!JsonNesting::Within(text, kMaxJsonDepth)) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

bool RequestCheck::IsIdempotencyKey(std::string_view key) {
    if (key.size() != kIdempotencyKeyLength) return false;
    for (const char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

CheckedRequest RequestCheck::Check(const std::string& api, const std::string& body, const std::string* sign,
                                   std::string_view appKey, int64_t nowSeconds) {
    framework::MessageRequest envelope;
    if (!envelope.ParseFromString(body)) return Refused(400, "request body is not a MessageRequest envelope");
    if (envelope.path() != api) {
        // The path is outside input: echo a bounded piece of it only.
        return Refused(400, "envelope path \"" + envelope.path().substr(0, 64) + "\" does not match " + api);
    }
    if (!JsonNesting::Within(envelope.messagedata(), kMaxJsonDepth)) {
        return Refused(400, "messageData nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    CheckedRequest checked;
    // The last argument turns exceptions off: bad JSON gives a discarded value, which the object
    // test below refuses.
    checked.record = nlohmann::json::parse(envelope.messagedata(), nullptr, false);
    if (!checked.record.is_object()) return Refused(400, "messageData is not a JSON object");
    if (api == kReportApi) {
        const auto event = checked.record.find("event");
        if (event == checked.record.end() || !event->is_string() ||
            event->get_ref<const std::string&>().empty()) {
            return Refused(400, "report has no event name");
        }
        // Counts bytes, not characters: 100 two-byte letters reach the limit.
        if (event->get_ref<const std::string&>().size() > kMaxEventNameBytes) {
            return Refused(400, "event name longer than " + std::to_string(kMaxEventNameBytes) + " bytes");
        }
    }
    if (sign == nullptr) return Refused(401, "missing sign header");
    // An unsigned distance: a timestamp of 2^63 or more cannot wrap into the window.
    const uint64_t sentAt = envelope.timestamp();
    // A negative clock becomes 0, since the cast would turn it into a huge time.
    const uint64_t now = nowSeconds < 0 ? 0 : static_cast<uint64_t>(nowSeconds);
    // Subtracts the smaller from the larger, so nothing wraps. With now = 1000, a sentAt of 1300
    // gives 300 and passes; 1301 is refused.
    const uint64_t distance = sentAt > now ? sentAt - now : now - sentAt;
    if (distance > static_cast<uint64_t>(kClockWindowSeconds)) {
        return Refused(401, "request time is more than " + std::to_string(kClockWindowSeconds) +
                                " s away from the server clock");
    }
    // The data string is rebuilt from the parsed record, so spacing between JSON members does not
    // affect the signature.
    if (!RequestSignature::Verify(*sign, appKey, RequestSignature::DataString(checked.record), sentAt)) {
        return Refused(401, "sign does not match the request");
    }
    checked.messageData = envelope.messagedata();
    checked.timestamp = sentAt;
    return checked;
}

}  // namespace backend
