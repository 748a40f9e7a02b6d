// A session recorded with scripted input (uneven frame steps, the start button, a circling
// joystick, the autopilot's choices, the pause key and a tap on the pause screen's continue
// button delivered where the desktop input delivers it) plays back to the same report, byte for
// byte; a replay that drifts is caught at the check it drifts by; damaged files are refused.
#include <gtest/gtest.h>
#include <zlib.h>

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
#include "game/core/ReplayFile.h"
#include "game/core/ScreenRegistry.h"
#include "game/core/ThrowAwayData.h"
#include "game/player/FloatingJoystick.h"
#include "game/scene/GameSession.h"
#include "game/scene/PlayerActions.h"
#include "game/scene/ReplayPlayer.h"
#include "game/scene/ReplayRecorder.h"
#include "ui/AnotherSkillPanel.h"
#include "ui/PausePanel.h"
#include "ui/SkillChoiceAutopilot.h"

namespace {

namespace fs = std::filesystem;

// Stands where the desktop input stands in the frame: its PreFrame delivers the frame's presses.
class ScriptedInput : public engine::EngineSystem {
  public:
    // May stay empty, and then a frame brings no presses. The callback set below reads the
    // recording function's locals by reference, so it may run only while they live.
    std::function<void()> onPreFrame;
    void PreFrame() override {
        if (onPreFrame) onPreFrame();
    }
};

constexpr int kFrames = 2400;
// The pause lasts from here to the continue tap, 60 frames later. The steps go on in between, so
// the recording also covers frames in which the game stands still.
constexpr int kPauseFrame = 500;
constexpr int kContinueFrame = 560;

// Plays the scripted session once under a recorder and returns the file read back from disk. If
// the scene can't be built or the joystick is missing, it returns the file unread. The checks here
// are EXPECT with a plain return because gtest's ASSERT macros work only in functions that return
// void.
ReplayFile RecordScriptedSession(std::uint64_t seed) {
    ReplayFile file;
    ThrowAwayData data("replay-test");
    // Singletons and static values outlive a test in the same process, so both are reset before
    // the session is built. Otherwise the recording would depend on which tests ran earlier.
    Quorva::SingletonRegistry::ClearDestroyAll();
    AnotherSkillPanel::LastAnotherSkillTime = 0.0f;
    // Seeded before the build, so that anything drawn while the scene is assembled also comes from
    // the seed the recorder is given.
    engine::Random::Seed(seed);
    const fs::path path = data.Folder() / "scripted.globbit-replay";
    {
        // The order of declaration matters: locals are destroyed in reverse, so the recorder goes
        // before the session whose runtime it refers to. The block closes before the file is read.
        GameSession session;
        std::vector<std::string> problems;
        GameSession::Options options;
        options.pollHttp = false;
        EXPECT_TRUE(session.Build(options, problems));
        if (!problems.empty()) return file;
        engine::Runtime& runtime = session.GetRuntime();
        ReplayRecorder recorder(runtime, path, seed, "none");
        ScriptedInput input;
        runtime.AddSystem(&input);
        engine::GameObject* stickObject = engine::GameObject::Find(FloatingJoystick::kObjectName);
        FloatingJoystick* stick = stickObject ? stickObject->GetComponent<FloatingJoystick>() : nullptr;
        EXPECT_NE(stick, nullptr);
        if (!stick) return file;

        // Declared outside the loop because the callback reads it during each step to know which
        // frame is running.
        int frame = 0;
        input.onPreFrame = [&] {
            // The tap needs the pause panel that the pause key opened at frame 500. An ASSERT that
            // fails here leaves only this callback, and the frame loop runs on.
            if (frame != kContinueFrame) return;
            PausePanel* pause = engine::UIKit::GetPanel<PausePanel>();
            engine::GameObject* button = pause ? pause->FindObject("ContinueButton") : nullptr;
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(pause->Paused());
            const glm::vec2 at = engine::UIInput::ScreenPointOf(button);
            // Press and release land on the same point within one PreFrame, so the whole tap
            // belongs to a single frame, and the game must be running again before that frame goes
            // on.
            EXPECT_TRUE(PlayerActions::PointerDown(at));
            PlayerActions::PointerUp(at);
            EXPECT_FALSE(pause->Paused());
        };
        for (frame = 0; frame < kFrames; ++frame) {
            // What is pressed here comes before the step and is recorded as such, unlike the tap,
            // which comes from inside it. The start waits for frame 1, so one step has already
            // run.
            if (frame == 1) PlayerActions::PressStart();
            if (frame == kPauseFrame) PlayerActions::PauseKey();
            // One full turn takes 900 frames: frame 225 points along (0, 1), frame 450 along (-1,
            // 0), and the 2400 frames make about two and two thirds turns.
            const float angle = 6.2831853f * static_cast<float>(frame) / 900.0f;
            stick->Stick().SetDirect(std::cos(angle), std::sin(angle));
            if (SkillChoiceAutopilot::ChoiceOpen()) PlayerActions::AutopilotAnswer();
            // Frames 0, 3, 6 and so on last 20 ms and the others about 16.7 ms, so three frames
            // take about 53.3 ms and the session about 42.7 s. A playback that assumed one fixed
            // step would drift.
            runtime.Step(frame % 3 == 0 ? 1.0f / 50.0f : 1.0f / 60.0f);
        }
        // The runtime holds a pointer to this local, so it is taken out before the local is
        // destroyed.
        runtime.RemoveSystem(&input);
    }  // the recorder writes the complete file as it goes
    std::string error;
    EXPECT_TRUE(ReplayFile::Read(path, file, error)) << error;
    Quorva::SingletonRegistry::ClearDestroyAll();
    ScreenRegistry::Clear();
    return file;
}

// Recorded on the first call and then shared, so the tests that use it pay for one session and
// don't depend on their order. It is const: a test that wants to change frames takes a copy.
const ReplayFile& Recording() {
    static const ReplayFile file = RecordScriptedSession(21);
    return file;
}

TEST(Replay, AScriptedSessionPlaysBackToTheSameReport) {
    const ReplayFile& file = Recording();
    // An ASSERT, since the lines below index frames up to the continue frame.
    ASSERT_EQ(file.frames.size(), static_cast<std::size_t>(kFrames));
    EXPECT_TRUE(file.complete);
    EXPECT_EQ(file.build, ReplayFile::ThisBuild());
    EXPECT_EQ(file.seed, 21u);
    EXPECT_FALSE(file.save.empty());
    EXPECT_EQ(file.checks.size(), static_cast<std::size_t>(kFrames / ReplayFile::kCheckEvery));
    ASSERT_GE(file.report.size(), 2u);
    EXPECT_EQ(file.report[0], "run 1 started at frame 1: chapter 1, hero 0");
    // The actions where they happened: the start and the pause before a step, the tap in one.
    const auto& start = file.frames[1].actions;
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(start[0].kind, ReplayAction::Kind::PressStart);
    EXPECT_TRUE(start[0].beforeStep);
    ASSERT_FALSE(file.frames[kPauseFrame].actions.empty());
    EXPECT_EQ(file.frames[kPauseFrame].actions[0].kind, ReplayAction::Kind::PauseKey);
    const auto& tap = file.frames[kContinueFrame].actions;
    ASSERT_GE(tap.size(), 2u);
    // Counted from the end, because an autopilot answer given before the step would stand ahead of
    // the tap in the same frame. The last two actions are then the press and the release.
    EXPECT_EQ(tap[tap.size() - 2].kind, ReplayAction::Kind::PointerDown);
    EXPECT_FALSE(tap.back().beforeStep);

    const ReplayPlayer::Outcome outcome = ReplayPlayer::Play(file);
    ASSERT_TRUE(outcome.played);
    EXPECT_EQ(outcome.divergence, "");
    EXPECT_EQ(outcome.report, file.report);
    for (const std::string& line : outcome.report) std::printf("%s\n", line.c_str());
}

TEST(Replay, ADifferentJoystickIsCaughtAtTheNextCheck) {
    ReplayFile file = Recording();
    const std::size_t from = 1200;
    // Mirrors the stick from left to right. At frame 1200 the angle is 480 degrees, that is 120,
    // so x turns from about -0.5 to 0.5 and the hero is steered differently from the first changed
    // frame.
    for (std::size_t i = from; i < file.frames.size(); ++i) file.frames[i].stick.x = -file.frames[i].stick.x;
    const ReplayPlayer::Outcome outcome = ReplayPlayer::Play(file);
    // A drift does not count as a failure to play: the outcome still says played, and the
    // divergence names the check, here 30 frames after the change.
    ASSERT_TRUE(outcome.played);
    EXPECT_EQ(outcome.divergence, "the state differs from the recording at frame 1230");
}

TEST(Replay, AFileWrittenAndReadBackIsTheSame) {
    const ReplayFile& file = Recording();
    ThrowAwayData data("replay-file");
    const fs::path path = data.Folder() / "copy.globbit-replay";
    ASSERT_TRUE(file.Write(path));
    ReplayFile copy;
    std::string error;
    ASSERT_TRUE(ReplayFile::Read(path, copy, error)) << error;
    ASSERT_EQ(copy.frames.size(), file.frames.size());
    for (std::size_t i = 0; i < file.frames.size(); ++i) {
        // Compared exactly, without a tolerance: a step length rounded on its way through the file
        // would add up to a drift in playback.
        EXPECT_EQ(copy.frames[i].dt, file.frames[i].dt) << i;
        EXPECT_EQ(copy.frames[i].clockMs, file.frames[i].clockMs) << i;
        EXPECT_EQ(copy.frames[i].stick, file.frames[i].stick) << i;
        EXPECT_EQ(copy.frames[i].actions.size(), file.frames[i].actions.size()) << i;
    }
    EXPECT_EQ(copy.report, file.report);
    EXPECT_EQ(copy.save.size(), file.save.size());
    EXPECT_EQ(copy.checks.size(), file.checks.size());
    // Small: a few bytes a frame.
    EXPECT_LT(fs::file_size(path), file.frames.size() * 12);
}

TEST(Replay, DamagedOrForeignFilesAreRefusedWithAReason) {
    ThrowAwayData data("replay-damaged");
    auto write = [&](const std::string& name, const std::string& text, bool gzip) {
        const fs::path path = data.Folder() / name;
        if (gzip) {
            gzFile out = gzopen(path.string().c_str(), "wb");
            gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
            gzclose(out);
        } else {
            FILE* out = std::fopen(path.string().c_str(), "wb");
            std::fwrite(text.data(), 1, text.size(), out);
            std::fclose(out);
        }
        return path;
    };
    // A sound beginning in the first format, with empty save and prefs. The cases that append to
    // it are therefore refused for what follows.
    const std::string header =
        "globbit-replay 1\nbuild x\ndata y\nseed 1\nhost none\nclock 0\ncomplete 1\nsave 0\nprefs 0\n";
    struct Case {
        const char* name;
        std::string text;
        bool gzip;
        // Only a part of the expected message: it is searched for within the error, which may say
        // more.
        const char* reason;
    };
    const Case cases[] = {
        {"not a replay", "hello\n", true, "not a Globbit replay"},
        {"a later format", "globbit-replay 4\n", true, "replay format 4, this program reads 1 to 3"},
        {"a damaged date",
         "globbit-replay 2\nbuild x\ndata y\nseed 1\nhost none\nclock 0\ncomplete 1\ndate 2026-13-01\n", true,
         "damaged date 2026-13-01"},
        {"an unknown session kind",
         "globbit-replay 3\nbuild x\ndata y\nseed 1\nhost none\nclock 0\ncomplete 1\ndate \nsession bot\n",
         true, "damaged session kind"},
        {"cut in the frames", header + "frames 5\nt3c888889\n*2\n", true, "the frames end early"},
        {"a damaged frame", header + "frames 1\nq12\n", true, "damaged frame item q12"},
        {"no end", header + "frames 0\nchecks 0\nreport 0\n", true, "the file ends early"},
        {"missing", "", false, "cannot open"},
    };
    for (const Case& c : cases) {
        // The missing file is a path that is never written. The other cases overwrite one file in
        // turn.
        const fs::path path = std::string(c.name) == "missing" ? data.Folder() / "none"
                                                               : write("case.globbit-replay", c.text, c.gzip);
        // Fresh for each case, so a reason left by the case before can't satisfy the check.
        ReplayFile file;
        std::string error;
        EXPECT_FALSE(ReplayFile::Read(path, file, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    // A file of the first format (no date line) still reads, as a session with no forced date.
    ReplayFile old;
    std::string error;
    // Differs from the refused "no end" case only by its closing end line, which shows that this
    // line is what marks a file as whole.
    EXPECT_TRUE(ReplayFile::Read(
        write("old.globbit-replay", header + "frames 0\nchecks 0\nreport 0\nend\n", true), old, error))
        << error;
    EXPECT_EQ(old.date, "");
    EXPECT_EQ(old.seed, 1u);
    EXPECT_EQ(old.session, ReplayFile::Session::Program);
}

}  // namespace
