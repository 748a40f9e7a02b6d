/*
 * Fills the title and the level number at init and plays the upgrade sound on show. The number is
 * a snapshot of the player's level, refreshed only by another LevelUpPanelInit call.
 */
#include "ui/LevelUpPanel.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/player/PlayerManager.h"
#include "ui/ScreenActions.h"

void LevelUpPanel::OnInit(engine::UIPanelData*) {
    DataAs<LevelUpPanelData>();
    ScreenActions::ShowText(*this, "LevelUpTitle", "pt2015");
    LevelUpPanelInit();
}

void LevelUpPanel::LevelUpPanelInit() {
    PlayerManager* player = PlayerManager::Instance();
    if (auto* text = Find<engine::Text>("LevelText"); text && player)
        text->SetText(std::to_string(player->Level));
}

void LevelUpPanel::OnShow() {
    ScreenActions::PlaySound("SkillUpgradeVar");
}
