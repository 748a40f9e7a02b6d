#pragma once
// The banner over the first skill offer of a run ("choose your first skill"). The skill manager
// closes it when the first skill is taken (the offer's coin card closes it too).
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPanelData.h"

class FirstSkillPanelData : public engine::UIPanelData {};

class FirstSkillPanel : public engine::UIPanel {
  protected:
    void OnInit(engine::UIPanelData* data) override;
};
