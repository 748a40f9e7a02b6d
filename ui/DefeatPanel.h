#pragma once
// The end screen of a lost run: the coin reward and the kills. Continue pays the reward; the
// video button pays three times the reward (see RunEndPanel).
#include "ui/RunEndPanel.h"

class DefeatPanelData : public engine::UIPanelData {};

class DefeatPanel : public RunEndPanel {
  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;
    void OnShow() override;
};
