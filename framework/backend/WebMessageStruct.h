#pragma once
// One message in flight or waiting: shared by reference between the retry list, the delay list
// and the transfers that carry it.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/backend/NetworkState.h"
#include "framework/backend/RequestStruct.h"

namespace Quorva {

struct WebMessageStruct {
    RequestStruct request;
    std::optional<WebEvents> webEvents;  // none: fire and forget (analytics)
    std::int32_t retryTimes = 0;         // attempts started
    std::uint64_t timestamp = 0;         // Unix seconds of the latest attempt; 0 = never
    // Drawn once when the message is made and sent unchanged with every attempt ("Idempotency-Key"
    // header), so the backend can drop a repeat of a report it already stored.
    std::string idempotencyKey;
    std::int32_t inFlight = 0;    // attempts whose answer has not come back yet
    std::string storedEntry;      // the report's stored entry (JSON, the shape "MSGLIST" holds), made once
    std::uint64_t storedRow = 0;  // its row in the save store (WebManager::kStoredRowPrefix); 0: not written
};

}  // namespace Quorva
