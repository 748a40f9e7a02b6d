#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The real program, in a window, for a few seconds of a run (needs an X server: the test
// script starts Xvfb). The screenshot must show the world: not one flat colour, and a varied
// ground-and-crowd region in the lower part of the screen.
TEST(DesktopScreenshotTest, TheRunDrawsTheWorld) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    const fs::path program = fs::path(GLOBBIT_BUILD_DIR) / "app" / "globbit";
    ASSERT_TRUE(fs::exists(program)) << program << " is not built";
    std::string pattern = (fs::temp_directory_path() / "globbit-screenshot-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path shot = dir / "run.png";

    const std::string command = "SDL_AUDIODRIVER=dummy '" + program.string() +
                                "' --window --start-run --seconds 3" + " --fixed-step --seed 7 --data-dir '" +
                                dir.string() + "' --screenshot '" + shot.string() +
                                "' --screenshot-at 2.5 > '" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << "the program failed; see " << dir / "out.txt";
    ASSERT_TRUE(fs::exists(shot));

    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_NEAR(double(width) / height, 750.0 / 1334.0, 0.01) << "the reference portrait aspect";
    std::set<int> all, lower;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = pixels + (std::size_t(y) * width + x) * 3;
            // 5 bits a channel, so dithering and fog steps do not count as colours.
            const int colour = ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3);
            all.insert(colour);
            if (y > height / 3) lower.insert(colour);
        }
    stbi_image_free(pixels);
    EXPECT_GT(all.size(), 1u) << "one flat colour";
    EXPECT_GE(lower.size(), 12u) << "the ground and crowd region shows too few colours";
    fs::remove_all(dir);
}

}  // namespace
