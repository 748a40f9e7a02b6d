#pragma once
// The three-card skill offer, opened by every level gained and once at the start of a run. The
// offer comes from the skill manager (any slot may be empty: an empty card hides, and an empty
// left slot shows the coin card, worth 30 coins). While it is open the game is stopped and the
// joystick may not restart it; after it closes the player's next touch of the joystick does.
//
// A tap is a press (the card shrinks) and a release (it grows back, then WaitToClose); the click
// that follows the release makes the choice, so the screen closes when the release tween ends.
// After a choice every further press, release or click does nothing: one choice per offer. All
// tweens run on real time, since the game clock is stopped.
//
// Closing hands the joystick back, and now and then (once the chapter has gone on by 1% since
// the last bonus offer, 19 chances in 99) opens the bonus upgrade offer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPanelData.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class Skill;

class SkillPanelData : public engine::UIPanelData {};

class SkillPanel : public engine::UIPanel {
  public:
    static constexpr int kCards = 3;
    static constexpr int kCoinCard = 3;  // the press and release handlers' number of the coin card
    static constexpr std::int32_t kCoinCardCoins = 30;
    static constexpr float kPressScale = 0.9f;
    static constexpr float kPressSeconds = 0.2f;
    static constexpr float kReleaseSeconds = 0.12f;
    // The bonus offer: at least this much chapter progress since the last one, and a draw of
    // 1..99 below kAnotherSkillChance.
    static constexpr float kAnotherSkillProgress = 0.01f;
    static constexpr std::int32_t kAnotherSkillChance = 20;

    engine::Button* SkillCard_L = nullptr;
    engine::Button* SkillCard_M = nullptr;
    engine::Button* SkillCard_R = nullptr;
    engine::Text* SkillName_L = nullptr;
    engine::Text* SkillName_M = nullptr;
    engine::Text* SkillName_R = nullptr;
    engine::Image* SkillImage_L = nullptr;
    engine::Image* SkillImage_M = nullptr;
    engine::Image* SkillImage_R = nullptr;
    engine::Text* SkillEffect_L = nullptr;
    engine::Text* SkillEffect_M = nullptr;
    engine::Text* SkillEffect_R = nullptr;
    engine::Button* CoinCard = nullptr;
    // The offer: entry 0 is the left card, 1 the middle, 2 the right; null is an empty slot.
    std::vector<engine::Ref<Skill>> SkillCard;
    bool isClose = false;
    // Bit i set: entry i is empty or already in effect (its card describes the next level).
    std::int32_t offset = 0;

    // A skill's icon: its own, or "SI" + its type for a template not yet taken (a template
    // carries no icon of its own until it comes into effect).
    static std::string SpriteOf(const Skill& skill);

    void SkillCardShow(int i);
    void OnButtonClick(int i);
    void OnCoinButtonClick();
    void OnButtonDown(int i);
    void OnButtonUp(int i);
    void WaitToClose();

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;
    void OnClose() override;

  private:
    engine::Button* CardButton(int i) const;
    void MaybeOfferAnotherSkill();
};
