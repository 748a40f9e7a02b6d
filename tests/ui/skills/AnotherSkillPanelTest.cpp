// The bonus upgrade offer: its progress gate, its texts and held-back cancel, and the raise for
// a ticket or a watched video.
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/core/ScreenRegistry.h"
#include "tests/ui/skills/SkillScreensFixture.h"

namespace skillscreens_test {
namespace {

// Opens the bonus offer in a run that has a single skill and checks what the offer shows, when it
// may be refused and what a raise costs. Prepare must come before OpenBonus, because the panel
// looks at the chapter progress and the skills in effect as it opens. The paying test reuses both
// helpers through a derived fixture and runs once per PayCase.
class AnotherSkillPanelTest : public SkillScreensTest {
  protected:
    // A run with its first skill at `level`, at `progress` of the chapter.
    std::int32_t Prepare(std::int32_t level, float progress, std::int32_t tickets = 0) {
        // The order matters: the run must exist before a skill can be taken, and the skill before
        // it can be raised. Progress is given as a fraction and turned into seconds of the
        // chapter's total.
        StartRun(0, tickets);
        const std::int32_t type = TakeFirstSkill();
        if (level > 0) Raise(type, level);
        game->SetChapterProgressSeconds(progress * game->TotalProgress());
        return type;
    }
    AnotherSkillPanel* OpenBonus() {
        ScreenRegistry::Open("AnotherSkillPanel", engine::UILevel::Common);
        return engine::UIKit::GetPanel<AnotherSkillPanel>();
    }
};

TEST_F(AnotherSkillPanelTest, BelowOnePercentItClosesAtOnceButStillRecordsTheProgress) {
    Prepare(0, 0.005f);
    OpenBonus();
    // The closing is checked after a frame has passed; the recorded value is the fraction 0.005,
    // not seconds.
    Step();
    EXPECT_FALSE(engine::UIKit::IsOpen<AnotherSkillPanel>());
    EXPECT_FLOAT_EQ(AnotherSkillPanel::LastAnotherSkillTime, 0.005f);
}

TEST_F(AnotherSkillPanelTest, ShowsTheNextLevelAndHoldsTheCancelBackForTwoRealSeconds) {
    const std::int32_t type = Prepare(2, 0.4f);
    AnotherSkillPanel* bonus = OpenBonus();
    ASSERT_NE(bonus, nullptr);
    // Only one skill is in effect, so the offer has no other to pick.
    ASSERT_EQ(bonus->another.get(), InEffect(type));
    EXPECT_FLOAT_EQ(AnotherSkillPanel::LastAnotherSkillTime, 0.4f);
    EXPECT_EQ(TextOf(bonus, "TitleText"), GetData::GetText("Grant"));
    // Levels count from 0 inside and from 1 on the screen, so stored level 2 reads LV3 and the
    // offered level 3 reads LV4. The effect text is likewise that of the offered level, row type *
    // 10 + 3.
    EXPECT_EQ(TextOf(bonus, "SkillLevelText"), "LV3          LV4");
    EXPECT_EQ(TextOf(bonus, "SkillNameText"), TextOfRow(type * 10, false));
    EXPECT_EQ(Unbroken(TextOf(bonus, "SkillEffectText")), TextOfRow(type * 10 + 3, true));
    EXPECT_EQ(TextOf(bonus, "CancelText"), GetData::GetText("No,Thanks"));
    EXPECT_EQ(bonus->Find<engine::Image>("SkillImage")->Sprite(), "SI" + std::to_string(type));

    // The game stays stopped; the card grows and the cancel text fades in on real time.
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(bonus->FindObject("AnotherSkillCard")->Transform()->LocalScale().x, 1.0f);
    EXPECT_GT(bonus->Find<engine::Text>("CancelText")->Color().a, 0.0f);
    // This tap comes about 1 s in and must do nothing, so its result isn't checked. With the 1.1 s
    // below the total passes 2 s, and the same button then closes the panel.
    Tap(bonus, "CancelButton");
    Step();
    ASSERT_TRUE(engine::UIKit::IsOpen<AnotherSkillPanel>()) << "cancel is held back for 2 s";
    Seconds(1.1f);
    ASSERT_TRUE(Tap(bonus, "CancelButton"));
    Step();
    EXPECT_FALSE(engine::UIKit::IsOpen<AnotherSkillPanel>());
    // Refusing leaves the skill at its level.
    EXPECT_EQ(LevelOf(type), 2);
}

struct PayCase {
    const char* name;
    std::int32_t tickets;
    bool videoWatched;
    std::int32_t levelAfter;
    bool open;
};

class AnotherSkillPanelPayTest : public AnotherSkillPanelTest,
                                 public ::testing::WithParamInterface<PayCase> {};

// Starts at level 0 with either one ticket or none, so the ticket count must end at 0 in each
// case.
TEST_P(AnotherSkillPanelPayTest, TheRaiseCostsATicketOrAWatchedVideo) {
    const PayCase& c = GetParam();
    const std::int32_t type = Prepare(0, 0.5f, c.tickets);
    // Only the failing case scripts an outcome; the watched case relies on the host's unscripted
    // one paying the reward.
    if (!c.videoWatched) Host().ScriptRewardedOutcome(Quorva::RewardedOutcome::CloseWithoutReward);
    AnotherSkillPanel* bonus = OpenBonus();
    ASSERT_NE(bonus, nullptr);
    ASSERT_TRUE(Tap(bonus, "GetSkillButton"));
    // The result is ignored because the panel may no longer take a press. A second raise would
    // show as level 2, a second video as two sdkShowAd calls.
    Tap(bonus, "GetSkillButton");  // pressed again while the video plays: one raise at most
    WatchVideo();
    EXPECT_EQ(LevelOf(type), c.levelAfter);
    EXPECT_EQ(SaveData::Ticket(), 0);
    EXPECT_EQ(engine::UIKit::IsOpen<AnotherSkillPanel>(), c.open);
    EXPECT_EQ(Host().CallsTo("sdkShowAd").size(), c.tickets > 0 ? 0u : 1u);
    // The 30 s wait for the inserted ad is expected only after a rewarded video, not after a
    // ticket.
    if (c.tickets == 0 && c.videoWatched) {
        EXPECT_FLOAT_EQ(game->TimeToWaitInsertAd, 30.0f);
    }
    if (c.open) {
        EXPECT_EQ(LastToast(), "AD is Not Ready");
    }
}

INSTANTIATE_TEST_SUITE_P(Pay, AnotherSkillPanelPayTest,
                         ::testing::Values(PayCase{"Ticket", 1, true, 1, false},
                                           PayCase{"WatchedVideo", 0, true, 1, false},
                                           PayCase{"VideoNotWatched", 0, false, 0, true}),
                         [](const ::testing::TestParamInfo<PayCase>& param) {
                             // The name becomes the end of the test's name, so it must be unique
                             // and hold no spaces.
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace skillscreens_test
