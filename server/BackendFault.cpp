/*
 * Maps each backend fault to its command-line name and back by searching one shared table.
 */
#include "server/BackendFault.h"

#include <array>
#include <utility>

namespace backend {

namespace {
constexpr std::array<std::pair<BackendFault, std::string_view>, 6> kNames{{
    {BackendFault::None, "none"},
    {BackendFault::RefuseConnections, "refuse"},
    {BackendFault::Http500, "http500"},
    {BackendFault::InvalidBase64, "bad-base64"},
    {BackendFault::UndecodableEnvelope, "bad-envelope"},
    {BackendFault::ResultCode500, "result500"},
}};
}  // namespace

std::string_view BackendFaultNames::Name(BackendFault fault) {
    for (const auto& [value, name] : kNames) {
        if (value == fault) return name;
    }
    return "none";
}

// Needs an exact, case-sensitive match. Unlike Name, which falls back to "none", an unknown text
// gives an empty result, so a mistyped fault differs from no fault.
std::optional<BackendFault> BackendFaultNames::Parse(std::string_view name) {
    for (const auto& [value, known] : kNames) {
        if (known == name) return value;
    }
    return std::nullopt;
}

}  // namespace backend
