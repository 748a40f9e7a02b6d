#pragma once
// The level banner over the skill offer after a level-up: the hero's new level. The skill
// manager closes it when a card is taken (the offer's coin card closes it too).
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPanelData.h"

class LevelUpPanelData : public engine::UIPanelData {};

class LevelUpPanel : public engine::UIPanel {
  public:
    void LevelUpPanelInit();

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnShow() override;
};
