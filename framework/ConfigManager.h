#pragma once
// The packaged configuration file ("Configs.json") as a JSON tree, with dotted-path
// lookups into it; mainly the translation of UI texts ("Translation.<key>.<language>").
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/MonoSingleton.h"

namespace Quorva {

class ConfigManager : public MonoSingleton<ConfigManager> {
  public:
    using Json = nlohmann::ordered_json;
    static constexpr const char* kFileName = "Configs.json";

    static std::optional<AutoSingletonAttribute> SingletonAttribute() {
        return AutoSingletonAttribute{true, ""};
    }

    // Reads and parses the packaged file (a synchronous local read). A missing file or
    // one that is not a JSON object is logged as an error and leaves the tree empty.
    void LoadJson();
    // Parses `text` as the configuration (LoadJson's second half).
    bool LoadJsonText(std::string_view text);
    bool IsLoaded() const { return m_json.has_value(); }

    // "a" -> member a of the tree; "a.b.c" -> walks objects a and b, then member c.
    // Null for none. A path whose inner node is missing, or is not an object, fails: null
    // with the reason in *error (when error is null the failure is logged instead).
    const Json* GetValue(std::string_view keyStr, std::string* error = nullptr) const;

    // The text at "Translation.<key>.<selected>" (the device language when `selected` is
    // empty); key + "." + selected when there is none; `key` itself, after an error log,
    // when the lookup fails.
    std::string Translate(const std::string& key, std::string selected);

    std::optional<Json> m_json;
};

}  // namespace Quorva
