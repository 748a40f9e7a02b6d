// A daily run started by a press on the hall's button is recorded and plays back the same: the
// day comes from the recorded clock, or from the date the session forced (--date), which the
// file carries; either way the replay seeds the run as the session did.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/random/Random.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIKit.h"
#include "framework/SingletonRegistry.h"
#include "game/core/DailyRun.h"
#include "game/core/GameManager.h"
#include "game/core/ReplayFile.h"
#include "game/core/ScreenRegistry.h"
#include "game/core/ThrowAwayData.h"
#include "game/player/FloatingJoystick.h"
#include "game/scene/GameSession.h"
#include "game/scene/PlayerActions.h"
#include "game/scene/ReplayPlayer.h"
#include "game/scene/ReplayRecorder.h"
#include "ui/AnotherSkillPanel.h"
#include "ui/SkillChoiceAutopilot.h"
#include "ui/StartPanel.h"

namespace {

// Delivers the frame's press where the desktop input does: in the frame's first phase.
class PressInPreFrame : public engine::EngineSystem {
  public:
    std::function<void()> onPreFrame;
    void PreFrame() override {
        if (onPreFrame) onPreFrame();
    }
};

constexpr int kFrames = 900;
constexpr int kPressFrame = 2;

struct Recorded {
    ReplayFile file;
    std::uint64_t seedInRun = 0;
};

// `forcedDate` empty: today from the clock.
Recorded RecordDailyRun(const std::string& forcedDate) {
    Recorded recorded;
    ReplayFile& file = recorded.file;
    std::uint64_t& seedInRun = recorded.seedInRun;
    {
        ThrowAwayData data("daily-replay-test");
        Quorva::SingletonRegistry::ClearDestroyAll();
        AnotherSkillPanel::LastAnotherSkillTime = 0.0f;
        DailyRun::Reset();
        if (!forcedDate.empty()) DailyRun::ForceDate(DailyRun::ParseDate(forcedDate));
        engine::Random::Seed(5);
        const std::filesystem::path path = data.Folder() / "daily.globbit-replay";
        {
            GameSession session;
            std::vector<std::string> problems;
            GameSession::Options options;
            options.pollHttp = false;
            EXPECT_TRUE(session.Build(options, problems));
            if (!problems.empty()) return recorded;
            engine::Runtime& runtime = session.GetRuntime();
            ReplayRecorder recorder(runtime, path, 5, "none");
            PressInPreFrame input;
            runtime.AddSystem(&input);
            engine::GameObject* stickObject = engine::GameObject::Find(FloatingJoystick::kObjectName);
            FloatingJoystick* stick = stickObject ? stickObject->GetComponent<FloatingJoystick>() : nullptr;
            EXPECT_NE(stick, nullptr);
            if (!stick) return recorded;
            int frame = 0;
            input.onPreFrame = [&] {
                if (frame != kPressFrame) return;
                StartPanel* hall = engine::UIKit::GetPanel<StartPanel>();
                engine::GameObject* button = hall ? hall->FindObject("DailyButton") : nullptr;
                ASSERT_NE(button, nullptr);
                const glm::vec2 at = engine::UIInput::ScreenPointOf(button);
                EXPECT_TRUE(PlayerActions::PointerDown(at));
                PlayerActions::PointerUp(at);
                seedInRun = engine::Random::CurrentSeed();
            };
            for (frame = 0; frame < kFrames; ++frame) {
                const float angle = 6.2831853f * static_cast<float>(frame) / 600.0f;
                stick->Stick().SetDirect(std::cos(angle), std::sin(angle));
                if (SkillChoiceAutopilot::ChoiceOpen()) PlayerActions::AutopilotAnswer();
                runtime.Step(1.0f / 60.0f);
            }
            EXPECT_TRUE(DailyRun::Active());
            runtime.RemoveSystem(&input);
        }
        std::string error;
        EXPECT_TRUE(ReplayFile::Read(path, file, error)) << error;
        Quorva::SingletonRegistry::ClearDestroyAll();
        ScreenRegistry::Clear();
    }
    return recorded;
}

TEST(DailyRunReplay, ADailyRunStartedFromTheHallReplaysExactly) {
    // A forced day far from the machine's clock: a replay that lost it would seed another run.
    for (const std::string forcedDate : {"", "2031-03-07"}) {
        SCOPED_TRACE(forcedDate.empty() ? "today from the clock" : forcedDate);
        const Recorded recorded = RecordDailyRun(forcedDate);
        const ReplayFile& file = recorded.file;
        const std::uint64_t expectedSeed =
            forcedDate.empty() ? DailyRun::TodaysSeed() : DailyRun::SeedFor(*DailyRun::ParseDate(forcedDate));
        EXPECT_EQ(recorded.seedInRun, expectedSeed);
        EXPECT_EQ(file.date, forcedDate);
        ASSERT_FALSE(file.report.empty());
        EXPECT_EQ(file.report[0].rfind("run 1 started at frame", 0), 0u) << file.report[0];

        DailyRun::Reset();  // the replaying program has not been told the date
        const ReplayPlayer::Outcome outcome = ReplayPlayer::Play(file);
        ASSERT_TRUE(outcome.played);
        EXPECT_EQ(outcome.divergence, "");
        EXPECT_EQ(outcome.report, file.report);
        DailyRun::Reset();
    }
}

}  // namespace
