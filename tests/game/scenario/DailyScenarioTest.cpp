// The day's run headless (`globbit --scenario --daily`): seeded by the date alone, whatever the
// program's seed, and its end kept as the day's best in the data folder it played in.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "game/core/DailyRun.h"
#include "game/core/ThrowAwayData.h"
#include "game/scene/RunScenario.h"

namespace {

RunScenarioReport DailyOn(const std::string& date, std::uint64_t programSeed, float seconds,
                          const std::string& dataDir = {}) {
    DailyRun::ForceDate(DailyRun::ParseDate(date));
    RunScenarioOptions options;
    options.daily = true;
    options.seed = programSeed;
    options.maxSeconds = seconds;
    options.dataDir = dataDir;
    // A tight circle: the crowd catches the hero soon and the run ends in a defeat.
    options.circleSeconds = 1.0f;
    RunScenarioReport report = RunScenario(options);
    DailyRun::Reset();
    return report;
}

TEST(DailyScenario, TheDaysRunIsSeededByTheDateAlone) {
    const RunScenarioReport first = DailyOn("2026-12-25", 1, 40.0f);
    ASSERT_NE(first.ending, "not assembled");
    ASSERT_TRUE(first.daily);
    EXPECT_EQ(first.daily->date, "2026-12-25");
    EXPECT_EQ(first.daily->seed, 0x1861a64c134619adull);
    EXPECT_EQ(first.seed, first.daily->seed);
    EXPECT_NE(first.Text().find("daily run 2026-12-25: seed 1861a64c134619ad"), std::string::npos)
        << first.Text();

    // Another program seed: the same run, line for line.
    EXPECT_EQ(DailyOn("2026-12-25", 977, 40.0f).Text(), first.Text());
    // Another day: another run.
    const RunScenarioReport nextDay = DailyOn("2026-12-26", 1, 40.0f);
    EXPECT_NE(nextDay.daily->seed, first.daily->seed);
    EXPECT_NE(nextDay.statistics.Text(), first.statistics.Text());
}

TEST(DailyScenario, ItsEndIsKeptAsTheDaysBestInTheDataFolderItPlayedIn) {
    ThrowAwayData data("daily-scenario");
    const std::string folder = data.Folder().string();
    const RunScenarioReport first = DailyOn("2026-12-25", 1, 300.0f, folder);
    ASSERT_EQ(first.ending, "defeat");
    ASSERT_TRUE(first.daily && first.daily->best);
    EXPECT_TRUE(first.daily->newBest);
    EXPECT_FALSE(first.daily->best->victory);
    EXPECT_EQ(first.daily->best->kills, first.kills);

    // The same run again is no better: the kept best stays the first's.
    const RunScenarioReport again = DailyOn("2026-12-25", 1, 300.0f, folder);
    ASSERT_TRUE(again.daily && again.daily->best);
    EXPECT_FALSE(again.daily->newBest);
    EXPECT_EQ(again.daily->best->kills, first.kills);
    EXPECT_NE(again.Text().find("(an earlier run)"), std::string::npos);

    // A run that reaches no end in its time keeps nothing: another day's best stays empty.
    const RunScenarioReport timeUp = DailyOn("2026-12-27", 1, 5.0f, folder);
    EXPECT_EQ(timeUp.ending, "time up");
    ASSERT_TRUE(timeUp.daily);
    EXPECT_FALSE(timeUp.daily->best);
}

}  // namespace
