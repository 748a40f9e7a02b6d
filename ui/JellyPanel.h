#pragma once
// The hero screen, opened from the hall: the hero on the stand's turntable (the stand camera's
// render texture in JellyRawImage), eight hero slots with their levels, the arrows, the hero's
// attribute bonuses and one action at a time: unlock (coins, or step by step with tickets or
// rewarded videos, "n/N"), upgrade (coins, up to level 10, "Max") or select. Every change goes
// through a hero command and ends in UpdataView (JellyDataUpEvent).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/arch/IController.h"
#include "engine/ui/UIPanel.h"
#include "game/core/Globbit.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RawImage;
class Scrollbar;
class Text;
class Toggle;
}  // namespace engine
class JellyModel;

class JellyPanelData : public engine::UIPanelData {};

class JellyPanel : public engine::UIPanel, public engine::ControllerOf<Globbit> {
  public:
    static constexpr int kHeroes = 8;
    static constexpr int kPropertyLines = 3;
    static constexpr const char* kRenderTexture = "JellyRenderTexture";
    static constexpr const char* kVideoEvent = "GetNewFigure";
    static constexpr const char* kGreenRun = "<color=#7CFC00> + {0}%</color>";
    // The slot row's scroll position that keeps each hero's slot in sight.
    static constexpr std::array<float, kHeroes> scrollPoint = {0, 0, 0, 0.4f, 0.6f, 1, 1, 1};

    void OnJellyToggle(int i);
    void OnChangeButtonDown(int off);
    void UpdataView();
    void OnUnlockButtonDown();
    void OnUpgradeButtonDown();
    void OnSelectButtonDown();
    void OnReturnButtonDown();

    // The attribute line of the hero screen: the label, then the current value and the gain to
    // the next level as a green run (values in percent, 0 = not shown).
    static std::string PropertyLine(const std::string& label, std::int32_t current, std::int32_t next);
    // The unlock button's count: steps done of steps needed, for a hero unlocked by tickets or
    // videos (cost < 0) at this stored level.
    static std::string UnlockSteps(std::int32_t storedLevel, std::int32_t cost);

    bool VideoPlaying() const { return _videoPlaying; }

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;
    void OnClose() override;

  private:
    void CheckUnlockButton();
    void CheckUpgradeButton();
    void CheckSelectButton();
    void PayOneStep();

    JellyModel* model = nullptr;
    std::vector<engine::Toggle*> JellyToggle;
    std::vector<engine::Text*> JellyLevelText;
    std::vector<engine::Text*> JellyPropertyText;
    std::vector<engine::Image*> JellyPropertyImage;
    engine::RawImage* JellyRawImage = nullptr;
    engine::Button* ChangeButtonL = nullptr;
    engine::Button* ChangeButtonR = nullptr;
    engine::Text* NameText = nullptr;
    engine::Text* LevelText = nullptr;
    engine::Scrollbar* Scrollbar_Horizontal = nullptr;
    engine::Text* NULLText = nullptr;
    engine::Button* UpgradeButton = nullptr;
    engine::Image* CoinImage = nullptr;
    engine::Text* CoinCostText = nullptr;
    engine::GameObject* UpgradeMask = nullptr;
    engine::Text* NoteText = nullptr;
    engine::Button* SelectButton = nullptr;
    engine::Text* SelectText = nullptr;
    engine::GameObject* SelectIcon = nullptr;
    engine::GameObject* SelectMask = nullptr;
    engine::Button* UnlockButton = nullptr;
    engine::Text* UnlockText = nullptr;
    engine::Image* UnlockImage = nullptr;
    engine::GameObject* UnlockMask = nullptr;
    // Sprite names, checked when the screen initialises.
    std::string ticket, video, coin;
    bool _videoPlaying = false;
};
