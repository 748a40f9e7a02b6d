#pragma once
// The end screen of a won chapter: the kills, and the coin reward or, after the first two
// chapters' wins, the picture of the skill the win brings. Continue pays the reward; the video
// button pays three times the reward (see RunEndPanel). Endless pays the reward and goes on with
// the run as the endless horde.
#include "ui/RunEndPanel.h"

class VictoryPanelData : public engine::UIPanelData {};

class VictoryPanel : public RunEndPanel {
  public:
    static constexpr const char* kSkill10 = "SI10";
    static constexpr const char* kSkill11 = "SI11";

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;
    void OnShow() override;
};
