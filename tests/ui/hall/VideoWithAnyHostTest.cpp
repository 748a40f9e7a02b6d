// Every rewarded-video button of the hall and of a run's end, with no phone host at all (the
// desktop default: nobody can show a video) and with each outcome of the simulated host: the
// answer always comes, and the hall or the run goes on from it.
#include <string>
#include <vector>

#include "engine/events/TypeEventSystem.h"
#include "game/player/PlayerEvents.h"
#include "tests/ui/hall/HallFixture.h"
#include "tests/ui/hall/VideoHostCases.h"
#include "ui/DefeatPanel.h"
#include "ui/MetaScreens.h"
#include "ui/ResurrectPanel.h"
#include "ui/ScreenActions.h"
#include "ui/ShopPanel.h"
#include "ui/StartPanel.h"
#include "ui/VictoryPanel.h"

namespace hall_test {
namespace {

// Runs four screens' video buttons against each of the seven host cases, 28 tests in all. The
// constructor takes the host away where the case asks for it, ScriptNextVideo sets the outcome
// just before a tap, and WatchVideo then lets the video finish. Rewarded() picks the expected
// branch: the reward is granted, or the "not ready" toast appears and the screen can still be
// used. A test that shows several videos must script each of them anew.
class VideoWithAnyHostTest : public HallTest, public ::testing::WithParamInterface<VideoHostCase> {
  protected:
    // The parameter is already set when the fixture is constructed, so the host is gone before any
    // test calls StartProgram.
    VideoWithAnyHostTest() {
        if (GetParam().noHost) UseNoHost();
    }
    void ScriptNextVideo() {
        // Without a host there is nothing to script, so the simulated one is left alone.
        if (!GetParam().noHost) Host().ScriptRewardedOutcome(GetParam().outcome);
    }
    bool Rewarded() const { return GetParam().Rewarded(); }
};

TEST_P(VideoWithAnyHostTest, TheHallsFreeUpgradeAnswersAndCanBeAskedAgain) {
    StartProgram(0);
    auto* hall = engine::UIKit::GetPanel<StartPanel>();
    ASSERT_NE(hall, nullptr);
    ASSERT_EQ(hall->StateOf(1), StartPanel::CardState::ByVideo);
    // The second round shows that an answer of either kind frees the button for another video.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ScriptNextVideo();
        ASSERT_TRUE(Tap(hall, "AdsButtonM"));
        // Without a host the failure is the answer, inside the press.
        EXPECT_EQ(hall->VideoPlaying(), !GetParam().noHost);
        WatchVideo();
        EXPECT_FALSE(hall->VideoPlaying());
        // Each rewarded video takes one use of the ten, leaving 9 and then 8; a failed one leaves
        // all 10.
        EXPECT_EQ(SaveData::GameSkillTimes()[1], Rewarded() ? 10 - attempt : 10);
        if (!Rewarded()) {
            EXPECT_EQ(LastToast(), ScreenActions::kAdNotReady);
        }
    }
    // The hall still starts a run.
    ASSERT_TRUE(Tap(hall, "StartButton"));
    Step();
    EXPECT_FALSE(game->IsLazyTime);
}

TEST_P(VideoWithAnyHostTest, TheReviveAnswersOnceAndTheRunEnds) {
    StartProgram(0);
    // Collects every answer instead of the last one, so a second answer would show up too.
    std::vector<bool> answers;
    engine::TypeEventSystem::Global()
        .Register<ResurrectEvent>([&answers](const ResurrectEvent& e) { answers.push_back(e.i); })
        .UnRegisterWhenGameObjectDestroyed(player);
    game->OnStartButtonDown();
    Step();
    // Far more damage than the hero can have health, so the revive offer is sure to come.
    player->HP(-1.0e6f);
    Step();
    auto* offer = engine::UIKit::GetPanel<ResurrectPanel>();
    ASSERT_NE(offer, nullptr);
    ScriptNextVideo();
    // Lets a second of the countdown pass before the press, so the check below can tell a
    // countdown that goes on from one that was started again.
    Seconds(1.0f);
    ASSERT_TRUE(Tap(offer, "ResurrectButton"));
    if (GetParam().noHost) {
        // The countdown goes on from where it stood: no frozen offer.
        EXPECT_FALSE(offer->VideoPlaying());
        EXPECT_EQ(LastToast(), ScreenActions::kAdNotReady);
        Step();
        EXPECT_LT(offer->Timer(), ResurrectPanel::kSeconds - 1.0f);
    }
    WatchVideo();
    // Long enough for the whole countdown. After a failed video it runs out and gives the refusal;
    // after a rewarded one it must not add a second answer.
    Seconds(ResurrectPanel::kSeconds);
    // Exactly one answer: true alone for a watched video, false alone for the rest.
    ASSERT_EQ(answers, std::vector<bool>{Rewarded()});
    EXPECT_FALSE(engine::UIKit::IsOpen<ResurrectPanel>());
    if (Rewarded()) {
        EXPECT_FALSE(game->IsLazyTime);
    } else {
        EXPECT_EQ(game->endingMode, EndingMode::Defeat);
        EXPECT_TRUE(engine::UIKit::IsShowing<DefeatPanel>());
    }
}

TEST_P(VideoWithAnyHostTest, TheRunEndsTriplingVideoAnswersAndContinueStillLeads) {
    StartProgram(0);
    game->OnStartButtonDown();
    engine::UIKit::ClosePanel<StartPanel>();
    Step();
    game->Kills = 100;
    game->GameOver(EndingMode::Victory);
    Step();
    auto* screen = engine::UIKit::GetPanel<VictoryPanel>();
    ASSERT_NE(screen, nullptr);
    // Read before the tap, since a rewarded video closes the screen. The wallet starts at 0, so
    // the totals below are the reward itself or three times it.
    const std::int32_t reward = screen->Coin();
    ScriptNextVideo();
    ASSERT_TRUE(Tap(screen, "CoinButton"));
    WatchVideo();
    if (Rewarded()) {
        EXPECT_EQ(SaveData::Coin(), reward * 3);
    } else {
        EXPECT_EQ(LastToast(), ScreenActions::kAdNotReady);
        ASSERT_TRUE(engine::UIKit::IsShowing<VictoryPanel>());
        // After a failed video the plain reward is still there to be collected, once.
        ASSERT_TRUE(Tap(screen, "ContinueButton"));
        Step();
        EXPECT_EQ(SaveData::Coin(), reward);
    }
    EXPECT_TRUE(engine::UIKit::IsShowing<StartPanel>());
}

TEST_P(VideoWithAnyHostTest, TheShopsVideoAnswersAndTheShopStillCloses) {
    // Needed before the press below: the hall opens the shop by name, and an unregistered name
    // only logs a warning.
    RegisterMetaScreens();
    StartProgram(0);
    ASSERT_TRUE(Tap(engine::UIKit::GetPanel<StartPanel>(), "ShopButton"));
    auto* shop = engine::UIKit::GetPanel<ShopPanel>();
    ASSERT_NE(shop, nullptr);
    ScriptNextVideo();
    // The shop has a button of the same name as the hall's; the panel passed to Tap decides which
    // one is pressed.
    ASSERT_TRUE(Tap(shop, "ShopButton"));
    WatchVideo();
    EXPECT_FALSE(shop->VideoPlaying());
    EXPECT_EQ(SaveData::Ticket(), Rewarded() ? 1 : 0);
    if (!Rewarded()) {
        EXPECT_EQ(LastToast(), ScreenActions::kAdNotReady);
    }
    ASSERT_TRUE(Tap(shop, "CloseButton"));
    Step();
    EXPECT_FALSE(engine::UIKit::IsOpen<ShopPanel>());
    EXPECT_TRUE(engine::UIKit::IsShowing<StartPanel>());
}

// The case name becomes the last part of the test's name, as in
// TheReviveAnswersOnceAndTheRunEnds/NoFill. GoogleTest wants such names unique and made of
// letters, digits or underscores, which a new case must keep to.
INSTANTIATE_TEST_SUITE_P(Hosts, VideoWithAnyHostTest, ::testing::ValuesIn(kVideoHostCases),
                         [](const ::testing::TestParamInfo<VideoHostCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace hall_test
