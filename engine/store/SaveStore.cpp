/*
 * Reads typed values through the key-value database, which answers an empty optional for a missing
 * or mistyped key, and puts the caller's default in its place. The shared store lives in one slot:
 * Default opens it, DefaultIfOpen only looks, and CloseDefault destroys it.
 */
#include "engine/store/SaveStore.h"

#include <memory>

#include "engine/store/DataPaths.h"

namespace engine {
namespace {

std::unique_ptr<SaveStore>& DefaultSlot() {
    static std::unique_ptr<SaveStore> store;
    return store;
}

}  // namespace

SaveStore::SaveStore(const std::filesystem::path& file) : _db(file, "SaveStore", LogLevel::Error) {}

SaveStore& SaveStore::Default() {
    auto& store = DefaultSlot();
    if (!store) store = std::make_unique<SaveStore>(DataPaths::DataFile(kFileName));
    return *store;
}

SaveStore* SaveStore::DefaultIfOpen() {
    return DefaultSlot().get();
}

// References from Default, and Transactions still holding the old database's address, dangle after
// the reset.
void SaveStore::CloseDefault() {
    DefaultSlot().reset();
}

std::int32_t SaveStore::LoadInt(std::string_view key, std::int32_t defaultValue) {
    return _db.LoadInt("LoadInt", key).value_or(defaultValue);
}

float SaveStore::LoadFloat(std::string_view key, float defaultValue) {
    return _db.LoadFloat("LoadFloat", key).value_or(defaultValue);
}

std::string SaveStore::LoadString(std::string_view key, std::string_view defaultValue) {
    auto value = _db.LoadString("LoadString", key);
    return value ? std::move(*value) : std::string(defaultValue);
}

std::vector<std::int32_t> SaveStore::LoadIntArray(std::string_view key,
                                                  std::span<const std::int32_t> defaultValue) {
    auto value = _db.LoadIntArray("LoadIntArray", key);
    return value ? std::move(*value) : std::vector<std::int32_t>(defaultValue.begin(), defaultValue.end());
}

double SaveStore::LoadDouble(std::string_view key, double defaultValue) {
    std::optional<KeyValueDb::Value> value = _db.Get(key);
    if (!value) return defaultValue;
    if (value->type != static_cast<int>(StoredType::Float)) {
        // The float reader logs a mismatch the same way.
        return _db.LoadFloat("LoadDouble", key).value_or(static_cast<float>(defaultValue));
    }
    // A Float key may be held in real or integer storage, and both answer in full double precision
    // here. Other storage goes to the float reader, whose empty result becomes the default.
    if (value->storage == KeyValueDb::Storage::Real) return value->real;
    if (value->storage == KeyValueDb::Storage::Integer) return static_cast<double>(value->integer);
    return _db.LoadFloat("LoadDouble", key).value_or(static_cast<float>(defaultValue));
}

SaveStore::DateTime SaveStore::LoadDateTime(std::string_view key, DateTime defaultValue) {
    return _db.LoadDateTime("LoadDateTime", key).value_or(defaultValue);
}

}  // namespace engine
