/*
 * Finds a packaged data file, reads it whole and turns it into JSON. Load checks the name, asks
 * PathOf for the place and hands the text to Parse, which can also be called alone with text from
 * elsewhere. A failure in either appends one line to the caller's list and returns nothing, so
 * problems collected earlier stay in the list.
 */
#include "game/data/DataFile.h"

#include <fmt/format.h>

#include "engine/assets/AssetRoots.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/json/JsonText.h"

namespace {

// A static inside the function is created at its first use, so code that runs during static
// initialisation can already set the folder.
std::filesystem::path& FolderOverride() {
    static std::filesystem::path folder;
    return folder;
}

// A data file name must stay inside the folder: relative, no "..".
bool IsPlainRelative(const std::string& fileName) {
    if (fileName.empty()) return false;
    const std::filesystem::path path(fileName);
    // On Windows a name such as "C:x" is not absolute, yet it has a root and would leave the
    // folder.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    // Compares whole path parts: "a..b" passes, while "a/../b" is refused even though it ends
    // inside the folder.
    for (const auto& part : path) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

const std::filesystem::path& DataFile::Folder() {
    return FolderOverride();
}

void DataFile::SetFolder(const std::filesystem::path& folder) {
    FolderOverride() = folder;
}

std::filesystem::path DataFile::PathOf(const std::string& fileName) {
    // A folder that was set replaces the asset roots entirely; a file missing there is not looked
    // for elsewhere.
    if (!Folder().empty()) return Folder() / fileName;
    return engine::AssetRoots::Locate(fileName);
}

std::optional<nlohmann::json> DataFile::Load(const std::string& fileName,
                                             std::vector<std::string>& problems) {
    if (!IsPlainRelative(fileName)) {
        problems.push_back(
            fmt::format("{0}: not a packaged file name (absolute or leaves the folder)", fileName));
        return std::nullopt;
    }
    const auto path = PathOf(fileName);
    // Binary mode leaves line ends as stored, so the byte offsets in messages match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back(
            fmt::format("{0}: cannot open {1} ({2})", fileName, path.string(), std::strerror(errno)));
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        problems.push_back(fmt::format("{0}: cannot read {1}", fileName, path.string()));
        return std::nullopt;
    }
    return Parse(text.str(), fileName, problems);
}

std::optional<nlohmann::json> DataFile::Parse(const std::string& text, const std::string& fileName,
                                              std::vector<std::string>& problems) {
    if (const auto deep = engine::JsonText::FindTooDeep(text)) {
        problems.push_back(fmt::format("{0}: nested deeper than {1} levels at byte {2}", fileName,
                                       engine::JsonText::kMaxDepth, *deep));
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // The parser counts bytes from 1; turn the offset into a line and column for people.
        const std::size_t offset = error.byte == 0 ? 0 : std::min<std::size_t>(error.byte - 1, text.size());
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < offset; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = error.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error ..." → the reason.
        if (const auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        problems.push_back(
            fmt::format("{0}: malformed JSON at line {1}, column {2}: {3}", fileName, line, column, what));
        return std::nullopt;
    } catch (const nlohmann::json::exception& error) {
        // A number too large for a double is refused as out of range, not as a syntax error.
        problems.push_back(fmt::format("{0}: malformed JSON: {1}", fileName, error.what()));
        return std::nullopt;
    }
}
