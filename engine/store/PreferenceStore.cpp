/*
 * Answers each typed read by asking the key-value database for an optional and using the caller's
 * default when that comes back empty. The shared instance sits in a function-local slot that
 * Default fills on demand and CloseDefault empties.
 */
#include "engine/store/PreferenceStore.h"

#include <memory>

#include "engine/store/DataPaths.h"

namespace engine {
namespace {

std::unique_ptr<PreferenceStore>& DefaultSlot() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

}  // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& file)
    : _db(file, "PreferenceStore", LogLevel::Debug) {}

PreferenceStore& PreferenceStore::Default() {
    auto& store = DefaultSlot();
    if (!store) store = std::make_unique<PreferenceStore>(DataPaths::DataFile(kFileName));
    return *store;
}

// References taken from Default dangle after this; the next Default call opens the file again.
void PreferenceStore::CloseDefault() {
    DefaultSlot().reset();
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    auto value = _db.LoadString("GetString", key);
    return value ? std::move(*value) : std::string(defaultValue);
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    return _db.LoadInt("GetInt", key).value_or(defaultValue);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    return _db.LoadFloat("GetFloat", key).value_or(defaultValue);
}

}  // namespace engine
