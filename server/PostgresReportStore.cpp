/*
 * Keeps reports in one PostgreSQL table through a fixed pool of libpq connections. Open must
 * return true before any other call: it connects the whole pool, runs the schema on one connection
 * and fills the idle list last. Each later operation borrows a connection, runs its parameterised
 * SQL, copies the values out of the result and gives the connection back. The mutex guards just
 * the idle list, so database work on different connections runs in parallel.
 */
#include "server/PostgresReportStore.h"

#include "engine/log/Log.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace backend {

namespace {
// "user" is a reserved word in PostgreSQL, hence quoted. The advisory lock keeps two backends
// that start together from creating the table at the same moment.
constexpr const char* kSchema =
    "SET client_min_messages = warning;"
    "SELECT pg_advisory_lock(724011);"
    "CREATE TABLE IF NOT EXISTS reports ("
    " id BIGSERIAL PRIMARY KEY,"
    " arrived_at_ms BIGINT NOT NULL,"
    " event TEXT NOT NULL,"
    " params TEXT NOT NULL,"
    " ext TEXT NOT NULL,"
    " \"user\" TEXT NOT NULL,"
    " signature_ok BOOLEAN NOT NULL,"
    " sent_at BIGINT NOT NULL,"
    " idempotency_key TEXT UNIQUE);"
    "CREATE INDEX IF NOT EXISTS reports_arrived ON reports (arrived_at_ms);"
    "SELECT pg_advisory_unlock(724011);";
// Query reads these columns by position, 0 to 8, so a change of order here must be repeated there.
// COALESCE turns a NULL key into the empty string, which is how StoredReport marks a report
// without one.
constexpr const char* kColumns =
    "SELECT id, arrived_at_ms, event, params, ext, \"user\", signature_ok, sent_at, "
    "COALESCE(idempotency_key, '')"
    " FROM reports";

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// PostgreSQL text holds neither NUL bytes nor invalid UTF-8 (in a UTF-8 database); reports
// may carry both, so those bytes become U+FFFD rather than failing the insert for ever.
std::string Utf8Text(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // The step is chosen in the body: a valid sequence advances by its length, a bad byte by one.
    for (size_t i = 0; i < n;) {
        size_t length = 0;
        // The lead byte fixes the length. NUL, stray continuation bytes, C0 and C1 (overlong
        // forms) and F5 upwards (past U+10FFFF) match no range and keep length 0, which marks them
        // invalid.
        if (b[i] >= 0x01 && b[i] < 0x80) {
            length = 1;
        } else if (b[i] >= 0xC2 && b[i] <= 0xDF) {
            length = 2;
        } else if (b[i] >= 0xE0 && b[i] <= 0xEF) {
            length = 3;
        } else if (b[i] >= 0xF0 && b[i] <= 0xF4) {
            length = 4;
        }
        // The length test comes first, so the continuation loop cannot read past the end when a
        // sequence is cut short.
        bool valid = length > 0 && i + length <= n;
        for (size_t k = 1; valid && k < length; ++k) valid = (b[i + k] & 0xC0) == 0x80;
        if (valid && length == 3) {
            // E0 followed by less than A0 is an overlong form, and ED followed by A0 or more is a
            // surrogate. ED A0 80 therefore becomes three U+FFFD, because A0 and 80 are then
            // judged alone.
            valid = !(b[i] == 0xE0 && b[i + 1] < 0xA0) && !(b[i] == 0xED && b[i + 1] >= 0xA0);
        } else if (valid && length == 4) {
            // F0 followed by less than 90 is overlong; F4 followed by 90 or more lies beyond
            // U+10FFFF.
            valid = !(b[i] == 0xF0 && b[i + 1] < 0x90) && !(b[i] == 0xF4 && b[i + 1] >= 0x90);
        }
        if (valid) {
            out.append(bytes, i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            // Skipping one byte, not the whole expected length, keeps good text behind a broken
            // lead: C3 41 becomes U+FFFD and "A".
            ++i;
        }
    }
    return out;
}

// Sends the values as text parameters $1, $2 and so on, and leaves their types to the server. The
// pointers borrow from `values`, which outlives this synchronous call. Each value ends at its
// first NUL, one reason why report text goes through Utf8Text first. The returned pointer clears
// the result when it leaves scope.
Result Exec(PGconn* connection, const char* sql, const std::vector<std::string>& values) {
    std::vector<const char*> pointers;
    pointers.reserve(values.size());
    for (const auto& value : values) pointers.push_back(value.c_str());
    return Result(PQexecParams(connection, sql, static_cast<int>(values.size()), nullptr, pointers.data(),
                               nullptr, nullptr, 0),
                  &PQclear);
}

// Copies the value, so the string stays valid after the result is cleared. An SQL NULL reads as
// empty text.
std::string Text(const PGresult* result, int row, int column) {
    return std::string(PQgetvalue(result, row, column),
                       static_cast<size_t>(PQgetlength(result, row, column)));
}

// Exec asks for text results, so numbers arrive as decimal digits.
int64_t Number(const PGresult* result, int row, int column) {
    return std::strtoll(PQgetvalue(result, row, column), nullptr, 10);
}
}  // namespace

// Walks _all and not _idle, since a borrowed connection is missing from _idle. No other thread may
// still be using the store.
PostgresReportStore::~PostgresReportStore() {
    for (PGconn* connection : _all) PQfinish(connection);
}

bool PostgresReportStore::Open(const std::string& uri) {
    for (size_t i = 0; i < kConnections; ++i) {
        PGconn* connection = PQconnectdb(uri.c_str());
        if (PQstatus(connection) != CONNECTION_OK) {
            // The message may echo the URI's host and user, never its password.
            engine::Log::ErrorHere("{0}", PQerrorMessage(connection));
            // libpq needs PQfinish even after a failed connect, and this connection has not joined
            // _all, so the destructor would not reach it. The error text belongs to the connection
            // and must be logged first.
            PQfinish(connection);
            return false;
        }
        _all.push_back(connection);
    }
    Result setup(PQexec(_all.front(), kSchema), &PQclear);
    // PQexec stops at the first failing statement and returns the last result, so one status
    // covers the whole script. The script ends in a SELECT, hence PGRES_TUPLES_OK on success.
    if (PQresultStatus(setup.get()) != PGRES_TUPLES_OK && PQresultStatus(setup.get()) != PGRES_COMMAND_OK) {
        engine::Log::ErrorHere("{0}", PQerrorMessage(_all.front()));
        return false;
    }
    // Neither list is filled under the mutex, so Open must finish before other threads use the
    // store.
    _idle = _all;
    return true;
}

// Blocks until a connection is idle; the predicate is checked again after each wake-up, so two
// waiters cannot take the same one. Every Borrow needs one Release, or the pool shrinks for good.
// A caller must not borrow a second connection while holding one: with all of them held that way,
// nobody could go on.
PGconn* PostgresReportStore::Borrow() const {
    std::unique_lock lock(_mutex);
    _returned.wait(lock, [this] { return !_idle.empty(); });
    PGconn* connection = _idle.back();
    _idle.pop_back();
    return connection;
}

void PostgresReportStore::Release(PGconn* connection) const {
    // A connection the server dropped is reset once; the next statement on it reports again.
    if (PQstatus(connection) != CONNECTION_OK) PQreset(connection);
    {
        // Just the push is locked. A reset talks to the server and would hold up the other threads
        // if it ran in here.
        std::lock_guard lock(_mutex);
        _idle.push_back(connection);
    }
    _returned.notify_one();
}

StoreResult PostgresReportStore::Add(const StoredReport& report) {
    if (_all.empty()) return {};
    PGconn* connection = Borrow();
    // BIGINT is signed, so a value of 2^63 or more would be out of range and fail the insert; it
    // is stored as INT64_MAX instead.
    const uint64_t sentAt = std::min<uint64_t>(report.sentAt, static_cast<uint64_t>(INT64_MAX));
    // The order must match $1 to $7 in both INSERT statements; "t" and "f" are PostgreSQL's text
    // forms of a boolean.
    const std::vector<std::string> values = {std::to_string(report.arrivedAtMs),
                                             Utf8Text(report.event),
                                             Utf8Text(report.params),
                                             Utf8Text(report.ext),
                                             Utf8Text(report.user),
                                             report.signatureOk ? "t" : "f",
                                             std::to_string(sentAt)};
    StoreResult stored;
    // Without a key the column is left out and stays NULL. A UNIQUE column accepts any number of
    // NULLs, so such reports never count as repeats.
    if (report.idempotencyKey.empty()) {
        const Result result =
            Exec(connection,
                 "INSERT INTO reports (arrived_at_ms, event, params, ext, \"user\", signature_ok,"
                 " sent_at) VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
                 values);
        if (PQresultStatus(result.get()) == PGRES_TUPLES_OK && PQntuples(result.get()) == 1) {
            stored.id = Number(result.get(), 0, 0);
        }
    } else {
        std::vector<std::string> keyed = values;
        // Becomes $8, used both for the insert and for the lookup of an existing row.
        keyed.push_back(report.idempotencyKey);
        // Inserted, or the row that holds the key already (one statement: no race between two
        // backends that receive the same retry at once).
        const Result result =
            Exec(connection,
                 "WITH added AS (INSERT INTO reports (arrived_at_ms, event, params, ext, \"user\","
                 " signature_ok, sent_at, idempotency_key) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"
                 " ON CONFLICT (idempotency_key) DO NOTHING RETURNING id)"
                 " SELECT id, false FROM added UNION ALL"
                 " SELECT id, true FROM reports WHERE idempotency_key = $8 AND NOT EXISTS"
                 " (SELECT 1 FROM added)",
                 keyed);
        if (PQresultStatus(result.get()) == PGRES_TUPLES_OK && PQntuples(result.get()) >= 1) {
            stored.id = Number(result.get(), 0, 0);
            // Column 1 is the literal from the SELECT branch that gave the row. A first send
            // stored as row 7 returns (7, false); its retry adds nothing and returns (7, true).
            stored.repeat = Text(result.get(), 0, 1) == "t";
        } else if (PQresultStatus(result.get()) == PGRES_TUPLES_OK) {
            // Another backend inserted the key while this statement ran: its row committed
            // after this statement's snapshot, so a fresh statement is needed to see it.
            const Result again = Exec(connection, "SELECT id FROM reports WHERE idempotency_key = $1",
                                      {report.idempotencyKey});
            if (PQresultStatus(again.get()) == PGRES_TUPLES_OK && PQntuples(again.get()) == 1) {
                stored.id = Number(again.get(), 0, 0);
                stored.repeat = true;
            }
        }
    }
    // BIGSERIAL ids start at 1, so 0 means that no row was stored or found. The message must be
    // read before Release, which may reset the connection or hand it to another thread.
    if (stored.id == 0) engine::Log::ErrorHere("{0}", PQerrorMessage(connection));
    Release(connection);
    return stored;
}

// Runs a SELECT that must begin with kColumns. A failed query is logged and gives an empty list,
// the same answer as an empty table.
std::vector<StoredReport> PostgresReportStore::Query(const std::string& sql,
                                                     const std::vector<std::string>& values) const {
    std::vector<StoredReport> reports;
    if (_all.empty()) return reports;
    PGconn* connection = Borrow();
    const Result result = Exec(connection, sql.c_str(), values);
    if (PQresultStatus(result.get()) == PGRES_TUPLES_OK) {
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            StoredReport report;
            report.id = Number(result.get(), row, 0);
            report.arrivedAtMs = Number(result.get(), row, 1);
            report.event = Text(result.get(), row, 2);
            report.params = Text(result.get(), row, 3);
            report.ext = Text(result.get(), row, 4);
            report.user = Text(result.get(), row, 5);
            report.signatureOk = Text(result.get(), row, 6) == "t";
            // Add stores nothing above INT64_MAX, so the cast back keeps the number.
            report.sentAt = static_cast<uint64_t>(Number(result.get(), row, 7));
            report.idempotencyKey = Text(result.get(), row, 8);
            reports.push_back(std::move(report));
        }
    } else {
        engine::Log::ErrorHere("{0}", PQerrorMessage(connection));
    }
    Release(connection);
    return reports;
}

