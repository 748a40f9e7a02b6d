/*
 * Chooses the store by the prefix of the spec and hands it out only after its Open succeeded.
 */
#include "server/ReportStore.h"

#include "server/PostgresReportStore.h"
#include "server/SqliteReportStore.h"

namespace backend {

bool ReportStore::IsPostgresSpec(const std::string& spec) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    return spec.rfind("postgresql://", 0) == 0 || spec.rfind("postgres://", 0) == 0;
}

std::unique_ptr<ReportStore> ReportStore::Open(const std::string& spec) {
    if (IsPostgresSpec(spec)) {
        auto store = std::make_unique<PostgresReportStore>();
        if (!store->Open(spec)) return nullptr;
        return store;
    }
    auto store = std::make_unique<SqliteReportStore>();
    if (!store->Open(spec)) return nullptr;
    return store;
}

}  // namespace backend
