#pragma once
// The reference backend: POST index/getConfig and index/reportEvent, request envelopes as raw
// protobuf bytes with a "sign" header, answers as Base64 text of a response envelope.
// Reports are kept in a ReportStore. Faults can be switched on at run time for tests.
#include "server/BackendFault.h"
#include "server/BackendSettings.h"
#include "server/EventsPage.h"
#include "server/HttpLimits.h"
#include "server/ReportStore.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace backend {

class GuardedHttpServer;

struct BackendOptions {
    std::string bindAddress = "127.0.0.1";
    int port = 8787;  // 1..65535, or 0: an ephemeral port, read back with Port()
    std::string dbPath = ":memory:";
    HttpLimits http;
};

// What one POST is answered with, before any fault is applied.
struct BackendAnswer {
    int httpStatus = 200;
    std::string body;  // Base64 of a serialised MessageResponse
};

class BackendServer {
  public:
    static constexpr int kDefaultPort = 8787;

    explicit BackendServer(BackendSettings settings);
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;
    ~BackendServer();

    // Opens the store and starts listening on a thread of its own. False (logged) when the
    // port is out of range, the address empty, the store cannot be opened or the address
    // cannot be bound (a port another server listens on included).
    bool Start(const BackendOptions& options);
    void Stop();

    bool IsListening() const;
    int Port() const;
    // "http://<bind address>:<port>/", the base URL the game's local server setting points at.
    std::string BaseUrl() const;

    // RefuseConnections closes the listening socket; any other fault opens it again on the
    // same port. The others shape the answers of both routes.
    void SetFault(BackendFault fault);
    BackendFault Fault() const;
    // Every answer waits this long first (0: none). Combines with the faults above.
    void SetDelayMs(int milliseconds);
    int DelayMs() const;

    std::vector<StoredReport> Reports() const;
    // POSTs that reached one of the two routes, faulted ones included.
    int64_t RequestCount() const;
    // Requests refused by the checks (unsigned, forged, out of the clock window, malformed):
    // counted, never stored.
    int64_t RefusedCount() const;
    // Reports answered as delivered because their idempotency key was already stored.
    int64_t RepeatCount() const;
    // What the events page shows (GET /, /events and /events.json), filtered by exact event
    // name and user where those are not empty.
    EventsView Events(const std::string& event, const std::string& user) const;

    // The answer to one request with no fault applied; `api` is "index/getConfig" or
    // "index/reportEvent", `sign` the header's value (null when the header is missing),
    // `idempotencyKey` the "Idempotency-Key" header's (null when missing).
    BackendAnswer Answer(const std::string& api, const std::string& body, const std::string* sign,
                         const std::string* idempotencyKey = nullptr);

    // $XDG_DATA_HOME/globbit-backend/reports.sqlite (~/.local/share when unset).
    static std::string DefaultStorePath();

  private:
    bool OpenListener();
    void CloseListener();
    void WaitDelay();
    std::optional<BackendAnswer> FaultAnswer() const;

    BackendSettings _settings;
    std::unique_ptr<ReportStore> _store;  // replaced only by Start, with the listener closed
    std::string _bindAddress;
    std::atomic<int> _port{0};
    std::atomic<BackendFault> _fault{BackendFault::None};
    std::atomic<int> _delayMs{0};
    std::atomic<int64_t> _requestCount{0};
    std::atomic<int64_t> _refusedCount{0};
    std::atomic<int64_t> _repeatCount{0};
    HttpLimits _limits;
    static constexpr size_t kRecentRefusals = 50;
    mutable std::mutex _refusalMutex;
    std::deque<RecentRefusal> _refusals;  // newest first

    mutable std::mutex _listenerMutex;  // guards the listener and its thread
    std::unique_ptr<GuardedHttpServer> _listener;
    std::thread _listenerThread;
    bool _started = false;

    std::mutex _wakeMutex;  // lets Stop cut delayed answers short
    std::condition_variable _wake;
    bool _stopping = false;
};

}  // namespace backend
