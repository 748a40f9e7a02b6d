/*
 * Fills the won-chapter screen as it opens, calling TakeReward before the coin amount is read, and
 * plays the win sound when it is shown. The saved chapter picks what the left side displays, while
 * the kills and the video payout are set in either case.
 */
#include "ui/VictoryPanel.h"

#include <string>

#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/data/GetData.h"
#include "ui/ScreenActions.h"

void VictoryPanel::OnInit(engine::UIPanelData*) {
    DataAs<VictoryPanelData>();
    _coin = 0;
    BindRunEndButtons();
}

void VictoryPanel::OnOpen(engine::UIPanelData*) {
    TakeReward();
    SetText("VictroyText", GetData::GetText("pt2000"));
    // Chapter 0 shows SI11 and chapter 1 shows SI10; from 2 on, the coin picture and amount
    // appear.
    const std::int32_t chapter = SaveData::Chapter();
    if (chapter == 0 || chapter == 1) {
        // The first two wins bring a new skill instead of showing the coins.
        SetText("TitleTextL", GetData::GetText("pt2001"));
        SetSprite("NewSkillImage", chapter == 0 ? kSkill11 : kSkill10);
    } else {
        SetText("TitleTextL", GetData::GetText("pt501"));
        SetSprite("NewSkillImage", kCoinSprite);
        SetText("TextL", std::to_string(_coin));
    }
    GameManager* game = GameManager::Instance();
    SetText("TitleTextR", GetData::GetText("pt502"));
    SetSprite("NewSkillImageR", kKillSprite);
    SetText("TextR", std::to_string(game ? game->Kills : 0));
    SetText("RetryText", GetData::GetText("pt2003"));
    SetText("CoinText", std::to_string(_coin * kVideoFactor));
    ShowStatistics();
}

void VictoryPanel::OnShow() {
    ScreenActions::PlaySound("Win");
}
