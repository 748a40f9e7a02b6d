#pragma once
// Where the game's packaged data lives (Configs.json, layouts, settings, sounds, sprites), found
// from the running program itself so that an installed or moved copy keeps working:
//
//   1. installed: <folder of the program>/../share/globbit
//   2. build tree: the folders listed in kBuildTreeFile, found in the program's folder or one of
//      its three parents (the build writes it; an install never copies it)
//   3. the GLOBBIT_DATA_DIR environment variable, when neither exists
//
// Every reader of packaged files (Assets, PackagedFiles, DataFile, the service and backend
// settings) starts from these roots; they are computed once per process.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetRoots {
  public:
    static constexpr std::string_view kInstalledFolder = "share/globbit";
    static constexpr std::string_view kBuildTreeFile = "globbit-asset-roots.txt";
    static constexpr const char* kEnvironmentVariable = "GLOBBIT_DATA_DIR";

    // The roots of this process, searched in order (empty when nothing was found).
    static const std::vector<std::filesystem::path>& Roots();
    // The first root holding `relativePath` as a regular file, else the path under the last root
    // (the bare relative path when there is none), so a failed open names what it looked for.
    static std::filesystem::path Locate(std::string_view relativePath);
    // Where the roots came from, for messages ("installed ...", "build tree ...", "none").
    static const std::string& Origin();

    // The search itself, for a program in `programFolder` with `dataDirVariable` (null: unset).
    struct Found {
        std::vector<std::filesystem::path> roots;
        std::string origin;
    };
    static Found Discover(const std::filesystem::path& programFolder, const char* dataDirVariable);
    // The folder of the running executable (/proc/self/exe), empty when unknown.
    static std::filesystem::path ProgramFolder();
};

}  // namespace engine
