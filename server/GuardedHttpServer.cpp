#include "server/GuardedHttpServer.h"

#include "server/GuardedStream.h"
#include "server/WorkerPool.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace backend {

namespace {
constexpr char kBusyAnswer[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\nRetry-After: 1\r\n\r\n";

constexpr int kAcceptQueue = 1024;

void CloseSocket(socket_t sock) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}
}  // namespace

GuardedHttpServer::GuardedHttpServer(HttpLimits limits) : _limits(limits) {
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
    if (WorkerPool::Refusing() || _open.fetch_add(1) >= _limits.maxConnections) {
        if (!WorkerPool::Refusing()) --_open;
        // Never blocks: the accepting thread may be the one running this.
        (void)::send(sock, kBusyAnswer, sizeof kBusyAnswer - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        CloseSocket(sock);
        return false;
    }
    GuardedConnection connection;
    connection.sock = sock;
    const GuardedStream::StopCheck stopping = [this] { return Stopping(); };
    bool served = false;
    for (size_t count = 0; count < _limits.requestsPerConnection; ++count) {
        if (!connection.HasBuffered() && !GuardedStream::WaitReadable(sock, _limits.idleTimeout, stopping))
            break;
        GuardedStream stream(connection, _limits, _buffered, stopping);
        const bool last = count + 1 == _limits.requestsPerConnection || Stopping();
        bool closed = false;
        served = process_request(stream, last, closed, nullptr);
        if (!served || closed || stream.Exhausted()) break;
    }
    CloseSocket(sock);
    --_open;
    return served;
}

}  // namespace backend
