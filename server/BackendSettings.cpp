/*
 * Reads the backend's settings from a JSON file, all or nothing: Load returns either complete
 * settings or an empty optional with the reason logged. The app key and the three ad unit ids are
 * required, while ReadAddressLimits overlays the optional limits on their defaults.
 */
#include "server/BackendSettings.h"

#include "engine/assets/AssetRoots.h"
#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace backend {

namespace {
// The optional "perAddress" section; members left out keep their defaults.
bool ReadAddressLimits(const nlohmann::json& root, AddressLimits& limits) {
    if (!root.is_object() || !root.contains("perAddress")) return true;
    const nlohmann::json& section = root["perAddress"];
    if (!section.is_object()) return false;
    // A missing member leaves `out` at its default and counts as success; only a present value
    // that is no finite number, or is below `least`, fails.
    const auto number = [&](const char* name, double& out, double least) {
        if (!section.contains(name)) return true;
        const nlohmann::json& value = section[name];
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < least)
            return false;
        out = value.get<double>();
        return true;
    };
    // Read as a double to share the lambda, then cut to a whole number, so 2.9 becomes 2. The 1e6
    // ceiling keeps the cast in range. The rate's own test also refuses exactly 0, which `least`
    // lets through, because AddressTable divides by it.
    double connections = static_cast<double>(limits.connections);
    if (!number("connections", connections, 1.0) || connections > 1e6 ||
        !number("requestsPerSecond", limits.requestsPerSecond, 0.0) || limits.requestsPerSecond <= 0.0 ||
        !number("burst", limits.burst, 1.0)) {
        return false;
    }
    limits.connections = static_cast<size_t>(connections);
    if (section.contains("limitLoopback")) {
        if (!section["limitLoopback"].is_boolean()) return false;
        limits.limitLoopback = section["limitLoopback"].get<bool>();
    }
    return true;
}
}  // namespace

std::optional<BackendSettings> BackendSettings::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        engine::Log::ErrorHere("{0}", "cannot open " + path);
        return std::nullopt;
    }
    // With exceptions off, malformed JSON yields a discarded value that is not an object, so every
    // lookup below comes back empty and the required-member check reports it.
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    // A null `section` means the top level. Each contains test must precede its [] because
    // indexing a const JSON object with an absent key is undefined behaviour.
    const auto text = [&](const char* section, const char* name) -> std::optional<std::string> {
        const nlohmann::json* node = &root;
        if (section != nullptr) {
            if (!root.is_object() || !root.contains(section)) return std::nullopt;
            node = &root[section];
        }
        if (!node->is_object() || !node->contains(name) || !(*node)[name].is_string()) return std::nullopt;
        return (*node)[name].get<std::string>();
    };
    BackendSettings settings;
    const auto key = text(nullptr, "appKey");
    const auto insert = text("adUnits", "InsertScreenUitId");
    const auto video = text("adUnits", "vidoeUitId");
    const auto banner = text("adUnits", "bannerUitId");
    // The app key must not be empty, but an ad unit id may be an empty string as long as it is
    // present.
    if (!key || key->empty() || !insert || !video || !banner) {
        engine::Log::ErrorHere("{0}",
                               path + ": needs appKey and adUnits.InsertScreenUitId/vidoeUitId/bannerUitId");
        return std::nullopt;
    }
    settings.appKey = *key;
    settings.insertScreenUnitId = *insert;
    settings.videoUnitId = *video;
    settings.bannerUnitId = *banner;
    if (!ReadAddressLimits(root, settings.perAddress)) {
        engine::Log::ErrorHere("{0}",
                               path +
                                   ": perAddress needs connections >= 1, requestsPerSecond > 0, burst >= 1"
                                   " (numbers) and limitLoopback (true or false)");
        return std::nullopt;
    }
    return settings;
}

std::string BackendSettings::DefaultPath() {
    return engine::AssetRoots::Locate("backend/settings.json").string();
}

}  // namespace backend
