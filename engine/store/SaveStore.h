#pragma once
// The game's typed save store: int32, float, string, int32 arrays and date-times under string keys,
// in one SQLite file ("save.db" in the data folder, see DataPaths).
//
// Every Save... is committed before it returns (true) or logged and refused (false); a killed
// process loses nothing that was acknowledged. Each value keeps its type: loading a key that holds
// another type logs an error naming the key and answers the default, as a missing key does.
// Date-times are stored as milliseconds since 1970-01-01 UTC (rounded down to the millisecond).
// A damaged file is moved aside and a fresh store begins (see KeyValueDb.h for the details).
//
// Main thread only. Loads cost one indexed SQLite lookup, so callers keep hot values in fields.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/KeyValueDb.h"

namespace engine {

class SaveStore {
  public:
    using DateTime = std::chrono::system_clock::time_point;
    static constexpr const char* kFileName = "save.db";

    // Opens (or creates) the store at `file`; its folder must exist.
    explicit SaveStore(const std::filesystem::path& file);

    // The game's store in the data folder, opened on first use.
    static SaveStore& Default();
    // Closes the default store; the next Default() opens it again in the then current data folder.
    static void CloseDefault();
    // The default store if it is open, else null (for writes at teardown, which must not open
    // a store in whatever folder is current by then).
    static SaveStore* DefaultIfOpen();

    const std::filesystem::path& Path() const { return _db.Path(); }
    // False when the file could not be used and values live in memory for this session only.
    bool IsPersistent() const { return _db.IsPersistent(); }

    bool HasKey(std::string_view key) { return _db.Has(key); }
    // The type of the stored value, or nullopt for a missing key.
    std::optional<StoredType> TypeOf(std::string_view key) { return _db.TypeOf(key); }
    // True when the key existed.
    bool DeleteKey(std::string_view key) { return _db.Delete(key); }
    // Every key beginning with `prefix`, in byte order (one range scan; for loads at start).
    std::vector<std::string> KeysWithPrefix(std::string_view prefix) { return _db.KeysWithPrefix(prefix); }
    bool DeleteAll() { return _db.DeleteAll(); }

    // Writes made while a Transaction lives are committed together by its Commit, or not at all
    // (a kill, a failed write, or the transaction ending without Commit). Transactions nest.
    class Transaction {
      public:
        explicit Transaction(SaveStore& store) : _db(&store._db) { _db->Begin(); }
        ~Transaction() {
            if (_db) _db->Rollback();
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // True when every write since the start is committed.
        bool Commit() {
            KeyValueDb* db = _db;
            _db = nullptr;
            return db && db->Commit();
        }

      private:
        KeyValueDb* _db;
    };

    std::int32_t LoadInt(std::string_view key, std::int32_t defaultValue = 0);
    float LoadFloat(std::string_view key, float defaultValue = 0.0f);
    std::string LoadString(std::string_view key, std::string_view defaultValue = {});
    std::vector<std::int32_t> LoadIntArray(std::string_view key,
                                           std::span<const std::int32_t> defaultValue = {});
    DateTime LoadDateTime(std::string_view key, DateTime defaultValue = {});
    // None for a missing, mistyped or damaged value (logged), so a caller can tell them from a
    // stored value that equals its default.
    std::optional<std::int32_t> FindInt(std::string_view key) { return _db.LoadInt("LoadInt", key); }
    std::optional<float> FindFloat(std::string_view key) { return _db.LoadFloat("LoadFloat", key); }
    // A float key kept with double precision: readers of LoadFloat (and older saves) still see a
    // float, while a count of seconds stays exact to the microsecond beyond 2^24 s.
    double LoadDouble(std::string_view key, double defaultValue = 0.0);
    bool SaveDouble(std::string_view key, double value) { return _db.PutReal(key, StoredType::Float, value); }

    bool SaveInt(std::string_view key, std::int32_t value) { return _db.SaveInt(key, value); }
    bool SaveFloat(std::string_view key, float value) { return _db.SaveFloat(key, value); }
    bool SaveString(std::string_view key, std::string_view value) { return _db.SaveString(key, value); }
    bool SaveIntArray(std::string_view key, std::span<const std::int32_t> value) {
        return _db.SaveIntArray(key, value);
    }
    bool SaveDateTime(std::string_view key, DateTime value) { return _db.SaveDateTime(key, value); }

  private:
    KeyValueDb _db;
};

}  // namespace engine
