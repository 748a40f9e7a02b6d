// The whole game scene, headless: the program start opens the hall, a tap on its start button
// starts a run, the hero falls, the revive offer runs out, the defeat screen's continue returns
// to the hall, and a second run starts from there.
#include "engine/physics/PhysicsSystem.h"
#include "game/player/FloatingJoystick.h"
#include "game/scene/GameScene.h"
#include "tests/ui/hall/HallFixture.h"
#include "ui/DefeatPanel.h"
#include "ui/PausePanel.h"
#include "ui/ResurrectPanel.h"
#include "ui/SkillPanel.h"
#include "ui/StartPanel.h"

namespace hall_test {
namespace {

class HallLoopTest : public HallTest {};

TEST_F(HallLoopTest, HallRunDefeatAndBackToTheHall) {
    engine::PhysicsSystem physics(*runtime);
    GameScene scene;
    std::vector<std::string> problems;
    ASSERT_TRUE(scene.LoadValues(problems)) << (problems.empty() ? "" : problems.front());
    scene.Build({});
    Step();  // program start

    GameManager* manager = GameManager::Instance();
    PlayerManager* hero = PlayerManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(hero, nullptr);
    engine::GameObject* stickObject = engine::GameObject::Find(FloatingJoystick::kObjectName);
    FloatingJoystick* stick = stickObject ? stickObject->GetComponent<FloatingJoystick>() : nullptr;
    ASSERT_NE(stick, nullptr);
    auto* hall = engine::UIKit::GetPanel<StartPanel>();
    ASSERT_TRUE(engine::UIKit::IsShowing<StartPanel>());
    EXPECT_EQ(TextOf(hall, "StartText"), GetData::GetText("pt1700"));

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(Tap(engine::UIKit::GetPanel<StartPanel>(), "StartButton"));
        // The first skill stops the game: a card is taken, then a touch of the stick goes on.
        auto* offer = engine::UIKit::GetPanel<SkillPanel>();
        ASSERT_NE(offer, nullptr);
        ASSERT_TRUE(Tap(offer, offer->SkillCard[0] ? "SkillCard_L" : "CoinCard"));
        Seconds(0.2f);
        ASSERT_FALSE(engine::UIKit::IsOpen<SkillPanel>());
        stick->Stick().SetDirect(1.0f, 0.0f);
        Step();
        stick->Stick().SetDirect(0.0f, 0.0f);
        Seconds(1.0f);
        ASSERT_FALSE(engine::UIKit::IsOpen<StartPanel>());
        ASSERT_FALSE(manager->IsLazyTime);
        ASSERT_TRUE(engine::UIKit::IsShowing<PausePanel>());
        ASSERT_GT(manager->ChapterProgressSeconds(), 0.5f);
        manager->Kills = 40;

        hero->HP(-1.0e6f);  // the hero falls: the one revive of the run is offered
        Step();
        ASSERT_TRUE(engine::UIKit::IsShowing<ResurrectPanel>());
        Seconds(5.5f);  // declined by letting it run out
        ASSERT_EQ(manager->endingMode, EndingMode::Defeat);
        auto* defeat = engine::UIKit::GetPanel<DefeatPanel>();
        ASSERT_NE(defeat, nullptr);
        EXPECT_EQ(TextOf(defeat, "TextL"), "2");

        const std::int32_t coins = SaveData::Coin();
        ASSERT_TRUE(Tap(defeat, "ContinueButton"));
        Step();
        EXPECT_EQ(SaveData::Coin(), coins + 2);
        EXPECT_FALSE(engine::UIKit::IsOpen<DefeatPanel>());
        EXPECT_FALSE(engine::UIKit::IsOpen<PausePanel>());
        ASSERT_TRUE(engine::UIKit::IsShowing<StartPanel>());
        EXPECT_TRUE(manager->IsLazyTime);
        EXPECT_EQ(manager->Kills, 0);
        EXPECT_FLOAT_EQ(hero->HitPoint, hero->MaxHP);
        EXPECT_TRUE(hero->CanResurrect);
    }
}

}  // namespace
}  // namespace hall_test
