// The run clock and kill count in the corner: shown only while a run is going, following the
// run's progress clock and the kill count.
#include "tests/ui/hud/HudFixture.h"
#include "ui/RunInfoPanel.h"

namespace hud_test {
namespace {

TEST(RunInfoClock, MinutesAndSeconds) {
    const std::pair<float, const char*> cases[] = {{0.0f, "0:00"},   {9.99f, "0:09"},   {61.0f, "1:01"},
                                                   {599.5f, "9:59"}, {600.0f, "10:00"}, {-1.0f, "0:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(RunInfoPanel::ClockText(seconds), text) << seconds;
}

class RunInfoPanelTest : public HudTest {};

TEST_F(RunInfoPanelTest, ShownDuringARunWithItsClockAndKills) {
    RunInfoPanel& info = Panel<RunInfoPanel>();
    auto shown = [&] { return info.FindObject("Info")->ActiveSelf(); };
    EXPECT_FALSE(shown());  // the hall

    game->OnStartButtonDown();
    game->SetChapterProgressSeconds(75.4f);
    game->Kills = 42;
    Step();
    EXPECT_TRUE(shown());
    EXPECT_EQ(Widget<engine::Text>(info, "ClockText")->GetText(), "1:15");
    EXPECT_EQ(Widget<engine::Text>(info, "KillText")->GetText(), "42");

    game->GameOver(EndingMode::Defeat);
    Step();
    EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace hud_test
