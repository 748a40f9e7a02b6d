#pragma once
// The pause button of a run and, behind it, the pause overlay: the skills in effect with their
// levels and descriptions, and the continue and give-up buttons (Esc or P toggle the pause in
// the window, see PlayerActions). Pausing stops the game clock and holds the
// joystick's restart back (PlayerManager::CanContinue); continuing lets the joystick restart the
// clock at the player's next touch. Lives from the first-skill step of a run to the player's
// leaving the end screen.
//
// The skills come from the skill manager's lists (HudSkills, empty until a skill manager is
// assembled); a skill's name and description are the text keys of its skill table row.
// Slots: the active skills take icons and texts 0, 2, 4, 6, the passive ones 1, 3, 5, 7. A slot's
// icon is set once, while its text still has the layout's empty state (a leading space).
#include <array>
#include <string>
#include <vector>

#include "engine/ui/UIPanel.h"
#include "ui/HudSkills.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class PausePanelData : public engine::UIPanelData {};

class PausePanel : public engine::UIPanel {
  public:
    static constexpr int kSlots = 8;
    static constexpr int kSlotsPerKind = 4;
    static constexpr const char* white = "<color='#FFFFFF'>";
    static constexpr const char* end = "</color>";

    void OnPauseButtonDown();
    void UpdataView();
    void OnContinueButtonDown();
    // "Give up": ends the paused run as a defeat.
    void OnGiveUpButtonDown();

    bool Paused() const;

  protected:
    void OnInit(engine::UIPanelData* data) override;

  private:
    void ShowSkill(int slot, const HudSkill& skill);

    std::array<engine::Image*, kSlots> SkillImage{};
    std::array<engine::Text*, kSlots> SkillText{};
};
