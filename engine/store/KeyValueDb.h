#pragma once
// The SQLite file under SaveStore and PreferenceStore: one table of typed key-value rows.
//
//   CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID
//
// `type` is a StoredType; `value` holds an INTEGER (int32, date-time as epoch milliseconds UTC),
// a REAL (float; NaN is kept as NULL, which SQLite makes of it anyway), TEXT (string, any bytes)
// or a BLOB (int32 array, little-endian, 4 bytes per element).
//
// Durability: WAL journal, synchronous=NORMAL. Every write is its own transaction, committed
// before the call returns, so a killed process loses nothing that was acknowledged (a power cut
// may lose the last commits but never corrupts the file), unless the caller groups writes with
// Begin/Commit: then they land together or not at all (values that belong together, such as a
// first launch's marker and its starter values). Prepared statements stay open for the life of
// the object; a write costs one WAL append (~20 µs here).
//
// Opening: a file that is not a database, has an unexpected schema, fails
// `PRAGMA integrity_check` or is empty (0 bytes, every value lost) is moved aside as
// "<file>.corrupt-YYYYMMDD-HHMMSS" (UTC; its -wal and -shm files follow as "<moved>-wal"/"<moved>-shm", so
// the set can still be opened with sqlite3), logged as an error, and a fresh file takes its place. A file
// that is merely locked by another process, or that cannot be read or written for a reason outside it (disk
// full, "disk I/O error", permissions), is never moved: the session then runs on an in-memory copy of its
// values (writes are not kept, logged as an error) and the next start finds the save intact. If no file can
// be used at all (folder not writable, rename refused) the store runs in memory for this session, logged as
// an error, and IsPersistent() says false.
//
// Single-threaded use; do not carry an open object across fork().
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class StoredType : int { Int = 1, Float = 2, String = 3, IntArray = 4, DateTime = 5 };

// "int", "float", "string", "int array", "date-time" (or "unknown type N" for a foreign row).
std::string StoredTypeName(int type);

class KeyValueDb {
  public:
    enum class Storage { Null, Integer, Real, Text, Blob };
    struct Value {
        int type = 0;  // a StoredType, or whatever a foreign row holds
        Storage storage = Storage::Null;
        std::int64_t integer = 0;
        double real = 0.0;
        std::string bytes;  // TEXT or BLOB content
    };

    using DateTime = std::chrono::system_clock::time_point;

    // `owner` names the store in log lines ("SaveStore", "PreferenceStore"); a read of a key that
    // holds another type is logged at `mismatchLevel` and answers "missing".
    KeyValueDb(std::filesystem::path file, std::string owner, LogLevel mismatchLevel);
    ~KeyValueDb();
    KeyValueDb(const KeyValueDb&) = delete;
    KeyValueDb& operator=(const KeyValueDb&) = delete;

    const std::filesystem::path& Path() const { return _file; }
    bool IsPersistent() const { return _persistent; }

    // Typed access. A load answers nullopt for a missing key, a key of another type (logged, see
    // above) or a damaged row (logged as an error). `caller` names the public method in log lines.
    std::optional<std::int32_t> LoadInt(std::string_view caller, std::string_view key);
    std::optional<float> LoadFloat(std::string_view caller, std::string_view key);
    std::optional<std::string> LoadString(std::string_view caller, std::string_view key);
    std::optional<std::vector<std::int32_t>> LoadIntArray(std::string_view caller, std::string_view key);
    std::optional<DateTime> LoadDateTime(std::string_view caller, std::string_view key);
    bool SaveInt(std::string_view key, std::int32_t value);
    bool SaveFloat(std::string_view key, float value);
    bool SaveString(std::string_view key, std::string_view value);
    bool SaveIntArray(std::string_view key, std::span<const std::int32_t> value);
    // Kept to the millisecond (rounded down).
    bool SaveDateTime(std::string_view key, DateTime value);
    std::optional<StoredType> TypeOf(std::string_view key);

    // Untyped rows, for the typed access above and for tests.
    std::optional<Value> Get(std::string_view key);
    bool Has(std::string_view key);
    // Every key that begins with `prefix`, in byte order (a range scan of the key index; for
    // loading a group of rows at start, not for every frame).
    std::vector<std::string> KeysWithPrefix(std::string_view prefix);
    bool PutInteger(std::string_view key, StoredType type, std::int64_t value);
    bool PutReal(std::string_view key, StoredType type, double value);
    bool PutText(std::string_view key, StoredType type, std::string_view value);
    bool PutBlob(std::string_view key, StoredType type, std::span<const std::byte> value);
    // True when a row was removed.
    bool Delete(std::string_view key);
    bool DeleteAll();
    // Moves committed WAL pages into the main file (passive: never waits for readers).
    void Checkpoint();

    // Groups the writes up to the matching Commit into one transaction. Nested pairs join the
    // outermost one; Rollback (or a failed inner Commit) makes the outermost Commit undo all.
    bool Begin();
    bool Commit();
    void Rollback();

  private:
    enum class OpenResult { Ok, Damaged, Busy, Failed };

    OpenResult TryOpen(const std::string& target, std::string& reason);
    // An in-memory copy of the file's values, for a session whose disk refuses the file.
    bool OpenSnapshot(std::string& reason);
    bool MoveAside(const std::string& reason);
    void Close();
    bool Step(sqlite3_stmt* statement, std::string_view what, std::string_view key);
    std::optional<Value> Fetch(std::string_view caller, std::string_view key, StoredType wanted);
    void Damaged(std::string_view caller, std::string_view key, std::string_view what);

    std::filesystem::path _file;
    std::string _owner;
    LogLevel _mismatchLevel;
    bool _persistent = false;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    int _transactionDepth = 0;
    bool _transactionOpen = false;
    bool _transactionFailed = false;
};

}  // namespace engine
