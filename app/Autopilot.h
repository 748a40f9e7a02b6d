#pragma once
// Plays with nobody at the keys: steers along a slow circle with pauses (held for `moveShare`
// of every 2.5 s, so the crowd, slower than the hero, still catches up) and takes a skill
// choice left open for a second, through the player's actions (so a recording keeps it).
// Used by the window (--autopilot) and the headless loop.
namespace engine {
class Joystick;
}

class Autopilot {
  public:
    static constexpr float kChoiceSeconds = 1.0f;

    Autopilot(float loopSeconds, float moveShare) : _loopSeconds(loopSeconds), _moveShare(moveShare) {}

    // Before a frame's step; `clock` is the loop's seconds so far, `dt` the coming step.
    void BeforeStep(engine::Joystick& stick, double clock, float dt);

  private:
    float _loopSeconds;
    float _moveShare;
    float _choiceWait = 0.0f;  // seconds a skill choice has waited for an answer
};
