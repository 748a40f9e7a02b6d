#pragma once
// The reference backend's settings file (assets/backend/settings.json): the application key
// shared with the game and the ad unit identifiers handed out by index/getConfig.
#include <optional>
#include <string>

namespace backend {

struct BackendSettings {
    std::string appKey;
    std::string insertScreenUnitId;  // "InsertScreenUitId" in the configuration answer
    std::string videoUnitId;         // "vidoeUitId"
    std::string bannerUnitId;        // "bannerUitId"

    // Logs and returns nothing when the file is missing, not JSON, or lacks a member.
    static std::optional<BackendSettings> Load(const std::string& path);
    // backend/settings.json in the packaged data (engine::AssetRoots).
    static std::string DefaultPath();
};

}  // namespace backend
