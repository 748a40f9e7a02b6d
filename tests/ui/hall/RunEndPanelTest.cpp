// The victory and defeat screens: the reward shown and paid once, tripled after a watched video,
// and the way back to the hall.
#include "tests/ui/hall/HallFixture.h"
#include "ui/DefeatPanel.h"
#include "ui/PausePanel.h"
#include "ui/StartPanel.h"
#include "ui/VictoryPanel.h"

namespace hall_test {
namespace {

class RunEndPanelTest : public HallTest {
  protected:
    // A run started from the hall that ends with `kills` kills and `ending`.
    void EndRun(std::int32_t kills, EndingMode ending) {
        game->OnStartButtonDown();
        engine::UIKit::ClosePanel<StartPanel>();
        Step();
        game->Kills = kills;
        game->GameOver(ending);
        Step();
    }
};

TEST_F(RunEndPanelTest, DefeatShowsTheRewardAndContinuePaysItOnceScaledByIncome) {
    StartProgram(50);
    GameServices::PlayerIncome = [] { return 1.0f; };  // the hero's income attribute
    EndRun(100, EndingMode::Defeat);
    auto* screen = engine::UIKit::GetPanel<DefeatPanel>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Coin(), 5);
    EXPECT_EQ(TextOf(screen, "TextL"), "5");
    EXPECT_EQ(TextOf(screen, "TextR"), "100");
    EXPECT_EQ(TextOf(screen, "CoinText"), "15");
    EXPECT_EQ(TextOf(screen, "DefeatText"), GetData::GetText("pt500"));
    EXPECT_EQ(TextOf(screen, "RetryText"), GetData::GetText("pt503"));
    EXPECT_EQ(screen->Find<engine::Image>("ImageL")->Sprite(), "settlement_jb");

    ASSERT_TRUE(Tap(screen, "ContinueButton"));
    EXPECT_EQ(SaveData::Coin(), 60);  // 5 x (1 + 1)
    EXPECT_EQ(SaveData::Chapter(), 0);
    Step();
    EXPECT_FALSE(engine::UIKit::IsOpen<DefeatPanel>());
    EXPECT_FALSE(engine::UIKit::IsOpen<PausePanel>());
    EXPECT_TRUE(engine::UIKit::IsShowing<StartPanel>());
    EXPECT_EQ(game->Kills, 0);
}

struct VictoryCase {
    std::int32_t chapter;
    const char* title;
    const char* picture;
    const char* leftText;  // as laid out ("") in the first two chapters
};

TEST_F(RunEndPanelTest, VictoryShowsTheNewSkillAfterTheFirstTwoChaptersAndTheCoinsLater) {
    const VictoryCase cases[] = {
        {0, "pt2001", "SI11", ""}, {1, "pt2001", "SI10", ""}, {2, "pt501", "settlement_jb", "10"}};
    StartProgram(0);
    for (const VictoryCase& c : cases) {
        SCOPED_TRACE(c.chapter);
        SaveData::SetChapter(c.chapter);
        const std::int32_t coinsBefore = SaveData::Coin();
        EndRun(219, EndingMode::Victory);
        auto* screen = engine::UIKit::GetPanel<VictoryPanel>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(TextOf(screen, "TitleTextL"), GetData::GetText(c.title));
        EXPECT_EQ(screen->Find<engine::Image>("NewSkillImage")->Sprite(), c.picture);
        EXPECT_EQ(TextOf(screen, "TextL"), c.leftText);
        EXPECT_EQ(TextOf(screen, "TextR"), "219");
        EXPECT_EQ(TextOf(screen, "CoinText"), "30");
        ASSERT_TRUE(Tap(screen, "ContinueButton"));
        EXPECT_EQ(SaveData::Coin(), coinsBefore + 10);  // still paid when the picture shows
        EXPECT_EQ(SaveData::Chapter(), c.chapter + 1);
        Step();
        EXPECT_FALSE(engine::UIKit::IsOpen<VictoryPanel>());
    }
}

TEST_F(RunEndPanelTest, AWatchedVideoPaysThreeTimesAndAFailedOneLeavesTheScreenUsable) {
    StartProgram(0);
    EndRun(100, EndingMode::Victory);
    auto* screen = engine::UIKit::GetPanel<VictoryPanel>();
    ASSERT_NE(screen, nullptr);

    Host().ScriptRewardedOutcome(Quorva::RewardedOutcome::NoFill);
    ASSERT_TRUE(Tap(screen, "CoinButton"));
    WatchVideo();
    EXPECT_EQ(LastToast(), "AD is Not Ready");
    EXPECT_EQ(SaveData::Coin(), 0);
    ASSERT_TRUE(engine::UIKit::IsShowing<VictoryPanel>());

    ASSERT_TRUE(Tap(screen, "CoinButton"));
    WatchVideo();
    EXPECT_EQ(SaveData::Coin(), 15);
    EXPECT_EQ(SaveData::Chapter(), 1);
    EXPECT_FALSE(engine::UIKit::IsOpen<VictoryPanel>());
    EXPECT_TRUE(engine::UIKit::IsShowing<StartPanel>());
    EXPECT_TRUE(Reported("DoMultiply1"));
}

TEST_F(RunEndPanelTest, ContinuingWhileTheVideoPlaysPaysOnceAndLeavesOnce) {
    StartProgram(0);
    EndRun(100, EndingMode::Victory);
    auto* screen = engine::UIKit::GetPanel<VictoryPanel>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Tap(screen, "CoinButton"));
    ASSERT_TRUE(Tap(screen, "ContinueButton"));
    EXPECT_EQ(SaveData::Coin(), 5);
    WatchVideo();  // the video's reward arrives after the screen closed
    EXPECT_EQ(SaveData::Coin(), 5);
    EXPECT_EQ(SaveData::Chapter(), 1);
    EXPECT_TRUE(engine::UIKit::IsShowing<StartPanel>());
}

}  // namespace
}  // namespace hall_test
