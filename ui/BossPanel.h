#pragma once
// The boss warning banner, opened by the enemy spawner when the chapter's boss comes in. It
// sounds the warning when shown and closes itself after 3.5 s of game time. Its text comes from
// the layout.
#include "engine/ui/Text.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPanelData.h"

class BossPanelData : public engine::UIPanelData {};

class BossPanel : public engine::UIPanel {
  public:
    static constexpr float kShowSeconds = 3.5f;
    static constexpr const char* kWarningSound = "BossWarningVar";

    engine::Text* BossText = nullptr;

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;
    void OnShow() override;
};
