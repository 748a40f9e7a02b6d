/*
 * Feeds one HTTP request from the connection's socket to the library and counts the bytes it hands
 * out. read takes them from the connection's buffer, calls Fill when that is empty, and charges
 * them to the header or body count and to the total shared by the requests in flight.
 * HeaderBytesUpTo finds the end of the headers and switches the counting over. Reaching a bound
 * sets _exhausted, which is not reset. The counters are plain fields, so a stream belongs to one
 * thread; only the shared total is atomic.
 */
#include "server/GuardedStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace backend {

namespace {
// Chunk sizes, extensions and trailers around a chunked body of the largest allowed payload.
constexpr size_t kChunkFramingBytes = 64 * 1024;
// The longest a waiting thread takes to notice a stop.
constexpr auto kStopPoll = std::chrono::milliseconds(100);

bool Poll(socket_t sock, short events, std::chrono::milliseconds timeout) {
    pollfd entry{sock, events, 0};
    int result = 0;
    do {
        result = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    } while (result < 0 && errno == EINTR);
    // A hang-up or socket error also makes the result positive, so the recv or send that follows
    // is what reports it.
    return result > 0;
}

void Address(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}
}  // namespace

// The deadline starts here, so the stream must be created once the request's first bytes are
// there, not while the connection is idle.
GuardedStream::GuardedStream(GuardedConnection& connection, const HttpLimits& limits,
                             std::atomic<size_t>& buffered, StopCheck stopping)
    : _connection(connection),
      _limits(limits),
      _buffered(buffered),
      _stopping(std::move(stopping)),
      _deadline(std::chrono::steady_clock::now() + limits.requestDeadline) {}

GuardedStream::~GuardedStream() {
    // Gives back the whole share at once: bytes already read stay charged until the request is
    // over, because the library may still hold them.
    _buffered -= _held;
}

bool GuardedStream::WaitReadable(socket_t sock, std::chrono::milliseconds timeout,
                                 const StopCheck& stopping) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (stopping && stopping()) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (Poll(sock, POLLIN, std::min(left, kStopPoll))) return true;
    }
}

bool GuardedStream::is_readable() const {
    // Buffered bytes must be checked first: poll sees only the socket and would wait for data that
    // has already been taken from it.
    return _connection.HasBuffered() || Poll(_connection.sock, POLLIN, _limits.readTimeout);
}

bool GuardedStream::is_writable() const {
    return Poll(_connection.sock, POLLOUT, _limits.readTimeout);
}

ssize_t GuardedStream::Exhaust() {
    _exhausted = true;
    return -1;
}

bool GuardedStream::Fill() {
    const auto now = std::chrono::steady_clock::now();
    if (now >= _deadline) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_deadline - now);
    // The shorter limit wins: with a 10 s deadline and a 5 s read timeout, a read starting at 8 s
    // waits at most 2 s.
    if (!WaitReadable(_connection.sock, std::min(left, _limits.readTimeout), _stopping)) return false;
    ssize_t received = 0;
    do {
        received = ::recv(_connection.sock, _connection.buffer.data(), _connection.buffer.size(), 0);
    } while (received < 0 && errno == EINTR);
    // Zero means the client has closed its sending side; read treats it like an error.
    if (received <= 0) return false;
    // Acknowledge at once: a client that writes its headers and body separately with Nagle's
    // algorithm on holds the body back until this acknowledgement (delayed 40 ms otherwise).
    // Linux clears the flag again by itself, hence once per read.
    int yes = 1;
    ::setsockopt(_connection.sock, IPPROTO_TCP, TCP_QUICKACK, &yes, sizeof yes);
    // Overwrites the buffer from the start, so Fill may run only when nothing is left in it.
    _connection.begin = 0;
    _connection.end = static_cast<size_t>(received);
    return true;
}

size_t GuardedStream::Budget() const {
    // Neither subtraction can wrap, because read never takes more than the budget. With the
    // defaults a body may use 1048576 + 65536 = 1114112 bytes.
    if (_inHeaders) return _limits.headerBytes - _headerRead;
    return _limits.bodyBytes + kChunkFramingBytes - _bodyRead;
}

// How many of the next `available` buffered bytes still belong to the header block; switches
// to the body once the empty line is passed, and fails the request on too many lines.
size_t GuardedStream::HeaderBytesUpTo(size_t available) {
    const char* bytes = _connection.buffer.data() + _connection.begin;
    for (size_t i = 0; i < available; ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            const bool empty = _lineLength == 0;
            _lineLength = 0;
            _pendingCr = false;
            ++_headerLines;
            // An empty first line does not end the headers. This test comes before the line limit,
            // so with a limit of 64 the empty line may be the 65th.
            if (empty && _headerLines > 1) {
                _inHeaders = false;
                return i + 1;
            }
            if (_headerLines > _limits.headerLines) {
                _exhausted = true;
                return 0;
            }
        } else if (c == '\r') {
            // A '\r' counts towards the length only if something other than '\n' follows: "\r\n"
            // is an empty line, "\r\r\n" has length 1.
            if (_pendingCr) ++_lineLength;
            _pendingCr = true;
        } else {
            _lineLength += _pendingCr ? 2 : 1;
            _pendingCr = false;
        }
    }
    return available;
}

ssize_t GuardedStream::read(char* ptr, size_t size) {
    if (_exhausted) return -1;
    if (std::chrono::steady_clock::now() >= _deadline) return Exhaust();
    const size_t budget = Budget();
    if (budget == 0) return Exhaust();
    if (!_connection.HasBuffered() && !Fill()) return Exhaust();
    size_t count = std::min({size, budget, _connection.end - _connection.begin});
    if (_inHeaders) {
        // Cuts the read at the end of the headers, so one call never mixes both parts; the rest
        // stays buffered and is charged as body.
        count = HeaderBytesUpTo(count);
        if (_exhausted) return -1;
        _headerRead += count;
    } else {
        _bodyRead += count;
    }
    // fetch_add returns the old total, so adding count gives the new one. Adding before testing
    // keeps two threads from both claiming the last free bytes; a refused claim is taken back.
    if (_buffered.fetch_add(count) + count > _limits.totalBufferedBytes) {
        _buffered -= count;
        return Exhaust();
    }
    _held += count;
    std::memcpy(ptr, _connection.buffer.data() + _connection.begin, count);
    _connection.begin += count;
    return static_cast<ssize_t>(count);
}

ssize_t GuardedStream::write(const char* ptr, size_t size) {
    // Depends on neither _exhausted nor the deadline, so an error answer can still go out after a
    // bound is hit.
    if (!Poll(_connection.sock, POLLOUT, _limits.readTimeout)) return -1;
    ssize_t sent = 0;
    do {
        // May send less than size, and the caller gets the actual count. MSG_NOSIGNAL turns a
        // closed peer into an error instead of a SIGPIPE that could end the process.
        sent = ::send(_connection.sock, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

void GuardedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // On failure ip and port keep the caller's values.
    if (::getpeername(_connection.sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        Address(address, ip, port);
    }
}

void GuardedStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(_connection.sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        Address(address, ip, port);
    }
}

socket_t GuardedStream::socket() const {
    return _connection.sock;
}

}  // namespace backend
