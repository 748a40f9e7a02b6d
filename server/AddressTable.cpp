/*
 * Decides for each client key whether another connection or request may go ahead. PeerOf turns a
 * socket into a Peer, Limited tells whether that peer is counted at all, and its key then goes to
 * OpenConnection, TakeRequest and CloseConnection. These share one Entry per key, guarded by
 * _mutex; Find, Refill and Forget take no lock and need the caller to hold it. No timer fills the
 * buckets: Find and Forget credit the elapsed time when they reach an entry.
 */
#include "server/AddressTable.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace backend {

namespace {
AddressTable::Peer FromIpv4(const in_addr& address) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return {text, (ntohl(address.s_addr) >> 24) == 127};
}
}  // namespace

AddressTable::AddressTable(AddressLimits limits) : _limits(limits) {}

AddressTable::Peer AddressTable::Describe(const sockaddr* address) {
    if (address == nullptr) return {};
    if (address->sa_family == AF_INET)
        return FromIpv4(reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
    if (address->sa_family != AF_INET6) return {};
    const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    // Every mapped IPv4 address has the same first eight bytes, so without this branch all such
    // clients would share one /64 entry. The last four bytes give the same key as a plain IPv4
    // socket.
    if (IN6_IS_ADDR_V4MAPPED(&ip)) {
        in_addr v4{};
        std::memcpy(&v4.s_addr, ip.s6_addr + 12, 4);
        return FromIpv4(v4);
    }
    if (IN6_IS_ADDR_LOOPBACK(&ip)) return {"::1", true};
    in6_addr network = ip;
    std::memset(network.s6_addr + 8, 0, 8);
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, &network, text, sizeof text);
    return {std::string(text) + "/64", false};
}

AddressTable::Peer AddressTable::PeerOf(int sock) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    return Describe(reinterpret_cast<const sockaddr*>(&address));
}

bool AddressTable::Limited(const Peer& peer) const {
    return !peer.key.empty() && (!peer.loopback || _limits.limitLoopback);
}

void AddressTable::Refill(Entry& entry, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - entry.refilled).count();
    // Callers read the clock before taking the lock, so `now` may be older than the last refill;
    // such a call must neither remove tokens nor move the time back.
    if (seconds > 0.0) {
        entry.tokens = std::min(_limits.burst, entry.tokens + seconds * _limits.requestsPerSecond);
        entry.refilled = now;
    }
}

void AddressTable::Forget(Clock::time_point now) {
    for (auto it = _entries.begin(); it != _entries.end();) {
        Refill(it->second, now);
        const bool idle = it->second.connections == 0 && it->second.tokens >= _limits.burst;
        it = idle ? _entries.erase(it) : std::next(it);
    }
    if (_entries.size() < _limits.trackedAddresses) return;
    for (auto it = _entries.begin(); it != _entries.end();)
        it = it->second.connections == 0 ? _entries.erase(it) : std::next(it);
}

AddressTable::Entry& AddressTable::Find(const std::string& key, Clock::time_point now) {
    auto found = _entries.find(key);
    if (found != _entries.end()) {
        Refill(found->second, now);
        return found->second;
    }
    if (_entries.size() >= _limits.trackedAddresses) Forget(now);
    Entry& entry = _entries[key];
    // A new Entry holds zero tokens, which would refuse a first request, so the bucket starts
    // full.
    entry.tokens = _limits.burst;
    entry.refilled = now;
    return entry;
}

bool AddressTable::OpenConnection(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(_mutex);
    Entry& entry = Find(key, now);
    if (entry.connections >= _limits.connections) return false;
    ++entry.connections;
    return true;
}

void AddressTable::CloseConnection(const std::string& key) {
    std::lock_guard lock(_mutex);
    // Looks up without Find, so closing never creates an entry. Forget keeps entries with open
    // connections, so their count lasts until here.
    const auto found = _entries.find(key);
    if (found != _entries.end() && found->second.connections > 0) --found->second.connections;
}

std::optional<int> AddressTable::TakeRequest(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(_mutex);
    Entry& entry = Find(key, now);
    if (entry.tokens >= 1.0) {
        entry.tokens -= 1.0;
        return std::nullopt;
    }
    // Time until one whole token, rounded up: with 0.25 tokens left at 0.5 per second, 0.75 / 0.5
    // = 1.5 gives 2. The rate must be above zero.
    const double wait = (1.0 - entry.tokens) / _limits.requestsPerSecond;
    return std::max(1, static_cast<int>(std::ceil(wait)));
}

size_t AddressTable::TrackedAddresses() const {
    std::lock_guard lock(_mutex);
    return _entries.size();
}

}  // namespace backend