std::vector<StoredReport> PostgresReportStore::All() const {
    return Query(std::string(kColumns) + " ORDER BY id", {});
}

std::vector<StoredReport> PostgresReportStore::Latest(size_t limit, const std::string& event,
                                                      const std::string& user) const {
    // An empty filter makes its half of the condition true for every row. The filters pass through
    // Utf8Text because the stored text did: a name with a bad byte still matches its stored form.
    return Query(
        std::string(kColumns) +
            " WHERE ($1 = '' OR event = $1) AND ($2 = '' OR \"user\" = $2) ORDER BY id DESC LIMIT $3",
        {Utf8Text(event), Utf8Text(user), std::to_string(limit)});
}

int64_t PostgresReportStore::Count() const {
    if (_all.empty()) return 0;
    PGconn* connection = Borrow();
    const Result result = Exec(connection, "SELECT COUNT(*) FROM reports", {});
    // A failed count gives 0, as an unopened store does.
    const int64_t count = PQresultStatus(result.get()) == PGRES_TUPLES_OK ? Number(result.get(), 0, 0) : 0;
    Release(connection);
    return count;
}

std::vector<std::pair<std::string, int64_t>> PostgresReportStore::CountsSince(int64_t sinceMs) const {
    std::vector<std::pair<std::string, int64_t>> counts;
    if (_all.empty()) return counts;
    PGconn* connection = Borrow();
    // Equal counts are ordered by name, which keeps the list stable between calls; names past the
    // first 100 are dropped.
    const Result result = Exec(connection,
                               "SELECT event, COUNT(*) FROM reports WHERE arrived_at_ms >= $1"
                               " GROUP BY event ORDER BY COUNT(*) DESC, event LIMIT 100",
                               {std::to_string(sinceMs)});
    if (PQresultStatus(result.get()) == PGRES_TUPLES_OK) {
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            counts.emplace_back(Text(result.get(), row, 0), Number(result.get(), row, 1));
        }
    }
    Release(connection);
    return counts;
}

}  // namespace backend
