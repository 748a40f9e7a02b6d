#pragma once
// The reports in one SQLite file (WAL, each insert committed, synchronous=NORMAL), behind a
// mutex: SQLite takes one writer at a time anyway.
#include "server/ReportStore.h"

#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

class SqliteReportStore : public ReportStore {
  public:
    SqliteReportStore() = default;
    SqliteReportStore(const SqliteReportStore&) = delete;
    SqliteReportStore& operator=(const SqliteReportStore&) = delete;
    ~SqliteReportStore() override;

    // Opens or creates the store; ":memory:" gives a private in-memory store.
    bool Open(const std::string& path);
    bool IsOpen() const;

    StoreResult Add(const StoredReport& report) override;
    std::vector<StoredReport> All() const override;
    int64_t Count() const override;
    std::vector<StoredReport> Latest(size_t limit, const std::string& event,
                                     const std::string& user) const override;
    std::vector<std::pair<std::string, int64_t>> CountsSince(int64_t sinceMs) const override;

  private:
    void Close();

    mutable std::mutex _mutex;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _insert = nullptr;
    sqlite3_stmt* _findKey = nullptr;
};

}  // namespace backend
