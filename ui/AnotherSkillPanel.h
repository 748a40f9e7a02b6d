#pragma once
// The bonus upgrade offer, opened now and then as the skill offer closes: one owned skill
// below its maximum level, raised one level for a ticket or, without tickets, for a rewarded
// video ("SkillUp"). The cancel button is held back for two seconds of real time while its text
// fades in. This screen neither stops the game nor hands the joystick back.
//
// LastAnotherSkillTime is the chapter progress of the last bonus offer, kept for the life of the
// program (not reset between runs), so offers are at least 1% of the chapter apart.
#include "engine/core/Ref.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPanelData.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class Skill;

class AnotherSkillPanelData : public engine::UIPanelData {};

class AnotherSkillPanel : public engine::UIPanel {
  public:
    static constexpr const char* kVideoEvent = "SkillUp";
    static constexpr float kInsertAdHoldOff = 30.0f;
    static constexpr float kCancelDelay = 2.0f;
    static constexpr int kDraws = 100;
    static constexpr float kLeastProgress = 0.01f;

    static inline float LastAnotherSkillTime = 0.0f;

    engine::Image* AnotherSkillCard = nullptr;
    engine::Text* TitleText = nullptr;
    engine::Image* SkillImage = nullptr;
    engine::Text* SkillLevelText = nullptr;
    engine::Text* SkillNameText = nullptr;
    engine::Text* SkillEffectText = nullptr;
    engine::Button* GetSkillButton = nullptr;
    engine::Button* CancelButton = nullptr;
    engine::Text* CancelText = nullptr;
    engine::Ref<Skill> another;
    float _timer = kCancelDelay;
    bool isCancelButtonEnabled = true;

    void OnGetSkillButtonDown();
    void OnCancelSkillButtonDown();
    bool VideoPlaying() const { return _videoPlaying; }

    void Update() override;

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;
    void OnClose() override;

  private:
    // The raise, unless the skill is gone or was maxed meanwhile (nothing is charged then).
    bool Offerable() const;
    void Grant();

    bool _videoPlaying = false;
};
