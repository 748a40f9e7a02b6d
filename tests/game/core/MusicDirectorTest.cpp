// The music follows the run: the hall's loop from the start and after a run, the run's loop in
// it; the volumes are preferences, and the hall's sound toggle silences the music.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/store/PreferenceStore.h"
#include "game/core/GameManager.h"
#include "game/core/MusicDirector.h"
#include "game/core/ScreenRegistry.h"
#include "tests/support/FreshInstall.h"

namespace {

TEST(MusicDirectorTest, TheHallAndTheRunHaveTheirLoopsAndTheVolumesArePreferences) {
    // Declared outside the inner block so that the data folder outlives the runtime and the
    // director that use it.
    test_support::FreshInstall install{"music"};
    // Must be stored before the director starts, because its first frame takes the music volume
    // from here. The effects volume is left unset and so shows the default.
    engine::PreferenceStore::Default().SetFloat(MusicDirector::kMusicVolumeKey, 0.3f);
    for (const char* clip : {MusicDirector::kHallMusic, MusicDirector::kRunMusic})
        EXPECT_TRUE(engine::Audio::HasClip(clip)) << clip;
    {
        engine::Runtime runtime;
        GameManager* game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine::GameObject::Create("MusicDirector")->AddComponent<MusicDirector>();
        runtime.Step(0.1f);
        EXPECT_EQ(engine::Audio::CurrentMusic(), "MusicHall");
        EXPECT_FLOAT_EQ(engine::Audio::MusicVolume(), 0.3f);
        EXPECT_FLOAT_EQ(engine::Audio::EffectsVolume(), MusicDirector::kDefaultEffectsVolume);

        // The loops change inside the event call itself; no step is needed before the check.
        game->StartGame.Invoke();
        EXPECT_EQ(engine::Audio::CurrentMusic(), "MusicRun");
        game->ResetGame.Invoke();
        EXPECT_EQ(engine::Audio::CurrentMusic(), "MusicHall");

        // The toggle is a plain field that takes effect with the next frame, hence the step.
        // Muting leaves the stored 0.3 alone, which is how the volume comes back below.
        game->CanPlaySound = false;
        runtime.Step(0.1f);
        EXPECT_EQ(engine::Audio::MusicVolume(), 0.0f);
        MusicDirector::SetEffectsVolume(0.25f);
        EXPECT_FLOAT_EQ(engine::PreferenceStore::Default().GetFloat(MusicDirector::kEffectsVolumeKey), 0.25f);
        EXPECT_FLOAT_EQ(engine::Audio::EffectsVolume(), 0.25f);
        game->CanPlaySound = true;
        runtime.Step(0.1f);
        EXPECT_FLOAT_EQ(engine::Audio::MusicVolume(), 0.3f);
    }
    EXPECT_EQ(engine::Audio::CurrentMusic(), "");  // the music ends with its director
    // Volumes and registered screens belong to the process, not to the runtime, so they are put
    // back for the tests that follow.
    engine::Audio::SetEffectsVolume(1.0f);
    engine::Audio::SetMusicVolume(1.0f);
    ScreenRegistry::Clear();
}

}  // namespace
