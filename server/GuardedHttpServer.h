#pragma once
// The HTTP server with the bounds the server library leaves open. Each connection is served
// on a thread of its own (WorkerPool) through a stream that enforces, per request:
//  - request line and headers: at most headerBytes bytes and headerLines lines;
//  - body: at most the payload limit plus chunk framing, chunked or not;
//  - one deadline from the first byte of a request to the end of its body, so a client that
//    trickles a byte every few seconds is cut off after it (a per-read timeout alone is not);
//  - bytes held by all requests in flight together: at most totalBufferedBytes.
// Open connections are limited to the worker count; over it a connection gets a 503 and is
// closed at once. Per client address (HttpLimits::perAddress, see AddressLimits.h): a new
// connection over the address's maximum gets a 429 and is closed; a request that finds the
// address's token bucket empty gets a 429 with Retry-After before its body is read, and the
// connection is closed after it. Accepted sockets get TCP_NODELAY (a small answer is not held
// back 40 ms). The per-address check is the server's pre-routing handler: do not replace it.
#include "server/AddressTable.h"
#include "server/HttpLimits.h"

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <string>

namespace backend {

class GuardedHttpServer : public httplib::Server {
  public:
    explicit GuardedHttpServer(HttpLimits limits = {});

    // Binds `host`:`port` (0: any free port) and widens the accept queue, which the library
    // opens with room for 5 (a burst of new connections then waits seconds on SYN retries).
    // Returns the port, or -1.
    int Bind(const std::string& host, int port);

    const HttpLimits& Limits() const { return _limits; }
    size_t OpenConnections() const { return _open; }
    // Bytes the requests in flight hold right now, counted against totalBufferedBytes.
    size_t BufferedBytes() const { return _buffered; }
    const AddressTable& Addresses() const { return _addresses; }

  private:
    bool process_and_close_socket(socket_t sock) override;
    bool Stopping() const;

    HttpLimits _limits;
    AddressTable _addresses;
    std::atomic<size_t> _open{0};
    std::atomic<size_t> _buffered{0};
};

}  // namespace backend
