/*
 * Passes player input and scripted moves through one switch, so live play and a replay run the
 * same code. A live action enters at Do, which shows it to the sink and then calls Perform; a
 * replay calls Perform directly and so is not recorded again. Perform looks up its target panel or
 * manager afresh for each action, and the sink is the only state held here.
 */
#include "game/scene/PlayerActions.h"

#include "engine/events/TypeEventSystem.h"
#include "engine/host/HostBridge.h"
#include "engine/time/Time.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIKit.h"
#include "game/core/DailyRun.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerEvents.h"
#include "ui/PausePanel.h"
#include "ui/SkillChoiceAutopilot.h"
#include "ui/StartPanel.h"

namespace {

// Esc or P: pauses a run that is going (as the pause button does) and continues a paused one.
void TogglePause() {
    PausePanel* pause = engine::UIKit::GetPanel<PausePanel>();
    if (!pause || !pause->IsShowing()) return;
    // Paused is asked first, so a pause can be ended whatever the time scale is; the clock test
    // guards only the start of a new pause.
    if (pause->Paused())
        pause->OnContinueButtonDown();
    else if (engine::Time::TimeScale() != 0.0f)  // a skill choice or a revive offer holds the clock
        pause->OnPauseButtonDown();
}

}  // namespace

// The local static is made on first use, so the sink can be set or tested at any point of
// start-up; it begins empty, which tests false in Do.
std::function<void(const ReplayAction&)>& PlayerActions::Sink() {
    static std::function<void(const ReplayAction&)> sink;
    return sink;
}

bool PlayerActions::Do(ReplayAction action) {
    // The sink hears of the action before it is performed, so an action that this one sets off
    // through Do is recorded after it, and one that returns false is recorded too.
    if (Sink()) Sink()(action);
    return Perform(action);
}

bool PlayerActions::PointerDown(glm::vec2 screenPoint) {
    return Do({ReplayAction::Kind::PointerDown, false, engine::UICanvas::ScreenToLayout(screenPoint)});
}

void PlayerActions::PointerMove(glm::vec2 screenPoint) {
    Do({ReplayAction::Kind::PointerMove, false, engine::UICanvas::ScreenToLayout(screenPoint)});
}

void PlayerActions::PointerUp(glm::vec2 screenPoint) {
    Do({ReplayAction::Kind::PointerUp, false, engine::UICanvas::ScreenToLayout(screenPoint)});
}

bool PlayerActions::Perform(const ReplayAction& action) {
    using Kind = ReplayAction::Kind;
    // Only PointerDown and AutopilotAnswer report a real outcome; the other kinds answer true even
    // when the panel, manager or host they look for is absent.
    switch (action.kind) {
        case Kind::PointerDown:
            return engine::UIInput::PointerDown(engine::UICanvas::LayoutToScreen(action.layoutPoint));
        case Kind::PointerMove:
            engine::UIInput::PointerMove(engine::UICanvas::LayoutToScreen(action.layoutPoint));
            return true;
        case Kind::PointerUp:
            engine::UIInput::PointerUp(engine::UICanvas::LayoutToScreen(action.layoutPoint));
            return true;
        case Kind::PressStart:
            // As a player's tap would start it (report, hall closed); without a hall the game
            // manager starts the run.
            if (StartPanel* hall = engine::UIKit::GetPanel<StartPanel>())
                hall->OnStartButtonDown();
            else if (GameManager* game = GameManager::Instance())
                game->OnStartButtonDown();
            return true;
        case Kind::AutopilotAnswer:
            return SkillChoiceAutopilot::Answer();
        case Kind::PauseKey:
            TogglePause();
            return true;
        case Kind::CloseAd:
            if (engine::HostBridge* host = engine::HostBridge::Current()) host->Host().CloseAd();
            return true;
        case Kind::StartRun:
            if (GameManager* game = GameManager::Instance()) game->OnStartButtonDown();
            return true;
        case Kind::StartDailyRun:
            DailyRun::Start();
            return true;
        case Kind::DeclineRevive:
        case Kind::AcceptRevive:
            // Both answers travel as one event: AcceptRevive gives true, DeclineRevive false.
            engine::TypeEventSystem::Global().Send(ResurrectEvent{action.kind == Kind::AcceptRevive});
            return true;
        case Kind::LeaveEndScreen:
            if (GameManager* game = GameManager::Instance()) game->GameRetryButtonDown();
            return true;
    }
    return false;
}
