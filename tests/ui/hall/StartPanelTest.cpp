// The hall: the three upgrade cards and their states, paying with coins, a ticket or a video,
// the allowance refill after a won run, the start button, the ticket screen and the settings
// (toggles and the two volume sliders).
#include <glm/geometric.hpp>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "framework/AudioManager.h"
#include "framework/backend/Constant.h"
#include "game/core/ClarityMode.h"
#include "game/core/GameSkillModel.h"
#include "game/core/MusicDirector.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyEvents.h"
#include "tests/ui/hall/HallFixture.h"
#include "ui/DamageTextPanel.h"
#include "ui/StartPanel.h"

namespace hall_test {
namespace {

class StartPanelTest : public HallTest {
  protected:
    StartPanel* Hall() { return engine::UIKit::GetPanel<StartPanel>(); }
    GameSkillModel& Upgrades() { return *Globbit::Interface().GetModel<GameSkillModel>(); }
    // Leaves `left` ticket-or-video purchases of upgrade i.
    static void LeaveAllowance(int i, int left) {
        while (SaveData::GameSkillTimes()[static_cast<std::size_t>(i)] > left)
            SaveData::GameSkillAdsLevelUp(i, false);
    }
    // Closes and opens the hall again, as the return from a run does.
    StartPanel* Reopen() {
        engine::UIKit::ClosePanel<StartPanel>();
        Step();
        StartPanel* hall = engine::UIKit::OpenPanel<StartPanel>(engine::UILevel::Common);
        Step();
        return hall;
    }
};

struct CardCase {
    const char* name;
    std::int32_t coins;
    std::int32_t allowance;  // of the damage card
    StartPanel::CardState state;
    bool costShown, costUsable, maskShown, adShown, bobbing;
};

TEST_F(StartPanelTest, EachCardShowsTheStateOfItsUpgrade) {
    const CardCase cases[] = {
        {"enough coins", 30, 3, StartPanel::CardState::Buyable, true, true, false, false, true},
        {"short, allowance left", 25, 3, StartPanel::CardState::ByVideo, false, false, true, true, true},
        {"short, no allowance", 25, 0, StartPanel::CardState::Unavailable, true, false, true, false, false},
    };
    StartProgram(0);
    Upgrades().level[1].SetValue(1);  // damage at level 1 costs 30
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaveData::GameSkillAdsLevelUp(0, true);
        LeaveAllowance(1, c.allowance);
        SetCoins(c.coins);
        StartPanel* hall = Reopen();
        ASSERT_NE(hall, nullptr);
        EXPECT_EQ(hall->StateOf(1), c.state);
        EXPECT_EQ(Active(hall, "CostButtonM"), c.costShown);
        EXPECT_EQ(hall->Find<engine::Button>("CostButtonM")->Interactable(), c.costUsable);
        EXPECT_EQ(Active(hall, "CostMaskM"), c.maskShown);
        EXPECT_EQ(Active(hall, "AdsButtonM"), c.adShown);
        EXPECT_EQ(hall->IsAniming(1), c.bobbing);
        // The arrow bobs above its rest position, or rests there.
        Seconds(0.5f);
        const float lift = hall->FindObject("ArrowM")->Transform()->LocalPosition().y - hall->ConstPos().y;
        if (c.bobbing)
            EXPECT_GT(lift, 0.1f);
        else
            EXPECT_FLOAT_EQ(lift, 0.0f);
        // The health card (cost 10) is untouched by the damage card's state.
        EXPECT_EQ(hall->StateOf(0),
                  c.coins >= 10 ? StartPanel::CardState::Buyable : StartPanel::CardState::ByVideo);
    }
}

TEST_F(StartPanelTest, BuyingWithCoinsPaysRaisesTheLevelAndReports) {
    StartProgram(0);
    Upgrades().level[1].SetValue(1);
    SetCoins(40);
    StartPanel* hall = Reopen();
    ASSERT_NE(hall, nullptr);
    ASSERT_EQ(TextOf(hall, "CostTextM"), "30");
    ASSERT_TRUE(Tap(hall, "CostButtonM"));
    EXPECT_EQ(SaveData::Coin(), 10);
    EXPECT_EQ(Upgrades().level[1].Value(), 2);
    EXPECT_EQ(TextOf(hall, "CostTextM"), "45");
    EXPECT_EQ(TextOf(hall, "EffectTextM"), "+20%");
    EXPECT_TRUE(Reported("UpgradeDamageLevel_2"));
    // 10 coins left: damage is now short of coins and offered by video.
    EXPECT_EQ(hall->StateOf(1), StartPanel::CardState::ByVideo);

    // A price the wallet cannot pay buys nothing (the button is unusable then; called directly).
    hall->OnCostButtonDown(2);
    EXPECT_EQ(SaveData::Coin(), 10);
    EXPECT_EQ(Upgrades().level[2].Value(), 0);
}

TEST_F(StartPanelTest, AVideoGrantsOneLevelAndTakesOneUse) {
    StartProgram(0);
    Upgrades().level[1].SetValue(1);
    LeaveAllowance(1, 3);
    SetCoins(25);
    StartPanel* hall = Reopen();
    ASSERT_EQ(hall->StateOf(1), StartPanel::CardState::ByVideo);

    ASSERT_TRUE(Tap(hall, "AdsButtonM"));
    ASSERT_TRUE(Tap(hall, "AdsButtonM"));  // pressed again while it plays: still one video
    WatchVideo();
    EXPECT_EQ(Host().CallsTo("sdkShowAd").size(), 1u);
    EXPECT_EQ(Upgrades().level[1].Value(), 2);
    EXPECT_EQ(Upgrades().cost[1], 45);
    EXPECT_EQ(SaveData::GameSkillTimes()[1], 2);
    EXPECT_EQ(SaveData::Coin(), 25);
    EXPECT_EQ(hall->StateOf(1), StartPanel::CardState::ByVideo);
    EXPECT_TRUE(Active(hall, "AdsButtonM"));
    EXPECT_TRUE(Reported("UpgradeDamageLevel_2"));
    EXPECT_TRUE(Reported("video_show"));

    // A video that is not watched grants nothing and takes no use.
    Host().ScriptRewardedOutcome(Quorva::RewardedOutcome::CloseWithoutReward);
    ASSERT_TRUE(Tap(hall, "AdsButtonM"));
    WatchVideo();
    EXPECT_EQ(Upgrades().level[1].Value(), 2);
    EXPECT_EQ(SaveData::GameSkillTimes()[1], 2);
    EXPECT_EQ(LastToast(), "AD is Not Ready");

    // The last use: the card goes to rest, masked with an unusable cost button.
    LeaveAllowance(1, 1);
    ASSERT_TRUE(Tap(hall, "AdsButtonM"));
    WatchVideo();
    EXPECT_EQ(Upgrades().level[1].Value(), 3);
    EXPECT_EQ(hall->StateOf(1), StartPanel::CardState::Unavailable);
    EXPECT_TRUE(Active(hall, "CostButtonM"));
    EXPECT_FALSE(hall->Find<engine::Button>("CostButtonM")->Interactable());
    EXPECT_FALSE(hall->IsAniming(1));
}

TEST_F(StartPanelTest, WithATicketTheAdButtonSpendsItInsteadOfAVideo) {
    StartProgram(0, 1);
    EXPECT_EQ(opened["TicketPanel"], 1);  // the hall opened with a ticket
    StartPanel* hall = Hall();
    ASSERT_EQ(hall->StateOf(0), StartPanel::CardState::ByVideo);
    ASSERT_TRUE(Tap(hall, "AdsButtonL"));
    EXPECT_EQ(SaveData::Ticket(), 0);
    EXPECT_EQ(Upgrades().level[0].Value(), 1);
    EXPECT_EQ(SaveData::GameSkillTimes()[0], 9);
    EXPECT_TRUE(Host().CallsTo("sdkShowAd").empty());
    EXPECT_TRUE(Reported("UpgradeHpLevel_1"));
}

TEST_F(StartPanelTest, OnlyAnOpeningAfterAWinRefillsTheAllowance) {
    StartProgram(0);
    EXPECT_EQ(SaveData::GameSkillTimes()[2], 10);  // program start reads the initial Victory
    const std::pair<EndingMode, std::int32_t> cases[] = {
        {EndingMode::Defeat, 4}, {EndingMode::Null, 4}, {EndingMode::Victory, 10}};
    for (const auto& [ending, expected] : cases) {
        LeaveAllowance(2, 4);
        game->endingMode = ending;
        Reopen();
        EXPECT_EQ(SaveData::GameSkillTimes()[2], expected) << static_cast<int>(ending);
    }
}

TEST_F(StartPanelTest, TheTicketScreenOpensOverTheHallUnlessItShowsAlready) {
    StartProgram(0, 2);
    EXPECT_EQ(opened["TicketPanel"], 1);
    Reopen();
    EXPECT_EQ(opened["TicketPanel"], 1);  // still showing
    showing["TicketPanel"] = false;
    Reopen();
    EXPECT_EQ(opened["TicketPanel"], 2);
    SaveData::SetTicket(0);
    showing["TicketPanel"] = false;
    Reopen();
    EXPECT_EQ(opened["TicketPanel"], 2);
}

TEST_F(StartPanelTest, TheStartButtonStartsTheRunAndClosesTheHall) {
    StartProgram(0);
    ASSERT_TRUE(engine::UIKit::IsShowing<StartPanel>());
    ASSERT_TRUE(game->IsLazyTime);
    ASSERT_TRUE(Tap(Hall(), "StartButton"));
    EXPECT_TRUE(Reported("StartLevel_1_Start"));
    EXPECT_FALSE(game->IsLazyTime);
    EXPECT_EQ(opened["FirstSkillPanel"], 1);
    Step();
    EXPECT_FALSE(engine::UIKit::IsOpen<StartPanel>());
    // The closed hall no longer hears coin changes.
    EXPECT_EQ(game->CallToCoinUp.Count(), 0u);
}

TEST_F(StartPanelTest, SettingsFlipTheGameFlagsAndTheHallShowsThemAgainNextTime) {
    StartProgram(0);
    StartPanel* hall = Hall();
    ASSERT_FALSE(Active(hall, "Setting"));
    ASSERT_TRUE(Tap(hall, "SettingButton"));
    ASSERT_TRUE(Active(hall, "Setting"));
    EXPECT_TRUE(Reported("Setting"));

    ASSERT_TRUE(Tap(hall, "VibrationToggle"));
    EXPECT_FALSE(game->CanVibrate);
    EXPECT_TRUE(Reported("Vibration0"));
    ASSERT_EQ(Host().CallsTo("sdkVibrate").size(), 1u);  // a sample of what is switched off
    ASSERT_TRUE(Tap(hall, "VedioToggle"));
    EXPECT_FALSE(game->CanPlaySound);
    EXPECT_TRUE(Reported("Sound0"));
    ASSERT_TRUE(Tap(hall, "FeedbackButton"));
    EXPECT_EQ(Host().CallsTo("sdkShowSdkFeedback").size(), 1u);

    // A new hall shows the switches as the player left them, and switching on reports "1".
    hall = Reopen();
    EXPECT_FALSE(hall->Find<engine::Toggle>("VibrationToggle")->IsOn());
    EXPECT_FALSE(hall->Find<engine::Toggle>("VedioToggle")->IsOn());
    ASSERT_TRUE(Tap(hall, "SettingButton"));
    ASSERT_TRUE(Tap(hall, "VibrationToggle"));
    EXPECT_TRUE(game->CanVibrate);
    EXPECT_TRUE(Reported("Vibration1"));
    EXPECT_EQ(Host().CallsTo("sdkVibrate").size(), 1u);
}

// Drags a slider as a player does: press at its centre, move by `dx` screen pixels, release.
void Drag(engine::UIPanel* panel, const char* control, float dx) {
    const glm::vec2 centre = engine::UIInput::ScreenPointOf(panel->FindObject(control));
    ASSERT_TRUE(engine::UIInput::PointerDown(centre));
    engine::UIInput::PointerMove(centre + glm::vec2(dx, 0.0f));
    engine::UIInput::PointerUp(centre + glm::vec2(dx, 0.0f));
}

struct VolumeCase {
    const char* slider;
    float (*stored)();
    float (*applied)();
};

const VolumeCase kVolumeCases[] = {
    {"MusicSlider", &MusicDirector::MusicVolume, &engine::Audio::MusicVolume},
    {"EffectsSlider", &MusicDirector::EffectsVolume, &engine::Audio::EffectsVolume},
};

TEST_F(StartPanelTest, EachVolumeSliderStoresAndAppliesItsVolumeAsItIsDragged) {
    StartProgram(0);
    StartPanel* hall = Hall();
    ASSERT_TRUE(Tap(hall, "SettingButton"));
    for (const VolumeCase& c : kVolumeCases) {
        SCOPED_TRACE(c.slider);
        // Past either end the value stops at 0 or 1; a press at the centre is the middle.
        const std::pair<float, float> drags[] = {{-2000.0f, 0.0f}, {0.0f, 0.5f}, {2000.0f, 1.0f}};
        for (const auto& [dx, expected] : drags) {
            Drag(hall, c.slider, dx);
            EXPECT_NEAR(hall->Find<engine::Slider>(c.slider)->Value(), expected, 0.02f) << dx;
            EXPECT_NEAR(c.stored(), expected, 0.02f) << dx;
            EXPECT_NEAR(c.applied(), expected, 0.02f) << dx;
        }
        // A value set by code goes the same way, and the slider's own clamp keeps it in range.
        hall->Find<engine::Slider>(c.slider)->SetValue(0.25f);
        EXPECT_FLOAT_EQ(c.stored(), 0.25f);
        EXPECT_FLOAT_EQ(c.applied(), 0.25f);
    }
    // The preferences outlive the program: read back from a reopened store.
    engine::PreferenceStore::CloseDefault();
    EXPECT_FLOAT_EQ(MusicDirector::MusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(MusicDirector::EffectsVolume(), 0.25f);
}

TEST_F(StartPanelTest, TheClarityToggleIsAStoredPreferenceShownAtTheNextVisit) {
    StartProgram(0);
    StartPanel* hall = Hall();
    ASSERT_TRUE(Tap(hall, "SettingButton"));
    EXPECT_FALSE(hall->Find<engine::Toggle>("ClarityToggle")->IsOn()) << "off on a fresh install";
    // Every settings label comes from the text table (so it follows the player's language).
    for (const auto& [label, key] :
         {std::pair{"ClarityLabel", "pt2005"}, std::pair{"VibrationLabel", "pt2006"},
          std::pair{"VedioLabel", "pt2007"}, std::pair{"FeedbackText", "pt2008"},
          std::pair{"MusicLabel", "pt2009"}, std::pair{"EffectsLabel", "pt2010"}})
        EXPECT_EQ(TextOf(hall, label), GetData::GetText(key)) << label;
    ASSERT_TRUE(Tap(hall, "ClarityToggle"));
    EXPECT_TRUE(ClarityMode::On());
    engine::PreferenceStore::CloseDefault();  // read back from the file
    EXPECT_EQ(engine::PreferenceStore::Default().GetInt(ClarityMode::kPreferenceKey), 1);
    hall = Reopen();
    EXPECT_TRUE(hall->Find<engine::Toggle>("ClarityToggle")->IsOn());
    if (!hall->FindObject("Setting")->ActiveSelf()) {
        ASSERT_TRUE(Tap(hall, "SettingButton"));
    }
    ASSERT_TRUE(Tap(hall, "ClarityToggle"));
    EXPECT_FALSE(ClarityMode::On());
}

// The damage numbers keep the clarity preference rather than read the store every frame: the
// hall's toggle must still reach them, so the run started next shows only the largest few.
TEST_F(StartPanelTest, TheClarityToggleTakesEffectInTheNextRun) {
    ScreenRegistry::Register<DamageTextPanel>();
    StartProgram(0);
    auto* numbers = engine::UIKit::GetPanel<DamageTextPanel>();
    ASSERT_NE(numbers, nullptr);
    StartPanel* hall = Hall();
    ASSERT_TRUE(Tap(hall, "SettingButton"));
    ASSERT_TRUE(Tap(hall, "ClarityToggle"));
    ASSERT_TRUE(Tap(Hall(), "StartButton"));
    Step();
    for (std::int32_t i = 0; i < 12; ++i) {
        engine::GameObject* enemy = engine::GameObject::Create("Enemy");
        enemy->SetTag(EnemyController::kEnemyTag);
        engine::TypeEventSystem::Global().Send(
            DamageTextEvent{enemy->Transform(), 801 + i, 10.0f + static_cast<float>(i)});
    }
    Step();
    EXPECT_EQ(numbers->Texts.size(), 4u) << "clarity on: the four largest of the second";
}

// In Chinese the settings' labels are Chinese too (they were English words in the layout).
TEST_F(StartPanelTest, TheSettingsLabelsFollowTheLanguage) {
    struct Restore {
        std::string saved = Constant::GameLanguage;
        ~Restore() { Constant::GameLanguage = saved; }
    } restore;
    Constant::GameLanguage = GetData::kChinese;
    StartProgram(0);
    StartPanel* hall = Hall();
    ASSERT_TRUE(Tap(hall, "SettingButton"));
    for (const auto& [label, text] :
         {std::pair{"VibrationLabel", "震动"}, std::pair{"VedioLabel", "声音"},
          std::pair{"FeedbackText", "反馈"}, std::pair{"MusicLabel", "音乐"},
          std::pair{"EffectsLabel", "音效"}, std::pair{"ClarityLabel", "清晰模式"}})
        EXPECT_EQ(TextOf(hall, label), text) << label;
}

TEST_F(StartPanelTest, TheSlidersShowTheStoredVolumesWhenTheHallOpens) {
    StartProgram(0);
    // A first visit shows the defaults.
    EXPECT_FLOAT_EQ(Hall()->Find<engine::Slider>("MusicSlider")->Value(), MusicDirector::kDefaultMusicVolume);
    EXPECT_FLOAT_EQ(Hall()->Find<engine::Slider>("EffectsSlider")->Value(),
                    MusicDirector::kDefaultEffectsVolume);
    MusicDirector::SetMusicVolume(0.3f);
    MusicDirector::SetEffectsVolume(0.7f);
    StartPanel* hall = Reopen();
    EXPECT_FLOAT_EQ(hall->Find<engine::Slider>("MusicSlider")->Value(), 0.3f);
    EXPECT_FLOAT_EQ(hall->Find<engine::Slider>("EffectsSlider")->Value(), 0.7f);
}

TEST_F(StartPanelTest, WithTheSoundOffTheSlidersStoreButNothingIsHeard) {
    StartProgram(0);
    engine::GameObject::Create("Music")->AddComponent<MusicDirector>();
    Quorva::AudioManager::SetCanPlaySound([this] { return game->CanPlaySound; });  // as the scene does
    struct Unhook {
        ~Unhook() { Quorva::AudioManager::SetCanPlaySound({}); }
    } unhook;  // the source captures this fixture
    StartPanel* hall = Hall();
    ASSERT_TRUE(Tap(hall, "SettingButton"));
    ASSERT_TRUE(Tap(hall, "VedioToggle"));
    Step();
    ASSERT_FALSE(game->CanPlaySound);
    EXPECT_FLOAT_EQ(engine::Audio::MusicVolume(), 0.0f);

    Drag(hall, "MusicSlider", 2000.0f);
    Drag(hall, "EffectsSlider", 2000.0f);
    Step();
    EXPECT_FLOAT_EQ(MusicDirector::MusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Audio::MusicVolume(), 0.0f);
    EXPECT_FALSE(Quorva::AudioManager::CanPlaySound());

    // Switched on again, the volumes the player chose while it was off are heard.
    ASSERT_TRUE(Tap(hall, "VedioToggle"));
    Step();
    EXPECT_FLOAT_EQ(engine::Audio::MusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Audio::EffectsVolume(), 1.0f);
    EXPECT_TRUE(Quorva::AudioManager::CanPlaySound());
}

TEST_F(StartPanelTest, TheHeroAndShopButtonsOpenTheirScreensByName) {
    StartProgram(0);
    StandIn("JellyPanel");
    ASSERT_TRUE(Tap(Hall(), "JellyButton"));
    EXPECT_EQ(opened["JellyPanel"], 1);
    EXPECT_TRUE(Reported("SkinShop"));
    // A screen nobody registered: the press is logged and nothing else happens.
    ASSERT_TRUE(Tap(Hall(), "ShopButton"));
    EXPECT_NE(engine::Log::LastLine(engine::LogLevel::Warning).find("ShopPanel"), std::string::npos);
    EXPECT_TRUE(engine::UIKit::IsShowing<StartPanel>());
}

}  // namespace
}  // namespace hall_test
