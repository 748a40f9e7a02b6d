/*
 * Checks how asset names turn into paths, text, bytes and parsed layouts. The tests fill two
 * temporary root folders with small files, then compare what the loader returns and how many
 * warnings it logs. The roots and log counters are global, so SetUp points the loader at fresh
 * folders and zeroes the counts, and TearDown resets the roots.
 */
#include "engine/assets/Assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/ui/UILayout.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Two temporary roots: "generated" searched before "source", as in the game.
class AssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per test, named after it and emptied first, so files from an earlier run
        // can't satisfy a lookup.
        base = fs::path(GLOBBIT_BUILD_DIR) / "test-assets" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(base);
        fs::create_directories(base / "generated");
        fs::create_directories(base / "source");
        Assets::SetRoots({(base / "generated").string(), (base / "source").string()});
        Log::ResetCounters();
    }
    void TearDown() override { Assets::ResetRoots(); }

    void Write(const std::string& root, const std::string& name, const std::string& text) {
        fs::path path = base / root / name;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the caller loads it. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path base;
};

TEST_F(AssetsTest, GeneratedRootWinsOverSourceAndExtensionsAreTried) {
    Write("source", "sounds/Click.wav", "source");
    Write("generated", "sounds/Click.wav", "generated");
    Write("source", "sprites/hall_Shop.png", "png");

    EXPECT_EQ(Assets::LoadText("sounds/Click.wav"), "generated");
    EXPECT_EQ(fs::path(Assets::SoundPath("Click")), base / "generated" / "sounds/Click.wav");
    EXPECT_EQ(fs::path(Assets::SpritePath("hall_Shop")), base / "source" / "sprites/hall_Shop.png");
    // The file holds just these three letters: LoadBytes returns the contents without decoding an
    // image.
    EXPECT_EQ(Assets::LoadBytes("sprites/hall_Shop.png"), (std::vector<uint8_t>{'p', 'n', 'g'}));
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
}

TEST_F(AssetsTest, SoundsComeFromTheAudiosFolderBeforeTheOldSoundsFolder) {
    Write("generated", "sounds/Click.wav", "old");
    Write("source", "Audios/Click.wav", "effect");
    Write("generated", "Audios/Win.ogg", "effect");
    Write("source", "sounds/Lose.wav", "old");

    // The folder outranks the root: the old Click lies in the generated root, which is searched
    // first, yet the Audios one in the source root wins.
    EXPECT_EQ(fs::path(Assets::SoundPath("Click")), base / "source" / "Audios/Click.wav");
    EXPECT_EQ(fs::path(Assets::SoundPath("Win")), base / "generated" / "Audios/Win.ogg");
    EXPECT_EQ(fs::path(Assets::SoundPath("Lose")), base / "source" / "sounds/Lose.wav");
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
    EXPECT_EQ(Assets::SoundPath("Nothing"), "");
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
}

TEST_F(AssetsTest, MissingOrEscapingNamesGiveEmptyResultsAndAWarning) {
    // This file exists, so "../source/secret.txt" taken from the generated root would reach it.
    // The empty result therefore shows that the name was refused, not that nothing was there.
    Write("source", "secret.txt", "x");
    struct Case {
        const char* name;
    } cases[] = {{"sprites/none"}, {"../source/secret.txt"}, {"/etc/passwd"}, {""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted afresh for each case, since the cases before it have already logged warnings.
        int warningsBefore = Log::Count(LogLevel::Warning);
        EXPECT_EQ(Assets::Resolve(c.name), "");
        EXPECT_EQ(Assets::LoadText(c.name), "");
        EXPECT_TRUE(Assets::LoadBytes(c.name).empty());
        EXPECT_GT(Log::Count(LogLevel::Warning), warningsBefore);
    }
    EXPECT_EQ(Assets::SpritePath("nothing"), "");
    EXPECT_NE(Log::LastLine(LogLevel::Warning).find("sprites/nothing"), std::string::npos);
}

TEST_F(AssetsTest, LayoutsLoadByNameOnceAndBrokenOnesWarn) {
    Write("source", "ui/Hall.json", R"({"name": "Hall", "children": [{"name": "StartButton"}]})");
    Write("source", "ui/Broken.json", R"({"name": "Broken", "children": [{"size": 3}]})");

    auto layout = Assets::LoadLayout("Hall");
    ASSERT_NE(layout, nullptr);
    EXPECT_NE(layout->FindNode("StartButton"), nullptr);
    // Cached: the same parsed tree comes back even after the file changes.
    Write("source", "ui/Hall.json", R"({"name": "Other"})");
    EXPECT_EQ(Assets::LoadLayout("Hall"), layout);

    EXPECT_EQ(Assets::LoadLayout("NoSuchPanel"), nullptr);
    EXPECT_FALSE(Assets::HasLayout("NoSuchPanel"));
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0) << "a screen without a layout file is built in code";

    // Here the file exists but its child has no name; unlike an absent layout, that costs one
    // warning, which names the layout.
    EXPECT_EQ(Assets::LoadLayout("Broken"), nullptr);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
    EXPECT_NE(Log::LastLine(LogLevel::Warning).find("Broken"), std::string::npos);
}

}  // namespace
}  // namespace engine
