#pragma once
// What one client address may hold and ask of the backend (enforced by AddressTable in
// GuardedHttpServer). Read from the "perAddress" section of the settings file.
//
// Loopback clients are not limited unless limitLoopback is set: the backend listens on
// loopback by default, where its clients are the load and test tools or a reverse proxy on
// the same host that carries every player under one address. Exposed on a public address,
// each remote client is limited. IPv6 clients count per /64 network (one host usually holds
// a whole /64, so counting single addresses would be no limit at all).
#include <cstddef>

namespace backend {

struct AddressLimits {
    // Open connections of one address; over it: 429 and close. The game keeps at most five
    // requests in flight; the margin is for players who share an address (carrier NAT).
    size_t connections = 32;
    // Token bucket of requests: refilled at requestsPerSecond up to burst; an empty bucket
    // answers 429 with Retry-After.
    double requestsPerSecond = 50.0;
    double burst = 200.0;
    bool limitLoopback = false;
    // Addresses remembered at once; idle ones with a full bucket are forgotten first.
    size_t trackedAddresses = 65536;
};

}  // namespace backend
