/*
 * Keeps reports in one SQLite database behind a single handle. Each read and write holds the mutex
 * for its whole length, so the two prepared statements can be shared and the change count and last
 * row id belong to the caller's own insert. Open prepares the insert and the key lookup once, and
 * closes everything again if a step fails. The reads prepare and finalize a statement of their
 * own. On a closed store, reads and writes return empty results.
 */
#include "server/SqliteReportStore.h"

#include "engine/log/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>

namespace backend {

namespace {
// AUTOINCREMENT never reuses an id, so order by id is order of insertion.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reports ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " arrived_at_ms INTEGER NOT NULL,"
    " event TEXT NOT NULL,"
    " params TEXT NOT NULL,"
    " ext TEXT NOT NULL,"
    " user TEXT NOT NULL,"
    " signature_ok INTEGER NOT NULL,"
    " sent_at INTEGER NOT NULL,"
    " idempotency_key TEXT)";
// Stores made before the key existed gain the column (the ALTER fails harmlessly when it is
// there). NULL keys are distinct in a unique index: reports without a key never collide.
constexpr const char* kKeyColumn = "ALTER TABLE reports ADD COLUMN idempotency_key TEXT";
// The events page reads the newest rows and the counts of the last hour and day.
constexpr const char* kArrivedIndex = "CREATE INDEX IF NOT EXISTS reports_arrived ON reports (arrived_at_ms)";
// The ON CONFLICT clause of the insert needs this unique index; without it that statement would
// not prepare. It is separate from the table because the column may have come from the ALTER.
constexpr const char* kKeyIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS reports_idempotency_key ON reports (idempotency_key)";

std::string Column(sqlite3_stmt* statement, int index) {
    // The text is fetched before its length, as SQLite may convert the value first and the byte
    // count must describe the converted form. The pointer lasts only until the next step or
    // finalize, hence the copy; NULL becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, index)))
                           : std::string();
}
}  // namespace

SqliteReportStore::~SqliteReportStore() {
    Close();
}

// Statements go before the handle, because sqlite3_close refuses to close while any remain.
// Finalizing null does nothing, so repeated calls are fine. It takes no lock itself: Open calls it
// with the mutex held, and a second lock would deadlock.
void SqliteReportStore::Close() {
    sqlite3_finalize(_insert);
    _insert = nullptr;
    sqlite3_finalize(_findKey);
    _findKey = nullptr;
    if (_db != nullptr) sqlite3_close(_db);
    _db = nullptr;
}

bool SqliteReportStore::Open(const std::string& path) {
    std::lock_guard lock(_mutex);
    // Opening again first drops the earlier database and its statements.
    Close();
    if (sqlite3_open_v2(path.c_str(), &_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It carries the message and
        // still has to be closed.
        engine::Log::ErrorHere("{0}--->{1}", path, _db != nullptr ? sqlite3_errmsg(_db) : "out of memory");
        Close();
        return false;
    }
    // Waits up to 2000 ms for a lock held by another connection before giving up with a busy
    // error.
    sqlite3_busy_timeout(_db, 2000);
    char* error = nullptr;
    // WAL lets other connections read during a write. With synchronous=NORMAL a power cut may lose
    // the latest commits but does not corrupt the file.
    const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; ") + kSchema;
    if (sqlite3_exec(_db, setup.c_str(), nullptr, nullptr, &error) == SQLITE_OK) {
        // Passes no error pointer, so the expected failure on an existing column leaves `error`
        // null and is not taken for a setup failure below.
        sqlite3_exec(_db, kKeyColumn, nullptr, nullptr, nullptr);
    }
    // Each step runs only if those before it succeeded. `error` is tested first to catch a failed
    // setup script, and the key index must exist before the insert is prepared.
    if (error != nullptr || sqlite3_exec(_db, kKeyIndex, nullptr, nullptr, &error) != SQLITE_OK ||
        sqlite3_exec(_db, kArrivedIndex, nullptr, nullptr, &error) != SQLITE_OK ||
        sqlite3_prepare_v2(
            _db,
            "INSERT INTO reports (arrived_at_ms, event, params, ext, user, signature_ok, sent_at,"
            " idempotency_key) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"
            " ON CONFLICT (idempotency_key) DO NOTHING",
            -1, &_insert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(_db, "SELECT id FROM reports WHERE idempotency_key = ?1", -1, &_findKey,
                           nullptr) != SQLITE_OK) {
        // sqlite3_exec reports through `error`, while a failed prepare leaves its message on the
        // handle. Both must be read before Close.
        engine::Log::ErrorHere("{0}--->{1}", path, error != nullptr ? error : sqlite3_errmsg(_db));
        sqlite3_free(error);
        Close();
        return false;
    }
    return true;
}

bool SqliteReportStore::IsOpen() const {
    std::lock_guard lock(_mutex);
    return _db != nullptr;
}

StoreResult SqliteReportStore::Add(const StoredReport& report) {
    std::lock_guard lock(_mutex);
    if (_insert == nullptr) return {};
    sqlite3_bind_int64(_insert, 1, report.arrivedAtMs);
    // Parameters count from 1, in the order of the INSERT's column list. SQLITE_TRANSIENT makes
    // SQLite take its own copy of the text.
    sqlite3_bind_text(_insert, 2, report.event.data(), static_cast<int>(report.event.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(_insert, 3, report.params.data(), static_cast<int>(report.params.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(_insert, 4, report.ext.data(), static_cast<int>(report.ext.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(_insert, 5, report.user.data(), static_cast<int>(report.user.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(_insert, 6, report.signatureOk ? 1 : 0);
    // Only times the backend accepted reach here (within minutes of its clock); clamped so
    // that no value can turn negative in the signed column.
    const uint64_t sentAt = std::min<uint64_t>(report.sentAt, static_cast<uint64_t>(INT64_MAX));
    sqlite3_bind_int64(_insert, 7, static_cast<sqlite3_int64>(sentAt));
    if (report.idempotencyKey.empty()) {
        // An empty string would be an ordinary value in the unique index: the second report
        // without a key would then be dropped as a repeat.
        sqlite3_bind_null(_insert, 8);
    } else {
        sqlite3_bind_text(_insert, 8, report.idempotencyKey.data(),
                          static_cast<int>(report.idempotencyKey.size()), SQLITE_TRANSIENT);
    }
    const int result = sqlite3_step(_insert);
    // Read straight after the step, while it still describes this insert. DO NOTHING also ends in
    // SQLITE_DONE, so the count is what tells a new row (1) from a repeat (0).
    const int changes = sqlite3_changes(_db);
    // The statement is shared by later calls: it must be reset before it can be bound again, and
    // clearing drops this report's values.
    sqlite3_reset(_insert);
    sqlite3_clear_bindings(_insert);
    if (result != SQLITE_DONE) {
        engine::Log::ErrorHere("{0}", sqlite3_errmsg(_db));
        return {};
    }
    if (changes > 0) return {sqlite3_last_insert_rowid(_db), false};
    // The key was there already: answer with the report stored the first time.
    StoreResult repeat{0, true};
    // Only a report with a key gets here, since NULL keys never conflict. If row 7 holds the key,
    // the answer is {7, true}.
    sqlite3_bind_text(_findKey, 1, report.idempotencyKey.data(),
                      static_cast<int>(report.idempotencyKey.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(_findKey) == SQLITE_ROW) repeat.id = sqlite3_column_int64(_findKey, 0);
    sqlite3_reset(_findKey);
    sqlite3_clear_bindings(_findKey);
    return repeat;
}

namespace {
constexpr const char* kColumns =
    "SELECT id, arrived_at_ms, event, params, ext, user, signature_ok, sent_at, COALESCE(idempotency_key, '')"
    " FROM reports";

// Reads the columns in the order of kColumns, and only after a step returned SQLITE_ROW.
// Everything is copied, so the report outlives the statement.
StoredReport Row(sqlite3_stmt* query) {
    StoredReport report;
    report.id = sqlite3_column_int64(query, 0);
    report.arrivedAtMs = sqlite3_column_int64(query, 1);
    report.event = Column(query, 2);
    report.params = Column(query, 3);
    report.ext = Column(query, 4);
    report.user = Column(query, 5);
    report.signatureOk = sqlite3_column_int(query, 6) != 0;
    report.sentAt = static_cast<uint64_t>(sqlite3_column_int64(query, 7));
    report.idempotencyKey = Column(query, 8);
    return report;
}
}  // namespace

std::vector<StoredReport> SqliteReportStore::Latest(size_t limit, const std::string& event,
                                                    const std::string& user) const {
    std::lock_guard lock(_mutex);
    std::vector<StoredReport> reports;
    if (_db == nullptr) return reports;
    sqlite3_stmt* query = nullptr;
    const std::string sql =
        std::string(kColumns) +
        " WHERE (?1 = '' OR event = ?1) AND (?2 = '' OR user = ?2) ORDER BY id DESC LIMIT ?3";
    // A failed prepare leaves `query` null, so the early return has nothing to finalize.
    if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &query, nullptr) != SQLITE_OK) {
        engine::Log::ErrorHere("{0}", sqlite3_errmsg(_db));
        return reports;
    }
    // ?1 and ?2 appear twice in the SQL but are bound once each; an empty one makes its condition
    // true for every row.
    sqlite3_bind_text(query, 1, event.data(), static_cast<int>(event.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(query, 2, user.data(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
    // SQLite reads a negative LIMIT as no limit, which is what a value above INT64_MAX turns into
    // here.
    sqlite3_bind_int64(query, 3, static_cast<sqlite3_int64>(limit));
    while (sqlite3_step(query) == SQLITE_ROW) reports.push_back(Row(query));
    sqlite3_finalize(query);
    return reports;
}

std::vector<std::pair<std::string, int64_t>> SqliteReportStore::CountsSince(int64_t sinceMs) const {
    std::lock_guard lock(_mutex);
    std::vector<std::pair<std::string, int64_t>> counts;
    if (_db == nullptr) return counts;
    sqlite3_stmt* query = nullptr;
    // The bound is inclusive, and names with equal counts are sorted by name so that the order is
    // stable.
    if (sqlite3_prepare_v2(_db,
                           "SELECT event, COUNT(*) FROM reports WHERE arrived_at_ms >= ?1"
                           " GROUP BY event ORDER BY COUNT(*) DESC, event LIMIT 100",
                           -1, &query, nullptr) != SQLITE_OK) {
        engine::Log::ErrorHere("{0}", sqlite3_errmsg(_db));
        return counts;
    }
    sqlite3_bind_int64(query, 1, sinceMs);
    while (sqlite3_step(query) == SQLITE_ROW)
        counts.emplace_back(Column(query, 0), sqlite3_column_int64(query, 1));
    sqlite3_finalize(query);
    return counts;
}

std::vector<StoredReport> SqliteReportStore::All() const {
    std::lock_guard lock(_mutex);
    std::vector<StoredReport> reports;
    if (_db == nullptr) return reports;
    sqlite3_stmt* query = nullptr;
    // The joined SQL is a temporary that lives until the call returns, long enough because the
    // text is compiled within it.
    if (sqlite3_prepare_v2(_db, (std::string(kColumns) + " ORDER BY id").c_str(), -1, &query, nullptr) !=
        SQLITE_OK) {
        engine::Log::ErrorHere("{0}", sqlite3_errmsg(_db));
        return reports;
    }
    while (sqlite3_step(query) == SQLITE_ROW) reports.push_back(Row(query));
    sqlite3_finalize(query);
    return reports;
}

int64_t SqliteReportStore::Count() const {
    std::lock_guard lock(_mutex);
    if (_db == nullptr) return 0;
    sqlite3_stmt* query = nullptr;
    int64_t count = 0;
    if (sqlite3_prepare_v2(_db, "SELECT COUNT(*) FROM reports", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
        count = sqlite3_column_int64(query, 0);
    }
    // Reached on success and failure alike; for a failed prepare the pointer is null and this does
    // nothing.
    sqlite3_finalize(query);
    return count;
}

}  // namespace backend
