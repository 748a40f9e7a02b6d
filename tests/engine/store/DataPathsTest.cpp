/*
 * Checks where the data and state folders are placed, by the XDG variables and by explicit
 * override. Environment variables are changed through a scoped guard and overrides are undone by
 * setting an empty path, since both would otherwise leak into later tests of the process.
 */
#include "engine/store/DataPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/engine/store/TempFolder.h"

using engine::DataPaths;

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // Copied at once, because setenv and unsetenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* _name;
    // Empty optional means the variable was not set, which differs from being set to an empty
    // string.
    std::optional<std::string> _old;
};

}  // namespace

TEST(DataPaths, DefaultsFollowTheXdgRules) {
    ScopedEnv home("HOME", "/home/jelly");
    {
        ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
        ScopedEnv state("XDG_STATE_HOME", "/xdg/state");
        EXPECT_EQ(DataPaths::DefaultDataDir(), "/xdg/data/globbit");
        EXPECT_EQ(DataPaths::DefaultStateDir(), "/xdg/state/globbit");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
        // An empty value counts as unset, so the path under HOME is used.
        ScopedEnv state("XDG_STATE_HOME", "");
        EXPECT_EQ(DataPaths::DefaultDataDir(), "/home/jelly/.local/share/globbit");
        EXPECT_EQ(DataPaths::DefaultStateDir(), "/home/jelly/.local/state/globbit");
    }
}

TEST(DataPaths, OverrideIsCreatedOnDemandAndCanBeUndone) {
    store_test::TempFolder dir;
    ScopedEnv data("XDG_DATA_HOME", (dir / "xdg").c_str());
    DataPaths::SetDataDir(dir / "a" / "b");
    // Setting the override touches no disk; asking for a file in it creates the folders.
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
    EXPECT_EQ(DataPaths::DataFile("save.db"), dir / "a" / "b" / "save.db");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));
    DataPaths::SetDataDir({});
    EXPECT_EQ(DataPaths::DataDir(), dir / "xdg" / "globbit");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg" / "globbit"));

    DataPaths::SetStateDir(dir / "state");
    EXPECT_EQ(DataPaths::StateDir(), dir / "state");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "state"));
    DataPaths::SetStateDir({});
}
