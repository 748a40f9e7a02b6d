// The victory and defeat screens: the reward shown and paid once, tripled after a watched video,
// the way back to the hall, and the run's statistics under the rewards.
#include "game/core/RunStatistics.h"
#include "tests/ui/hall/HallFixture.h"
#include "ui/DefeatPanel.h"
#include "ui/PausePanel.h"
#include "ui/RunStatisticsTable.h"
#include "ui/StartPanel.h"
#include "ui/VictoryPanel.h"

namespace hall_test {
namespace {

// Plays runs to their end and checks what the victory and defeat screens show and what they pay.
// EndRun takes the game from the hall into a run, sets the kill count and ends it; a test then
// taps a button on the screen and reads the wallet and chapter from SaveData. Continue pays inside
// the tap, before any further Step, so coins are compared straight after it. The statistics tests
// fill a RunStatistics tally, either the game's current one or a local one, and read the table's
// columns back as text with one row per line.
class RunEndPanelTest : public HallTest {
  protected:
    // A run started from the hall that ends with `kills` kills and `ending`.
    void EndRun(std::int32_t kills, EndingMode ending) {
        // The game is started directly, not through the hall's button, so the hall must be closed
        // by hand before the run goes on.
        game->OnStartButtonDown();
        engine::UIKit::ClosePanel<StartPanel>();
        Step();
        // The count is written directly, so a reward can be tested without spawning or killing a
        // single enemy.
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
    // The screen shows the plain reward even with an income of 1: 5 coins, and 15 for the tripled
    // offer. Income is added only when the coins are paid.
    EXPECT_EQ(screen->Coin(), 5);
    EXPECT_EQ(TextOf(screen, "TextL"), "5");
    EXPECT_EQ(TextOf(screen, "TextR"), "100");
    EXPECT_EQ(TextOf(screen, "CoinText"), "15");
    EXPECT_EQ(TextOf(screen, "DefeatText"), GetData::GetText("pt500"));
    EXPECT_EQ(TextOf(screen, "RetryText"), GetData::GetText("pt503"));
    EXPECT_EQ(screen->Find<engine::Image>("ImageL")->Sprite(), "settlement_jb");

    ASSERT_TRUE(Tap(screen, "ContinueButton"));
    EXPECT_EQ(SaveData::Coin(), 60);  // 5 x (1 + 1)
    // A defeat pays but does not advance the chapter; a victory does both.
    EXPECT_EQ(SaveData::Chapter(), 0);
    Step();
    EXPECT_FALSE(engine::UIKit::IsOpen<DefeatPanel>());
    EXPECT_FALSE(engine::UIKit::IsOpen<PausePanel>());
    EXPECT_TRUE(engine::UIKit::IsShowing<StartPanel>());
    // Going back to the hall clears the kill count, so the next run does not start with these 100.
    EXPECT_EQ(game->Kills, 0);
}

// One victory by the chapter it is won in. The title is a key of the text table, while the picture
// is compared directly with the sprite's name.
struct VictoryCase {
    std::int32_t chapter;
    const char* title;
    const char* picture;
    const char* leftText;  // as laid out ("") in the first two chapters
};

TEST_F(RunEndPanelTest, VictoryShowsTheNewSkillAfterTheFirstTwoChaptersAndTheCoinsLater) {
    const VictoryCase cases[] = {
        {0, "pt2001", "SI11", ""}, {1, "pt2001", "SI10", ""}, {2, "pt501", "settlement_jb", "10"}};
    // The program starts once for all three cases, so the wallet grows from pass to pass: 0, 10,
    // 20, then 30. That is why each pass compares with coinsBefore and not with a fixed total.
    StartProgram(0);
    for (const VictoryCase& c : cases) {
        SCOPED_TRACE(c.chapter);
        // Set before the run ends, because the screen's title and picture depend on the chapter
        // being finished, not on the one that follows.
        SaveData::SetChapter(c.chapter);
        const std::int32_t coinsBefore = SaveData::Coin();
        EndRun(219, EndingMode::Victory);
        auto* screen = engine::UIKit::GetPanel<VictoryPanel>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(TextOf(screen, "TitleTextL"), GetData::GetText(c.title));
        EXPECT_EQ(screen->Find<engine::Image>("NewSkillImage")->Sprite(), c.picture);
        EXPECT_EQ(TextOf(screen, "TextL"), c.leftText);
        EXPECT_EQ(TextOf(screen, "TextR"), "219");
        // Three times the 10 coins that Continue pays for 219 kills; the tripled offer is shown in
        // every chapter.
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

    // The scripted outcome holds for one video only. The second tap below scripts nothing and its
    // video is rewarded.
    Host().ScriptRewardedOutcome(Quorva::RewardedOutcome::NoFill);
    ASSERT_TRUE(Tap(screen, "CoinButton"));
    WatchVideo();
    EXPECT_EQ(LastToast(), "AD is Not Ready");
    // A failed video pays nothing at all, not even the plain 5 coins; those still wait for
    // Continue or another video.
    EXPECT_EQ(SaveData::Coin(), 0);
    ASSERT_TRUE(engine::UIKit::IsShowing<VictoryPanel>());

    ASSERT_TRUE(Tap(screen, "CoinButton"));
    WatchVideo();
    // 5 x 3. The video replaces the plain reward, so the total is 15 and not 5 + 15 = 20.
    EXPECT_EQ(SaveData::Coin(), 15);
    // The video path also advances the chapter and returns to the hall, without a press on
    // Continue.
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
    // A late reward that still paid would make this 5 + 15 = 20, and leaving twice would bring the
    // chapter to 2.
    EXPECT_EQ(SaveData::Coin(), 5);
    EXPECT_EQ(SaveData::Chapter(), 1);
    EXPECT_TRUE(engine::UIKit::IsShowing<StartPanel>());
}

// Both end screens show the tally of the run that just ended: the dealers largest first, the
// hurt sources, and the summary; a second run starts from an empty tally.
TEST_F(RunEndPanelTest, BothEndScreensShowTheRunsStatisticsUnderTheRewards) {
    StartProgram(0);
    for (const EndingMode ending : {EndingMode::Victory, EndingMode::Defeat}) {
        SCOPED_TRACE(static_cast<int>(ending));
        game->OnStartButtonDown();
        engine::UIKit::ClosePanel<StartPanel>();
        Step();
        // On the second pass this shows that starting a run empties the tally, which held 12 + 1 +
        // 7 = 20 kills from the first.
        EXPECT_EQ(RunStatistics::Current().Kills(), 0);
        RunStatistics& statistics = RunStatistics::Current();
        // Recorded out of order on purpose: the 1500 dealer comes before the 20000 one, so the
        // order on screen has to come from sorting by damage.
        statistics.Dealt("SkillName0", 1500.0f);
        for (int i = 0; i < 12; ++i) statistics.Killed("SkillName0");
        statistics.Dealt("SkillName5", 20000.0f);
        statistics.Killed("SkillName5");
        statistics.Dealt(RunStatistics::kBomb, 300.0f);
        for (int i = 0; i < 7; ++i) statistics.Killed(RunStatistics::kBomb);
        statistics.GemCollected();
        statistics.LevelReached(4);
        player->HP(-12.0f, "Lancer");  // the hero's own hurt path
        // The game's own count is separate from the tally and is set here to the same 20 kills.
        game->Kills = 20;
        game->GameOver(ending);
        Step();
        // The two panel types need a common type in the conditional, so one side is cast to
        // UIPanel and the other converts to it.
        engine::UIPanel* screen = ending == EndingMode::Victory
                                      ? static_cast<engine::UIPanel*>(engine::UIKit::GetPanel<VictoryPanel>())
                                      : engine::UIKit::GetPanel<DefeatPanel>();
        ASSERT_NE(screen, nullptr);
        const std::string names = TextOf(screen, "StatsNames");
        // Title row, then Lightning (20k), Jelly Ball (1.5k), the bomb (300).
        const std::string lightning = GetData::GetText("SkillName5"), ball = GetData::GetText("SkillName0");
        ASSERT_NE(names.find(lightning), std::string::npos) << names;
        EXPECT_LT(names.find(lightning), names.find(ball));
        EXPECT_LT(names.find(ball), names.find(GetData::GetText("Stat_Bomb")));
        EXPECT_NE(names.find(GetData::GetText("Stat_Skill")), std::string::npos);
        // The leading line break ties 20.0k to the start of a row, just below the title, and the
        // unbroken text proves that no other row comes between the three.
        EXPECT_NE(TextOf(screen, "StatsDamage").find("\n20.0k\n1.5k\n300"), std::string::npos);
        // Kills follow the damage order, not their own: 1 for the largest dealer, then 12, then 7.
        EXPECT_NE(TextOf(screen, "StatsKills").find("\n1\n12\n7"), std::string::npos);
        EXPECT_NE(TextOf(screen, "StatsTakenNames").find(GetData::GetText("Stat_Lancer")), std::string::npos);
        EXPECT_NE(TextOf(screen, "StatsTaken").find("\n12"), std::string::npos);
        EXPECT_EQ(TextOf(screen, "StatsSummary"), GetData::GetText("Stat_Gems") + " 1    " +
                                                      GetData::GetText("Stat_Coins") + " 0    " +
                                                      GetData::GetText("Stat_Level") + " 4");
        // Brings the hall back, so the next pass can start a run from it.
        ASSERT_TRUE(Tap(screen, "ContinueButton"));
        Step();
    }
}

// More dealers than rows: the smallest share one "Other" row, so the kills still add up.
TEST(RunStatisticsTableTest, DealersBeyondTheRowsShareTheLastRow) {
    RunStatistics statistics;
    // Skill i deals 100 x (i + 1) damage and makes i + 1 kills, so the eight dealers have 1 + 2 +
    // ... + 8 = 36 kills in all.
    for (int i = 0; i < 8; ++i) {
        const std::string skill = "SkillName" + std::to_string(i);
        statistics.Dealt(skill, 100.0f * static_cast<float>(i + 1));
        for (int k = 0; k <= i; ++k) statistics.Killed(skill);
    }
    const RunStatisticsTable table = RunStatisticsTable::Build(statistics);
    int rows = 0, kills = 0;
    std::size_t at = 0;
    const std::string& column = table.kills;
    while ((at = column.find('\n', at)) != std::string::npos) {
        // Steps past the line break just found; without it the next search would find the same one
        // forever. The title has no break before it, so it is not counted as a row.
        ++at;
        ++rows;
        // stoi stops at the next line break, so it reads just this row's number.
        kills += std::stoi(column.substr(at));
    }
    EXPECT_EQ(rows, RunStatisticsTable::kRows);
    // Leaving out the smallest dealers instead of merging them would bring the sum below 36.
    EXPECT_EQ(kills, statistics.Kills());
    EXPECT_NE(table.names.find(GetData::GetText("Stat_Other")), std::string::npos);
    EXPECT_EQ(RunStatisticsTable::Compact(999.0), "999");
    // 12345 / 1000 = 12.345, shown with one decimal; values below a thousand stay whole.
    EXPECT_EQ(RunStatisticsTable::Compact(12345.0), "12.3k");
    EXPECT_EQ(RunStatisticsTable::Compact(4'100'000.0), "4.1M");
}

}  // namespace
}  // namespace hall_test
