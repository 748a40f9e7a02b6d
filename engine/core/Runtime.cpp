/*
 * Runs the frame loop and keeps the stack of live runtimes. Step advances the clock, then takes
 * the scene, the routines and the registered systems through the phases in a fixed order, with the
 * destroy queue last. Systems may come and go during a frame: removal leaves a null hole that the
 * loops skip, and CompactSystems closes the holes once the frame is over. Time and the global
 * event bus are shared by the whole process, and a new Runtime resets both.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
// Live runtimes, newest last; the newest is current.
std::vector<Runtime*>& Live() {
    static auto* live = new std::vector<Runtime*>();  // kept to process exit
    return *live;
}

// Keeps an exception from a system inside its own call, so the systems after it still run. If it
// escaped Step, _inFrame would stay set and later frames would be refused.
template <typename F>
void GuardedSystem(const char* phase, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error("{0}--->{1}", phase, e.what());
    } catch (...) {
        Log::Error("{0}--->{1}", phase, "unknown exception");
    }
}
}  // namespace

Runtime::Runtime() {
    Live().push_back(this);
    Time::Reset();
    TypeEventSystem::Global().Clear();
    _scene.SetRoutines(&_routines);
}

Runtime::~Runtime() {
    // Objects end first, while the scheduler and the systems are still there for their OnDisable
    // and OnDestroy.
    _scene.DestroyAllNow();
    _routines.Clear();
    // Copied: a system may unregister itself (or another) while told.
    const std::vector<EngineSystem*> systems = _systems;
    for (EngineSystem* s : systems)
        if (s && std::find(_systems.begin(), _systems.end(), s) != _systems.end())
            GuardedSystem("OnRuntimeEnd", [&] { s->OnRuntimeEnd(); });
    _systems.clear();
    auto& live = Live();
    // Removed by value because runtimes need not end in the reverse order of their creation.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Runtime& Runtime::Current() {
    auto& live = Live();
    if (live.empty()) {
        // Made on first use and kept for the life of the process (never destroyed:
        // its objects' OnDestroy must not run during static teardown).
        new Runtime();
    }
    return *live.back();
}

void Runtime::AddSystem(EngineSystem* system) {
    // Null and repeated registrations are ignored, so a system is called once per phase.
    if (!system || std::find(_systems.begin(), _systems.end(), system) != _systems.end()) return;
    _systems.push_back(system);
}

void Runtime::RemoveSystem(EngineSystem* system) {
    for (auto& s : _systems)
        if (s == system) {
            // Erasing here would shift the list under a running loop: if B leaves A, B, C during
            // its own call, C moves to index 1, the loop goes on to 2, and C misses the phase.
            s = nullptr;
            _systemHoles = true;
        }
    if (!_inFrame) CompactSystems();
}

void Runtime::CompactSystems() {
    if (!_systemHoles) return;
    _systems.erase(std::remove(_systems.begin(), _systems.end(), nullptr), _systems.end());
    _systemHoles = false;
}

void Runtime::Run(int frames, float frameDeltaTime) {
    for (int i = 0; i < frames; ++i) Step(frameDeltaTime);
}

void Runtime::Step(float frameDeltaTime) {
    if (_inFrame) {
        Log::ErrorHere("called from inside a frame; ignored");
        return;
    }
    // Written as a negated test so that NaN also becomes 0. The frame still runs, with no time
    // passing.
    if (!(frameDeltaTime > 0) || !std::isfinite(frameDeltaTime)) frameDeltaTime = 0;
    _inFrame = true;
    Time::Clock& clock = Time::Mutable();
    ++clock.frameCount;
    clock.unscaledDeltaTime = frameDeltaTime;
    clock.deltaTime = frameDeltaTime * clock.timeScale;
    clock.time += clock.deltaTime;
    clock.unscaledTime += frameDeltaTime;

    // 1. host messages and input
    for (std::size_t i = 0; i < _systems.size(); ++i)
        if (EngineSystem* s = _systems[i]) GuardedSystem("PreFrame", [&] { s->PreFrame(); });

    // 2. fixed steps, only while the game runs
    _scene.RunPendingStarts();
    _fixedStepsLastFrame = 0;
    if (clock.timeScale > 0) {
        const double step = Time::kFixedDeltaTime;
        // Left-over time carries into the next frame. With a step of 0.02, a 0.05 frame runs two
        // steps and keeps 0.01.
        _fixedAccumulator += clock.deltaTime;
        const float frameDelta = clock.deltaTime;
        // The small tolerance lets a step run when rounding leaves the sum a hair short; the clamp
        // after the loop removes the tiny negative rest this can cause.
        while (_fixedAccumulator + 1e-7 >= step) {
            // Reached only if another whole step is still due. With a step of 0.02 and a cap of 8,
            // a 0.51 frame runs 0.16, and fmod cuts the remaining 0.35 to about 0.01.
            if (_fixedStepsLastFrame == _maxFixedSteps) {
                _fixedAccumulator = std::fmod(_fixedAccumulator, step);  // drop what the cap cut off
                break;
            }
            _fixedAccumulator -= step;
            clock.fixedTime += step;
            clock.inFixedStep = true;
            clock.deltaTime = Time::kFixedDeltaTime;  // Time::DeltaTime() reads the step inside it
            _scene.RunPhase(kPhaseFixedUpdate);
            for (std::size_t i = 0; i < _systems.size(); ++i)
                if (EngineSystem* s = _systems[i])
                    GuardedSystem("FixedStep", [&] { s->FixedStep(Time::kFixedDeltaTime); });
            clock.inFixedStep = false;
            // Puts the frame's delta back before Update, the routines and PostRoutines read it.
            clock.deltaTime = frameDelta;
            ++_fixedStepsLastFrame;
        }
        if (_fixedAccumulator < 0) _fixedAccumulator = 0;
    }

    // 3. Update
    _scene.RunPendingStarts();
    _scene.RunPhase(kPhaseUpdate);

    // 4. routines and delayed calls
    _routines.Tick();

    // 5. tweens
    for (std::size_t i = 0; i < _systems.size(); ++i)
        if (EngineSystem* s = _systems[i])
            GuardedSystem("PostRoutines", [&] { s->PostRoutines(clock.deltaTime, clock.unscaledDeltaTime); });

    // 6. LateUpdate
    _scene.RunPhase(kPhaseLateUpdate);

    // 7. drawing
    for (std::size_t i = 0; i < _systems.size(); ++i)
        if (EngineSystem* s = _systems[i]) GuardedSystem("Render", [&] { s->Render(); });

    // 8. end of frame, then what was destroyed during it
    for (std::size_t i = 0; i < _systems.size(); ++i)
        if (EngineSystem* s = _systems[i]) GuardedSystem("EndOfFrame", [&] { s->EndOfFrame(); });
    // Comes after drawing and EndOfFrame, so those can still use objects destroyed this frame.
    // _inFrame is still set, so a system removed from an OnDestroy leaves a hole.
    _scene.ProcessDestroyQueue(clock.time);

    _inFrame = false;
    CompactSystems();
}

}  // namespace engine
