// The hit-point bar, the coin counter, the bomb flash and the boss warning, opened by the
// program start and by the game as it plays.
#include <cmath>
#include <string>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/player/PlayerEvents.h"
#include "tests/ui/hud/HudFixture.h"
#include "ui/BossPanel.h"
#include "ui/CoinPanel.h"
#include "ui/DamageTextPanel.h"
#include "ui/HealthPanel.h"
#include "ui/JoystickPanel.h"
#include "ui/ShadowPanel.h"
#include "ui/StatusBarPanel.h"
#include "ui/WhitePanel.h"

namespace hud_test {
namespace {

// Follows the small HUD screens from program start through a run, its end and the reset. The
// fixture's first frame has already opened the permanent screens, so tests just fetch those, while
// the flash and the boss warning are opened by name through ScreenRegistry. The panels show the
// state of the game and player managers or answer to events. The game's lazy flag ties them
// together: the flash sets it on opening and gives it back on closing, and the health bar stands
// still meanwhile.
TEST_F(HudTest, ProgramStartOpensThePermanentScreensAtTheirLayers) {
    const struct {
        engine::UIPanel* panel;
        engine::UILevel level;
    } screens[] = {{engine::UIKit::GetPanel<ShadowPanel>(), engine::UILevel::Bg},
                   {engine::UIKit::GetPanel<DamageTextPanel>(), engine::UILevel::Common},
                   {engine::UIKit::GetPanel<HealthPanel>(), engine::UILevel::Common},
                   {engine::UIKit::GetPanel<JoystickPanel>(), engine::UILevel::Common},
                   {engine::UIKit::GetPanel<CoinPanel>(), engine::UILevel::PopUI},
                   {engine::UIKit::GetPanel<StatusBarPanel>(), engine::UILevel::Common}};
    for (const auto& s : screens) {
        ASSERT_NE(s.panel, nullptr);
        EXPECT_TRUE(s.panel->IsShowing()) << s.panel->PanelName();
        EXPECT_EQ(s.panel->Level(), static_cast<int>(s.level)) << s.panel->PanelName();
    }
    EXPECT_FALSE(engine::UIKit::IsOpen<WhitePanel>());
    EXPECT_FALSE(engine::UIKit::IsOpen<BossPanel>());
    // A run that ends hides the status bar; leaving the end screen shows it again.
    game->OnStartButtonDown();
    game->GameOver(EndingMode::Victory);
    EXPECT_FALSE(engine::UIKit::IsShowing<StatusBarPanel>());
    game->GameRetryButtonDown();
    EXPECT_TRUE(engine::UIKit::IsShowing<StatusBarPanel>());
}

class HealthBarTest : public HudTest {
  protected:
    HealthPanel& Health() { return Panel<HealthPanel>(); }
    float Bar() { return Widget<engine::Slider>(Health(), "HealthSlider")->Value(); }
    engine::Text& Number() { return *Widget<engine::Text>(Health(), "HealthText"); }
};

TEST_F(HealthBarTest, BarReadsTheHitPointsWhilePlayedAndFillsOnReset) {
    game->OnStartButtonDown();
    Step();
    player->MaxHP = 200.0f;
    player->HitPoint = 50.0f;
    Step(2);
    EXPECT_FLOAT_EQ(Bar(), 0.25f);

    // The bomb flash is lazy time: the bar stands still.
    ScreenRegistry::Open("WhitePanel", engine::UILevel::PopUI);
    // 150 of 200 would read 0.75. Three frames are 0.3 s, well inside the flash, so the bar has to
    // keep the 0.25 it had.
    player->HitPoint = 150.0f;
    Step(3);
    EXPECT_FLOAT_EQ(Bar(), 0.25f);
    Seconds(1.0f);  // the flash is over
    EXPECT_FALSE(engine::UIKit::IsOpen<WhitePanel>());
    EXPECT_FALSE(game->IsLazyTime);
    Step(2);
    EXPECT_FLOAT_EQ(Bar(), 0.75f);

    game->GameOver(EndingMode::Defeat);
    game->GameRetryButtonDown();
    // No frame runs after the retry, so the reset itself has to fill the bar.
    EXPECT_EQ(Bar(), 1.0f);
}

TEST_F(HealthBarTest, HealNumberCountsUpFromThirtyPercentThenClears) {
    Bus().Send(HealthTextEvent{50});
    // The count begins at 30 % of the heal, 50 * 0.3 = 15, on the event itself. It reaches 50
    // within 0.6 s, and by 1.3 s the text is empty and the scale is back at 1 for the next heal.
    EXPECT_EQ(Number().GetText(), "15");
    Seconds(0.6f);
    EXPECT_EQ(Number().GetText(), "50");
    EXPECT_GT(Number().Transform()->LocalScale().x, 1.1f);
    Seconds(0.7f);
    EXPECT_EQ(Number().GetText(), "");
    EXPECT_EQ(Number().Transform()->LocalScale().x, 1.0f);
}

TEST_F(HealthBarTest, BarFollowsTheHeroOnScreen) {
    auto* slider = Widget<engine::RectTransform>(Health(), "HealthSlider");
    Step();
    const glm::vec2 atOrigin = slider->AnchoredPosition();
    // The camera looks at the origin, where the hero stands, so the bar begins at the layout's
    // horizontal centre.
    EXPECT_NEAR(atOrigin.x, 0.0f, 0.5f);
    hero->Transform()->SetPosition({3.0f, 0.0f, 0.0f});
    Step();
    EXPECT_GT(slider->AnchoredPosition().x, atOrigin.x + 20.0f) << "the hero moved right on screen";
}

class CoinCounterTest : public HudTest {
  protected:
    CoinPanel& Coins() { return Panel<CoinPanel>(); }
    engine::Text& Count() { return *Widget<engine::Text>(Coins(), "CoinText"); }
};

TEST_F(CoinCounterTest, ShowsTheBalanceOnEveryChange) {
    EXPECT_EQ(Count().GetText(), std::to_string(SaveData::Coin()));
    ASSERT_TRUE(game->CoinUp(40));
    // Read without a frame in between: the change of balance updates the text directly.
    EXPECT_EQ(Count().GetText(), std::to_string(SaveData::Coin()));
    EXPECT_NE(CoinPanel::CoinPos, glm::vec3(0.0f)) << "the coin image is away from the centre";
}

TEST_F(CoinCounterTest, ARefusedSpendShakesRedThenSettlesWhiteWhereItWas) {
    // Both places are taken before the shake, which must leave neither the text nor the whole
    // screen displaced.
    const glm::vec3 textHome = Count().Transform()->LocalPosition();
    const glm::vec3 screenHome = Coins().Transform()->Position();
    EXPECT_NEAR(textHome.x, 11.4f, 1e-4);
    EXPECT_NEAR(textHome.y, 1.37f, 1e-4);
    ASSERT_FALSE(game->CoinUp(-1000000));
    Step(2);
    EXPECT_TRUE(engine::TweenManager::IsTweening(CoinPanel::kShakeId));
    EXPECT_FLOAT_EQ(Count().Color().r, 1.0f);
    // White has full red as well, so it is the low green that tells the two colours apart.
    EXPECT_LT(Count().Color().g, 0.01f) << "red";
    Seconds(1.0f);
    EXPECT_FALSE(engine::TweenManager::IsTweening(CoinPanel::kShakeId));
    EXPECT_EQ(Count().Color(), glm::vec4(1.0f));
    EXPECT_NEAR(glm::length(Count().Transform()->LocalPosition() - textHome), 0.0f, 1e-3);
    EXPECT_NEAR(glm::length(Coins().Transform()->Position() - screenHome), 0.0f, 1e-3);
}

TEST_F(HudTest, BombFlashGoesWhiteAndBackThenHandsPlayBack) {
    game->OnStartButtonDown();
    Step();
    auto* flash = ScreenRegistry::Open("WhitePanel", engine::UILevel::PopUI);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->Level(), static_cast<int>(engine::UILevel::PopUI));
    engine::Image& white = *flash->Find<engine::Image>("White");
    // Set by the opening itself, before another frame has run.
    EXPECT_TRUE(game->IsLazyTime);
    Step(2);
    EXPECT_EQ(white.Color().a, 1.0f);
    Seconds(0.5f);
    // 0.7 s after opening it is still up; the three frames below take it to 1 s, by which time it
    // has closed. The image reference must not be used after that, as the image goes with the
    // panel.
    EXPECT_TRUE(engine::UIKit::IsOpen<WhitePanel>());
    Step(3);
    EXPECT_FALSE(engine::UIKit::IsOpen<WhitePanel>());
    EXPECT_FALSE(game->IsLazyTime);
}

TEST_F(HudTest, BombFlashEndingAfterTheRunDoesNotRestartPlay) {
    game->OnStartButtonDown();
    Step();
    ScreenRegistry::Open("WhitePanel", engine::UILevel::PopUI);
    Step();
    // The run ends while the flash is still up. Its closing clears the lazy flag during a run,
    // which here would set play going behind the end screen.
    game->GameOver(EndingMode::Defeat);
    Seconds(1.0f);
    EXPECT_FALSE(engine::UIKit::IsOpen<WhitePanel>());
    EXPECT_TRUE(game->IsLazyTime) << "the end screen stays lazy";
}

TEST_F(HudTest, BossWarningClosesItselfAfterThreeAndAHalfSecondsOfGameTime) {
    ASSERT_NE(ScreenRegistry::Open("BossPanel", engine::UILevel::Common), nullptr);
    // Frames go on but game time stands still, so 5 s of them count for nothing. After that, 3.4 s
    // leave the banner up and 0.2 s more pass the 3.5 s mark.
    engine::Time::SetTimeScale(0.0f);
    Seconds(5.0f);
    EXPECT_TRUE(engine::UIKit::IsOpen<BossPanel>()) << "a stopped clock holds the banner";
    engine::Time::SetTimeScale(1.0f);
    Seconds(3.4f);
    EXPECT_TRUE(engine::UIKit::IsOpen<BossPanel>());
    Seconds(0.2f);
    EXPECT_FALSE(engine::UIKit::IsOpen<BossPanel>());
}

}  // namespace
}  // namespace hud_test
