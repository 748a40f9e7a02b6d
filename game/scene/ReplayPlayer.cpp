/*
 * Feeds a recorded session back into a live runtime and finds the first place where the two part.
 * Play prepares throw-away stores, seed and date, builds the world the recording ran in, then
 * steps it once per recorded frame. Within a frame BeforeStep performs the actions made between
 * frames, PreFrame sets clock, sizes and stick and performs the rest, and EndOfFrame moves to the
 * next frame and compares state checks. All of them read the same frame index, which moves on only
 * in EndOfFrame, so BeforeStep must come before each Step.
 */
#include "game/scene/ReplayPlayer.h"

#include <chrono>
#include <optional>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/RunResets.h"
#include "engine/core/Runtime.h"
#include "engine/random/Random.h"
#include "engine/render/SceneCamera.h"
#include "engine/ui/UICanvas.h"
#include "framework/SingletonRegistry.h"
#include "framework/TimeManager.h"
#include "game/core/DailyRun.h"
#include "game/core/ScreenRegistry.h"
#include "game/core/ThrowAwayData.h"
#include "game/core/TimeManager.h"
#include "game/player/FloatingJoystick.h"
#include "game/scene/GameSession.h"
#include "game/scene/PlayerActions.h"
#include "game/scene/ScenarioWorld.h"

// The scene must already be built, since the joystick is looked up here. The file is kept by
// pointer and must outlive the player.
ReplayPlayer::ReplayPlayer(engine::Runtime& runtime, const ReplayFile& file)
    : _runtime(&runtime), _file(&file), _clockMs(file.launchClockMs) {
    // The recorded readings are already past the dead zone and snapped.
    _stick.SetDeadZone(0.0f);
    _stick.SetSnap(false, false);
    if (engine::GameObject* object = engine::GameObject::Find(FloatingJoystick::kObjectName))
        _joystick = object->GetComponent<FloatingJoystick>();
    if (FloatingJoystick* joystick = _joystick.get()) joystick->SetSource(&_stick);
    const auto frameTime = [this] {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(_clockMs));
    };
    // Until the first PreFrame the clock answers the recorded launch time.
    TimeManager::SetClock(frameTime);
    // A scenario's world keeps the framework clock on game time, as it was recorded.
    if (file.session == ReplayFile::Session::Program) {
        _frameworkClock = Quorva::TimeManager::Instance();
        if (Quorva::TimeManager* clock = _frameworkClock.get()) clock->SetClock(frameTime);
    }
    runtime.AddSystem(this);
}

// The clocks hold a lambda on this object and the joystick a pointer to its stick, so both are let
// go here. The framework clock is touched only if the constructor took it.
ReplayPlayer::~ReplayPlayer() {
    TimeManager::SetClock({});
    if (Quorva::TimeManager* clock = _frameworkClock.get()) clock->SetClock({});
    if (FloatingJoystick* joystick = _joystick.get()) joystick->SetSource(nullptr);
    if (_runtime) _runtime->RemoveSystem(this);
}

float ReplayPlayer::NextDt() const {
    return Finished() ? 0.0f : _file->frames[_next].dt;
}

// The clock still shows the previous frame's time here, as it did when the action was recorded.
void ReplayPlayer::BeforeStep() {
    if (Finished()) return;
    for (const ReplayAction& action : _file->frames[_next].actions)
        if (action.beforeStep) PlayerActions::Perform(action);
}

void ReplayPlayer::PreFrame() {
    if (Finished()) return;
    const ReplayFrame& frame = _file->frames[_next];
    _clockMs = frame.clockMs;
    // Sizes that are not positive are passed over, and the canvas is set only on a change.
    if (frame.canvasWidth > 0 && frame.canvasHeight > 0 &&
        (frame.canvasWidth != engine::UICanvas::ScreenWidth() ||
         frame.canvasHeight != engine::UICanvas::ScreenHeight()))
        engine::UICanvas::SetScreenSize(frame.canvasWidth, frame.canvasHeight);
    if (engine::SceneCamera* camera = engine::SceneCamera::Main();
        camera && frame.cameraWidth > 0 && frame.cameraHeight > 0)
        camera->camera.SetScreenSize(frame.cameraWidth, frame.cameraHeight);
    _stick.SetDirect(frame.stick.x, frame.stick.y);
    for (const ReplayAction& action : frame.actions)
        if (!action.beforeStep) PlayerActions::Perform(action);
}

