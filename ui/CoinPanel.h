#pragma once
// The coin counter over every screen (pop-up layer). It shows the saved coin balance at every
// coin change and shakes, flashing red, when a spend was refused for lack of coins.
#include <glm/vec3.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPanelData.h"

class CoinPanelData : public engine::UIPanelData {};

class CoinPanel : public engine::UIPanel {
  public:
    // Both shakes carry this id; the counter settles once neither is playing.
    static constexpr const char* kShakeId = "CoinText";
    static constexpr float kShakeSeconds = 0.5f;
    static constexpr float kColourSeconds = 0.15f;
    static constexpr float kSettleSeconds = 0.2f;
    static inline const glm::vec4 kShortColour{1.0f, 0.0f, 0.0f, 1.0f};
    static inline const glm::vec4 kCoinColour{1.0f, 1.0f, 1.0f, 1.0f};

    // Where CoinImage is in the world, recorded when the screen initialises: the shop's flying
    // coins aim at it.
    static inline glm::vec3 CoinPos{0.0f};

    engine::Image* CoinImage = nullptr;
    engine::Text* CoinText = nullptr;
    engine::Button* GMButton = nullptr;

    void ShowCoin();
    void OnCoinDown();
    void ResetCoinTween();

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;
    void OnClose() override;

  private:
    // Where the screen and the counter rest (the world origin and the counter's layout place,
    // (11.4, 1.37)), recorded at initialisation; a shake settles back there.
    glm::vec3 _screenHome{0.0f};
    glm::vec3 _textHome{0.0f};
};
