#include "engine/assets/AssetRoots.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/store/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetRoots;

// Program folders laid out as an install, a build tree and a bare copy, and where each finds
// its data: beside itself first, the build tree's list next, the environment variable last.
TEST(AssetRootsTest, TheProgramsOwnPlaceComesFirstThenTheVariable) {
    store_test::TempFolder temp;
    // Three folders deep, so that no parent the search may reach lies outside the test's own
    // folder (a stray list in /tmp must not be found from the bare copy).
    const fs::path home = temp / "one" / "two" / "three";
    const fs::path installed = home / "prefix";
    fs::create_directories(installed / "bin");
    fs::create_directories(installed / "share" / "globbit");
    const fs::path build = home / "build";
    fs::create_directories(build / "tests" / "suite");
    std::ofstream(build / AssetRoots::kBuildTreeFile) << "/gen/assets\n\n/src/assets\r\n";
    const fs::path deep = build / "a" / "b" / "c" / "d";
    fs::create_directories(deep);
    const fs::path bare = home / "bare";
    fs::create_directories(bare);
    const fs::path variable = home / "data";
    fs::create_directories(variable);
    const std::string variableText = variable.string();

    struct Case {
        const char* name;
        fs::path program;
        const char* dataDir;
        std::vector<fs::path> roots;
        const char* origin;
    };
    const Case cases[] = {
        {"installed", installed / "bin", nullptr, {installed / "share" / "globbit"}, "installed "},
        {"installed wins over the variable",
         installed / "bin",
         variableText.c_str(),
         {installed / "share" / "globbit"},
         "installed "},
        {"build tree, two levels down",
         build / "tests" / "suite",
         variableText.c_str(),
         {"/gen/assets", "/src/assets"},
         "build tree "},
        {"build tree list too far up", deep, nullptr, {}, "none"},
        {"bare copy with the variable", bare, variableText.c_str(), {variable}, "GLOBBIT_DATA_DIR "},
        {"the variable names no folder", bare, "/no/such/folder", {}, "none"},
        {"the variable is empty", bare, "", {}, "none"},
        {"unknown program folder", fs::path(), variableText.c_str(), {variable}, "GLOBBIT_DATA_DIR "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AssetRoots::Found found = AssetRoots::Discover(c.program, c.dataDir);
        EXPECT_EQ(found.roots, c.roots);
        EXPECT_TRUE(found.origin.starts_with(c.origin)) << found.origin;
    }
}

// The test programs live in the build tree: they find its generated assets, then the sources.
TEST(AssetRootsTest, ThisBuildTreeIsFound) {
    ASSERT_EQ(AssetRoots::Roots().size(), 2u) << AssetRoots::Origin();
    EXPECT_EQ(AssetRoots::Roots()[0], fs::path(GLOBBIT_GENERATED_ASSETS));
    EXPECT_EQ(AssetRoots::Roots()[1], fs::path(GLOBBIT_SOURCE_ASSETS));
    EXPECT_EQ(AssetRoots::Locate("Configs.json"), fs::path(GLOBBIT_SOURCE_ASSETS) / "Configs.json");
    EXPECT_EQ(AssetRoots::Locate("no/such.file"), fs::path(GLOBBIT_SOURCE_ASSETS) / "no/such.file");
}

}  // namespace
