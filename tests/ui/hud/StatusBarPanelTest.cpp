// The status bar: the bars through a run's lifecycle, the skill slots, the cooldown sweeps and
// the interstitial countdown.
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/EventManager.h"
#include "framework/platform/PlatformManager.h"
#include "game/core/GameEvents.h"
#include "game/skills/SkillEvents.h"
#include "game/world/WorldEvents.h"
#include "tests/ui/hud/HudFixture.h"
#include "ui/StatusBarPanel.h"

namespace hud_test {
namespace {

// Checks the status bar's three jobs: the chapter, level and boss displays, the skill slots with
// their cooldown sweeps, and the countdown before an interstitial. Input reaches the bar in three
// ways: fields of the game and player managers that it reads as frames run, events on the bus, and
// skill lists that it gets through HudSkills. The bars follow the run only while it is going, and
// lazy time hides the sweeps and holds the countdown. Results are mostly read back from the
// panel's widgets by name.
class StatusBarTest : public HudTest {
  protected:
    StatusBarPanel& Bar() { return Panel<StatusBarPanel>(); }
    std::string Text(const char* name) { return Widget<engine::Text>(Bar(), name)->GetText(); }
    float Value(const char* name) { return Widget<engine::Slider>(Bar(), name)->Value(); }
    engine::Image& Image(const std::string& name) { return *Widget<engine::Image>(Bar(), name); }
    bool CountdownShown() { return Bar().FindObject("InsertBackground")->ActiveSelf(); }

    // The skill manager's lists as the status bar reads them.
    void UseSkills() {
        // Returns references to the fixture's own lists, so skills that Take adds later are seen
        // without setting the sources again.
        HudSkills::ActiveSource = [this]() -> const std::vector<HudSkill>& { return active; };
        HudSkills::PassiveSource = [this]() -> const std::vector<HudSkill>& { return passive; };
    }
    void Take(std::int32_t type, std::int32_t level = 0) {
        (type < StatusBarPanel::kFirstPassiveType ? active : passive)
            .push_back({type, level, "SI" + std::to_string(type)});
        // Sent after the list has grown, because the bar looks the new skill up in the list when
        // the event arrives.
        Bus().Send(NewSkillEvent{type});
    }

    std::vector<HudSkill> active, passive;
};

TEST_F(StatusBarTest, BarsFollowTheRunFromStartToEndAndClearOnReset) {
    // Chapters are counted from 0 and shown from 1, so 2 reads as 3. The event makes the bar take
    // up the value.
    SaveData::SetChapter(2);
    Bus().Send(NextPlaneEvent{});
    EXPECT_EQ(Text("ChapterText"), GetData::GetText("pt1800") + " 3");
    EXPECT_FALSE(CountdownShown());
    EXPECT_FALSE(Bar().SliderUpRunning()) << "the hall does not move the bars";

    game->OnStartButtonDown();
    Step();
    player->Level = 4;
    player->Exp = 30;
    player->LevelUpExp = 120;
    game->SetChapterProgressSeconds(150.0f);
    Step();
    EXPECT_EQ(Text("LevelText"), "4");
    EXPECT_FLOAT_EQ(Value("LevelSlider"), 0.25f);
    EXPECT_NEAR(Value("BossSlider"), 150.0f / 600.0f, 0.01f);

    // Between the end and the reset the bars keep their last values.
    game->GameOver(EndingMode::Defeat);
    // With 120 still needed, 60 would move the level bar to 0.5 if the bar went on reading the
    // player.
    player->Level = 9;
    player->Exp = 60;
    Step(3);
    EXPECT_EQ(Text("LevelText"), "4");
    EXPECT_FLOAT_EQ(Value("LevelSlider"), 0.25f);

    game->GameRetryButtonDown();
    EXPECT_EQ(Text("LevelText"), "1");
    EXPECT_EQ(Value("LevelSlider"), 0.0f);
    EXPECT_EQ(Value("BossSlider"), 0.0f);
}

TEST_F(StatusBarTest, EachSkillFillsOneSlotOfItsOwnKindInTheOrderTaken) {
    UseSkills();
    // Types below kFirstPassiveType (3, 7, 0, 14) fill red slots and the others (16, 20, 23, 15)
    // blue ones. Each kind has its own count, so mixing them leaves no gaps.
    for (std::int32_t type : {3, 16, 7, 20, 0, 14, 23, 15}) Take(type);
    const std::vector<std::string> red = {"SI3", "SI7", "SI0", "SI14"};
    const std::vector<std::string> blue = {"SI16", "SI20", "SI23", "SI15"};
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(Image("ImageRed" + n).Sprite(), red[i]) << i;
        EXPECT_EQ(Image("ImageBlue" + n).Sprite(), blue[i]) << i;
        EXPECT_TRUE(Image("CDImage" + n).Enabled()) << i;
    }
    // A fifth of a kind finds no slot and changes nothing.
    Take(5);
    EXPECT_EQ(Bar().NumberR, 4);
    EXPECT_EQ(Image("ImageRed3").Sprite(), "SI14");

