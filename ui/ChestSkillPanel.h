#pragma once
// The chest reward, opened when the hero touches a chest: the game stops, the centre icon spins
// through the owned skills (four changes, slowing by 1.25 each time) and settles on the reward;
// the get-all button (a ticket, or without tickets a rewarded video "TreasureUp") shows after
// 1.5 s and the free get-one button after 3 s, all on real time. A reward is one level of a
// skill in effect, or 15 coins for an empty entry (icon "SI24").
//
// The reward list always holds three entries: three different skills when three or more owned
// skills can still rise, else the one or two that can (repeated; with two, the chosen one
// twice). With all eight slots taken and fewer than three skills to raise, the missing
// entries are coins; with nothing left to raise at all, all three are coins.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPanelData.h"

namespace engine {
class Button;
class Image;
}  // namespace engine
class Skill;

class ChestSkillPanelData : public engine::UIPanelData {};

class ChestSkillPanel : public engine::UIPanel {
  public:
    static constexpr int kRewards = 3;
    static constexpr int kGetAll = 3;  // OnGetSkillButtonDown's number of the get-all button
    static constexpr std::int32_t kCoinReward = 15;
    static constexpr const char* kCoinIcon = "SI24";
    static constexpr const char* kVideoEvent = "TreasureUp";
    static constexpr float kInsertAdHoldOff = 30.0f;
    static constexpr float kButtonsSeconds = 3.0f;
    static constexpr float kGetAllShownBelow = 1.5f;  // of the button timer
    static constexpr float kFirstSpinSeconds = 0.35f;
    static constexpr float kSpinSlowDown = 1.25f;
    static constexpr float kSpinEndsAbove = 0.8f;
    static constexpr std::size_t kSlotsInEffect = 8;

    engine::Image* ChestSkillCard = nullptr;
    engine::Image* ChestSkillImage = nullptr;
    engine::Image* ChestSkillImageR = nullptr;
    engine::Image* ChestSkillImageL = nullptr;
    engine::Image* BonusL = nullptr;
    engine::Image* BonusR = nullptr;
    engine::Image* ChestSkillNote = nullptr;
    engine::Button* GetOneButton = nullptr;
    engine::Button* GetAllButton = nullptr;
    // The rewards; null is 15 coins. Icon i (centre, right, left) shows Skills[i].
    std::vector<engine::Ref<Skill>> Skills;
    std::vector<engine::Image*> SkillsIcon;
    std::vector<engine::Ref<Skill>> RandomSkillsList;
    std::vector<std::string> RandomIconList;
    float timer = kButtonsSeconds;
    float _timer = 0.0f;
    float AnimTimer = kFirstSpinSeconds;
    bool StopRandomAnim = false;
    bool isGetOneButtonShow = false;
    bool isGetAllButtonShow = false;
    int currentSkillSpriteIndex = 0;

    void RandomSkill();
    void BonusOutShow();
    void OnGetSkillButtonDown(int N);
    bool VideoPlaying() const { return _videoPlaying; }

    void Update() override;

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;
    void OnClose() override;

  private:
    void Grant(std::size_t entry);
    void GrantAll();

    bool _videoPlaying = false;
};
