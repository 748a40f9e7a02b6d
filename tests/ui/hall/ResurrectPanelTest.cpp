// The revive offer: five seconds of game time, a video that revives, and exactly one answer to
// the player manager in every way out.
#include "engine/events/TypeEventSystem.h"
#include "engine/ui/Image.h"
#include "game/player/PlayerEvents.h"
#include "tests/ui/hall/HallFixture.h"
#include "ui/DefeatPanel.h"
#include "ui/ResurrectPanel.h"
#include "ui/StartPanel.h"

namespace hall_test {
namespace {

class ResurrectPanelTest : public HallTest {
  protected:
    // A run in play whose hero has just fallen: the offer is open.
    ResurrectPanel* Fall() {
        StartProgram(0);
        engine::TypeEventSystem::Global()
            .Register<ResurrectEvent>([this](const ResurrectEvent& e) { answers.push_back(e.i); })
            .UnRegisterWhenGameObjectDestroyed(player);
        game->OnStartButtonDown();
        Step();
        player->HP(-1.0e6f);
        Step();
        return engine::UIKit::GetPanel<ResurrectPanel>();
    }
    std::vector<bool> answers;
};

TEST_F(ResurrectPanelTest, LeftAloneTheOfferDeclinesAfterFiveSecondsOfGameTime) {
    ResurrectPanel* offer = Fall();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(game->IsLazyTime);
    EXPECT_EQ(TextOf(offer, "ResurrectText"), GetData::GetText("Revive"));
    Seconds(2.5f);
    EXPECT_NEAR(offer->Find<engine::Image>("Image")->FillAmount(), 0.5f, 0.03f);
    // The game clock stopped (a pause) stops the countdown too.
    engine::Time::SetTimeScale(0.0f);
    Seconds(5.0f);
    EXPECT_TRUE(answers.empty());
    engine::Time::SetTimeScale(1.0f);
    Seconds(2.4f);
    EXPECT_TRUE(answers.empty());
    Seconds(0.2f);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(engine::UIKit::IsOpen<ResurrectPanel>());
    EXPECT_EQ(game->endingMode, EndingMode::Defeat);
    EXPECT_TRUE(engine::UIKit::IsShowing<DefeatPanel>());
}

TEST_F(ResurrectPanelTest, AWatchedVideoRevivesEvenWhenItOutlastsTheCountdown) {
    ResurrectPanel* offer = Fall();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(Tap(offer, "ResurrectButton"));
    ASSERT_TRUE(Tap(offer, "ResurrectButton"));  // a second press starts no second video
    WatchVideo();
    EXPECT_EQ(Host().CallsTo("sdkShowAd").size(), 1u);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FLOAT_EQ(player->HitPoint, player->MaxHP);
    EXPECT_FLOAT_EQ(game->TimeToWaitInsertAd, 30.0f);
    EXPECT_FALSE(game->IsLazyTime);
    EXPECT_EQ(game->endingMode, EndingMode::Null);
    EXPECT_FALSE(engine::UIKit::IsOpen<ResurrectPanel>());
    EXPECT_TRUE(Reported("Resurrection1"));
}

TEST_F(ResurrectPanelTest, AFailedVideoCountsAsNoRevive) {
    ResurrectPanel* offer = Fall();
    ASSERT_NE(offer, nullptr);
    Host().ScriptRewardedOutcome(Quorva::RewardedOutcome::CloseWithoutReward);
    ASSERT_TRUE(Tap(offer, "ResurrectButton"));
    WatchVideo();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(LastToast(), "AD is Not Ready");
    EXPECT_EQ(game->endingMode, EndingMode::Defeat);
}

}  // namespace
}  // namespace hall_test
