#pragma once
// Per-address bookkeeping for AddressLimits: open connections and a token bucket of requests
// for every client address (IPv6 by /64 network). Thread-safe; one short lock per call.
//
// The table is bounded by AddressLimits::trackedAddresses. An address with no open connection
// and a bucket full again is the same as one never seen, so those are forgotten whenever the
// table is full. If it is still full (a flood from more addresses than that within a bucket's
// refill time), idle addresses are forgotten anyway: their buckets start full again, which
// lets a few requests more through rather than refusing honest clients.
#include "server/AddressLimits.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

struct sockaddr;

namespace backend {

class AddressTable {
  public:
    using Clock = std::chrono::steady_clock;

    explicit AddressTable(AddressLimits limits);

    // The key a peer is counted under ("" when the family is unknown: never limited), and
    // whether it is a loopback address.
    struct Peer {
        std::string key;
        bool loopback = false;
    };
    static Peer Describe(const sockaddr* address);
    // The peer of a connected socket.
    static Peer PeerOf(int sock);

    // Whether the limits apply to this peer at all.
    bool Limited(const Peer& peer) const;

    // Counts a new connection; false (nothing counted) when the address holds its maximum.
    bool OpenConnection(const std::string& key, Clock::time_point now = Clock::now());
    void CloseConnection(const std::string& key);
    // Takes one request's token. Empty when granted, else the whole seconds until a token is
    // there again (at least 1), for Retry-After.
    std::optional<int> TakeRequest(const std::string& key, Clock::time_point now = Clock::now());

    size_t TrackedAddresses() const;

  private:
    struct Entry {
        size_t connections = 0;
        double tokens = 0.0;
        Clock::time_point refilled;
    };
    Entry& Find(const std::string& key, Clock::time_point now);
    void Refill(Entry& entry, Clock::time_point now) const;
    void Forget(Clock::time_point now);

    AddressLimits _limits;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
};

}  // namespace backend
