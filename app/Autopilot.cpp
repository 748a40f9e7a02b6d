/*
 * Sets the stick from the clock alone, to a point on the unit circle or to zero, and restarts the
 * wait for an open choice when none is open or an answer was taken.
 */
#include "app/Autopilot.h"

#include <cmath>

#include "engine/input/Joystick.h"
#include "game/scene/PlayerActions.h"
#include "ui/SkillChoiceAutopilot.h"

void Autopilot::BeforeStep(engine::Joystick& stick, double clock, float dt) {
    const float angle = float(clock) * 6.2831853f / _loopSeconds;
    const bool moving = std::fmod(float(clock), 2.5f) < 2.5f * _moveShare;
    if (moving)
        stick.SetDirect(std::cos(angle), std::sin(angle));
    else
        stick.SetDirect(0.0f, 0.0f);
    _choiceWait = SkillChoiceAutopilot::ChoiceOpen() ? _choiceWait + dt : 0.0f;
    if (_choiceWait >= kChoiceSeconds && PlayerActions::AutopilotAnswer()) _choiceWait = 0.0f;
}
