#pragma once
// The status bar over the run: chapter label and progress, hero level and experience, the four
// active and four passive skill slots with the cooldown sweeps of the active ones, and the
// five-second countdown before an interstitial.
//
// The bars move every frame from the start of a run to its end and keep their last values
// until the run resets. The skill slots fill in the order skills are taken (NewSkillEvent),
// from the skill manager's lists (HudSkills). The countdown starts on InsertAdEvent and runs on
// game time; a rewarded video watched meanwhile cancels it and pushes the next interstitial on.
#include <array>
#include <cstdint>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPanelData.h"

class StatusBarPanelData : public engine::UIPanelData {};

class StatusBarPanel : public engine::UIPanel {
  public:
    static constexpr int kSlots = 4;
    static constexpr std::int32_t kFirstPassiveType = 15;
    static constexpr float kInsertSeconds = 5.0f;
    // Progress seconds added to the interstitial schedule: after a rewarded video cancelled the
    // countdown, and after an interstitial was shown.
    static constexpr float kInsertCancelDelay = 30.0f;
    static constexpr float kInsertShownDelay = 100.0f;
    static constexpr const char* kInsertEventName = "Insert";
    static inline const glm::vec4 kSweepColour{0.3396f, 0.3396f, 0.3396f, 0.48235f};

    engine::Slider* BossSlider = nullptr;
    engine::Text* ChapterText = nullptr;
    engine::Slider* LevelSlider = nullptr;
    engine::Text* LevelText = nullptr;
    engine::Image* InsertBackground = nullptr;
    engine::Image* InsetAdProgress = nullptr;
    engine::Text* InsertAdText = nullptr;
    std::array<engine::Image*, kSlots> activeIcon{};
    std::array<engine::Image*, kSlots> passiveIcon{};
    std::array<engine::Image*, kSlots> SkillTimeImage{};
    std::string imageRed;
    std::string imageBlue;
    std::array<float, kSlots> Timer{};
    std::int32_t NumberR = 0;
    std::int32_t NumberB = 0;
    float _timer = kInsertSeconds;
    bool isInsertShow = false;

    void Update() override;

    void OnStartGame();
    void OnFinshGame();
    void OnReSetGame();
    void IconReset();
    void IconAdd(std::int32_t type);
    void SliderUp();
    void ShowChapter();
    void StartInsertCountdown();
    // Whether the per-frame bar update runs (from the start of a run to its end).
    bool SliderUpRunning() const { return _sliderUp; }

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;
    void OnClose() override;

  private:
    void UpdateSweeps(float dt, bool lazy);
    void UpdateInsertCountdown(float dt);
    void HideInsert();

    bool _sliderUp = false;
};
