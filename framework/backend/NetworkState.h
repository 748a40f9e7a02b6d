#pragma once
// The stages a backend request reports to its caller; the keys of a request's callback map.
// The web manager raises OnStart, OnError and OnSuccess.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Quorva {

enum class NetworkState : std::int32_t {
    OnStart = 0,
    OnLoading = 1,
    OnLoaded = 2,
    OnError = 3,
    OnSuccess = 4
};

constexpr std::string_view NetworkStateName(NetworkState state) {
    switch (state) {
        case NetworkState::OnStart:
            return "OnStart";
        case NetworkState::OnLoading:
            return "OnLoading";
        case NetworkState::OnLoaded:
            return "OnLoaded";
        case NetworkState::OnError:
            return "OnError";
        case NetworkState::OnSuccess:
            return "OnSuccess";
    }
    return "Unknown";
}

using WebCallback = std::function<void(const std::string&)>;
using WebEvents = std::map<NetworkState, WebCallback>;

}  // namespace Quorva
