/*
 * Works out the data and state folders from a run-time override or, failing that, from the
 * environment, and tries to create the folder before handing it back. Both overrides sit in one
 * function-local static behind one mutex. The getters copy the path out under the lock and touch
 * the disk only after releasing it. No folder is cached, so a changed variable or override counts
 * from the next call.
 */
#include "engine/store/DataPaths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/log/Log.h"

namespace engine {
namespace {

struct Overrides {
    std::mutex mutex;
    std::filesystem::path data;
    std::filesystem::path state;
};

// Built on first use, so a call made during another file's static initialisation still finds a
// constructed mutex.
Overrides& TheOverrides() {
    static Overrides overrides;
    return overrides;
}

// $VAR if it is set to an absolute path, else ~/<fallback>, else the temporary folder.
std::filesystem::path XdgBase(const char* variable, const char* homeFallback) {
    if (const char* value = std::getenv(variable); value && *value) {
        std::filesystem::path path(value);
        // With XDG_DATA_HOME=saves the path is relative, so control drops to the HOME branch, as
        // for an unset variable.
        if (path.is_absolute()) return path;
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / homeFallback;
    }
    std::error_code ec;
    auto temp = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : temp;
}

std::filesystem::path Ensure(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Error("DataPaths--->{0}--->{1}", dir.string(), ec.message());
    return dir;
}

}  // namespace

std::filesystem::path DataPaths::DefaultDataDir() {
    return XdgBase("XDG_DATA_HOME", ".local/share") / "globbit";
}

std::filesystem::path DataPaths::DefaultStateDir() {
    return XdgBase("XDG_STATE_HOME", ".local/state") / "globbit";
}

std::filesystem::path DataPaths::DataDir() {
    std::filesystem::path dir;
    {
        auto& overrides = TheOverrides();
        std::lock_guard lock(overrides.mutex);
        dir = overrides.data;
    }
    return Ensure(dir.empty() ? DefaultDataDir() : dir);
}

std::filesystem::path DataPaths::DataDirOverride() {
    auto& overrides = TheOverrides();
    std::lock_guard lock(overrides.mutex);
    return overrides.data;
}

void DataPaths::SetDataDir(const std::filesystem::path& path) {
    auto& overrides = TheOverrides();
    std::lock_guard lock(overrides.mutex);
    overrides.data = path;
}

std::filesystem::path DataPaths::DataFile(std::string_view name) {
    // operator/ drops the folder when name is absolute, so name must be relative to land inside
    // it.
    return DataDir() / name;
}

std::filesystem::path DataPaths::StateDir() {
    std::filesystem::path dir;
    {
        auto& overrides = TheOverrides();
        std::lock_guard lock(overrides.mutex);
        dir = overrides.state;
    }
    return Ensure(dir.empty() ? DefaultStateDir() : dir);
}

void DataPaths::SetStateDir(const std::filesystem::path& path) {
    auto& overrides = TheOverrides();
    std::lock_guard lock(overrides.mutex);
    overrides.state = path;
}

}  // namespace engine
