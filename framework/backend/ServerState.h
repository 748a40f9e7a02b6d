#pragma once
// Which backend the game talks to.
#include <cstdint>
#include <optional>
#include <string_view>

enum class ServerState : std::int32_t { local = 0, china = 1, foreign = 2 };

// "local", "china", "foreign" (the names the settings file and the command line use).
constexpr std::string_view ServerStateName(ServerState state) {
    switch (state) {
        case ServerState::local:
            return "local";
        case ServerState::china:
            return "china";
        case ServerState::foreign:
            return "foreign";
    }
    return "unknown";
}

constexpr std::optional<ServerState> ParseServerState(std::string_view name) {
    for (ServerState state : {ServerState::local, ServerState::china, ServerState::foreign}) {
        if (ServerStateName(state) == name) return state;
    }
    return std::nullopt;
}
