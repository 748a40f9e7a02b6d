/*
 * Polls the game manager on each Update and compares the whole second and the kill count with the
 * last ones shown. Both start at -1, so a first value of 0 is still written.
 */
#include "ui/RunInfoPanel.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"

std::string RunInfoPanel::ClockText(float seconds) {
    // Negative time counts as 0 and fractions are dropped: 75.9 gives "1:15".
    const auto whole = static_cast<std::int32_t>(std::floor(std::max(seconds, 0.0f)));
    return fmt::format("{0}:{1:02}", whole / 60, whole % 60);
}

void RunInfoPanel::OnInit(engine::UIPanelData*) {
    DataAs<RunInfoPanelData>();
    _clock = Find<engine::Text>("ClockText");
    _kills = Find<engine::Text>("KillText");
}

void RunInfoPanel::Update() {
    const GameManager* game = GameManager::Instance();
    const bool running = game && !game->IsLazyTime && game->endingMode == EndingMode::Null;
    // Stands before the early return so that the display is also hidden when the run stops being
    // played.
    if (engine::GameObject* info = FindObject("Info"); info && info->ActiveSelf() != running)
        info->SetActive(running);
    if (!running) return;
    const auto second = static_cast<std::int32_t>(std::floor(game->ChapterProgressSeconds()));
    if (_clock && second != _shownSecond) {
        _shownSecond = second;
        _clock->SetText(ClockText(game->ChapterProgressSeconds()));
    }
    if (_kills && game->Kills != _shownKills) {
        _shownKills = game->Kills;
        _kills->SetText(std::to_string(game->Kills));
    }
}
