#pragma once
// The hall, between runs: the start button, the three permanent upgrades (maximum hit points,
// damage, coin income) bought with coins or, when short of coins, with a ticket or a rewarded
// video, the hero screen and shop buttons, and the settings (vibration, sound, feedback, and the
// music and effects volumes, kept as preferences by MusicDirector and applied as they are dragged).
// A small button under the start button starts the daily run (DailyRun) and shows its day and
// the day's best result.
//
// Opened at the common layer at program start and whenever the player leaves a finished run;
// it closes itself when a run starts. After a won run it refills the ticket-or-video allowance of
// every upgrade. Each upgrade card is in one of three states, re-evaluated on every coin change
// and after every upgrade:
//   buyable       coins >= price                       cost button usable, arrow bobbing
//   by video      short of coins, allowance left       ad button over a masked card, arrow bobbing
//   unavailable   short of coins, no allowance left    masked, unusable cost button, arrow at rest
// and a control is touched only when its card changes state.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/arch/IController.h"
#include "engine/ui/UIPanel.h"
#include "game/core/Globbit.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class GameSkillModel;

class StartPanelData : public engine::UIPanelData {};

class StartPanel : public engine::UIPanel, public engine::ControllerOf<Globbit> {
  public:
    static constexpr int kUpgrades = 3;
    // Per upgrade: the title's text key, the purchase report and the rewarded video's event name.
    static constexpr std::array<const char*, kUpgrades> kTitleKeys = {"Health", "Damage", "Gold"};
    static constexpr std::array<const char*, kUpgrades> kPurchaseReports = {"UpgradeHp", "UpgradeDamage",
                                                                            "UpgradeGold"};
    static constexpr std::array<const char*, kUpgrades> kVideoEvents = {"HpUp", "DamageUp", "GoldUp"};
    static constexpr float kBobSeconds = 1.0f;

    enum class CardState { Buyable, ByVideo, Unavailable };

    // --- screen operations ---
    void StartPanelInit();
    void UpdateView();
    void UpdateAdsButton();
    void UpdataArrowsAmin(int i, bool isKill);
    void OnStartButtonDown();
    // The daily run's button: a run seeded by the date (DailyRun).
    void OnDailyButtonDown();
    void OnButtonDown(const std::string& buttonMode);
    void OnCostButtonDown(int i);
    void OnAdsButtonDown(int i);
    void OnSettingButtonDown();
    void OnToggleVibration();
    void OnToggleVedio();
    void OnFeedBackButtonDown();
    void OnMusicVolumeChanged(float volume);
    void OnEffectsVolumeChanged(float volume);
    void OnCoinUp();

    CardState StateOf(int i) const { return _cardState[static_cast<std::size_t>(i)]; }
    bool IsAniming(int i) const { return isAniming[static_cast<std::size_t>(i)]; }
    // The rest position of the arrows and the height of their bob (layout units).
    glm::vec3 ConstPos() const { return constPos; }
    float ConstH() const { return constH; }
    // A hall video has been asked for and not yet answered.
    bool VideoPlaying() const { return _videoPlaying; }

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;
    void OnShow() override;
    void OnClose() override;

  private:
    void StartRun(bool daily);
    // The daily button's texts: today's date, and its best result or, before one, its seed.
    void ShowDailyRun();
    void SetCardState(int i, CardState state);
    void ShowStoredVolumes();
    void Grant(int i);
    void ReportPurchase(int i);
    std::int32_t LevelOf(int i) const;

    GameSkillModel* gameSkill = nullptr;
    std::vector<engine::Text*> CostText;
    std::vector<engine::Text*> EffectText;
    std::vector<engine::Button*> CostButton;
    std::vector<engine::Button*> AdsButton;
    std::vector<engine::GameObject*> ButtonMasks;
    std::vector<engine::GameObject*> Arrows;
    std::array<bool, kUpgrades> isAniming = {true, true, true};
    glm::vec3 constPos{0.0f};
    float constH = 0.0f;
    std::array<CardState, kUpgrades> _cardState = {CardState::Buyable, CardState::Buyable,
                                                   CardState::Buyable};
    bool _coinRegistered = false;
    bool _videoPlaying = false;
};
