#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real program in Chinese, in a window (needs an X server, as the other screenshot tests):
// the hall, and a run's first skill offer. Every character the screens draw must have a glyph
// in the font's atlas: a character without one is drawn as '?' and logged ("no glyph for U+...").
TEST(ChineseScreenshotTest, TheHallAndTheSkillOfferDrawEveryCharacter) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    const fs::path program = fs::path(GLOBBIT_BUILD_DIR) / "app" / "globbit";
    ASSERT_TRUE(fs::exists(program)) << program << " is not built";
    std::string pattern = (fs::temp_directory_path() / "globbit-chinese-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;

    struct Screen {
        const char* name;
        const char* arguments;
    };
    for (const Screen& screen : {Screen{"hall", ""}, Screen{"skill-offer", " --start-run"}}) {
        SCOPED_TRACE(screen.name);
        const fs::path data = dir / screen.name;
        const fs::path shot = dir / (std::string(screen.name) + ".png");
        const fs::path out = dir / (std::string(screen.name) + ".txt");
        const std::string command =
            "SDL_AUDIODRIVER=dummy '" + program.string() + "' --window --language zh" + screen.arguments +
            " --seconds 1.5 --fixed-step --seed 7 --data-dir '" + data.string() + "' --screenshot '" +
            shot.string() + "' --screenshot-at 1.2 > '" + out.string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "the program failed: " << ReadAll(out);
        ASSERT_TRUE(fs::exists(shot));
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
        ASSERT_NE(pixels, nullptr);
        stbi_image_free(pixels);

        const std::string log = ReadAll(data / "globbit.log");
        EXPECT_NE(log.find("language Zh"), std::string::npos) << "the run was not in Chinese";
        EXPECT_EQ(log.find("no glyph for"), std::string::npos) << "characters drawn as '?':\n" << log;
        EXPECT_EQ(ReadAll(out).find("no glyph for"), std::string::npos);
    }
    fs::remove_all(dir);
}

}  // namespace
