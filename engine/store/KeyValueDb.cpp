/*
 * Stores typed key-value rows in one SQLite table and goes on in memory when the file cannot be
 * used. The constructor tries the file, moves a damaged one aside and tries again; after that it
 * may use an in-memory snapshot, and last an empty in-memory database. A Save method goes through
 * a Put method to the kept upsert statement. A Load method goes through Fetch, which checks the
 * type tag, to Get, and then checks storage and range itself. The kept statements are shared
 * members, so each call resets the one it used before the next call needs it.
 */
#include "engine/store/KeyValueDb.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/log/Log.h"

namespace engine {
namespace {

// WITHOUT ROWID keeps the rows in the primary-key index itself, so lookups and key ranges walk a
// single tree. The value column has no declared type, so SQLite does not convert what is bound to
// it.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";
constexpr const char* kSelect = "SELECT type, value FROM kv WHERE key = ?1";
// The conflict branch replaces type and value together, so a key may change its type with a save
// and never keeps the old tag beside a new value.
constexpr const char* kUpsert =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM kv WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM kv";

// Resets and unbinds a kept statement however the call leaves.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
    // A select that stopped at a row holds its read transaction open until the reset. Clearing the
    // bindings drops pointers bound with SQLITE_STATIC, which are good only as long as the
    // caller's arguments.
    ~StatementUse() {
        if (_statement) {
            sqlite3_reset(_statement);
            sqlite3_clear_bindings(_statement);
        }
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* _statement;
};

bool IsBusy(int code) {
    // Extended codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517
    // (0x205), and 517 & 0xff gives 5, SQLITE_BUSY.
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Only these say the file itself is bad. Everything else ("disk I/O error", disk full, out of
// memory, permissions) is about the machine, and the file must be left exactly as it is.
bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A file name as an SQLite URI path ("%", "?" and "#" escaped).
std::string UriPath(const std::string& path) {
    // The path /tmp/a?b becomes file:/tmp/a%3Fb. Unescaped, SQLite would take the text after the ?
    // for open parameters.
    std::string out = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            out += fmt::format("%{0:02X}", static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out;
}

std::uintmax_t SizeOf(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A missing -wal counts as 0 bytes, so TryOpen needs no separate existence test for it.
    return ec ? 0 : size;
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    // gmtime_r fills the local tm rather than the C library's shared one. The stamp takes 15
    // characters, which fits the buffer.
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    // An error, such as a folder that may not be searched, answers false instead of throwing.
    return std::filesystem::exists(path, ec);
}

}  // namespace

std::string StoredTypeName(int type) {
    // The enum has a fixed underlying type, so casting any int is valid. A number with no
    // enumerator, such as 9, falls past the switch and gives "unknown type 9".
    switch (static_cast<StoredType>(type)) {
        case StoredType::Int:
            return "int";
        case StoredType::Float:
            return "float";
        case StoredType::String:
            return "string";
        case StoredType::IntArray:
            return "int array";
        case StoredType::DateTime:
            return "date-time";
    }
    return "unknown type " + std::to_string(type);
}

KeyValueDb::KeyValueDb(std::filesystem::path file, std::string owner, LogLevel mismatchLevel)
    : _file(std::move(file)), _owner(std::move(owner)), _mismatchLevel(mismatchLevel) {
    std::string reason;
    OpenResult result = TryOpen(_file.string(), reason);
    // Only a damaged file gets a second attempt, and only once it is out of the way. If MoveAside
    // fails, result stays Damaged and the session goes to memory.
    if (result == OpenResult::Damaged && MoveAside(reason)) {
        result = TryOpen(_file.string(), reason);
    }
    if (result == OpenResult::Ok) {
        _persistent = true;
        return;
    }
    // The disk refuses an existing file (full, I/O error): its values are still worth showing.
    std::string snapshotReason;
    // The snapshot writes to its own string, so the log line still gives the reason the file was
    // refused. A missing file skips this step, as it has no values to copy.
    if (result == OpenResult::Failed && Exists(_file) && OpenSnapshot(snapshotReason)) {
        Log::Error(
            "{0}--->{1}--->{2}--->the file is left as it is; this session plays on a copy of its "
            "values in memory and changes are not kept",
            _owner, _file.string(), reason);
        return;
    }
    Log::Error("{0}--->{1}--->{2}--->keeping this session's values in memory only", _owner, _file.string(),
               reason);
    std::string ignored;
    // If this fails too, _db and the kept statements stay null: reads then answer missing, and
    // writes log an error and return false.
    if (TryOpen(":memory:", ignored) != OpenResult::Ok) {
        Log::Error("{0}--->in-memory store failed too--->{1}", _owner, ignored);
    }
}

KeyValueDb::~KeyValueDb() {
    Close();
}

// Can run repeatedly, since sqlite3_finalize accepts null and the pointers are cleared. Statements
// go first, because sqlite3_close_v2 keeps a connection alive until its last statement is
// finalized.
void KeyValueDb::Close() {
    for (sqlite3_stmt** statement : {&_select, &_upsert, &_delete, &_deleteAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

// Runs its checks before the steps that set the journal mode or create the table, so a file that
// fails them is not altered by those steps. Any result but Ok leaves the connection closed and the
// cause in reason.
KeyValueDb::OpenResult KeyValueDb::TryOpen(const std::string& target, std::string& reason) {
    Close();
    // Taken before the open, which can create the file. It later decides whether a damage code
    // means Damaged, which leads to a move, or just Failed.
    bool existed = target != ":memory:" && Exists(target);
    if (existed && std::filesystem::is_regular_file(target) && SizeOf(target) == 0) {
        // SQLite would take an empty file for a new database and the loss would go unnoticed.
        if (SizeOf(target + "-wal") > 0) {
            // Damaged sends the empty file and its -wal through MoveAside together, so the pages
            // still in the journal are kept rather than paired with a new store.
            reason = "file is empty (0 bytes) beside a journal";
            return OpenResult::Damaged;
        }
        Log::Error("{0}--->{1}--->file is empty (0 bytes): starting a fresh store", _owner, target);
    }
    int rc = sqlite3_open_v2(target.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The text comes in as a finished string because Close frees the connection that owns the
    // sqlite3_errmsg buffer. A lock is ruled out before damage is considered, so a busy file is
    // not moved.
    auto fail = [&](int code, std::string what) {
        reason = std::move(what);
        Close();
        if (IsBusy(code)) return OpenResult::Busy;
        return existed && IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle carrying the message. Without one, the
        // generic text for the code has to do.
        return fail(rc, std::string("cannot open: ") + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc)));
    }
    // From here on rc may hold extended codes, which is why IsBusy and IsDamage look at the low
    // byte alone.
    sqlite3_extended_result_codes(_db, 1);
    // Until the file is known to be sound, closing must not checkpoint a -wal into it (or delete
    // the -wal): a damaged set is moved aside exactly as it was found.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite opens a write-protected file read-only even when READWRITE was asked for, so the open
    // above succeeds and the state has to be queried.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        // Write-protected, not damaged: leave the file alone.
        reason = "file is read-only";
        Close();
        return OpenResult::Failed;
    }
    // Another game process may hold the file for a moment; wait rather than call it damaged.
    sqlite3_busy_timeout(_db, 2000);

    // The integrity check is the first read, so it also catches "file is not a database".
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(_db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc, std::string("integrity check: ") + sqlite3_errmsg(_db));
    // One step is enough: a sound file yields the single row "ok", while a bad one yields its
    // first problem there, which becomes the verdict.
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        verdict = text ? reinterpret_cast<const char*>(text) : "";
    }
    // Read before sqlite3_finalize, because sqlite3_errmsg describes the most recent call on the
    // connection.
    std::string stepError = rc == SQLITE_ROW ? "" : sqlite3_errmsg(_db);
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc, "integrity check: " + stepError);
    if (verdict != "ok") {
        reason = "integrity check: " + verdict;
        Close();
        return OpenResult::Damaged;
    }

    auto exec = [&](const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr); };
    // A table of another shape under our name fails here, before anything is written to the file.
    auto prepareAll = [&]() -> OpenResult {
        for (auto [statement, sql] : {std::pair{&_select, kSelect}, std::pair{&_upsert, kUpsert},
                                      std::pair{&_delete, kDelete}, std::pair{&_deleteAll, kDeleteAll}}) {
            rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
            if (rc != SQLITE_OK) {
                // Copied before Close, which also finalizes the statements prepared so far. rc
                // lives outside the lambda and is still there for the busy test.
                std::string what = std::string("unexpected schema: ") + sqlite3_errmsg(_db);
                Close();
                reason = std::move(what);
                return IsBusy(rc) ? OpenResult::Busy : OpenResult::Damaged;
            }
        }
        return OpenResult::Ok;
    };
    // The kept statements can be prepared only when kv exists. The probe thus decides whether
    // prepareAll runs now, as a check on an existing table, or after kSchema has created one.
    sqlite3_stmt* probe = nullptr;
    bool hasTable = false;
    if (sqlite3_prepare_v2(_db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'kv'", -1,
                           &probe, nullptr) == SQLITE_OK) {
        hasTable = sqlite3_step(probe) == SQLITE_ROW;
    }
    sqlite3_finalize(probe);
    if (hasTable) {
        if (OpenResult prepared = prepareAll(); prepared != OpenResult::Ok) return prepared;
    }

    // An in-memory database cannot use WAL, so only files are switched.
    if (target != ":memory:") {
        sqlite3_stmt* mode = nullptr;
        std::string journal;
        if (sqlite3_prepare_v2(_db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) == SQLITE_OK &&
            sqlite3_step(mode) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(mode, 0);
            journal = text ? reinterpret_cast<const char*>(text) : "";
        }
        // Saved before sqlite3_finalize can replace it. It separates a lock held elsewhere, which
        // ends the open as Busy, from a file that merely cannot use WAL.
        rc = sqlite3_errcode(_db);
        sqlite3_finalize(mode);
        if (journal != "wal") {
            if (IsBusy(rc)) return fail(rc, std::string("journal mode: ") + sqlite3_errstr(rc));
            // Still durable with a rollback journal, only slower.
            Log::Warning("{0}--->{1}--->WAL unavailable, journal mode is '{2}'", _owner, target, journal);
        }
    }
    // SQLite keeps this setting per connection, not in the file, so it has to be set at each open.
    rc = exec("PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK) return fail(rc, std::string("synchronous: ") + sqlite3_errmsg(_db));
    if (!hasTable) {
        rc = exec(kSchema);
        if (rc != SQLITE_OK) return fail(rc, std::string("schema: ") + sqlite3_errmsg(_db));
        if (OpenResult prepared = prepareAll(); prepared != OpenResult::Ok) return prepared;
    }
    // The store has passed its checks, so closing may again fold the -wal into the main file.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

// Closes the connection before renaming, then moves the main file first: if that fails, the side
// files have not been touched and false sends the constructor on to memory.
bool KeyValueDb::MoveAside(const std::string& reason) {
    Close();
    std::string base = _file.string() + ".corrupt-" + UtcStamp();
    std::string moved = base;
    // Two moves within one second share a stamp, so the second gets "-2" and the third "-3". The
    // -wal name is tested as well, since a rename would overwrite a journal left from an earlier
    // set.
    for (int n = 2; Exists(moved) || Exists(moved + "-wal"); ++n) moved = base + "-" + std::to_string(n);

    std::error_code ec;
    std::filesystem::rename(_file, moved, ec);
    if (ec) {
        Log::Error("{0}--->{1}--->damaged ({2}) and cannot be moved aside--->{3}", _owner, _file.string(),
                   reason, ec.message());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = _file.string() + suffix;
        if (!Exists(side)) continue;
        std::filesystem::rename(side, moved + suffix, ec);
        if (ec) {
            // A stale -wal must not be replayed into the fresh file.
            std::filesystem::remove(side, ec);
        }
    }
    Log::Error("{0}--->{1}--->damaged ({2})--->moved aside to {3}, starting a fresh store", _owner,
               _file.string(), reason, moved);
    return true;
}

bool KeyValueDb::Step(sqlite3_stmt* statement, std::string_view what, std::string_view key) {
    // The write methods pass null on purpose when their statement was never prepared, so a closed
    // store is logged here in one form for them all.
    if (!statement) {
        Log::Error("{0}--->{1}--->{2}--->store is not open", _owner, what, key);
        return false;
    }
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    Log::Error("{0}--->{1}--->{2}--->{3}", _owner, what, key, sqlite3_errmsg(_db));
    return false;
}

std::optional<KeyValueDb::Value> KeyValueDb::Get(std::string_view key) {
    // Reads on a closed store answer missing without a log line, unlike writes, which report it
    // through Step.
    if (!_select) return std::nullopt;
    StatementUse use(_select);
    // SQLITE_STATIC makes SQLite use the caller's bytes without copying them; they must last until
    // StatementUse clears the binding on return. The length is passed because a string_view need
    // not end in a zero.
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(_select);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        Log::Error("{0}--->read--->{1}--->{2}", _owner, key, sqlite3_errmsg(_db));
        return std::nullopt;
    }
    Value value;
    value.type = sqlite3_column_int(_select, 0);
    // The storage class is asked for before the value is read, since fetching a column in another
    // form can change what SQLite reports. The content is copied into value because column
    // pointers end with the reset.
    switch (sqlite3_column_type(_select, 1)) {
        case SQLITE_NULL:
            value.storage = Storage::Null;
            break;
        case SQLITE_INTEGER:
            value.storage = Storage::Integer;
            value.integer = sqlite3_column_int64(_select, 1);
            break;
        case SQLITE_FLOAT:
            value.storage = Storage::Real;
            value.real = sqlite3_column_double(_select, 1);
            break;
        case SQLITE_TEXT: {
            value.storage = Storage::Text;
            const unsigned char* text = sqlite3_column_text(_select, 1);
            // The explicit length keeps zero bytes inside the text, which a plain C string would
            // cut off.
            value.bytes.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(_select, 1));
            break;
        }
        default: {
            value.storage = Storage::Blob;
            const void* blob = sqlite3_column_blob(_select, 1);
            int size = sqlite3_column_bytes(_select, 1);
            // SQLite gives a null pointer for an empty blob; bytes then simply stays empty.
            if (blob && size > 0) value.bytes.assign(static_cast<const char*>(blob), size);
            break;
        }
    }
    return value;
}

bool KeyValueDb::Has(std::string_view key) {
    if (!_select) return false;
    StatementUse use(_select);
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(_select);
    // The value is not looked at, so a row of another type or with a damaged value still counts as
    // present.
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Log::Error("{0}--->HasKey--->{1}--->{2}", _owner, key, sqlite3_errmsg(_db));
    return false;
}

bool KeyValueDb::PutInteger(std::string_view key, StoredType type, std::int64_t value) {
    if (!_upsert) return Step(nullptr, "write", key);
    StatementUse use(_upsert);
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // The tag records the meaning, the storage class only the form: an int and a date-time both go
    // in as INTEGER, and only this column tells them apart.
    sqlite3_bind_int(_upsert, 2, static_cast<int>(type));
    sqlite3_bind_int64(_upsert, 3, value);
    return Step(_upsert, "write", key);
}

bool KeyValueDb::PutReal(std::string_view key, StoredType type, double value) {
    if (!_upsert) return Step(nullptr, "write", key);
    StatementUse use(_upsert);
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(_upsert, 2, static_cast<int>(type));
    sqlite3_bind_double(_upsert, 3, value);  // NaN binds as NULL
    return Step(_upsert, "write", key);
}

bool KeyValueDb::PutText(std::string_view key, StoredType type, std::string_view value) {
    if (!_upsert) return Step(nullptr, "write", key);
    StatementUse use(_upsert);
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(_upsert, 2, static_cast<int>(type));
    // A non-null pointer keeps an empty string TEXT rather than NULL.
    sqlite3_bind_text(_upsert, 3, value.empty() ? "" : value.data(), static_cast<int>(value.size()),
                      SQLITE_STATIC);
    return Step(_upsert, "write", key);
}

bool KeyValueDb::PutBlob(std::string_view key, StoredType type, std::span<const std::byte> value) {
    if (!_upsert) return Step(nullptr, "write", key);
    StatementUse use(_upsert);
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(_upsert, 2, static_cast<int>(type));
    // An empty span may have a null pointer, which would bind NULL, and LoadIntArray would then
    // report damage. A zero-length blob keeps the empty array a BLOB.
    if (value.empty()) {
        sqlite3_bind_zeroblob(_upsert, 3, 0);
    } else {
        sqlite3_bind_blob(_upsert, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    }
    return Step(_upsert, "write", key);
}

bool KeyValueDb::Delete(std::string_view key) {
    if (!_delete) return Step(nullptr, "DeleteKey", key);
    StatementUse use(_delete);
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // Deleting an absent key gives false but logs nothing. The && keeps a failed step from reading
    // the row count of an earlier write.
    return Step(_delete, "DeleteKey", key) && sqlite3_changes(_db) > 0;
}

std::vector<std::string> KeyValueDb::KeysWithPrefix(std::string_view prefix) {
    std::vector<std::string> keys;
    if (!_db) return keys;
    // The keys in [prefix, next) where `next` is the first string past every extension of
    // `prefix`: its last byte below 0xff raised by one (an empty or all-0xff prefix: no bound).
    std::string next(prefix);
    while (!next.empty() && static_cast<unsigned char>(next.back()) == 0xff) next.pop_back();
    // Prefix "ab" gives the range from "ab" up to but not including "ac". For the bytes 61 FF the
    // loop drops FF and 61 becomes 62.
    if (!next.empty()) next.back() = static_cast<char>(static_cast<unsigned char>(next.back()) + 1);
    sqlite3_stmt* query = nullptr;
    // The key column has SQLite's default BINARY collation, which compares bytes, so a prefix is
    // one unbroken range. LIKE would instead treat % and _ in the prefix as wildcards.
    const char* sql = next.empty() ? "SELECT key FROM kv WHERE key >= ?1 ORDER BY key"
                                   : "SELECT key FROM kv WHERE key >= ?1 AND key < ?2 ORDER BY key";
    if (sqlite3_prepare_v2(_db, sql, -1, &query, nullptr) != SQLITE_OK) {
        Log::Error("{0}--->KeysWithPrefix--->{1}--->{2}", _owner, prefix, sqlite3_errmsg(_db));
        return keys;
    }
    // Both bounds are bound without a copy, so next must stay unchanged until the query is
    // finalized.
    sqlite3_bind_text(query, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_STATIC);
    if (!next.empty()) sqlite3_bind_text(query, 2, next.data(), static_cast<int>(next.size()), SQLITE_STATIC);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        keys.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(query, 0)));
    }
    // Keys read before a failure are still returned, so a logged error can come with a partial
    // list.
    if (rc != SQLITE_DONE)
        Log::Error("{0}--->KeysWithPrefix--->{1}--->{2}", _owner, prefix, sqlite3_errmsg(_db));
    sqlite3_finalize(query);
    return keys;
}

