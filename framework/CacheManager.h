#pragma once
// A thin typed layer over the engine's preference store (strings, int32, floats): the
// SDK login results ("zvb_userName", "zvb_sid") and the local player id ("curPlayer",
// the prefix of per-player keys "<player id>.<key>"). Separate from the save store.
//
// Values are std::any: std::string (or a C string), std::int32_t or float are stored;
// anything else is ignored. The store keeps no type tags for readers, so GetValue
// guesses: a non-empty string, else a non-zero integer, else the float (0 when missing).
#include <any>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/MonoSingleton.h"

namespace engine {
class PreferenceStore;
}

namespace Quorva {

class CacheManager : public MonoSingleton<CacheManager> {
  public:
    static constexpr const char* kPlayerKey = "curPlayer";
    static constexpr const char* kSessionIdKey = "zvb_sid";

    static std::optional<AutoSingletonAttribute> SingletonAttribute() {
        return AutoSingletonAttribute{true, ""};
    }

    // With isPlayer the key becomes "<player id>.<key>"; refused (error log) before a
    // player id exists. Every write is committed by the store at once.
    void SetValue(const std::string& key, const std::any& value, bool isPlayer);
    // std::string, std::int32_t or float (see above); never adds the player prefix.
    std::any GetValue(const std::string& key);
    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    void Save();
    void ClearAll();

    void CreatePlayerId();
    std::string GetPlayerId();
    // SetValue(key, value, true) for every entry, in order.
    void CreatePlayerDefaultData(const std::vector<std::pair<std::string, std::any>>& data);

    // The text form of a value GetValue gave: the string, the integer, or the float in
    // its shortest form ("0", "1.5").
    static std::string ValueText(const std::any& value);

  private:
    static engine::PreferenceStore& Store();
};

}  // namespace Quorva
