#pragma once
// Faults the reference backend can be told to show, so the game's retry and delayed
// delivery can be exercised against a real server.
#include <optional>
#include <string>
#include <string_view>

namespace backend {

enum class BackendFault {
    None,
    RefuseConnections,    // stop listening: connections are refused
    Http500,              // HTTP status 500
    InvalidBase64,        // HTTP 200 with a body that is not Base64
    UndecodableEnvelope,  // valid Base64 of bytes that do not parse as a response envelope
    ResultCode500,        // a valid envelope whose resultCode is 500
};

class BackendFaultNames {
  public:
    // Command-line names: none, refuse, http500, bad-base64, bad-envelope, result500.
    static std::string_view Name(BackendFault fault);
    static std::optional<BackendFault> Parse(std::string_view name);
};

}  // namespace backend
