// The run's own video buttons (the chest's get-all, the bonus offer's raise) with no phone host
// and with each outcome of the simulated host: the screen answers, and the free way out (the
// chest's single reward, the bonus offer's cancel) still ends it.
#include <string>

#include "game/core/ScreenRegistry.h"
#include "tests/ui/hall/VideoHostCases.h"
#include "tests/ui/skills/SkillScreensFixture.h"
#include "ui/ScreenActions.h"

namespace skillscreens_test {
namespace {

class SkillVideoWithAnyHostTest : public SkillScreensTest,
                                  public ::testing::WithParamInterface<hall_test::VideoHostCase> {
  protected:
    SkillVideoWithAnyHostTest() {
        if (GetParam().noHost) UseNoHost();
    }
    void ScriptNextVideo() {
        if (!GetParam().noHost) Host().ScriptRewardedOutcome(GetParam().outcome);
    }
};

TEST_P(SkillVideoWithAnyHostTest, TheChestsGetAllAnswersAndGetOneStillTakesTheReward) {
    StartRun();
    TakeFirstSkill();
    game->OnContinueButtonDown();
    Step();
    ScreenRegistry::Open("ChestSkillPanel", engine::UILevel::Common);
    auto* chest = engine::UIKit::GetPanel<ChestSkillPanel>();
    ASSERT_NE(chest, nullptr);
    Seconds(1.6f);  // both buttons shown
    ScriptNextVideo();
    ASSERT_TRUE(Tap(chest, "GetAllButton"));
    WatchVideo();
    if (GetParam().Rewarded()) {
        EXPECT_FALSE(engine::UIKit::IsOpen<ChestSkillPanel>());
        return;
    }
    EXPECT_FALSE(chest->VideoPlaying());
    EXPECT_EQ(LastToast(), ScreenActions::kAdNotReady);
    ASSERT_TRUE(engine::UIKit::IsOpen<ChestSkillPanel>());
    ASSERT_TRUE(Tap(chest, "GetOneButton"));
    Step();
    EXPECT_FALSE(engine::UIKit::IsOpen<ChestSkillPanel>());
}

TEST_P(SkillVideoWithAnyHostTest, TheBonusOffersVideoAnswersAndCancelStillCloses) {
    StartRun();
    const std::int32_t type = TakeFirstSkill();
    game->SetChapterProgressSeconds(0.4f * game->TotalProgress());
    ScreenRegistry::Open("AnotherSkillPanel", engine::UILevel::Common);
    auto* bonus = engine::UIKit::GetPanel<AnotherSkillPanel>();
    ASSERT_NE(bonus, nullptr);
    const int before = LevelOf(type);
    ScriptNextVideo();
    ASSERT_TRUE(Tap(bonus, "GetSkillButton"));
    WatchVideo();
    if (GetParam().Rewarded()) {
        EXPECT_EQ(LevelOf(type), before + 1);
        EXPECT_FALSE(engine::UIKit::IsOpen<AnotherSkillPanel>());
        return;
    }
    EXPECT_FALSE(bonus->VideoPlaying());  // the screen stays: its answer came
    EXPECT_EQ(LevelOf(type), before);
    EXPECT_EQ(LastToast(), ScreenActions::kAdNotReady);
    ASSERT_TRUE(Tap(bonus, "CancelButton"));
    Step();
    EXPECT_FALSE(engine::UIKit::IsOpen<AnotherSkillPanel>());
}

INSTANTIATE_TEST_SUITE_P(Hosts, SkillVideoWithAnyHostTest, ::testing::ValuesIn(hall_test::kVideoHostCases),
                         [](const ::testing::TestParamInfo<hall_test::VideoHostCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace skillscreens_test
