#include "server/BackendSettings.h"

#include "engine/assets/AssetRoots.h"
#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace backend {

std::optional<BackendSettings> BackendSettings::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        engine::Log::ErrorHere("{0}", "cannot open " + path);
        return std::nullopt;
    }
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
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
    if (!key || key->empty() || !insert || !video || !banner) {
        engine::Log::ErrorHere("{0}",
                               path + ": needs appKey and adUnits.InsertScreenUitId/vidoeUitId/bannerUitId");
        return std::nullopt;
    }
    settings.appKey = *key;
    settings.insertScreenUnitId = *insert;
    settings.videoUnitId = *video;
    settings.bannerUnitId = *banner;
    return settings;
}

std::string BackendSettings::DefaultPath() {
    return engine::AssetRoots::Locate("backend/settings.json").string();
}

}  // namespace backend
