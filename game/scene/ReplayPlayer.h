#pragma once
// Plays a recorded session back (see ReplayFile) in a program session built from the recorded
// stores, the recorded seed and the same scene: made once the scene is built and registered
// where the recorder sat (after the host), it gives each frame its recorded time step, clock
// reading and joystick, performs the recorded actions where they happened (before the frame's
// step or in its first phase) and compares the state checks. The loop asks for the next time
// step and calls BeforeStep before each Step:
//
//     while (!player.Finished()) { player.BeforeStep(); runtime.Step(player.NextDt()); }
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/input/Joystick.h"
#include "game/core/ReplayFile.h"
#include "game/scene/SessionReport.h"

namespace engine {
class Runtime;
}
namespace Quorva {
class TimeManager;
}
class FloatingJoystick;

class ReplayPlayer : public engine::EngineSystem {
  public:
    struct Outcome {
        bool played = false;                // false: the session could not be built (see problems)
        std::vector<std::string> problems;  // the scene file's
        std::vector<std::string> report;    // the replay's session report
        std::string divergence;             // "" when the report and every check match the recording
    };
    using Loop = std::function<void(engine::Runtime&, ReplayPlayer&)>;

    // Plays `file` from launch in a fresh session (a throw-away data folder holding the recorded
    // stores, the recorded seed, a GameSession with the recorded host) and compares. `loop` runs
    // the frames (the window's loop); without one they run headless.
    static Outcome Play(const ReplayFile& file, const Loop& loop = {});

    ReplayPlayer(engine::Runtime& runtime, const ReplayFile& file);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    bool Finished() const { return _next >= _file->frames.size(); }
    float NextDt() const;
    std::size_t FrameIndex() const { return _next; }
    void BeforeStep();

    // The first check that differed: "" while every check so far matched.
    const std::string& Divergence() const { return _divergence; }
    const SessionReport& Report() const { return _report; }

    void PreFrame() override;
    void EndOfFrame() override;
    void OnRuntimeEnd() override { _runtime = nullptr; }

  private:
    engine::Runtime* _runtime;
    const ReplayFile* _file;
    std::size_t _next = 0;  // the frame being played or next to play
    std::size_t _nextCheck = 0;
    std::int64_t _clockMs = 0;
    std::string _divergence;
    SessionReport _report;
    engine::Joystick _stick;
    engine::Ref<FloatingJoystick> _joystick;
    engine::Ref<Quorva::TimeManager> _frameworkClock;
};
