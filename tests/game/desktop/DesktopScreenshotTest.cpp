#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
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

// A windowed session whose run was started by a scripted tap on the hall's start button is
// recorded with that tap, so its replay starts the same run and matches frame for frame.
TEST(DesktopScreenshotTest, ATappedStartIsRecordedAndReplays) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    const fs::path program = fs::path(GLOBBIT_BUILD_DIR) / "app" / "globbit";
    ASSERT_TRUE(fs::exists(program)) << program << " is not built";
    std::string pattern = (fs::temp_directory_path() / "globbit-tap-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;

    const std::string played = "SDL_AUDIODRIVER=dummy '" + program.string() +
                               "' --window --fixed-step --host sim --seed 5 --seconds 4 --tap "
                               "StartPanel/StartButton@1 --data-dir '" +
                               (dir / "data").string() + "' > '" + (dir / "played.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(played.c_str()), 0) << "see " << dir / "played.txt";
    fs::path recording;
    for (const auto& entry : fs::directory_iterator(dir / "data" / "replays")) recording = entry.path();
    ASSERT_FALSE(recording.empty());

    const fs::path out = dir / "replayed.txt";
    const std::string replayed = "SDL_AUDIODRIVER=dummy '" + program.string() + "' --replay '" +
                                 recording.string() + "' --data-dir '" + (dir / "again").string() + "' > '" +
                                 out.string() + "' 2>&1";
    EXPECT_EQ(std::system(replayed.c_str()), 0) << "see " << out;
    std::string text;
    if (FILE* file = std::fopen(out.string().c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
        std::fclose(file);
    }
    EXPECT_NE(text.find("run 1 started at frame 60"), std::string::npos) << text;
    EXPECT_NE(text.find("replay matches the recording (240 frames)"), std::string::npos) << text;
    fs::remove_all(dir);
}