void ReplayPlayer::EndOfFrame() {
    if (Finished()) return;
    ++_next;
    _report.EndFrame();
    const auto& checks = _file->checks;
    // Checks are taken in frame order after the count has gone up, as the recorder does. Once one
    // has differed, later ones are consumed without comparing, so the message names the first bad
    // frame.
    while (_nextCheck < checks.size() && checks[_nextCheck].frame <= _report.Frames()) {
        const ReplayCheck& check = checks[_nextCheck++];
        if (check.frame != _report.Frames() || !_divergence.empty()) continue;
        const std::uint64_t now = SessionReport::StateCheck();
        if (now != check.value)
            _divergence = fmt::format("the state differs from the recording at frame {0}", check.frame);
    }
}

ReplayPlayer::Outcome ReplayPlayer::Play(const ReplayFile& file, const Loop& loop) {
    Outcome outcome;
    {
        // A fresh install holding the recorded stores: nothing of the player's is touched.
        ThrowAwayData folder("replay");
        ReplayFile::RestoreSave(file.save);
        ReplayFile::RestorePrefs(file.prefs);
        Quorva::SingletonRegistry::ClearDestroyAll();
        // The reset comes before the date is forced and the generator seeded, so neither is undone
        // by it, and the seed covers random draws made while the world is built.
        engine::RunResets::ResetAll();  // the counters and remembered times of a fresh program
        // A session started with a forced date plays its daily run on that day again.
        if (!file.date.empty()) DailyRun::ForceDate(DailyRun::ParseDate(file.date));
        engine::Random::Seed(file.seed);

        // The world the recording ran in: the program's session, or the scripted run's.
        std::optional<GameSession> session;
        std::optional<ScenarioWorld> scenario;
        engine::Runtime* runtime = nullptr;
        if (file.session == ReplayFile::Session::Scenario) {
            if (!scenario.emplace().Build({}, outcome.problems)) return outcome;
            runtime = &scenario->GetRuntime();
        } else {
            GameSession::Options options;
            options.host = file.host;
            options.pollHttp = false;
            if (!session.emplace().Build(options, outcome.problems)) return outcome;
            runtime = &session->GetRuntime();
        }
        outcome.played = true;
        // Declared after the world, so it is destroyed first and can still unregister from a
        // living runtime.
        ReplayPlayer player(*runtime, file);
        if (loop) {
            loop(*runtime, player);
        } else {
            while (!player.Finished()) {
                player.BeforeStep();
                runtime->Step(player.NextDt());
            }
        }
        // The recorder stores the finished report only for a complete session and the plain lines
        // otherwise; the same choice is made here so that the two can be compared.
        outcome.report =
            file.complete && player.Finished() ? player.Report().Finish() : player.Report().Lines();
        outcome.divergence = player.Divergence();
        // A loop may return early, for example when its window closes. This message then replaces
        // any difference found by a check.
        if (!player.Finished())
            outcome.divergence =
                fmt::format("stopped at frame {0} of {1}", player.FrameIndex(), file.frames.size());
    }
    Quorva::SingletonRegistry::ClearDestroyAll();
    ScreenRegistry::Clear();
    DailyRun::ForceDate(std::nullopt);

    if (outcome.divergence.empty() && outcome.report != file.report) {
        std::size_t i = 0;
        while (i < outcome.report.size() && i < file.report.size() && outcome.report[i] == file.report[i])
            ++i;
        outcome.divergence = fmt::format("report line {0} differs: recorded \"{1}\"", i + 1,
                                         i < file.report.size() ? file.report[i] : std::string("(none)"));
    }
    return outcome;
}
