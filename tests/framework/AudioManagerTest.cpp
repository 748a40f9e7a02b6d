// Sound effects: the sound setting, missing clips, press feedback of touchables.
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/ui/UIComponentRegistry.h"
#include "framework/AssetManager.h"
#include "framework/AudioManager.h"
#include "framework/GOScale.h"
#include "tests/framework/FrameworkFixture.h"

namespace {

using Quorva::AudioManager;

// Gives each test a private assets root with one clip, Click, and an empty record of played
// sounds. The destructor puts the static state of Assets, Audio and AudioManager back for later
// tests.
class AudioManagerTest : public framework_test::FrameworkTest {
  protected:
    AudioManagerTest() {
        std::filesystem::create_directories(_dataDir / "assets" / "Audios");
        // Four bytes are no playable sound, but these tests ask whether the clip is found, not how
        // it sounds.
        std::ofstream(_dataDir / "assets" / "Audios" / "Click.wav") << "RIFF";
        engine::Assets::SetRoots({(_dataDir / "assets").string()});
        engine::Audio::Shutdown();  // headless, fresh name cache
        engine::Audio::ClearPlayed();
    }
    ~AudioManagerTest() override {
        // An empty function drops the rule a test installed; that rule refers to a local variable
        // which no longer exists by now.
        AudioManager::SetCanPlaySound({});
        engine::Assets::ResetRoots();
        engine::Audio::Shutdown();
        engine::Audio::ClearPlayed();
    }
};

TEST_F(AudioManagerTest, PlaysOnlyWithSoundOnAndAnExistingClip) {
    AudioManager* audio = AudioManager::Instance();
    ASSERT_TRUE(audio->m_effect);
    EXPECT_EQ(audio->m_effect->GameObject(), audio->GameObject());

    bool soundOn = false;
    // Captured by reference, so flipping soundOn below changes the answer without installing a new
    // rule.
    AudioManager::SetCanPlaySound([&] { return soundOn; });
    audio->PlayEffect("Click", 1);
    EXPECT_TRUE(engine::Audio::Played().empty());

    soundOn = true;
    audio->PlayEffect("Click", 0.5f);
    audio->PlayEffect("NoSuchClip", 1);
    // One entry for three calls: the muted Click and the missing clip leave no trace.
    ASSERT_EQ(engine::Audio::Played().size(), 1u);
    EXPECT_EQ(engine::Audio::Played()[0].name, "Audios/Click");
    EXPECT_EQ(engine::Audio::Played()[0].volume, 0.5f);
    EXPECT_TRUE(engine::Audio::Played()[0].found);
}

// The build's generated folder holds a clip for every effect the game asks for.
TEST_F(AudioManagerTest, EveryEffectNameIsFoundInTheGeneratedAssets) {
    // Undoes the private root of the constructor, which holds nothing but Click.
    engine::Assets::ResetRoots();
    const std::filesystem::path generated = std::filesystem::path(GLOBBIT_GENERATED_ASSETS) / "Audios";
    AudioManager* audio = AudioManager::Instance();
    for (const char* name : {"Click", "Win", "Lose", "ReviveVar", "LevelUp", "Purchase", "SkillUpgradeVar",
                             "BossWarningVar", "TNT", "Coin", "HealthPickup", "MagnetPickup"}) {
        SCOPED_TRACE(name);
        const std::optional<Quorva::Asset> clip =
            Quorva::AssetManager::Instance()->Load(std::string("Audios/") + name);
        ASSERT_TRUE(clip);
        // The folder is compared as well, so a clip of the same name in another root doesn't
        // count.
        EXPECT_EQ(std::filesystem::path(clip->path).parent_path(), generated);
        EXPECT_EQ(std::filesystem::path(engine::Assets::SoundPath(name)).parent_path(), generated);
        audio->PlayEffect(name, 1);
        ASSERT_FALSE(engine::Audio::Played().empty());
        EXPECT_TRUE(engine::Audio::Played().back().found);
    }
    EXPECT_EQ(Count(engine::LogLevel::Warning), 0);
}

TEST_F(AudioManagerTest, PressFeedbackFromALayoutEntry) {
    // Has to come first: the registry creates components by the name used in layouts, here
    // "GOScale".
    Quorva::GOScale::RegisterLayoutComponent();
    engine::GameObject* button = engine::GameObject::Create("Button");
    ASSERT_TRUE(engine::UIComponentRegistry::Create("GOScale", button, {{"scaleValue", 1.1}}));
    auto* scale = button->GetComponent<Quorva::GOScale>();
    ASSERT_NE(scale, nullptr);
    scale->OnPointerDown({});
    EXPECT_FLOAT_EQ(button->Transform()->LocalScale().x, 1.1f);
    EXPECT_FLOAT_EQ(button->Transform()->LocalScale().z, 1.1f);
    scale->OnPointerUp({});
    // Releasing returns to the exact starting scale, so repeated presses don't add up.
    EXPECT_EQ(button->Transform()->LocalScale(), glm::vec3(1.0f));
    // The default differs from the 1.1 above, which proves that the layout's setting was applied.
    EXPECT_FLOAT_EQ(Quorva::GOScale().scaleValue, 1.2f);
}

}  // namespace
