#pragma once
// Every analytics report that reached the backend, and the store that keeps them.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace backend {

struct StoredReport {
    int64_t id = 0;
    int64_t arrivedAtMs = 0;  // UTC milliseconds since 1970, taken by the server on arrival
    std::string event;
    std::string params;  // decoded from Base64 when it was Base64, else as sent
    std::string ext;     // likewise
    std::string user;    // "quorva_id" (or "play_id") found in the decoded ext or params
    bool signatureOk = false;
    uint64_t sentAt = 0;         // the envelope's timestamp (Unix seconds from the game)
    std::string idempotencyKey;  // the game's "Idempotency-Key" header; empty when not sent
};

// What Add did: the row id (0 when the insert failed, logged) and whether a report with the
// same idempotency key was already there (then `id` is that report's and nothing was added).
struct StoreResult {
    int64_t id = 0;
    bool repeat = false;
};

// Where reports are kept: SQLite (the embedded default) or PostgreSQL, so that several
// backends behind a load balancer can share one database. Thread-safe: the HTTP server
// answers on many threads.
class ReportStore {
  public:
    virtual ~ReportStore() = default;

    // "postgresql://…" or "postgres://…" (a libpq connection URI) opens PostgreSQL; anything
    // else is a SQLite file (":memory:" a private in-memory one). Null when it cannot be
    // opened (logged).
    static std::unique_ptr<ReportStore> Open(const std::string& spec);
    static bool IsPostgresSpec(const std::string& spec);

    // Keys are unique: a second report with a key already stored is not added again.
    virtual StoreResult Add(const StoredReport& report) = 0;
    virtual std::vector<StoredReport> All() const = 0;
    virtual int64_t Count() const = 0;
    // The newest reports first, at most `limit`, only those of `event` and `user` where those
    // are not empty (exact matches).
    virtual std::vector<StoredReport> Latest(size_t limit, const std::string& event,
                                             const std::string& user) const = 0;
    // Reports per event name that arrived at or after `sinceMs`, most frequent first.
    virtual std::vector<std::pair<std::string, int64_t>> CountsSince(int64_t sinceMs) const = 0;
};

}  // namespace backend