    // The fixture's lists still hold the skills; the reset has to clear the slots and counters on
    // the bar's side.
    game->GameRetryButtonDown();
    EXPECT_EQ(Bar().NumberR, 0);
    EXPECT_EQ(Bar().NumberB, 0);
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(Image("ImageRed" + n).Sprite(), "imageR");
        EXPECT_EQ(Image("ImageBlue" + n).Sprite(), "imageB");
        EXPECT_FALSE(Image("CDImage" + n).Enabled());
    }
}

TEST_F(StatusBarTest, PassiveSkillsNeverTouchTheSweeps) {
    UseSkills();
    Take(18);
    Take(2);
    // This sweep belongs to the active skill 2. Had the passive 18 taken one as well, CDImage1
    // would be on too.
    EXPECT_TRUE(Image("CDImage0").Enabled());
    EXPECT_FALSE(Image("CDImage1").Enabled());
    EXPECT_EQ(Image("ImageRed1").Sprite(), "imageR");
}

TEST_F(StatusBarTest, WithoutASkillManagerANewSkillLeavesTheSlotsEmpty) {
    Bus().Send(NewSkillEvent{4});
    EXPECT_EQ(Bar().NumberR, 0);
    EXPECT_EQ(Image("ImageRed0").Sprite(), "imageR");
    EXPECT_FALSE(Image("CDImage0").Enabled());
}

TEST_F(StatusBarTest, SweepRestartsEveryCoolTimeLessTheCooldownReduction) {
    // A skill of 2 s with a 20 % cooldown reduction: one sweep every 1.6 s.
    DataRoot data = GetData::Data();
    // Changes a copy of the tables, which UseData then installs. The row for skill 6 at level 2
    // has to match the Take(6, 2) below.
    data.SkillsData[static_cast<std::size_t>(GetData::SkillRowIndex(6, 2))].CoolTime = 2.0f;
    GetData::UseData(std::move(data));
    player->ThePlayeroon->CoolDown = 0.2f;
    UseSkills();
    game->OnStartButtonDown();
    Take(6, 2);
    engine::Image& sweep = Image("CDImage0");
    std::vector<float> restarts;
    for (int frame = 1; frame <= 50; ++frame) {
        Step();
        // A timer of exactly 0 marks the frame of a restart. It starts again from zero without
        // carrying a remainder, so gaps are whole frames, and the tolerance below lets through 1.6
        // and 1.7 s.
        if (Bar().Timer[0] == 0.0f) restarts.push_back(frame * kFrame);
    }
    ASSERT_GE(restarts.size(), 3u);
    // The sweep empties on the frame that reaches 1.6 s (or the one after, as the frame sum rounds).
    EXPECT_NEAR(restarts[0], 1.65f, 0.051f);
    for (std::size_t i = 1; i < restarts.size(); ++i)
        EXPECT_NEAR(restarts[i] - restarts[i - 1], 1.65f, 0.051f) << "restart " << i;
    EXPECT_NEAR(sweep.Color().a, StatusBarPanel::kSweepColour.a, 1e-4) << "visible while playing";

    // In lazy time (the bomb flash, the revive offer, after the run) the sweep is invisible.
    game->IsLazyTime = true;
    Step();
    EXPECT_EQ(sweep.Color().a, 0.0f);
    game->IsLazyTime = false;
    Step();
    EXPECT_NEAR(sweep.Color().a, StatusBarPanel::kSweepColour.a, 1e-4);
}

