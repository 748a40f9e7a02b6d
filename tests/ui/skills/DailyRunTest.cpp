// The daily run: a seed per date, started from the hall's button, the same first offer for the
// same date, and the day's best result kept in the save store.
#include <chrono>
#include <optional>
#include <vector>

#include "engine/core/RunResets.h"
#include "engine/random/Random.h"
#include "game/core/DailyRun.h"
#include "tests/ui/skills/SkillScreensFixture.h"
#include "ui/StartPanel.h"

namespace skillscreens_test {
namespace {

using std::chrono::sys_days;

sys_days Day(int year, unsigned month, unsigned day) {
    return sys_days{std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)};
}

class DailyRunTest : public SkillScreensTest {
  protected:
    DailyRunTest() { DailyRun::Reset(); }
    ~DailyRunTest() override { DailyRun::Reset(); }

    void OpenHall() {
        RegisterSkillScreens();
        StartProgram(0);
        std::vector<std::string> problems;
        auto values = SkillScene::LoadValues(problems);
        ASSERT_TRUE(values) << (problems.empty() ? "" : problems.front());
        skills = SkillScene::Build(*values, kEnemyLayer);
        Step();
    }
    // The hall's daily button on `day`: the types of the first offer's cards.
    std::vector<std::int32_t> FirstOfferOn(sys_days day) {
        DailyRun::ForceDate(day);
        StartPanel* hall = engine::UIKit::GetPanel<StartPanel>();
        EXPECT_NE(hall, nullptr);
        EXPECT_TRUE(Tap(hall, "DailyButton"));
        Step();
        std::vector<std::int32_t> types;
        if (SkillPanel* offer = Offer())
            for (const auto& card : offer->SkillCard) types.push_back(card ? card->SkillType() : -1);
        EXPECT_TRUE(DailyRun::Active());
        return types;
    }
    StartPanel* Reopen() {
        engine::UIKit::ClosePanel<StartPanel>();
        Step();
        StartPanel* hall = engine::UIKit::OpenPanel<StartPanel>(engine::UILevel::Common);
        Step();
        return hall;
    }
    // The run (its first skill taken) ends with `kills` kills after `seconds` of progress; back
    // in the hall.
    void EndRun(EndingMode ending, float seconds, std::int32_t kills) {
        if (Offer()) TakeFirstSkill();
        // Random draws in between must not matter: the daily run seeds its own start.
        engine::Random::Seed(12345);
        game->SetChapterProgressSeconds(seconds);
        game->Kills = kills;
        game->GameOver(ending);
        game->GameRetryButtonDown();
        Step();
    }
};

TEST(DailyRunSeedTest, TheSeedIsTheFnv1aHashOfTheDateTextAndDatesAreCheckedStrictly) {
    EXPECT_EQ(DailyRun::SeedFor(Day(2026, 12, 25)), 0x1861a64c134619adull);
    EXPECT_EQ(DailyRun::DateText(Day(2026, 1, 5)), "2026-01-05");
    EXPECT_NE(DailyRun::SeedFor(Day(2026, 12, 25)), DailyRun::SeedFor(Day(2026, 12, 26)));
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {{"2026-12-25", true},  {"2024-02-29", true},  {"2026-02-29", false},
                          {"2026-13-01", false}, {"2026-1-05", false},  {"2026-01-5x", false},
                          {"", false},           {"+026-01-05", false}, {"2026/01/05", false}};
    for (const Case& c : cases) EXPECT_EQ(DailyRun::ParseDate(c.text).has_value(), c.valid) << c.text;
    EXPECT_EQ(DailyRun::ParseDate("2026-12-25"), Day(2026, 12, 25));
    // Forgotten by a fresh program run.
    DailyRun::ForceDate(Day(2030, 1, 1));
    EXPECT_EQ(DailyRun::Today(), Day(2030, 1, 1));
    engine::RunResets::ResetAll();
    EXPECT_NE(DailyRun::Today(), Day(2030, 1, 1));
}

TEST_F(DailyRunTest, TheSameDateBringsTheSameFirstOfferAndTheButtonShowsTheDay) {
    OpenHall();
    StartPanel* hall = engine::UIKit::GetPanel<StartPanel>();
    ASSERT_NE(hall, nullptr);
    DailyRun::ForceDate(Day(2026, 12, 25));
    hall = Reopen();
    EXPECT_NE(TextOf(hall, "DailyText").find("2026-12-25"), std::string::npos);
    EXPECT_EQ(TextOf(hall, "DailyBestText"), "#1861a64c134619ad");

    const std::vector<std::int32_t> first = FirstOfferOn(Day(2026, 12, 25));
    ASSERT_EQ(first.size(), static_cast<std::size_t>(SkillPanel::kCards));
    EXPECT_EQ(engine::Random::CurrentSeed(), DailyRun::SeedFor(Day(2026, 12, 25)));
    EndRun(EndingMode::Defeat, 30.0f, 5);
    EXPECT_EQ(FirstOfferOn(Day(2026, 12, 25)), first);
    EndRun(EndingMode::Defeat, 30.0f, 5);
    // Another day, another seed; a plain start keeps the running source.
    FirstOfferOn(Day(2027, 3, 14));
    EXPECT_EQ(engine::Random::CurrentSeed(), DailyRun::SeedFor(Day(2027, 3, 14)));
    EndRun(EndingMode::Defeat, 30.0f, 5);
    engine::Random::Seed(99);
    ASSERT_TRUE(Tap(engine::UIKit::GetPanel<StartPanel>(), "StartButton"));
    Step();
    EXPECT_EQ(engine::Random::CurrentSeed(), 99u);
    EXPECT_FALSE(DailyRun::Active());
}

TEST_F(DailyRunTest, TheDaysBestIsKeptInTheSaveStoreAndOnlyImproved) {
    OpenHall();
    const sys_days day = Day(2026, 12, 25);
    struct Case {
        EndingMode ending;
        float seconds;
        std::int32_t kills;
        bool kept;
    };
    const Case cases[] = {
        {EndingMode::Defeat, 100.0f, 50, true},    // the day's first
        {EndingMode::Defeat, 90.0f, 80, false},    // shorter
        {EndingMode::Defeat, 100.0f, 40, false},   // as long, fewer kills
        {EndingMode::Defeat, 100.0f, 60, true},    // as long, more kills
        {EndingMode::Victory, 600.0f, 10, true},   // a win beats any defeat
        {EndingMode::Defeat, 600.0f, 900, false},  // a defeat never beats a win
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kills);
        const std::optional<DailyRun::Result> before = DailyRun::BestOf(day);
        FirstOfferOn(day);
        EndRun(c.ending, c.seconds, c.kills);
        const std::optional<DailyRun::Result> best = DailyRun::BestOf(day);
        ASSERT_TRUE(best);
        if (c.kept) {
            EXPECT_EQ(best->kills, c.kills);
            EXPECT_EQ(best->seconds, static_cast<std::int32_t>(c.seconds));
            EXPECT_EQ(best->victory, c.ending == EndingMode::Victory);
        } else {
            EXPECT_EQ(best->kills, before->kills);
        }
    }
    // A plain run changes nothing; the hall shows the best; the next day starts afresh.
    ASSERT_TRUE(Tap(engine::UIKit::GetPanel<StartPanel>(), "StartButton"));
    Step();
    EndRun(EndingMode::Victory, 600.0f, 5000);
    EXPECT_EQ(DailyRun::BestOf(day)->kills, 10);
    const std::string shown = TextOf(engine::UIKit::GetPanel<StartPanel>(), "DailyBestText");
    EXPECT_NE(shown.find(GetData::GetText("Daily_Best")), std::string::npos) << shown;
    EXPECT_NE(shown.find(GetData::GetText("pt2000") + "  10 "), std::string::npos) << shown;
    EXPECT_EQ(engine::SaveStore::Default().LoadIntArray(DailyRun::kBestKey),
              (std::vector<std::int32_t>{20261225, 1, 600, 10}));
    FirstOfferOn(Day(2026, 12, 26));
    EndRun(EndingMode::Defeat, 5.0f, 1);
    EXPECT_FALSE(DailyRun::BestOf(day));
    ASSERT_TRUE(DailyRun::BestOf(Day(2026, 12, 26)));
    EXPECT_EQ(DailyRun::BestOf(Day(2026, 12, 26))->kills, 1);
}

}  // namespace
}  // namespace skillscreens_test
