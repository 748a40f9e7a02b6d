/*
 * Drives the hero controller through the joystick and the game's run events, then reads the
 * results from the hero's position, its model and its animator. Stick input becomes movement
 * through physics steps, while the manager's attribute set scales the speed. Lazy time, a stopped
 * clock, death, retry and a change of the saved hero each cut into that flow. The tests start
 * inside a run, so those about the hall have to end it first.
 */
#include "game/player/PlayerContrller.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/physics/PhysicsSystem.h"
#include "engine/time/Time.h"
#include "game/core/GameEvents.h"
#include "game/player/FloatingJoystick.h"
#include "game/scene/PlayerScene.h"
#include "tests/game/player/PlayerFixture.h"

namespace player_test {
namespace {

// The hero as the scene builds it, with the game manager, in a run.
class PlayerContrllerTest : public PlayerTest {
  protected:
    // The physics system and the game manager exist before the player scene is built. One frame
    // then has to run before the controller has its hero model, and only after that is the run
    // started.
    void SetUp() override {
        physics = std::make_unique<engine::PhysicsSystem>(*runtime);
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        std::vector<std::string> problems;
        std::optional<PlayerScene::Values> values = PlayerScene::LoadValues(problems);
        ASSERT_TRUE(values) << (problems.empty() ? "" : problems[0]);
        built = PlayerScene::Build(*values);
        manager = built.manager;
        controller = built.controller;
        Step();
        ASSERT_TRUE(controller->jelly);
        game->OnStartButtonDown();
    }
    void TearDown() override {
        physics.reset();  // the physics system goes before its runtime
        runtime.reset();
    }
    engine::Joystick& Stick() { return built.joystick->Stick(); }
    glm::vec3 HeroAt() const { return built.hero->Transform()->Position(); }
    HeroAnimator* Animator() const { return controller->anim.get(); }
    // The hero models standing under the holder (not on their way out).
    int LiveModels() const {
        int live = 0;
        engine::Transform* holder = controller->mPlayerModel.get();
        // A replaced model remains a child until a frame has run, so the child count alone would
        // be too high right after a swap.
        for (std::size_t i = 0; i < holder->ChildCount(); ++i)
            if (!holder->GetChild(i)->GameObject()->IsDestroying()) ++live;
        return live;
    }

