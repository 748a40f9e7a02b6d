#pragma once
// The reports in PostgreSQL (libpq), shared by every backend that points at the same
// database. A few connections serve the HTTP threads in turn; the idempotency key is a
// unique column, so a repeat sent to two backends at once is still stored once.
#include "server/ReportStore.h"

#include <condition_variable>
#include <mutex>
#include <vector>

typedef struct pg_conn PGconn;

namespace backend {

class PostgresReportStore : public ReportStore {
  public:
    static constexpr size_t kConnections = 8;

    PostgresReportStore() = default;
    PostgresReportStore(const PostgresReportStore&) = delete;
    PostgresReportStore& operator=(const PostgresReportStore&) = delete;
    ~PostgresReportStore() override;

    // `uri` is a libpq connection URI; creates the table on first use. False when logged.
    bool Open(const std::string& uri);

    StoreResult Add(const StoredReport& report) override;
    std::vector<StoredReport> All() const override;
    int64_t Count() const override;
    std::vector<StoredReport> Latest(size_t limit, const std::string& event,
                                     const std::string& user) const override;
    std::vector<std::pair<std::string, int64_t>> CountsSince(int64_t sinceMs) const override;

  private:
    // One idle connection, waited for when all are busy; Release gives it back.
    PGconn* Borrow() const;
    void Release(PGconn* connection) const;
    std::vector<StoredReport> Query(const std::string& sql, const std::vector<std::string>& values) const;

    mutable std::mutex _mutex;
    mutable std::condition_variable _returned;
    mutable std::vector<PGconn*> _idle;
    std::vector<PGconn*> _all;
};

}  // namespace backend
