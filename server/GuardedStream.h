#pragma once
// The stream one request of a GuardedHttpServer is read through: the connection's socket with
// a read-ahead buffer, and the request's bounds (see GuardedHttpServer.h). Once a bound is
// hit every read fails and Exhausted() tells the server to close the connection.
#include "server/GuardedHttpServer.h"

#include <httplib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>

namespace backend {

// One connection's socket and the bytes read ahead of the current request (pipelined
// requests stay here for the next stream).
struct GuardedConnection {
    socket_t sock = -1;
    std::array<char, 4096> buffer{};
    size_t begin = 0;
    size_t end = 0;

    bool HasBuffered() const { return begin < end; }
};

class GuardedStream : public httplib::Stream {
  public:
    using StopCheck = std::function<bool()>;

    GuardedStream(GuardedConnection& connection, const HttpLimits& limits, std::atomic<size_t>& buffered,
                  StopCheck stopping);
    ~GuardedStream() override;
    GuardedStream(const GuardedStream&) = delete;
    GuardedStream& operator=(const GuardedStream&) = delete;

    bool Exhausted() const { return _exhausted; }

    // Waits up to `timeout` for the socket to become readable, waking every 100 ms to check
    // `stopping`. False on timeout, stop or error.
    static bool WaitReadable(socket_t sock, std::chrono::milliseconds timeout, const StopCheck& stopping);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

  private:
    bool Fill();
    size_t Budget() const;
    size_t HeaderBytesUpTo(size_t available);
    ssize_t Exhaust();

    GuardedConnection& _connection;
    const HttpLimits& _limits;
    std::atomic<size_t>& _buffered;
    StopCheck _stopping;
    std::chrono::steady_clock::time_point _deadline;
    bool _inHeaders = true;
    size_t _headerRead = 0;
    size_t _headerLines = 0;
    size_t _lineLength = 0;  // bytes of the current header line, a trailing '\r' not counted
    bool _pendingCr = false;
    size_t _bodyRead = 0;
    size_t _held = 0;  // this request's share of `_buffered`
    bool _exhausted = false;
};

}  // namespace backend
