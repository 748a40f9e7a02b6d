#pragma once
// Engine time, read by every component. The runtime writes it once per frame.
namespace engine {

class Time {
  public:
    static constexpr float kFixedDeltaTime = 0.02f;
    // Float frame times summed into double time drift by a few ulps (50 frames of
    // 0.02f make 0.99999998 s): timers count as due within this margin.
    static constexpr double kDueEpsilon = 1e-5;

    // Scaled frame time: 0 while the time scale is 0.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Scaled time since start, and real (unscaled) time since start, in seconds.
    static float TimeSinceStart();
    static float UnscaledTime();
    // Time of physics steps taken so far (advances only in fixed steps).
    static float FixedTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static long long FrameCount();
    // True while the runtime is inside a fixed step (FixedUpdate, physics callbacks).
    static bool InFixedStep();

    // Written by the runtime only.
    struct Clock {
        float deltaTime = 0, unscaledDeltaTime = 0;
        double time = 0, unscaledTime = 0, fixedTime = 0;
        float timeScale = 1;
        long long frameCount = 0;
        bool inFixedStep = false;
    };
    static Clock& Mutable();
    static void Reset();
};

}  // namespace engine
