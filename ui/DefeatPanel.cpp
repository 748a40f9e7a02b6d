/*
 * Fills the end screen of a lost run: OnInit zeroes the reward and binds the buttons, OnOpen
 * writes texts and pictures, and OnShow plays the sound.
 */
#include "ui/DefeatPanel.h"

#include <string>

#include "game/core/GameManager.h"
#include "game/data/GetData.h"
#include "ui/ScreenActions.h"

void DefeatPanel::OnInit(engine::UIPanelData*) {
    DataAs<DefeatPanelData>();
    _coin = 0;
    BindRunEndButtons();
}

void DefeatPanel::OnOpen(engine::UIPanelData*) {
    // Comes before the texts because they read _coin.
    TakeReward();
    GameManager* game = GameManager::Instance();
    SetText("DefeatText", GetData::GetText("pt500"));
    SetText("TitleTextL", GetData::GetText("pt501"));
    SetSprite("ImageL", kCoinSprite);
    SetText("TextL", std::to_string(_coin));
    SetText("TitleTextR", GetData::GetText("pt502"));
    SetSprite("ImageR", kKillSprite);
    SetText("TextR", std::to_string(game ? game->Kills : 0));
    SetText("RetryText", GetData::GetText("pt503"));
    // The amount for the video button: a reward of 40 shows 120.
    SetText("CoinText", std::to_string(_coin * kVideoFactor));
    ShowStatistics();
}

void DefeatPanel::OnShow() {
    ScreenActions::PlaySound("Lose");
}
