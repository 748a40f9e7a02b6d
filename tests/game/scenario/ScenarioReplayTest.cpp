// The scripted headless run (`globbit --scenario`, with or without --daily) records itself as a
// program session does, and its file plays back (`globbit --replay FILE`) to the same session
// report, byte for byte: the start, the skill choices, the revive offer declined and the end
// screen left are its recorded moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "game/core/DailyRun.h"
#include "game/core/ReplayFile.h"
#include "game/core/ThrowAwayData.h"
#include "game/scene/ReplayPlayer.h"
#include "game/scene/RunScenario.h"

namespace {

namespace fs = std::filesystem;

bool Recorded(const ReplayFile& file, ReplayAction::Kind kind) {
    return std::any_of(file.frames.begin(), file.frames.end(), [kind](const ReplayFrame& frame) {
        return std::any_of(frame.actions.begin(), frame.actions.end(),
                           [kind](const ReplayAction& action) { return action.kind == kind; });
    });
}

TEST(ScenarioReplay, AScriptedRunsReplayPlaysBackToTheSameReport) {
    const struct {
        const char* name;
        bool daily;
        bool ownFile;  // a path given; else the data folder's replays/ gets a new file
    } cases[] = {{"a run lost with the revive declined", false, true}, {"the day's run", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThrowAwayData data("scenario-replay");
        RunScenarioOptions options;
        options.seed = 11;
        options.maxSeconds = 300.0f;
        options.circleSeconds = 1.0f;  // a tight circle: the crowd catches the hero soon
        options.dataDir = data.Folder().string();
        options.daily = c.daily;
        options.recordReplay = true;
        if (c.ownFile) options.replayPath = (data.Folder() / "run.globbit-replay").string();
        if (c.daily) DailyRun::ForceDate(DailyRun::ParseDate("2026-12-25"));
        const RunScenarioReport report = RunScenario(options);
        ASSERT_EQ(report.ending, "defeat");
        EXPECT_EQ(report.reviveOffers, 1);
        ASSERT_FALSE(report.replayFile.empty());
        const fs::path path = report.replayFile;
        EXPECT_EQ(path.parent_path(), c.ownFile ? data.Folder() : data.Folder() / "replays");
        EXPECT_EQ(report.Text().find(path.filename().string()), std::string::npos)
            << "reports stay comparable";

        ReplayFile file;
        std::string error;
        ASSERT_TRUE(ReplayFile::Read(path, file, error)) << error;
        EXPECT_TRUE(file.complete);
        EXPECT_EQ(file.session, ReplayFile::Session::Scenario);
        EXPECT_EQ(file.seed, 11u);
        EXPECT_EQ(file.date, c.daily ? "2026-12-25" : "");
        EXPECT_TRUE(
            Recorded(file, c.daily ? ReplayAction::Kind::StartDailyRun : ReplayAction::Kind::StartRun));
        EXPECT_TRUE(Recorded(file, ReplayAction::Kind::AutopilotAnswer));
        EXPECT_TRUE(Recorded(file, ReplayAction::Kind::DeclineRevive));
        EXPECT_TRUE(Recorded(file, ReplayAction::Kind::LeaveEndScreen));
        // The session report tells the same run as the scenario's.
        ASSERT_GE(file.report.size(), 3u);
        EXPECT_NE(file.report[1].find(fmt::format(": defeat after")), std::string::npos) << file.report[1];
        EXPECT_NE(file.report[1].find(fmt::format("kills {0},", report.kills)), std::string::npos)
            << file.report[1];

        const ReplayPlayer::Outcome outcome = ReplayPlayer::Play(file);
        DailyRun::Reset();
        ASSERT_TRUE(outcome.played);
        EXPECT_EQ(outcome.divergence, "");
        EXPECT_EQ(outcome.report, file.report);
    }
}

}  // namespace
