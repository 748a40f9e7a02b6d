#pragma once
// Every analytics report that reached the backend, in SQLite (WAL, each insert committed).
// Thread-safe: the HTTP server answers on several threads.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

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

class ReportStore {
  public:
    ReportStore() = default;
    ReportStore(const ReportStore&) = delete;
    ReportStore& operator=(const ReportStore&) = delete;
    ~ReportStore();

    // Opens or creates the store; ":memory:" gives a private in-memory store.
    bool Open(const std::string& path);
    bool IsOpen() const;

    // Keys are unique: a second report with a key already stored is not added again.
    StoreResult Add(const StoredReport& report);
    std::vector<StoredReport> All() const;
    int64_t Count() const;

  private:
    void Close();

    mutable std::mutex _mutex;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _insert = nullptr;
    sqlite3_stmt* _findKey = nullptr;
};

}  // namespace backend