bool KeyValueDb::DeleteAll() {
    if (!_deleteAll) return Step(nullptr, "DeleteAll", "");
    StatementUse use(_deleteAll);
    // True means that the statement ran, even on an empty table; Delete, by contrast, also needs a
    // removed row.
    return Step(_deleteAll, "DeleteAll", "");
}

// Copies the database into a fresh in-memory one through SQLite's backup API. TryOpen has by then
// prepared the kept statements, and SQLite prepares them again by itself when they first run
// against the copied schema.
bool KeyValueDb::OpenSnapshot(std::string& reason) {
    // Read-only first (sees the -wal too); immutable when even that needs a write (no -shm).
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        sqlite3* source = nullptr;
        // The mode is added after escaping, so its ? is the one that starts the URI parameters.
        int rc = sqlite3_open_v2((UriPath(_file.string()) + mode).c_str(), &source,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK && TryOpen(":memory:", reason) == OpenResult::Ok) {
            sqlite3_busy_timeout(source, 2000);
            sqlite3_backup* backup = sqlite3_backup_init(_db, "main", source, "main");
            // A count of -1 copies all pages in one step, which ends in SQLITE_DONE. A failed
            // backup_init leaves its error on the destination, hence the code from _db.
            rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(_db);
            sqlite3_backup_finish(backup);
            // The copy replaced the schema; a file without our table gets an empty one.
            if (rc == SQLITE_DONE && sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_exec(_db, "SELECT type, value FROM kv LIMIT 1", nullptr, nullptr, nullptr) ==
                    SQLITE_OK) {
                sqlite3_close_v2(source);
                return true;
            }
        }
        reason = std::string("snapshot") + mode + ": " + sqlite3_errstr(rc);
        sqlite3_close_v2(source);
        // Drops a partial copy, so that the next mode or the constructor's last fallback starts
        // from nothing.
        Close();
    }
    return false;
}

