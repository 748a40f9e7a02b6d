/*
 * Checks the game's sound output in three ways: a headless mode that only records what was asked
 * for, the generated effect files themselves, and SDL devices on the dummy and disk drivers. The
 * audio state is global and SDL takes its driver from environment variables, so the fixture shuts
 * audio down around each test and puts the driver variable back.
 */
#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Every effect the screens and pick-ups ask for.
const char* const kGameEffects[] = {
    "Click",          "Win", "Lose", "ReviveVar",    "LevelUp",     "Purchase", "SkillUpgradeVar",
    "BossWarningVar", "TNT", "Coin", "HealthPickup", "MagnetPickup"};

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* driver = std::getenv("SDL_AUDIODRIVER")) _savedDriver = driver;
        engine::Audio::Shutdown();
        engine::Audio::ClearPlayed();
    }
    void TearDown() override {
        engine::Audio::Shutdown();
        // Empty when SetUp found no value, so the variable is removed rather than set to an empty
        // string.
        if (_savedDriver.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", _savedDriver.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
    std::string _savedDriver;
};

TEST_F(AudioTest, HeadlessRecordsWithoutOpeningADevice) {
    ASSERT_EQ(engine::Audio::Mode(), engine::AudioMode::Headless);
    EXPECT_TRUE(engine::Audio::PlayEffect("Click", 1.f));
    EXPECT_TRUE(engine::Audio::PlayEffect("Audios/Coin", 0.5f));
    EXPECT_FALSE(engine::Audio::PlayEffect("NoSuchEffect", 1.f));
    EXPECT_TRUE(engine::Audio::PlayEffect("TNT", 3.f));  // volume clamps to 1

    // Misses are recorded too: four requests give four entries, the third with found false.
    const auto& played = engine::Audio::Played();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].name, "Click");
    EXPECT_TRUE(played[0].found);
    EXPECT_FLOAT_EQ(played[1].volume, 0.5f);
    EXPECT_FALSE(played[2].found);
    EXPECT_FLOAT_EQ(played[3].volume, 1.f);
    EXPECT_EQ(engine::Audio::Playing(), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(AudioTest, EveryGameEffectIsGeneratedAsAWav) {
    for (const char* name : kGameEffects) {
        std::string path = engine::Audio::ClipPath(name);
        ASSERT_FALSE(path.empty()) << name;
        std::ifstream f(path, std::ios::binary);
        char header[12] = {};
        f.read(header, 12);
        EXPECT_EQ(std::string(header, 4), "RIFF") << name;
        EXPECT_EQ(std::string(header + 8, 4), "WAVE") << name;
        // Short effects: well under two seconds of 16-bit mono at 44.1 kHz.
        auto size = std::filesystem::file_size(path);
        // Bounds in bytes, a plain 44-byte WAV header plus samples: above 2,044 and below 44 + 2 s
        // * 44,100 * 2 = 176,444.
        EXPECT_GT(size, 44u + 2000u) << name;
        EXPECT_LT(size, 44u + 2u * 44100u * 2u) << name;
    }
}

TEST_F(AudioTest, UnusableDriverFallsBackToSilentDummy) {
    // Set before Init, since SDL reads the variable when audio starts.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(engine::Audio::Init(engine::AudioMode::Device));
    EXPECT_EQ(engine::Audio::Mode(), engine::AudioMode::Device);
    EXPECT_EQ(engine::Audio::DriverName(), "dummy");
    EXPECT_TRUE(engine::Audio::PlayEffect("LevelUp", 1.f));
    EXPECT_TRUE(engine::Audio::PlayEffect("LevelUp", 1.f));
    EXPECT_EQ(engine::Audio::Playing(), 2);  // the same clip overlaps itself
}

// The disk driver writes what the mixer outputs: a played effect must reach the samples.
TEST_F(AudioTest, PlayedEffectsAreMixedIntoTheOutput) {
    auto file = std::filesystem::temp_directory_path() / "globbit_audio_test.raw";
    // Removed first so that samples from an earlier run can't pass for this one's.
    std::filesystem::remove(file);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    ASSERT_TRUE(engine::Audio::Init(engine::AudioMode::Device));
    ASSERT_EQ(engine::Audio::DriverName(), "disk");
    for (const char* name : {"Coin", "TNT", "Win"}) EXPECT_TRUE(engine::Audio::PlayEffect(name, 1.f));
    // Gives the mixer time to write; Shutdown then closes the device before the file is read.
    SDL_Delay(400);
    engine::Audio::Shutdown();

    std::ifstream f(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4096u);
    int loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Two bytes make one little-endian sample: 0x10, 0x27 becomes 0x2710 = 10,000. The uint8_t
        // casts stop a negative char from sign-extending over the other byte.
        int16_t sample = int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
        if (std::abs(sample) > 1000) ++loud;
    }
    // A silent output would also fill the file, but with no sample past the threshold, so the size
    // check alone is not enough.
    EXPECT_GT(loud, 1000);
    std::filesystem::remove(file);
}

}  // namespace
