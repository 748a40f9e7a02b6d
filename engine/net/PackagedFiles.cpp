/*
 * Turns a relative name into a file under a process-wide, replaceable list of roots and reads it
 * whole. Both readers share one template, which resolves the name before opening the file. Roots
 * hands out the live list, so a held reference sees later changes.
 */
#include "engine/net/PackagedFiles.h"

#include "engine/assets/AssetRoots.h"
#include "engine/log/Log.h"

#include <fstream>
#include <iterator>

namespace engine {
namespace {

std::vector<std::filesystem::path> DefaultRoots() {
    return AssetRoots::Roots();
}

std::vector<std::filesystem::path>& MutableRoots() {
    // Filled on first use, not at program start.
    static std::vector<std::filesystem::path> roots = DefaultRoots();
    return roots;
}

template <typename Container>
std::optional<Container> ReadWhole(std::string_view relativePath) {
    // A refused name logs twice: "path refused" in Resolve, then "not found" here.
    auto path = PackagedFiles::Resolve(relativePath);
    if (!path) {
        Log::WarningHere("{0}--->{1}", "not found", relativePath);
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        Log::WarningHere("{0}--->{1}", "cannot open", path->string());
        return std::nullopt;
    }
    Container contents;
    std::error_code ec;
    const auto size = std::filesystem::file_size(*path, ec);
    // The size only saves regrowth; when it cannot be read, the contents still are.
    if (!ec) contents.reserve(static_cast<std::size_t>(size));
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return contents;
}

}  // namespace

const std::vector<std::filesystem::path>& PackagedFiles::Roots() {
    return MutableRoots();
}

void PackagedFiles::SetRoots(std::vector<std::filesystem::path> roots) {
    MutableRoots() = std::move(roots);
}

void PackagedFiles::ResetRoots() {
    MutableRoots() = DefaultRoots();
}

bool PackagedFiles::IsPackagedPath(std::string_view relativePath) {
    if (relativePath.empty() || relativePath.find('\0') != std::string_view::npos) return false;
    const std::filesystem::path path(relativePath);
    // Joining a root with an absolute path would discard the root.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    for (const auto& part : path) {
        // Whole parts are compared: "a..b" passes, while "a/../b" is refused though it stays
        // inside.
        if (part == "..") return false;
    }
    return true;
}

std::optional<std::filesystem::path> PackagedFiles::Resolve(std::string_view relativePath) {
    if (!IsPackagedPath(relativePath)) {
        Log::WarningHere("{0}--->{1}", "path refused", relativePath);
        return std::nullopt;
    }
    for (const auto& root : Roots()) {
        std::error_code ec;
        auto candidate = root / relativePath;
        // With ec a failed lookup does not throw; the next root is tried.
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> PackagedFiles::ReadText(std::string_view relativePath) {
    return ReadWhole<std::string>(relativePath);
}

std::optional<std::vector<std::uint8_t>> PackagedFiles::ReadBytes(std::string_view relativePath) {
    return ReadWhole<std::vector<std::uint8_t>>(relativePath);
}

}  // namespace engine