bool KeyValueDb::Begin() {
    if (!_db) return false;
    // Nested calls only count: Begin, Begin, Commit, Commit takes the depth 1, 2, 1, 0. It rises
    // even when BEGIN fails, so the caller must still match this call with Commit or Rollback.
    if (_transactionDepth++ > 0) return _transactionOpen;
    _transactionFailed = false;
    // IMMEDIATE takes the write lock now, so a lock held elsewhere shows up here and not at some
    // write in the middle of the group.
    _transactionOpen = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!_transactionOpen) Log::Error("{0}--->begin--->{1}", _owner, sqlite3_errmsg(_db));
    return _transactionOpen;
}

bool KeyValueDb::Commit() {
    if (_transactionDepth == 0) return false;
    // An inner true means only that the group is good so far; nothing is final until the outermost
    // Commit.
    if (--_transactionDepth > 0) return _transactionOpen && !_transactionFailed;
    if (!_transactionOpen) return false;  // the writes went one by one
    _transactionOpen = false;
    if (_transactionFailed) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Log::Error("{0}--->commit--->{1}", _owner, sqlite3_errmsg(_db));
    // A failed COMMIT may leave the transaction open, or SQLite may already have undone it.
    // Autocommit is off only in the first case, and without this ROLLBACK the next BEGIN would
    // fail.
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void KeyValueDb::Rollback() {
    if (_transactionDepth == 0) return;
    if (--_transactionDepth > 0) {
        // SQLite does not nest BEGIN, so an inner Rollback can only mark the group. Writes made
        // after it, up to the outermost call, are undone as well.
        _transactionFailed = true;
        return;
    }
    if (_transactionOpen && !sqlite3_get_autocommit(_db))
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    _transactionOpen = false;
}

void KeyValueDb::Checkpoint() {
    // The result is ignored: pages that cannot be moved now stay in the -wal, where reads still
    // find them.
    if (_db && _persistent)
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::optional<KeyValueDb::Value> KeyValueDb::Fetch(std::string_view caller, std::string_view key,
                                                   StoredType wanted) {
    std::optional<Value> value = Get(key);
    if (!value) return std::nullopt;
    // Only the tag is compared here. Whether the storage fits the tag is left to each Load method,
    // which reports a misfit through Damaged.
    if (value->type != static_cast<int>(wanted)) {
        Log::Write(_mismatchLevel,
                   fmt::format("{0}.{1}--->{2}--->stored as {3}, not {4}", _owner, caller, key,
                               StoredTypeName(value->type), StoredTypeName(static_cast<int>(wanted))));
        return std::nullopt;
    }
    return value;
}

void KeyValueDb::Damaged(std::string_view caller, std::string_view key, std::string_view what) {
    Log::Error("{0}.{1}--->{2}--->damaged value: {3}", _owner, caller, key, what);
}

std::optional<std::int32_t> KeyValueDb::LoadInt(std::string_view caller, std::string_view key) {
    auto value = Fetch(caller, key, StoredType::Int);
    if (!value) return std::nullopt;
    // SQLite integers have 64 bits, so a row can hold 2147483648, one past the int32 maximum. It
    // is refused rather than wrapped to a negative number.
    if (value->storage != Storage::Integer || value->integer < std::numeric_limits<std::int32_t>::min() ||
        value->integer > std::numeric_limits<std::int32_t>::max()) {
        Damaged(caller, key, "not a 32-bit integer");
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value->integer);
}

std::optional<float> KeyValueDb::LoadFloat(std::string_view caller, std::string_view key) {
    auto value = Fetch(caller, key, StoredType::Float);
    if (!value) return std::nullopt;
    switch (value->storage) {
        case Storage::Null:
            // SaveFloat's NaN was bound as NULL, so NULL under the Float tag is a real value and
            // not damage.
            return std::numeric_limits<float>::quiet_NaN();
        case Storage::Real:
            return static_cast<float>(value->real);
        case Storage::Integer:
            return static_cast<float>(value->integer);
        default:
            Damaged(caller, key, "not a number");
            return std::nullopt;
    }
}

std::optional<std::string> KeyValueDb::LoadString(std::string_view caller, std::string_view key) {
    auto value = Fetch(caller, key, StoredType::String);
    if (!value) return std::nullopt;
    if (value->storage != Storage::Text) {
        Damaged(caller, key, "not text");
        return std::nullopt;
    }
    // Returning a member would copy it; the move hands over the buffer of a Value that is about to
    // end.
    return std::move(value->bytes);
}

std::optional<std::vector<std::int32_t>> KeyValueDb::LoadIntArray(std::string_view caller,
                                                                  std::string_view key) {
    auto value = Fetch(caller, key, StoredType::IntArray);
    if (!value) return std::nullopt;
    if (value->storage != Storage::Blob || value->bytes.size() % 4 != 0) {
        Damaged(caller, key, "not a whole number of 32-bit elements");
        return std::nullopt;
    }
    std::vector<std::int32_t> out(value->bytes.size() / 4);
    const auto* bytes = reinterpret_cast<const unsigned char*>(value->bytes.data());
    for (size_t i = 0; i < out.size(); ++i) {
        // The bytes 2C 01 00 00 give 44 + (1 << 8) = 300. Assembling them by shifts reads the same
        // on any host byte order, and unsigned bytes avoid sign extension.
        std::uint32_t bits = std::uint32_t(bytes[4 * i]) | std::uint32_t(bytes[4 * i + 1]) << 8 |
                             std::uint32_t(bytes[4 * i + 2]) << 16 | std::uint32_t(bytes[4 * i + 3]) << 24;
        out[i] = static_cast<std::int32_t>(bits);
    }
    return out;
}

std::optional<KeyValueDb::DateTime> KeyValueDb::LoadDateTime(std::string_view caller, std::string_view key) {
    auto value = Fetch(caller, key, StoredType::DateTime);
    if (!value) return std::nullopt;
    if (value->storage != Storage::Integer) {
        Damaged(caller, key, "not a time in milliseconds");
        return std::nullopt;
    }
    // The clock counts finer than milliseconds: a damaged row far outside its range would
    // overflow the conversion.
    constexpr std::int64_t kLimitMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(DateTime::duration::max()).count();
    // For a 64-bit nanosecond clock the limit is 9223372036854 ms, so a row holding 10000000000000
    // is refused.
    if (value->integer > kLimitMs || value->integer < -kLimitMs) {
        Damaged(caller, key, "a time out of the clock's range");
        return std::nullopt;
    }
    return DateTime(
        std::chrono::duration_cast<DateTime::duration>(std::chrono::milliseconds(value->integer)));
}

bool KeyValueDb::SaveInt(std::string_view key, std::int32_t value) {
    return PutInteger(key, StoredType::Int, value);
}

bool KeyValueDb::SaveFloat(std::string_view key, float value) {
    // Each finite float has an exact double, so LoadFloat narrows it back to the same value.
    return PutReal(key, StoredType::Float, static_cast<double>(value));
}

bool KeyValueDb::SaveString(std::string_view key, std::string_view value) {
    return PutText(key, StoredType::String, value);
}

bool KeyValueDb::SaveIntArray(std::string_view key, std::span<const std::int32_t> value) {
    std::vector<std::byte> bytes(value.size() * 4);
    for (size_t i = 0; i < value.size(); ++i) {
        // Unsigned bits make the shifts well defined for negatives: -2 is FFFFFFFE and is stored
        // as FE FF FF FF, the order LoadIntArray expects.
        auto bits = static_cast<std::uint32_t>(value[i]);
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<std::byte>((bits >> (8 * b)) & 0xff);
    }
    return PutBlob(key, StoredType::IntArray, bytes);
}

bool KeyValueDb::SaveDateTime(std::string_view key, DateTime value) {
    // floor goes to the earlier millisecond before 1970 too: -1.5 ms becomes -2, where
    // duration_cast would give -1.
    auto ms = std::chrono::floor<std::chrono::milliseconds>(value.time_since_epoch()).count();
    return PutInteger(key, StoredType::DateTime, ms);
}

std::optional<StoredType> KeyValueDb::TypeOf(std::string_view key) {
    std::optional<Value> value = Get(key);
    if (!value) return std::nullopt;
    // The number is cast as stored, so a foreign row can yield a value with no enumerator and
    // callers must allow for that.
    return static_cast<StoredType>(value->type);
}

}  // namespace engine
