// The pause overlay: it stops the game clock, lists the skills in effect with their levels, and
// continuing leaves the clock to the joystick.
#include "engine/ui/Image.h"
#include "game/scene/PlayerActions.h"
#include "tests/ui/hall/HallFixture.h"
#include "ui/DefeatPanel.h"
#include "ui/HudSkills.h"
#include "ui/PausePanel.h"
#include "ui/ResurrectPanel.h"
#include "ui/StartPanel.h"

namespace hall_test {
namespace {

class PausePanelTest : public HallTest {
  protected:
    PausePanelTest() { HudSkills::Reset(); }
    ~PausePanelTest() override { HudSkills::Reset(); }

    PausePanel* StartRun() {
        StartProgram(0);
        Tap(engine::UIKit::GetPanel<StartPanel>(), "StartButton");
        Step();
        return engine::UIKit::GetPanel<PausePanel>();
    }
    static inline std::vector<HudSkill> active, passive;
};

TEST_F(PausePanelTest, PausingStopsTheClockAndContinuingLeavesItToTheJoystick) {
    active.clear();
    passive.clear();
    HudSkills::ActiveSource = []() -> const std::vector<HudSkill>& { return active; };
    HudSkills::PassiveSource = []() -> const std::vector<HudSkill>& { return passive; };
    PausePanel* pause = StartRun();
    ASSERT_NE(pause, nullptr);
    player->CanContinue = true;
    ASSERT_FALSE(Active(pause, "Black"));

    ASSERT_TRUE(Tap(pause, "PauseButton"));
    EXPECT_TRUE(Active(pause, "Black"));
    EXPECT_FALSE(player->CanContinue);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(TextOf(pause, "SkillText0"), " ");  // no skills taken: the slots stay empty

    ASSERT_TRUE(Tap(pause, "ContinueButton"));
    EXPECT_FALSE(Active(pause, "Black"));
    EXPECT_TRUE(player->CanContinue);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
}

TEST_F(PausePanelTest, TheOverlayListsActiveAndPassiveSkillsWithTheirLevels) {
    active = {{0, 0, "SI0"}};
    passive = {{15, 1, "SI15"}};
    HudSkills::ActiveSource = []() -> const std::vector<HudSkill>& { return active; };
    HudSkills::PassiveSource = []() -> const std::vector<HudSkill>& { return passive; };
    PausePanel* pause = StartRun();
    ASSERT_NE(pause, nullptr);
    const auto& rows = GetData::Data().SkillsData;
    ASSERT_TRUE(Tap(pause, "PauseButton"));
    EXPECT_EQ(TextOf(pause, "SkillText0"), GetData::GetText(rows[0].SkillName) + "\nLv.1\n<color='#FFFFFF'>" +
                                               GetData::GetText(rows[0].SkillDescription) + "</color>");
    EXPECT_EQ(pause->Find<engine::Image>("SkillIcon0")->Sprite(), "SI0");
    EXPECT_NE(TextOf(pause, "SkillText1").find("Lv.2"), std::string::npos);  // the first passive slot
    EXPECT_EQ(TextOf(pause, "SkillText2"), " ");

    // Two level-ups later: Lv.3, with the icon set once and kept.
    active[0].level = 2;
    active[0].sprite = "changed";
    ASSERT_TRUE(Tap(pause, "ContinueButton"));
    ASSERT_TRUE(Tap(pause, "PauseButton"));
    EXPECT_NE(TextOf(pause, "SkillText0").find("Lv.3"), std::string::npos);
    EXPECT_EQ(pause->Find<engine::Image>("SkillIcon0")->Sprite(), "SI0");
}

// Esc or P toggles the pause as the buttons do (not while something else holds the clock), and
// "Give up" ends the paused run as a defeat: the defeat screen with a defeat's coins, no revive.
TEST_F(PausePanelTest, ThePauseKeyTogglesAndGivingUpEndsTheRunAsADefeat) {
    PausePanel* pause = StartRun();
    ASSERT_NE(pause, nullptr);
    player->CanContinue = true;
    game->ContinueGame();
    EXPECT_EQ(TextOf(pause, "GiveUpText"), GetData::GetText("pt1201"));

    PlayerActions::PauseKey();
    EXPECT_TRUE(pause->Paused());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    PlayerActions::PauseKey();
    EXPECT_FALSE(pause->Paused());
    EXPECT_TRUE(player->CanContinue);
    // A skill choice holds the clock: the key leaves it alone.
    game->PauseGame();
    PlayerActions::PauseKey();
    EXPECT_FALSE(pause->Paused());
    game->ContinueGame();

    EXPECT_FALSE(Tap(pause, "GiveUpButton"));  // hidden until paused
    game->Kills = 120;
    PlayerActions::PauseKey();
    ASSERT_TRUE(Tap(pause, "GiveUpButton"));
    EXPECT_FALSE(pause->Paused());
    EXPECT_EQ(game->endingMode, EndingMode::Defeat);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(player->NotBeDamage);
    Step();
    EXPECT_TRUE(engine::UIKit::IsOpen<DefeatPanel>());
    EXPECT_FALSE(engine::UIKit::IsOpen<ResurrectPanel>());
    EXPECT_EQ(TextOf(engine::UIKit::GetPanel<DefeatPanel>(), "TextL"), std::to_string(game->Income()));
}

}  // namespace
}  // namespace hall_test
