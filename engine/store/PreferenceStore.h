#pragma once
// The per-installation preference store: strings, int32 and floats under string keys, in its own
// SQLite file ("prefs.db" in the data folder), kept apart from the game's save store.
//
// Same durability as SaveStore: every Set... is committed before it returns. Each value keeps its
// type. Unlike SaveStore, a load of a key holding another type answers the default quietly (a
// debug log line only): preference readers probe a key as string, then int, then float, so a
// mismatch is an expected answer here, not a fault. TypeOf tells the stored type without probing.
//
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/KeyValueDb.h"

namespace engine {

class PreferenceStore {
  public:
    static constexpr const char* kFileName = "prefs.db";

    explicit PreferenceStore(const std::filesystem::path& file);

    // The game's preferences in the data folder, opened on first use.
    static PreferenceStore& Default();
    static void CloseDefault();

    const std::filesystem::path& Path() const { return _db.Path(); }
    bool IsPersistent() const { return _db.IsPersistent(); }

    bool HasKey(std::string_view key) { return _db.Has(key); }
    std::optional<StoredType> TypeOf(std::string_view key) { return _db.TypeOf(key); }
    // True when the key existed.
    bool DeleteKey(std::string_view key) { return _db.Delete(key); }
    bool DeleteAll() { return _db.DeleteAll(); }

    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);

    bool SetString(std::string_view key, std::string_view value) { return _db.SaveString(key, value); }
    bool SetInt(std::string_view key, std::int32_t value) { return _db.SaveInt(key, value); }
    bool SetFloat(std::string_view key, float value) { return _db.SaveFloat(key, value); }

    // Every Set... has committed already; this only folds the write-ahead log into the main file.
    // Kept for callers that flush explicitly.
    void Save() { _db.Checkpoint(); }

  private:
    KeyValueDb _db;
};

}  // namespace engine
