/*
 * Keeps one process-wide clock that the getters read and that Mutable hands out for writing.
 * Running times are held in double and narrowed to float only when read.
 */
#include "engine/time/Time.h"

namespace engine {
namespace {
Time::Clock& State() {
    static Time::Clock clock;
    return clock;
}
}  // namespace

float Time::DeltaTime() {
    return State().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float Time::TimeSinceStart() {
    return static_cast<float>(State().time);
}
float Time::UnscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
float Time::FixedTime() {
    return static_cast<float>(State().fixedTime);
}
float Time::TimeScale() {
    return State().timeScale;
}
// Negative scales become 0, so scaled time can stop but not run backwards.
void Time::SetTimeScale(float scale) {
    State().timeScale = scale < 0 ? 0 : scale;
}
long long Time::FrameCount() {
    return State().frameCount;
}
bool Time::InFixedStep() {
    return State().inFixedStep;
}
Time::Clock& Time::Mutable() {
    return State();
}
// Assigns in place, so references from Mutable stay valid.
void Time::Reset() {
    State() = Clock{};
}

}  // namespace engine
