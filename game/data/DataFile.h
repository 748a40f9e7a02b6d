#pragma once
// The packaged data files (Configs.json and its kind): where they are found and how they are
// parsed. Every failure becomes a problem line naming the file and, for malformed text, the
// line and column, so the program can refuse to start with a message a person can act on.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class DataFile {
  public:
    // The folder set by the command line or a test (empty: the packaged data's own roots).
    static const std::filesystem::path& Folder();
    // Tests and the command line point elsewhere; an empty path returns to the default.
    static void SetFolder(const std::filesystem::path& folder);
    // The file in Folder(), or without one the first asset root that holds it (AssetRoots).
    static std::filesystem::path PathOf(const std::string& fileName);

    // Reads and parses one file. None (and a problem appended) when the name is not a plain
    // relative name, the file cannot be read, or its text is not JSON.
    static std::optional<nlohmann::json> Load(const std::string& fileName,
                                              std::vector<std::string>& problems);
    // Parses text that came from `fileName`; malformed text is reported with line and column.
    static std::optional<nlohmann::json> Parse(const std::string& text, const std::string& fileName,
                                               std::vector<std::string>& problems);
};
