#pragma once
// Files that ship beside the game (assets/), read by a path relative to the
// assets roots (AssetRoots: the installed data folder, or the build's generated then source assets).
// Paths that are absolute or climb out of a root ("..") are refused, so a name
// that arrives from data can never reach outside the packaged files.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PackagedFiles {
  public:
    // The roots searched in order; by default AssetRoots::Roots().
    static const std::vector<std::filesystem::path>& Roots();
    // An installed game or a test may point elsewhere; ResetRoots restores the default.
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static void ResetRoots();

    // Relative, and no part is "..": the only names that may be resolved.
    static bool IsPackagedPath(std::string_view relativePath);
    // The first existing regular file under the roots, or none.
    static std::optional<std::filesystem::path> Resolve(std::string_view relativePath);
    // The file's contents, or none (logged as a warning) when it is missing or refused.
    static std::optional<std::string> ReadText(std::string_view relativePath);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view relativePath);
};

}  // namespace engine
