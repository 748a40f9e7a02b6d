#pragma once
// The run clock and the kill count, small in the top-right corner from the start of a run to its
// end (the end screens show the totals). The clock is the run's progress clock (it stops while
// the game is paused), as minutes and seconds; the texts change only when what they show does.
#include <cstdint>

#include "engine/ui/Text.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPanelData.h"

class RunInfoPanelData : public engine::UIPanelData {};

class RunInfoPanel : public engine::UIPanel {
  public:
    // "m:ss" (minutes without a leading zero; a run lasts ten minutes).
    static std::string ClockText(float seconds);

    void Update() override;

  protected:
    void OnInit(engine::UIPanelData* data) override;

  private:
    engine::Text* _clock = nullptr;
    engine::Text* _kills = nullptr;
    std::int32_t _shownSecond = -1;
    std::int32_t _shownKills = -1;
};
