#pragma once
// What the victory and defeat screens share: the run's reward (one coin per 20 kills), the
// continue button that pays it once and goes back to the hall, and the video button that pays
// three times the reward after a watched rewarded video "DoMultiply". A failed video leaves the
// screen open with both buttons usable. Each screen pays at most once: a video still playing
// when the player continues pays nothing later. Under the rewards both show the run's statistics.
#include <cstdint>
#include <string>

#include "engine/ui/UIPanel.h"

class RunEndPanel : public engine::UIPanel {
  public:
    static constexpr const char* kKillSprite = "settlement_sd";
    static constexpr const char* kCoinSprite = "settlement_jb";
    static constexpr const char* kVideoEvent = "DoMultiply";
    static constexpr std::int32_t kVideoFactor = 3;

    void OnContinueButtonDown();
    void OnCoinButtonDown();

    // The reward of the run being shown.
    std::int32_t Coin() const { return _coin; }

  protected:
    // Binds the two buttons; the screens call it from their OnInit.
    void BindRunEndButtons();
    // The reward from the game manager's kills (also stored there as its income).
    void TakeReward();
    // Fills the run statistics table under the rewards (RunStatisticsTable).
    void ShowStatistics();
    void SetText(const char* control, const std::string& text);
    void SetSprite(const char* control, const char* sprite);

    std::int32_t _coin = 0;

  private:
    void PayAndLeave(std::int32_t coins);

    bool _paid = false;
};
