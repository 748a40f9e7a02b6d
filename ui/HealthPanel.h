#pragma once
// The hero's hit-point bar and its heal number. The bar follows the hero on screen, reads
// HitPoint / MaxHP every 0.1 s while a run is played, and fills again when the run resets; a
// heart pick-up's HealthTextEvent counts the healed points up over the hero.
#include <glm/vec2.hpp>

#include "engine/tween/Tween.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPanelData.h"

class HealthPanelData : public engine::UIPanelData {};

class HealthPanel : public engine::UIPanel {
  public:
    static constexpr float kCountSeconds = 0.5f;
    static constexpr float kGrowSeconds = 1.2f;
    static constexpr float kGrowScale = 1.25f;
    static constexpr float kCountStartFraction = 0.3f;

    engine::Slider* HealthSlider = nullptr;
    engine::Text* HealthText = nullptr;
    float TimeToUpdate = 0.1f;
    float timer = 0.0f;

    void Update() override;
    void LateUpdate() override;

    void OnResetGame();
    void ShowHeal(int healed);
    void ResetText();

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnClose() override;

  private:
    // Where the layout puts the bar and the number relative to the hero (the layout's centre).
    glm::vec2 _sliderHome{0.0f};
    glm::vec2 _textHome{0.0f};
    float _shownHeal = 0.0f;
    engine::Tween _count;
    engine::Tween _grow;
};