    std::unique_ptr<engine::PhysicsSystem> physics;
    PlayerScene::Built built;
    PlayerContrller* controller = nullptr;
};

TEST_F(PlayerContrllerTest, TheStickSetsOnlyTheDirectionAndTheSpeedAttributeScalesIt) {
    struct Case {
        float x, y, speedAttribute, unitsPerSecond;
    };
    // A deflection of 0.3 moves the hero as fast as a full one, 5 units per second. A speed
    // attribute of 0.2 gives 5 x (1 + 0.2) = 6.
    const Case cases[] = {{1.0f, 0.0f, 0.0f, 5.0f},
                          {0.3f, 0.0f, 0.0f, 5.0f},
                          {0.0f, -0.2f, 0.0f, 5.0f},
                          {0.6f, 0.6f, 0.0f, 5.0f},
                          {1.0f, 0.0f, 0.2f, 6.0f}};
    for (const Case& c : cases) {
        manager->ThePlayeroon->Speed = c.speedAttribute;
        Stick().SetDirect(c.x, c.y);
        const glm::vec3 from = HeroAt();
        // Sixty frames make one second, so the distance covered equals the speed.
        Step(60);
        const glm::vec3 moved = HeroAt() - from;
        EXPECT_NEAR(glm::length(moved), c.unitsPerSecond, 0.15f)
            << c.x << "," << c.y << " speed " << c.speedAttribute;
        EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
        // The stick's y runs along world z. A dot product above 0.999 keeps the path within about
        // 2.6 degrees of the stick.
        EXPECT_GT(glm::dot(glm::normalize(moved), glm::normalize(glm::vec3(c.x, 0.0f, c.y))), 0.999f);
        EXPECT_TRUE(Animator()->GetBool("Run"));
    }
}

TEST_F(PlayerContrllerTest, ATinyDeflectionNeitherMovesNorTurnsAndStandsTheHero) {
    // Running first gives the model a facing to keep and sets Run, so the later checks can tell a
    // held hero from one that never started.
    Stick().SetDirect(1.0f, 0.0f);
    Step(5);
    const glm::vec3 at = HeroAt();
    const glm::quat facing = controller->mPlayerModel->Rotation();
    Stick().SetDirect(0.005f, 0.008f);
    Step(30);
    EXPECT_FLOAT_EQ(glm::length(HeroAt() - at), 0.0f);
    EXPECT_FLOAT_EQ(glm::dot(controller->mPlayerModel->Rotation(), facing), 1.0f);
    EXPECT_FALSE(Animator()->GetBool("Run"));
    // The raw stick value still reaches the field; the small deflection is ignored only when
    // moving, turning and animating.
    EXPECT_FLOAT_EQ(controller->horizontal, 0.005f);
}

TEST_F(PlayerContrllerTest, TheModelTurnsTowardsTheStick) {
    Stick().SetDirect(-1.0f, 0.0f);
    // The turn takes time, so two seconds are allowed for it to settle.
    Step(120);
    const glm::vec3 forward = controller->mPlayerModel->Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(forward.x, -1.0f, 1e-3f);
    // Near the target, z grows with the angle error but x only with its square. This is therefore
    // the tighter check, holding the error to about 0.01 radians.
    EXPECT_NEAR(forward.z, 0.0f, 1e-2f);
}

TEST_F(PlayerContrllerTest, LazyTimeHoldsTheHero) {
    game->IsLazyTime = true;
    Stick().SetDirect(1.0f, 0.0f);
    Step(30);
    EXPECT_FLOAT_EQ(glm::length(HeroAt()), 0.0f);
    EXPECT_FALSE(Animator()->GetBool("Run"));
    // Unlike a tiny deflection, input during lazy time does not even reach the field.
    EXPECT_FLOAT_EQ(controller->horizontal, 0.0f);
}

TEST_F(PlayerContrllerTest, TouchingTheStickRestartsAStoppedClockOnlyWhenAllowed) {
    game->PauseGame();
    Stick().SetDirect(0.5f, 0.0f);
    manager->CanContinue = false;
    Step(3);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FLOAT_EQ(glm::length(HeroAt()), 0.0f);  // no physics steps while stopped

    manager->CanContinue = true;
    // The stick is still deflected from the first half and would restart the clock now that this
    // is allowed, so it is centred first.
    Stick().SetDirect(0.0f, 0.0f);
    Step(3);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    Stick().SetDirect(0.0f, 0.3f);
    // Frames keep running at time scale 0, which is how the controller can notice the touch at
    // all.
    Step();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(PlayerContrllerTest, DeathAndResetDriveTheAnimator) {
    // Moving diagonally takes position, facing and Run away from their defaults, so the reset
    // below has something to undo.
    Stick().SetDirect(1.0f, 1.0f);
    Step(30);
    manager->HP(-1000.0f);  // no revive screen: the offer is declined, the run is lost
    EXPECT_TRUE(Animator()->GetBool("Die"));
    EXPECT_EQ(game->endingMode, EndingMode::Defeat);

    // The trigger may have fired before this point, so only the increase is checked.
    const std::int32_t resets = Animator()->TriggerCount("ReSet");
    game->GameRetryButtonDown();
    // No frame runs after the retry, so position, rotation and animator must all be reset within
    // the call itself.
    EXPECT_FLOAT_EQ(glm::length(HeroAt()), 0.0f);
    EXPECT_FLOAT_EQ(controller->mPlayerModel->Rotation().w, 1.0f);
    EXPECT_FALSE(Animator()->GetBool("Die"));
    EXPECT_FALSE(Animator()->GetBool("Run"));
    EXPECT_EQ(Animator()->TriggerCount("ReSet"), resets + 1);
}

TEST_F(PlayerContrllerTest, SelectingAHeroSwapsTheModelAtOnceAndTheNewAnimatorTakesOver) {
    game->GameOver(EndingMode::Defeat);
    game->GameRetryButtonDown();  // back in the hall
    HeroAnimator* old = Animator();
    // Saving the new type is enough: the model is swapped during this call, with no frame in
    // between.
    SaveData::SetJellyType(static_cast<std::int32_t>(JellyType::Rabbit));
    ASSERT_TRUE(controller->jelly);
    EXPECT_EQ(controller->jelly->JellyType, JellyType::Rabbit);
    EXPECT_NE(Animator(), old);
    EXPECT_EQ(LiveModels(), 1);

    // Two swaps in one frame still leave one model.
    SaveData::SetJellyType(static_cast<std::int32_t>(JellyType::Ghost));
    SaveData::SetJellyType(static_cast<std::int32_t>(JellyType::Dog));
    EXPECT_EQ(LiveModels(), 1);
    Step();
    EXPECT_EQ(controller->mPlayerModel->ChildCount(), 1u);
    EXPECT_EQ(controller->jelly->JellyType, JellyType::Dog);

    // Calling the death handler directly shows that the controller now speaks to the new model's
    // animator.
    controller->OnPlayerDie();
    EXPECT_TRUE(Animator()->GetBool("Die"));

    // The next run plays the new hero's attributes.
    game->OnStartButtonDown();
    EXPECT_EQ(manager->ThePlayeroon, controller->jelly->Playeroon);
}

TEST_F(PlayerContrllerTest, TheRunEndPutsThePlayedHeroBackOnItsOwnRow) {
    // The run from SetUp is already under way, so it is ended and a new one started to have the
    // run start add this upgrade.
    SaveData::SetAttackUp(0.3f);
    game->GameOver(EndingMode::Defeat);
    game->GameRetryButtonDown();
    game->OnStartButtonDown();
    const float row = GetData::Data().JellyData[static_cast<std::size_t>(controller->jelly->Index())].Attack;
    EXPECT_NEAR(manager->ThePlayeroon->Attack, row + 0.3f, 1e-5f);
    manager->ThePlayeroon->Attack += 0.5f;  // a passive skill
    game->GameOver(EndingMode::Victory);
    // A victory holds the build for the endless horde; the hall gets the hero's own row.
    EXPECT_NEAR(manager->ThePlayeroon->Attack, row + 0.8f, 1e-5f);
    // Taking off only the hall's 0.3 would leave row + 0.5 from the skill, so the retry has to
    // bring the set all the way back to its row.
    game->GameRetryButtonDown();
    EXPECT_FLOAT_EQ(manager->ThePlayeroon->Attack, row);
}

}  // namespace
}  // namespace player_test
