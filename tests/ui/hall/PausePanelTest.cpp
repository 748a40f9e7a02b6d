// The pause overlay: it stops the game clock, lists the skills in effect with their levels, and
// continuing leaves the clock to the joystick.
#include "engine/ui/Image.h"
#include "tests/ui/hall/HallFixture.h"
#include "ui/HudSkills.h"
#include "ui/PausePanel.h"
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

}  // namespace
}  // namespace hall_test
