// The run's statistics on a seeded scripted run: they add up to what the run did.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game/core/RunStatistics.h"
#include "game/enemies/EnemyType.h"
#include "game/scene/RunScenario.h"

namespace {

// A tight circle: the crowd catches the hero, who dies, declines the revive and loses after a
// short run with four skills and some healing.
TEST(RunStatisticsTest, ASeededRunsStatisticsAddUpToItsKillsAndLostHitPoints) {
    RunScenarioOptions options;
    options.seed = 11;
    options.circleSeconds = 2.0f;
    const RunScenarioReport report = RunScenario(options);
    ASSERT_EQ(report.ending, "defeat");
    const RunStatistics& statistics = report.statistics;
    std::printf("%s", statistics.Text().c_str());

    // Every kill has its dealer.
    EXPECT_GT(report.kills, 0);
    EXPECT_EQ(statistics.Kills(), report.kills);
    std::int32_t skillKills = 0;
    for (const auto& line : statistics.Dealers()) {
        const bool skill = line.source.rfind("SkillName", 0) == 0;
        EXPECT_TRUE(skill || line.source == RunStatistics::kBomb || line.source == RunStatistics::kRevive ||
                    line.source == RunStatistics::kOther)
            << line.source;
        if (skill) skillKills += line.kills;
        EXPECT_GE(line.damage, 0.0);
    }
    EXPECT_GT(skillKills, 0);

    // Hit points: the start, less what was lost, plus what healed, is where the hero ended.
    EXPECT_GT(statistics.DamageTaken(), 0.0);
    EXPECT_GT(statistics.Healing(), 0.0);
    EXPECT_NEAR(report.heroHitPointsAtStart - statistics.DamageTaken() + statistics.Healing(),
                report.heroHitPointsAtEnd, 0.01);
    // Ordinary enemies hurt by their kind's name; nothing is left unnamed.
    std::set<std::string> kinds;
    for (int kind = 0; kind < static_cast<int>(EnemyType::Boss); ++kind)
        kinds.insert(std::string(EnemyTypeName(static_cast<EnemyType>(kind))));
    for (const auto& line : statistics.HurtSources()) EXPECT_EQ(kinds.count(line.source), 1u) << line.source;

    EXPECT_EQ(statistics.Level(), report.level);
    EXPECT_GT(statistics.Gems(), 0);
    EXPECT_LE(statistics.Gems(), report.kills);
}

}  // namespace
