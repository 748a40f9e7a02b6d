#pragma once
// The engine's frame loop. Owns the running scene, the template library and the
// routine scheduler, and drives the registered EngineSystems (see EngineSystem.h
// for the frame order). Step(dt) runs exactly one frame; nothing depends on the
// wall clock, so a run is reproducible frame for frame. Headless: rendering only
// happens through a system that someone registered.
//
// The newest live Runtime is Runtime::Current(); destroying it ends every object
// (OnDisable, OnDestroy) and makes the previous one current again. A new Runtime
// resets engine Time and the global event bus, so each test can start clean:
//     engine::Runtime runtime;
//     auto* hero = engine::GameObject::Create("Hero");
//     runtime.Step(1.0f / 60);
#include <cstddef>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

class Runtime {
  public:
    static constexpr int kDefaultMaxFixedStepsPerFrame = 8;

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The current runtime; if none was made, a default one is created (and kept
    // for the life of the process).
    static Runtime& Current();

    // One frame of `frameDeltaTime` real seconds (negative counts as 0).
    void Step(float frameDeltaTime);
    // Convenience for tests and tools: `frames` frames of `frameDeltaTime` each.
    void Run(int frames, float frameDeltaTime);

    Scene& GetScene() { return _scene; }
    TemplateLibrary& Templates() { return _templates; }
    RoutineScheduler& Routines() { return _routines; }

    // Systems are owned by whoever registers them and called in registration order.
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // Fixed steps per frame are capped so a slow frame cannot spiral; time beyond
    // the cap is dropped.
    int FixedStepsLastFrame() const { return _fixedStepsLastFrame; }

  private:
    void CompactSystems();

    Scene _scene{true};
    TemplateLibrary _templates;
    RoutineScheduler _routines;
    std::vector<EngineSystem*> _systems;
    bool _systemHoles = false;
    double _fixedAccumulator = 0;
    int _maxFixedSteps = kDefaultMaxFixedStepsPerFrame;
    int _fixedStepsLastFrame = 0;
    bool _inFrame = false;
    Runtime* _previous = nullptr;
};

}  // namespace engine
