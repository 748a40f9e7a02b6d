/*
 * Holds the payout shared by the end screens. TakeReward stores the reward in _coin and clears
 * _paid, so it has to run before a button is pressed or the payout is 0. Both buttons end in
 * PayAndLeave, where _paid lets only the first caller through.
 */
#include "ui/RunEndPanel.h"

#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/RunStatistics.h"
#include "ui/RunStatisticsTable.h"
#include "ui/ScreenActions.h"

void RunEndPanel::BindRunEndButtons() {
    if (auto* next = Find<engine::Button>("ContinueButton"))
        next->OnClick.AddListener([this] { OnContinueButtonDown(); });
    if (auto* coin = Find<engine::Button>("CoinButton"))
        coin->OnClick.AddListener([this] { OnCoinButtonDown(); });
}

void RunEndPanel::TakeReward() {
    GameManager* game = GameManager::Instance();
    _coin = game ? game->Income() : 0;
    _paid = false;
}

void RunEndPanel::ShowStatistics() {
    const RunStatisticsTable table = RunStatisticsTable::Build(RunStatistics::Current());
    SetText("StatsNames", table.names);
    SetText("StatsDamage", table.damage);
    SetText("StatsKills", table.kills);
    SetText("StatsTakenNames", table.takenNames);
    SetText("StatsTaken", table.taken);
    SetText("StatsSummary", table.summary);
}

void RunEndPanel::SetText(const char* control, const std::string& text) {
    if (auto* label = Find<engine::Text>(control)) label->SetText(text);
}

void RunEndPanel::SetSprite(const char* control, const char* sprite) {
    if (auto* image = Find<engine::Image>(control)) image->SetSprite(sprite);
}

void RunEndPanel::OnContinueButtonDown() {
    PayAndLeave(_coin);
}

void RunEndPanel::OnCoinButtonDown() {
    if (_paid) return;
    // _paid stays clear while the video plays, which keeps the continue button usable. A reward of
    // 12 pays 36 here.
    ScreenActions::PlayRewardedVideo(this, kVideoEvent, [this] { PayAndLeave(_coin * kVideoFactor); });
}

void RunEndPanel::PayAndLeave(std::int32_t coins) {
    if (_paid) return;
    // Set before the game is called, so a second press or a late video answer stops at the check
    // above. Without a game manager the screen still closes, with nothing paid.
    _paid = true;
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::ErrorHere("no game manager: the run cannot be left");
        CloseSelf();
        return;
    }
    game->CoinUp(coins);
    game->GameRetryButtonDown();
    CloseSelf();
}
