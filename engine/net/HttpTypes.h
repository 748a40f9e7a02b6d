#pragma once
// Plain records of one HTTP exchange, shared by the client and its callers.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };

// How a transfer ended. A transport failure (no answer, timeout) and an answer
// with an error status are kept apart: the first has an Error text and usually
// no status, the second has a status of 400 or more and an empty Error.
enum class HttpResult {
    Success,
    ConnectionError,      // could not connect, timed out, connection dropped
    ProtocolError,        // the server answered with a status of 400 or more
    DataProcessingError,  // the answer could not be taken in (too large, bad encoding), or a bad request
};

constexpr std::string_view HttpResultName(HttpResult result) {
    switch (result) {
        case HttpResult::Success:
            return "Success";
        case HttpResult::ConnectionError:
            return "ConnectionError";
        case HttpResult::ProtocolError:
            return "ProtocolError";
        case HttpResult::DataProcessingError:
            return "DataProcessingError";
    }
    return "Unknown";
}

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;  // raw bytes, sent as is for POST
    HttpHeaders headers;
    double timeoutSeconds = 0;  // whole transfer; 0 = no limit
};

struct HttpResponse {
    HttpResult result = HttpResult::ConnectionError;
    long status = 0;      // HTTP status of the final answer, 0 when none arrived
    std::string body;     // raw bytes
    HttpHeaders headers;  // of the final answer, in arrival order
    std::string error;    // transport failure text; empty when an answer arrived whole
    bool timedOut = false;

    bool Ok() const { return result == HttpResult::Success; }
    // First header of that name, compared without case; empty when absent.
    std::string Header(std::string_view name) const;
};

using HttpCallback = std::function<void(const HttpResponse&)>;

}  // namespace engine
