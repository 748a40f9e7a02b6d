/*
 * Plays a fixed list of effect names through the framework's AudioManager and checks that the
 * engine finds a clip for each. A made-up name at the end shows that the check can tell a missing
 * clip from a present one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"
#include "framework/AudioManager.h"

namespace {

// Every effect the game plays exists under Audios and plays through the framework's
// AudioManager (headless: the engine records what was asked and whether a clip was found).
TEST(AudioNamesTest, EveryEffectTheGamePlaysExists) {
    // Kept by hand: a new effect is covered only once its name is added here.
    const char* const effects[] = {"Click",
                                   "Win",
                                   "Lose",
                                   "ReviveVar",
                                   "LevelUp",
                                   "Purchase",
                                   "SkillUpgradeVar",
                                   "BossWarningVar",
                                   "TNT",
                                   "Coin",
                                   "HealthPickup",
                                   "MagnetPickup",
                                   "BossFireball",
                                   "BossKnife",
                                   "BossLightning",
                                   "BossSplit"};
    engine::Runtime runtime;
    Quorva::AudioManager* audio = Quorva::AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    for (const char* name : effects) {
        SCOPED_TRACE(name);
        // Cleared for each name, so the single recorded play belongs to this one.
        engine::Audio::ClearPlayed();
        audio->PlayEffect(name, 1.0f);
        ASSERT_EQ(engine::Audio::Played().size(), 1u);
        EXPECT_TRUE(engine::Audio::Played().back().found);
        EXPECT_FALSE(engine::Audio::ClipPath(name).empty());
    }
    engine::Audio::ClearPlayed();
    audio->PlayEffect("NoSuchEffect", 1.0f);
    // An unknown name may go unrecorded or be recorded as not found; the empty test comes first
    // because back() needs an element.
    EXPECT_TRUE(engine::Audio::Played().empty() || !engine::Audio::Played().back().found);
}

}  // namespace
