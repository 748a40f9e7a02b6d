#include "server/GuardedHttpServer.h"

#include "server/GuardedStream.h"
#include "server/WorkerPool.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace backend {

namespace {
constexpr char kBusyAnswer[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\nRetry-After: 1\r\n\r\n";

constexpr char kTooManyConnections[] =
    "HTTP/1.1 429 Too Many Requests\r\nContent-Length: 0\r\nConnection: close\r\nRetry-After: 1\r\n\r\n";

constexpr int kAcceptQueue = 1024;

void CloseSocket(socket_t sock) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

// Closing a socket with unread bytes resets the connection, and the client may then lose the
// answer it has not read yet. So the sending side is shut first and what the client still
// sends is read and dropped for a moment (at most `limit` bytes) before the close.
void CloseAfterAnswer(socket_t sock, std::chrono::milliseconds linger, size_t limit) {
    ::shutdown(sock, SHUT_WR);
    const auto until = std::chrono::steady_clock::now() + linger;
    char scrap[4096];
    size_t dropped = 0;
    while (dropped < limit) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd entry{sock, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t got = ::recv(sock, scrap, sizeof scrap, MSG_DONTWAIT);
        if (got <= 0) break;
        dropped += static_cast<size_t>(got);
    }
    ::close(sock);
}

constexpr std::chrono::milliseconds kRefusalLinger{200};

// The connection a worker thread is serving, for the pre-routing handler (which sees only the
// request): its address and whether a request was refused on it.
struct ServedConnection {
    const AddressTable::Peer* peer = nullptr;
    bool limited = false;
    bool refused = false;
};
thread_local ServedConnection* tServed = nullptr;
}  // namespace

GuardedHttpServer::GuardedHttpServer(HttpLimits limits) : _limits(limits), _addresses(limits.perAddress) {
    new_task_queue = [this] { return new WorkerPool(_limits.maxConnections); };
    set_payload_max_length(_limits.bodyBytes);
    set_read_timeout(std::chrono::duration_cast<std::chrono::microseconds>(_limits.readTimeout));
    set_write_timeout(std::chrono::duration_cast<std::chrono::microseconds>(_limits.readTimeout));
    set_tcp_nodelay(true);
    // SO_REUSEADDR lets a restart bind while old connections linger in TIME_WAIT, yet a
    // second server on a port that is listening still fails. No SO_REUSEPORT: with it the
    // kernel would silently split the traffic between two servers (and two stores).
    set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Runs after the headers and before the body is read: a refused client costs no body.
    set_pre_routing_handler([this](const httplib::Request&, httplib::Response& response) {
        ServedConnection* served = tServed;
        if (served == nullptr || !served->limited) return HandlerResponse::Unhandled;
        const std::optional<int> wait = _addresses.TakeRequest(served->peer->key);
        if (!wait) return HandlerResponse::Unhandled;
        served->refused = true;
        response.status = 429;
        response.set_header("Retry-After", std::to_string(*wait));
        response.set_header("Connection", "close");
        response.set_content("too many requests\n", "text/plain");
        return HandlerResponse::Handled;
    });
}

int GuardedHttpServer::Bind(const std::string& host, int port) {
    int bound = port;
    if (port == 0) {
        bound = bind_to_any_port(host);
        if (bound <= 0) return -1;
    } else if (!bind_to_port(host, port)) {
        return -1;
    }
    // Listening again on a listening socket only changes its queue length.
    ::listen(svr_sock_, kAcceptQueue);
    return bound;
}

bool GuardedHttpServer::Stopping() const {
    return svr_sock_ == INVALID_SOCKET;
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (WorkerPool::Refusing()) {
        // Never blocks: the accepting thread is the one running this.
        (void)::send(sock, kBusyAnswer, sizeof kBusyAnswer - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        CloseSocket(sock);
        return false;
    }
    // One address first, so that it cannot take all of the connections below.
    const AddressTable::Peer peer = AddressTable::PeerOf(sock);
    const bool limited = _addresses.Limited(peer);
    if (limited && !_addresses.OpenConnection(peer.key)) {
        (void)::send(sock, kTooManyConnections, sizeof kTooManyConnections - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        CloseAfterAnswer(sock, kRefusalLinger, _limits.headerBytes);
        return false;
    }
    if (_open.fetch_add(1) >= _limits.maxConnections) {
        --_open;
        if (limited) _addresses.CloseConnection(peer.key);
        (void)::send(sock, kBusyAnswer, sizeof kBusyAnswer - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        CloseSocket(sock);
        return false;
    }
    ServedConnection served{&peer, limited, false};
    tServed = &served;
    GuardedConnection connection;
    connection.sock = sock;
    const GuardedStream::StopCheck stopping = [this] { return Stopping(); };
    bool ok = false;
    for (size_t count = 0; count < _limits.requestsPerConnection; ++count) {
        if (!connection.HasBuffered() && !GuardedStream::WaitReadable(sock, _limits.idleTimeout, stopping))
            break;
        GuardedStream stream(connection, _limits, _buffered, stopping);
        const bool last = count + 1 == _limits.requestsPerConnection || Stopping();
        bool closed = false;
        ok = process_request(stream, last, closed, nullptr);
        if (!ok || closed || stream.Exhausted() || served.refused) break;
    }
    tServed = nullptr;
    if (served.refused) {
        CloseAfterAnswer(sock, kRefusalLinger, _limits.bodyBytes);
    } else {
        CloseSocket(sock);
    }
    if (limited) _addresses.CloseConnection(peer.key);
    --_open;
    return ok;
}

}  // namespace backend
