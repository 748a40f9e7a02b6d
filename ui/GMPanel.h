#pragma once
// The developer's panel of one-press cheats and test hooks, each a button bound in its layout:
// jump to the boss or the next ground, next hero, an enemy on demand, a level, no damage, coins,
// test mode, a chest, the camera's view offset. No screen of the game opens it; the desktop
// window opens and closes it with Ctrl+Shift+G. While it shows, its GuiScript draws the
// "GM Panel" debug window with the two backend requests.
#include <cstdint>

#include "engine/ui/UIPanel.h"

class GMPanelData : public engine::UIPanelData {};

class GMPanel : public engine::UIPanel {
  public:
    // The camera buttons' counter: 9 adds one, 10 resets it; the view offset follows it.
    static inline std::int32_t another = 0;
    // The default chapter length: progress set to it brings the boss.
    static constexpr float kBossProgressSeconds = 600.0f;
    static constexpr std::int32_t kCoins = 1000;

    void OnButton0() { CloseSelf(); }
    void OnButton1() { CloseSelf(); }
    void OnButton2() { CloseSelf(); }
    void OnButton3();
    void OnButton4();
    void OnButton5();
    void OnButton6();
    void OnButton7();
    void OnButton8();
    void OnButton(int i);
    void OnButton11();
    void OnButton12();
    void OnButton13();
    void OnButton14();

  protected:
    void OnInit(engine::UIPanelData* data) override;
};
