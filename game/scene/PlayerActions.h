#pragma once
// Everything a player (or the loop acting for one) does to the game besides the joystick goes
// through here, so a recording sees it and a replay does exactly the same: pointer presses on
// the screens (in layout units, so the window's size does not matter), the start button, a
// skill choice taken by the autopilot, the pause key (Esc or P) and closing an ad; and the
// scripted headless run's own moves (a run or the day's run started without the hall, the
// revive offer answered, the end screen left).
//
// `Do` performs the action and hands it to the sink (the recorder, when one runs). The pointer
// answers whether the press hit the screens, as engine::UIInput::PointerDown does.
#include <functional>

#include <glm/vec2.hpp>

#include "game/core/ReplayFile.h"

class PlayerActions {
  public:
    static bool Do(ReplayAction action);

    static bool PointerDown(glm::vec2 screenPoint);
    static void PointerMove(glm::vec2 screenPoint);
    static void PointerUp(glm::vec2 screenPoint);
    static void PressStart() { Do({ReplayAction::Kind::PressStart}); }
    static bool AutopilotAnswer() { return Do({ReplayAction::Kind::AutopilotAnswer}); }
    static void PauseKey() { Do({ReplayAction::Kind::PauseKey}); }
    static void CloseAd() { Do({ReplayAction::Kind::CloseAd}); }
    static void StartRun() { Do({ReplayAction::Kind::StartRun}); }
    static void StartDailyRun() { Do({ReplayAction::Kind::StartDailyRun}); }
    static void AnswerRevive(bool accept) {
        Do({accept ? ReplayAction::Kind::AcceptRevive : ReplayAction::Kind::DeclineRevive});
    }
    static void LeaveEndScreen() { Do({ReplayAction::Kind::LeaveEndScreen}); }

    // Where every action done goes (null: nowhere).
    static void SetSink(std::function<void(const ReplayAction&)> sink) { Sink() = std::move(sink); }

    // Performs an action without telling the sink (the replay's side).
    static bool Perform(const ReplayAction& action);

  private:
    static std::function<void(const ReplayAction&)>& Sink();
};
