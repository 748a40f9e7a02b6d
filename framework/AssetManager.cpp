/*
 * Turns an asset name into a name and file pair, or nothing when no file matches.
 */
#include "framework/AssetManager.h"

#include "engine/assets/Assets.h"

namespace Quorva {

std::optional<Asset> AssetManager::Load(std::string_view path) const {
    const std::initializer_list<std::string_view> kExtensions = {".wav", ".ogg",  ".png", ".json", ".ttf",
                                                                 ".otf", ".mesh", ".obj", ".txt",  ".bytes"};
    // Both calls get the same extension list, so the file tested is looked up by the same rules.
    if (path.empty() || !engine::Assets::Exists(path, kExtensions)) return std::nullopt;
    return Asset{std::string(path), engine::Assets::Resolve(path, kExtensions)};
}

}  // namespace Quorva
