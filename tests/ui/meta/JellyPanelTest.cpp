// The hero screen's buttons against the hero table: the unlock count and its picture, the masks
// at exactly enough coins and one short, the level-10 cap, no select button for a locked hero,
// the attribute lines.
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/backend/Constant.h"
#include "game/data/GetData.h"
#include "tests/ui/meta/MetaScreensFixture.h"

namespace meta_test {
namespace {

// Plays the hero screen through taps and reads back its texts, pictures, masks and the saved
// levels. Two tests call the panel's text helpers directly; the others put the wallet and hero
// levels in place with StartHall before opening the screen. StartHall only raises stored levels
// step by step, so a test can't ask for a level below the one already saved.
class JellyPanelTest : public MetaScreensTest {};

// The cost is the negated number of steps, and the stored level climbs to 0 before the last step
// makes it 1. The cases fit done = level - cost - 1: for level -1 and cost -3 that is -1 + 3 - 1 =
// 1, hence "1/3".
TEST_F(JellyPanelTest, TheUnlockCountIsStepsDoneOfStepsNeeded) {
    struct Case {
        std::int32_t storedLevel, cost;
        const char* text;
    };
    // Girl starts at -2 with three steps to go, Dog at -4 with five.
    for (const Case& c : {Case{-2, -3, "0/3"}, Case{-1, -3, "1/3"}, Case{0, -3, "2/3"}, Case{-4, -5, "0/5"},
                          Case{0, -5, "4/5"}, Case{0, -1, "0/1"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JellyPanel::UnlockSteps(c.storedLevel, c.cost), c.text);
    }
}

TEST_F(JellyPanelTest, StepsByVideoCountUpAndTheLastUnlocksWithTheSound) {
    StartHall(0);
    // With no tickets held the screen offers a video on a white plate.
    JellyPanel* heroes = ShowHero(3);  // Girl, -2: three videos
    ASSERT_NE(heroes, nullptr);
    EXPECT_EQ(heroes->Find<engine::Image>("UnlockImage")->Sprite(), "video");
    EXPECT_EQ(heroes->Find<engine::Image>("UnlockButton")->Color(), glm::vec4(1, 1, 1, 1));
    EXPECT_FALSE(Active(heroes, "UnlockMask"));  // never masked: a video costs no coins
    // The text is read before each tap, so the three passes start at levels -2, -1 and 0, and the
    // third one lifts the hero to 1.
    for (const char* steps : {"0/3", "1/3", "2/3"}) {
        ASSERT_EQ(TextOf(heroes, "UnlockText"), steps);
        // The outcome has to be scripted before the tap, since the tap is what starts the video.
        Host().ScriptRewardedOutcome(Quorva::RewardedOutcome::RewardThenClose);
        ASSERT_TRUE(Tap(heroes, "UnlockButton"));
        WatchVideo();
    }
    EXPECT_EQ(SaveData::JellyLevel()[3], 1);
    EXPECT_TRUE(Reported("BuyId_3"));
    EXPECT_TRUE(Active(heroes, "SelectButton"));
    EXPECT_FALSE(Active(heroes, "UnlockButton"));
}

TEST_F(JellyPanelTest, MasksAtExactlyEnoughCoinsAndOneShort) {
    // A price stands in the row of the level being left: row 0 holds the unlock price, row 1 the
    // price of going from 1 to 2.
    const std::int32_t unlock = GetData::Data().JellyData[GetData::JellyRowIndex(1, 0)].CoinCost;  // Ghost
    const std::int32_t upgrade =
        GetData::Data().JellyData[GetData::JellyRowIndex(0, 1)].CoinCost;  // Jelly 1 -> 2
    struct Case {
        std::int32_t shortBy;
        bool masked;
    };
    StartHall(0);
    JellyPanel* heroes = OpenHeroes();
    ASSERT_NE(heroes, nullptr);
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.shortBy);
        // The wallet is set before the toggle, so the masks checked are those for this hero with
        // these coins. Nothing is bought, which lets one screen serve both passes.
        SetCoins(unlock - c.shortBy);
        heroes->OnJellyToggle(1);  // Ghost, locked, unlocked by coins
        EXPECT_EQ(TextOf(heroes, "UnlockText"), std::to_string(unlock));
        EXPECT_EQ(heroes->Find<engine::Image>("UnlockImage")->Sprite(), "coin");
        EXPECT_EQ(Active(heroes, "UnlockMask"), c.masked);
        EXPECT_EQ(heroes->Find<engine::Button>("UnlockButton")->Interactable(), !c.masked);
        SetCoins(upgrade - c.shortBy);
        heroes->OnJellyToggle(0);  // Jelly, owned at level 1
        EXPECT_EQ(TextOf(heroes, "CoinCostText"), "   " + std::to_string(upgrade));
        EXPECT_EQ(Active(heroes, "UpgradeMask"), c.masked);
        EXPECT_EQ(heroes->Find<engine::Button>("UpgradeButton")->Interactable(), !c.masked);
    }
}

TEST_F(JellyPanelTest, LevelTenIsTheCapAndShowsMax) {
    // One level below the cap, with ample coins, so the next tap makes the last possible upgrade
    // and a later refusal can't be due to a lack of money.
    StartHall(100000, 0, {9, 0, 0, -2, -4, 0, 0, -4});
    JellyPanel* heroes = OpenHeroes();
    ASSERT_NE(heroes, nullptr);
    ASSERT_TRUE(Tap(heroes, "UpgradeButton"));
    EXPECT_EQ(SaveData::JellyLevel()[0], 10);
    EXPECT_EQ(TextOf(heroes, "CoinCostText"), "Max");
    EXPECT_EQ(TextOf(heroes, "NoteText"), "Lv.10");
    EXPECT_TRUE(Active(heroes, "UpgradeMask"));
    EXPECT_EQ(heroes->Find<engine::Image>("CoinImage")->Color().a, 0.0f);
    const std::int32_t coins = SaveData::Coin();
    // Tap returning true doesn't show that the button reacted; the unchanged level and coins do.
    ASSERT_TRUE(Tap(heroes, "UpgradeButton"));  // does not react
    EXPECT_EQ(SaveData::JellyLevel()[0], 10);
    EXPECT_EQ(SaveData::Coin(), coins);
    // Every next-level gain is gone from the attribute lines.
    EXPECT_EQ(TextOf(heroes, "PropertyText0").find("<color"), std::string::npos);
}

// In Chinese the hero's name and the cap's word are Chinese too (the layout's words are English).
TEST_F(JellyPanelTest, TheNameAndTheCapFollowTheLanguage) {
    // The language is a global, so the destructor puts it back even when a failed ASSERT leaves
    // the test early; otherwise later tests would run in Chinese.
    struct Restore {
        std::string saved = Constant::GameLanguage;
        ~Restore() { Constant::GameLanguage = saved; }
    } restore;
    Constant::GameLanguage = GetData::kChinese;
    // Hero 0 starts at level 10, so the cap's word is on the screen without an upgrade first.
    StartHall(100000, 0, {10, 0, 0, -2, -4, 0, 0, -4});
    JellyPanel* heroes = OpenHeroes();
    ASSERT_NE(heroes, nullptr);
    EXPECT_EQ(TextOf(heroes, "NameText"), "果冻");
    EXPECT_EQ(TextOf(heroes, "CoinCostText"), "满级");
    ASSERT_TRUE(Tap(heroes, "ChangeButtonR"));
    EXPECT_EQ(TextOf(heroes, "NameText"), "幽灵");
}

TEST_F(JellyPanelTest, ALockedHeroHasNoSelectButtonAndTheArrowsStopAtTheEnds) {
    StartHall(0);
    // Type 7 is the last hero, which is why the right arrow must be off here and the left one at
    // type 0.
    JellyPanel* heroes = ShowHero(7);
    ASSERT_NE(heroes, nullptr);
    EXPECT_FALSE(Active(heroes, "SelectButton"));
    EXPECT_FALSE(Active(heroes, "UpgradeButton"));
    EXPECT_FALSE(Active(heroes, "NoteText"));
    EXPECT_TRUE(Active(heroes, "UnlockButton"));
    EXPECT_FALSE(heroes->Find<engine::Button>("ChangeButtonR")->Interactable());
    // The tap goes to a disabled arrow; the name staying the same proves there is no wrap to the
    // first hero.
    ASSERT_TRUE(Tap(heroes, "ChangeButtonR"));
    EXPECT_EQ(TextOf(heroes, "NameText"), "Rainbow");
    ASSERT_TRUE(Tap(heroes, "Toggle0"));
    EXPECT_FALSE(heroes->Find<engine::Button>("ChangeButtonL")->Interactable());
    EXPECT_TRUE(heroes->Find<engine::Button>("ChangeButtonR")->Interactable());
}

// The arguments are the name, the present percentage and the next level's; the gain is their
// difference, 15 - 10 = 5. A zero value and a zero gain are each left out, and when both are zero
// only the name remains.
TEST_F(JellyPanelTest, AttributeLinesShowTheNameTheValueAndTheGreenGain) {
    EXPECT_EQ(JellyPanel::PropertyLine("Attack", 10, 15), "Attack\n\n10%<color=#7CFC00> + 5%</color>");
    EXPECT_EQ(JellyPanel::PropertyLine("Attack", 0, 0), "Attack");
    EXPECT_EQ(JellyPanel::PropertyLine("Speed", 20, 20), "Speed\n\n20%");
    EXPECT_EQ(JellyPanel::PropertyLine("Defence", 0, 1), "Defence\n\n<color=#7CFC00> + 1%</color>");
}

}  // namespace
}  // namespace meta_test
