// The scripted headless run end to end: the whole scene plays a run, with the same report for
// the same seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <vector>

#include "game/scene/RunScenario.h"

namespace {

// A tight circle: the crowd catches the hero, who dies, is offered the revive once, declines
// and loses. (The skills taken at each level-up hold a wider circle's crowd off for the whole
// run, so the hero all but turns on the spot.)
TEST(RunScenario, ATightCircleEndsInDefeatAndReplaysExactly) {
    RunScenarioOptions options;
    options.seed = 11;
    options.circleSeconds = 1.0f;
    const RunScenarioReport first = RunScenario(options);
    std::printf("%s", first.Text().c_str());
    ASSERT_NE(first.ending, "not assembled");
    EXPECT_GT(first.hitsTaken, 0);
    EXPECT_GE(first.diedAt, 0.0f);
    EXPECT_EQ(first.deaths, 1);
    EXPECT_EQ(first.reviveOffers, 1);
    EXPECT_TRUE(first.defeat);
    EXPECT_EQ(first.ending, "defeat");
    EXPECT_LT(first.seconds, options.maxSeconds);

    const RunScenarioReport second = RunScenario(options);
    EXPECT_EQ(second.Text(), first.Text());
}

// The slow circle for the whole 300 s: streams, bursts, the pick-up schedule, drops.
TEST(RunScenario, ASlowCircleShowsTheStreamsPickUpsAndDrops) {
    RunScenarioOptions options;
    options.seed = 11;
    options.maxSeconds = 300.0f;
    const RunScenarioReport report = RunScenario(options);
    std::printf("%s", report.Text().c_str());
    ASSERT_NE(report.ending, "not assembled");
    EXPECT_LE(report.mainStreamPeak, 200);
    // The first three bursts (levels 0 to 2) came in full.
    EXPECT_GE(report.created[0], 200);
    EXPECT_GE(report.created[1], 230);
    EXPECT_GE(report.created[2], 260);
    EXPECT_EQ(report.created[3] + report.created[4] + report.created[5], 0);
    EXPECT_EQ(report.bosses, 0);
    // One gem per dead enemy.
    const int dropped =
        report.gemsDropped[0] + report.gemsDropped[1] + report.gemsDropped[2] + report.gemsDropped[3];
    EXPECT_EQ(dropped, report.kills);
    EXPECT_LE(report.gemsCollected, dropped);
    // The pick-up slots fire at their percents of the run, as far as the run went.
    std::map<int, std::vector<int>> percents;
    for (const auto& p : report.pickUps) percents[p.slot].push_back(p.percent);
    const std::map<int, std::vector<int>> expected = {
        {0, {11, 20, 29, 38, 47}}, {1, {40}}, {2, {20, 37}}, {3, {30, 48}}, {4, {30, 49}}};
    if (report.seconds >= 299.0f) {
        EXPECT_EQ(percents, expected);
    }
}

}  // namespace

namespace {

// Chapter 1 played to its end: the boss comes at 99 % of the progress, attacks, and the scripted
// player kills it; the report tells the fight and the saved chapter rose to 2.
TEST(RunScenario, ChapterOneEndsInVictoryOverItsBossAndRaisesTheChapter) {
    RunScenarioOptions options;
    options.seed = 11;
    options.chapter = 1;
    const RunScenarioReport report = RunScenario(options);
    std::printf("%s", report.Text().c_str());
    ASSERT_EQ(report.ending, "victory");
    EXPECT_EQ(report.chapter, 1);
    EXPECT_EQ(report.chapterAfter, 2);
    EXPECT_EQ(report.bosses, 1);
    EXPECT_NEAR(report.bossArrivedAt, 594.0f, 1.0f);
    EXPECT_GT(report.bossKilledAfter, 5.0f);
    EXPECT_LT(report.bossKilledAfter, 120.0f);
    EXPECT_GT(report.bossAttacks[static_cast<std::size_t>(BossTally::Attack::LightningGroup)], 0);
    EXPECT_EQ(report.bossHitPointsLeft, 0.0f);
    EXPECT_NE(report.Text().find("scenario seed 11: chapter 1,"), std::string::npos);
    EXPECT_NE(report.Text().find("ending victory"), std::string::npos);
}

}  // namespace
