#pragma once
// A plain HTTP client that speaks to the reference backend like the game does, for tests.
#include "server/BackendSettings.h"
#include "server/Base64.h"
#include "server/RequestCheck.h"
#include "server/RequestSignature.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "MessageRequest.pb.h"
#include "MessageResponse.pb.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace backend_test {

inline constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

inline backend::BackendSettings TestSettings() {
    backend::BackendSettings settings;
    settings.appKey = kKey;
    settings.insertScreenUnitId = "00000000000000a1";
    settings.videoUnitId = "00000000000000b2";
    settings.bannerUnitId = "00000000000000c3";
    return settings;
}

enum class Signing { Right, WrongKey, Missing };

struct Reply {
    httplib::Error error = httplib::Error::Unknown;
    int status = 0;
    std::string body;
    std::optional<framework::MessageResponse> envelope;  // when the body decodes
};

// The analytics record as the game builds it: params and ext are Base64 of JSON texts.
inline nlohmann::ordered_json Report(const std::string& event, const std::string& status,
                                     const std::string& user) {
    const std::string ext = nlohmann::ordered_json{{"status", status}, {"quorva_id", user}}.dump();
    const std::string param = nlohmann::ordered_json{{"status", "570293"}, {"quorva_id", user}}.dump();
    nlohmann::ordered_json record;
    record["event"] = event;
    record["params"] = backend::Base64::Encode(ext);
    record["ext"] = backend::Base64::Encode(param);
    return record;
}

inline uint64_t NowSeconds() {
    return static_cast<uint64_t>(std::time(nullptr));
}

// The envelope of `messageData` with its sign header, as the game sends it at time `sentAt`.
struct SignedRequest {
    std::string body;
    httplib::Headers headers;
};

inline SignedRequest Sign(const std::string& api, const std::string& messageData, Signing signing,
                          uint64_t sentAt) {
    framework::MessageRequest request;
    request.set_type(1);
    request.set_messagedata(messageData);
    request.set_timestamp(sentAt);
    request.set_path(api);
    SignedRequest out;
    out.body = request.SerializeAsString();
    // Parsed with the backend's bound: the client must not overflow its own stack on the
    // deep records the tests send (those are refused before their sign is looked at).
    const nlohmann::json record = backend::RequestCheck::ParseBounded(messageData);
    const std::string data = backend::RequestSignature::DataString(record);
    if (signing == Signing::Right)
        out.headers.emplace("sign", backend::RequestSignature::Compute(kKey, data, sentAt));
    if (signing == Signing::WrongKey) {
        out.headers.emplace("sign", backend::RequestSignature::Compute("not the key", data, sentAt));
    }
    return out;
}

inline Reply PostRaw(int port, const std::string& path, const std::string& body,
                     const httplib::Headers& headers, int readTimeoutMs = 5000) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(std::chrono::seconds(2));
    client.set_read_timeout(std::chrono::milliseconds(readTimeoutMs));
    Reply reply;
    auto result = client.Post(path.c_str(), headers, body, "application/octet-stream");
    reply.error = result.error();
    if (!result) return reply;
    reply.status = result->status;
    reply.body = result->body;
    if (const auto bytes = backend::Base64::Decode(reply.body)) {
        framework::MessageResponse response;
        if (response.ParseFromString(*bytes)) reply.envelope = response;
    }
    return reply;
}

}  // namespace backend_test
