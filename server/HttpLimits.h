#pragma once
// The bounds the backend's HTTP server keeps per request, per connection and in total
// (enforced by GuardedHttpServer). The defaults serve the game's small reports: a report is
// well under 4 KiB, so a 1 MiB body and 16 KiB of headers leave a wide margin.
#include "server/AddressLimits.h"

#include <chrono>
#include <cstddef>

namespace backend {

struct HttpLimits {
    size_t maxConnections = 512;     // also the worker threads; over it: 503 and close
    size_t headerBytes = 16 * 1024;  // request line and headers
    size_t headerLines = 64;
    size_t bodyBytes = 1 << 20;
    size_t totalBufferedBytes = 64u << 20;             // held by all requests in flight together
    std::chrono::milliseconds requestDeadline{10000};  // first byte to the end of the body
    std::chrono::milliseconds readTimeout{5000};       // per read, and per write of the answer
    std::chrono::milliseconds idleTimeout{5000};       // between requests on a kept-alive connection
    size_t requestsPerConnection = 10000;
    AddressLimits perAddress;  // per client address (AddressLimits.h)
};

}  // namespace backend
