#pragma once
// A service that the runtime drives at fixed points of every frame: physics,
// tweens, host messages, input, rendering. Systems register with the runtime
// (Runtime::AddSystem) and are called in registration order within each phase.
//
// The frame order:
//   1. PreFrame          host messages and input
//   2. fixed steps       for each 0.02 s step (only while the time scale is > 0):
//                        components' FixedUpdate, then every system's FixedStep
//                        (physics moves bodies and delivers trigger/collision callbacks)
//   3. Update            components
//   4. routines          resumed
//   5. PostRoutines      tweens
//   6. LateUpdate        components
//   7. Render            drawing (no-op headless)
//   8. EndOfFrame        then destruction of everything destroyed this frame
namespace engine {

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void PreFrame() {}
    virtual void FixedStep(float /*fixedDeltaTime*/) {}
    virtual void PostRoutines(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
    virtual void Render() {}
    virtual void EndOfFrame() {}
    // The runtime it is registered with is being destroyed (its objects have already
    // ended); the system is unregistered right after.
    virtual void OnRuntimeEnd() {}
};

}  // namespace engine
