#pragma once
// One message in flight or waiting: shared by reference between the retry list, the delay list
// and the transfers that carry it.
#include <cstdint>
#include <optional>

#include "framework/backend/NetworkState.h"
#include "framework/backend/RequestStruct.h"

namespace Quorva {

struct WebMessageStruct {
    RequestStruct request;
    std::optional<WebEvents> webEvents;  // none: fire and forget (analytics)
    std::int32_t retryTimes = 0;         // attempts started
    std::uint64_t timestamp = 0;         // Unix seconds of the latest attempt; 0 = never
};

}  // namespace Quorva