class InsertCountdownTest : public StatusBarTest {
  protected:
    InsertCountdownTest() {
        game->OnStartButtonDown();
        Step();
    }
    // The digit shown after each whole second of the countdown, and whether it has ended.
    std::vector<std::string> Digits(int seconds) {
        std::vector<std::string> digits = {Text("InsertAdText")};
        // Stops once the countdown is hidden. Digits(6) thus returns six entries, the first digit
        // and five seconds, when the countdown ends with the fifth; another second would add a
        // seventh.
        for (int s = 0; s < seconds && CountdownShown(); ++s) {
            Seconds(1.0f);
            digits.push_back(Text("InsertAdText"));
        }
        return digits;
    }
};

TEST_F(InsertCountdownTest, CountsFiveToZeroThenPlaysTheInterstitialAndDelaysTheNext) {
    Bus().Send(InsertAdEvent{});
    EXPECT_TRUE(CountdownShown());
    EXPECT_EQ(Image("InsetAdProgress").FillAmount(), 1.0f);
    Step();
    EXPECT_EQ(Text("InsertAdText"), "5");
    // The countdown runs on game time: a stopped clock holds it.
    engine::Time::SetTimeScale(0.0f);
    // Three running seconds would have brought the digit down to 2.
    Seconds(3.0f);
    EXPECT_EQ(Text("InsertAdText"), "5");
    engine::Time::SetTimeScale(1.0f);

    int requested = 0;
    Quorva::EventManager::Instance()->AddListener("AdShowSuccess", camera,
                                                  [&](engine::Component*, const std::any&) { ++requested; });
    std::vector<std::string> digits = Digits(6);
    EXPECT_EQ(digits, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_FALSE(CountdownShown());
    EXPECT_FALSE(Bar().isInsertShow);
    EXPECT_EQ(requested, 1) << "one interstitial requested";

    // When the interstitial closes, the next one is put 100 progress seconds further.
    const float before = game->TimeToPlayInsertAd;
    // The close is posted by hand. The delay is added at this point and not at the request, since
    // the earlier value is read after the request went out.
    Quorva::EventManager::Instance()->Post("AdClosed", nullptr, std::string("1"));
    EXPECT_FLOAT_EQ(game->TimeToPlayInsertAd, before + StatusBarPanel::kInsertShownDelay);
    EXPECT_TRUE(Quorva::PlatformManager::Instance()->CheckInsertShow()) << "the first show was reported";
}

TEST_F(InsertCountdownTest, ARewardedVideoCancelsTheCountdownAndPushesTheNextOn) {
    Bus().Send(InsertAdEvent{});
    Seconds(2.0f);
    const float before = game->TimeToPlayInsertAd;
    // This waiting time is what makes the bar drop the countdown, two seconds in; one frame is
    // enough.
    game->TimeToWaitInsertAd = 30.0f;
    Step();
    EXPECT_FALSE(CountdownShown());
    EXPECT_FALSE(Bar().isInsertShow);
    EXPECT_FLOAT_EQ(game->TimeToPlayInsertAd, before + StatusBarPanel::kInsertCancelDelay);
}

TEST_F(InsertCountdownTest, LazyTimeHoldsTheCountdown) {
    Bus().Send(InsertAdEvent{});
    Step();
    game->IsLazyTime = true;
    // Longer than the whole five-second countdown, which would have ended had it run.
    Seconds(8.0f);
    EXPECT_TRUE(CountdownShown());
    EXPECT_EQ(Text("InsertAdText"), "5");
}

}  // namespace
}  // namespace hud_test
