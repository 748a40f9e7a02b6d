#pragma once
// Where the game keeps its files on this machine.
//
//   data folder:  $XDG_DATA_HOME/globbit   (fallback ~/.local/share/globbit) — save.db, prefs.db
//   state folder: $XDG_STATE_HOME/globbit  (fallback ~/.local/state/globbit) — logs
//
// Both can be overridden at run time (the `--data-dir` option, tests). A relative XDG variable is
// ignored, as the XDG base-directory rules ask. The folders are created on demand when asked for;
// a folder that cannot be created is logged and still returned, so the caller's open fails loudly.
// Thread-safe: the overrides are guarded by a mutex.
#include <filesystem>
#include <string_view>

namespace engine {

class DataPaths {
  public:
    // The data folder, created if missing.
    static std::filesystem::path DataDir();
    // Overrides the data folder; an empty path returns to the default.
    static void SetDataDir(const std::filesystem::path& path);
    // The override in force (empty: the default), to put back after a temporary one.
    static std::filesystem::path DataDirOverride();
    // A file inside the data folder (the folder is created; the file is not).
    static std::filesystem::path DataFile(std::string_view name);

    // The state folder for logs, created if missing.
    static std::filesystem::path StateDir();
    static void SetStateDir(const std::filesystem::path& path);

    // The defaults, computed from the environment on every call (no folder is created).
    static std::filesystem::path DefaultDataDir();
    static std::filesystem::path DefaultStateDir();
};

}  // namespace engine
