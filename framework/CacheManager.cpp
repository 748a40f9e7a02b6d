/*
 * Reads and writes typed preferences in the engine's default store, which also holds the player id
 * under kPlayerKey. Per-player writes depend on that id, so CreatePlayerId has to come before
 * CreatePlayerDefaultData or SetValue with isPlayer.
 */
#include "framework/CacheManager.h"

#include <cstdint>

#include "engine/store/PreferenceStore.h"
#include "framework/Utils.h"

namespace Quorva {

engine::PreferenceStore& CacheManager::Store() {
    return engine::PreferenceStore::Default();
}

void CacheManager::SetValue(const std::string& key, const std::any& value, bool isPlayer) {
    std::string fullKey = key;
    if (isPlayer) {
        const std::string player = GetPlayerId();
        if (player.empty()) {
            engine::Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", key,
                                   "no player id yet, nothing stored");
            return;
        }
        // Player "p7" and key "coins" give "p7.coins", and reading the value back needs that full
        // key.
        fullKey = player + "." + key;
    }
    engine::PreferenceStore& store = Store();
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, and it
    // matches exact types: a double or a bool fits none of these branches.
    if (const auto* s = std::any_cast<std::string>(&value)) {
        store.SetString(fullKey, *s);
    } else if (const auto* c = std::any_cast<const char*>(&value)) {
        store.SetString(fullKey, *c ? *c : "");
    } else if (const auto* v = std::any_cast<std::string_view>(&value)) {
        store.SetString(fullKey, *v);
    } else if (const auto* i = std::any_cast<std::int32_t>(&value)) {
        store.SetInt(fullKey, *i);
    } else if (const auto* f = std::any_cast<float>(&value)) {
        store.SetFloat(fullKey, *f);
    }
    // Any other type is not a preference: ignored.
}

// The order of the reads decides the type. A stored integer 0 fails the second test and comes back
// as a float, so callers can't count on an int32 for an integer key.
std::any CacheManager::GetValue(const std::string& key) {
    engine::PreferenceStore& store = Store();
    std::string text = store.GetString(key);
    if (!text.empty()) return text;
    const std::int32_t number = store.GetInt(key);
    if (number != 0) return number;
    return store.GetFloat(key);
}

bool CacheManager::HasKey(const std::string& key) {
    return Store().HasKey(key);
}

void CacheManager::DeleteKey(const std::string& key) {
    const bool existed = Store().DeleteKey(key);
    engine::Log::DebugHere(engine::LogName::Method, "{0}--->{1}", key, existed);
}

void CacheManager::Save() {
    Store().Save();
    engine::Log::Debug("{0}", Utils::GetMethodInfo());
}

// The player id goes as well, so per-player writes are refused until CreatePlayerId runs again.
void CacheManager::ClearAll() {
    Store().DeleteAll();
}

// Can be repeated: an existing id is kept, so keys under its prefix stay reachable.
void CacheManager::CreatePlayerId() {
    std::string player = GetPlayerId();
    if (player.empty()) {
        player = Utils::GetPlayerid("p");
        engine::Log::Debug("{0}--->{1}", "playerId", player);
        Store().SetString(kPlayerKey, player);
    } else {
        engine::Log::Debug("{0}--->{1}", "playerId", player);
    }
}

std::string CacheManager::GetPlayerId() {
    return Store().GetString(kPlayerKey);
}

void CacheManager::CreatePlayerDefaultData(const std::vector<std::pair<std::string, std::any>>& data) {
    for (const auto& [key, value] : data) SetValue(key, value, true);
}

// An empty any or an unlisted type gives an empty string.
std::string CacheManager::ValueText(const std::any& value) {
    if (const auto* s = std::any_cast<std::string>(&value)) return *s;
    if (const auto* i = std::any_cast<std::int32_t>(&value)) return fmt::format("{}", *i);
    if (const auto* f = std::any_cast<float>(&value)) return fmt::format("{}", *f);
    return {};
}

}  // namespace Quorva
