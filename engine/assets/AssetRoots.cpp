/*
 * Works out which folders hold the packaged data and finds files in them. Discover does the search
 * from the arguments it is given; ThisProcess feeds it the real program folder and environment,
 * and keeps the answer for Roots, Origin and Locate. File system checks use the error_code
 * overloads, so an unreadable path counts as absent instead of throwing.
 */
#include "engine/assets/AssetRoots.h"

#include <cstdlib>
#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The build tree's list: one absolute folder per line, blank lines ignored.
std::vector<fs::path> ReadList(const fs::path& file) {
    std::vector<fs::path> roots;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) roots.emplace_back(line);
    }
    return roots;
}

}  // namespace

AssetRoots::Found AssetRoots::Discover(const fs::path& programFolder, const char* dataDirVariable) {
    if (!programFolder.empty()) {
        // Folds ".." as text: /opt/game/bin becomes /opt/game/share/globbit.
        const fs::path installed = (programFolder / ".." / kInstalledFolder).lexically_normal();
        if (IsFolder(installed)) return {{installed}, "installed " + installed.string()};
        fs::path folder = programFolder;
        // Level 0 is the program's own folder, so four rounds reach three parents: /b/x/bench,
        // /b/x, /b, then /.
        for (int level = 0; level < 4 && !folder.empty(); ++level) {
            std::error_code error;
            const fs::path list = folder / kBuildTreeFile;
            if (fs::is_regular_file(list, error)) {
                auto roots = ReadList(list);
                // A list with no usable line does not end the search; the parent folder is tried
                // next.
                if (!roots.empty()) return {std::move(roots), "build tree " + folder.string()};
            }
            // The file system root is its own parent, so climbing stops there.
            if (folder == folder.parent_path()) break;
            folder = folder.parent_path();
        }
    }
    if (dataDirVariable && *dataDirVariable && IsFolder(dataDirVariable))
        return {{fs::path(dataDirVariable)}, std::string(kEnvironmentVariable) + " " + dataDirVariable};
    return {{},
            std::string("none (no ") + std::string(kInstalledFolder) + " beside the program; set " +
                kEnvironmentVariable + ")"};
}

fs::path AssetRoots::ProgramFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    // An empty folder makes Discover skip the installed and build tree steps and go straight to
    // the environment variable.
    return error ? fs::path() : exe.parent_path();
}

namespace {
const AssetRoots::Found& ThisProcess() {
    // Initialised on the first call only, so changing the environment variable afterwards has no
    // effect.
    static const AssetRoots::Found found =
        AssetRoots::Discover(AssetRoots::ProgramFolder(), std::getenv(AssetRoots::kEnvironmentVariable));
    return found;
}
}  // namespace

const std::vector<fs::path>& AssetRoots::Roots() {
    return ThisProcess().roots;
}

const std::string& AssetRoots::Origin() {
    return ThisProcess().origin;
}

fs::path AssetRoots::Locate(std::string_view relativePath) {
    const auto& roots = Roots();
    for (const auto& root : roots) {
        std::error_code error;
        fs::path candidate = root / relativePath;
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return roots.empty() ? fs::path(relativePath) : roots.back() / relativePath;
}

}  // namespace engine
