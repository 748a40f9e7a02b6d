// What the scene assembly hands to the framework before the first frame: the sound toggle and
// the layout component of the press feedback.
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/UIComponentRegistry.h"
#include "framework/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/scene/GameScene.h"
#include "tests/game/core/GameCoreFixture.h"

namespace core_test {
namespace {

class SceneHooksTest : public GameCoreTest {
  protected:
    SceneHooksTest() {
        engine::Assets::ResetRoots();
        engine::Audio::Shutdown();  // headless: plays are recorded
        engine::Audio::ClearPlayed();
    }
    ~SceneHooksTest() override {
        Quorva::AudioManager::SetCanPlaySound({});
        engine::Audio::ClearPlayed();
    }

    engine::PhysicsSystem physics{runtime};
};

TEST_F(SceneHooksTest, EffectsFollowTheSoundToggleUntilTheSceneGoes) {
    {
        GameScene scene;
        scene.BuildCore({});
        runtime.Step(0.02f);
        GameManager* game = GameManager::Instance();
        ASSERT_NE(game, nullptr);
        Quorva::AudioManager* audio = Quorva::AudioManager::Instance();

        game->CanPlaySound = false;
        audio->PlayEffect("Click", 1);
        EXPECT_TRUE(engine::Audio::Played().empty()) << "the hall's toggle silences effects";

        game->CanPlaySound = true;
        audio->PlayEffect("Click", 1);
        ASSERT_EQ(engine::Audio::Played().size(), 1u);
        EXPECT_EQ(engine::Audio::Played()[0].name, "Audios/Click");
    }
    // The scene hands the predicate back with its other doors: sound is on by default again.
    EXPECT_TRUE(Quorva::AudioManager::CanPlaySound());
}

TEST_F(SceneHooksTest, LayoutsKnowThePressFeedbackBeforeTheFirstFrame) {
    // The registry is process-wide: only a fresh process (as ctest runs each test) shows the hook.
    if (engine::UIComponentRegistry::IsRegistered("GOScale")) GTEST_SKIP() << "registered by an earlier test";
    GameScene scene;
    scene.BuildCore({});
    EXPECT_TRUE(engine::UIComponentRegistry::IsRegistered("GOScale"));
}

}  // namespace
}  // namespace core_test
