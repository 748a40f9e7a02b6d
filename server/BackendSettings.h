#pragma once
// The reference backend's settings file (assets/backend/settings.json): the application key
// shared with the game, the ad unit identifiers handed out by index/getConfig, and the limits
// per client address (the optional "perAddress" section: "connections", "requestsPerSecond",
// "burst", "limitLoopback"; each member that is left out keeps its default, see AddressLimits.h).
#include "server/AddressLimits.h"

#include <optional>
#include <string>

namespace backend {

struct BackendSettings {
    std::string appKey;
    std::string insertScreenUnitId;  // "InsertScreenUitId" in the configuration answer
    std::string videoUnitId;         // "vidoeUitId"
    std::string bannerUnitId;        // "bannerUitId"
    AddressLimits perAddress;

    // Logs and returns nothing when the file is missing, not JSON, lacks a member, or holds a
    // limit of the wrong type or out of range (connections and burst at least 1, a rate > 0).
    static std::optional<BackendSettings> Load(const std::string& path);
    // backend/settings.json in the packaged data (engine::AssetRoots).
    static std::string DefaultPath();
};

}  // namespace backend
