// The whole game between runs, headless on the simulated phone host, played through the screens
// as a player would: tickets earned in the shop, Girl unlocked by tickets step by step, coins from
// the debug panel, Ghost unlocked by coins, upgraded twice and selected, then a run with Ghost and
// back to the hall.
#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Button.h"
#include "game/player/FloatingJoystick.h"
#include "game/player/Jelly.h"
#include "game/scene/GameScene.h"
#include "game/scene/PlayerScene.h"
#include "tests/ui/hall/HallFixture.h"
#include "ui/DefeatPanel.h"
#include "ui/GMPanel.h"
#include "ui/JellyPanel.h"
#include "ui/ResurrectPanel.h"
#include "ui/ShopPanel.h"
#include "ui/SkillPanel.h"
#include "ui/StartPanel.h"
#include "ui/TicketPanel.h"

namespace hall_test {
namespace {

class MetaLoopTest : public HallTest {
  protected:
    static bool PlayedPurchase() {
        const auto& played = engine::Audio::Played();
        return std::any_of(played.begin(), played.end(), [](const engine::PlayedEffect& e) {
            return e.name.find("Purchase") != std::string::npos;
        });
    }
    static StartPanel* Hall() { return engine::UIKit::GetPanel<StartPanel>(); }
};

TEST_F(MetaLoopTest, ShopHeroesDebugPanelAndARunWithTheChosenHero) {
    engine::PhysicsSystem physics(*runtime);
    GameScene scene;
    std::vector<std::string> problems;
    ASSERT_TRUE(scene.LoadValues(problems)) << (problems.empty() ? "" : problems.front());
    scene.Build({});
    Step();  // program start: the hall
    ASSERT_TRUE(engine::UIKit::IsShowing<StartPanel>());
    engine::GameObject* room = engine::GameObject::Find("Basement/BasementRoom");
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->ActiveInHierarchy());
    const std::int32_t startCoins = SaveData::Coin();

    // The shop: three watched videos, 30 coins and a ticket each, the first with the toast.
    ASSERT_TRUE(Tap(Hall(), "ShopButton"));
    auto* shop = engine::UIKit::GetPanel<ShopPanel>();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(TicketPanel::IsShowing);
    for (int video = 1; video <= 3; ++video) {
        SCOPED_TRACE(video);
        Host().ScriptRewardedOutcome(Quorva::RewardedOutcome::RewardThenClose);
        ASSERT_TRUE(Tap(shop, "ShopButton"));
        WatchVideo();
        EXPECT_EQ(SaveData::Ticket(), video);
        EXPECT_EQ(SaveData::Coin(), startCoins + 30 * video);
        EXPECT_EQ(TextOf(engine::UIKit::GetPanel<TicketPanel>(), "TicketText"), std::to_string(video));
        if (video == 1) {
            EXPECT_EQ(LastToast(), TicketPanel::kFirstTicketToast);
        }
    }
    EXPECT_EQ(shop->TargetComputations(), 1);
    ASSERT_TRUE(Tap(shop, "CloseButton"));
    Step();
    EXPECT_FALSE(engine::UIKit::IsOpen<ShopPanel>());
    EXPECT_TRUE(TicketPanel::IsShowing);  // tickets held: the counter stays

    // Coins from the debug panel.
    ScreenRegistry::Open("GMPanel", engine::UILevel::PopUI);
    auto* gm = engine::UIKit::GetPanel<GMPanel>();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(Tap(gm, "Button12"));
    ASSERT_TRUE(Tap(gm, "Button0"));
    Step();
    EXPECT_FALSE(engine::UIKit::IsOpen<GMPanel>());
    EXPECT_EQ(SaveData::Coin(), startCoins + 90 + GMPanel::kCoins);

    // The hero screen opens on the selected hero, already chosen.
    ASSERT_TRUE(Tap(Hall(), "JellyButton"));
    auto* heroes = engine::UIKit::GetPanel<JellyPanel>();
    ASSERT_NE(heroes, nullptr);
    EXPECT_FALSE(Active(heroes, "UnlockButton"));
    EXPECT_TRUE(Active(heroes, "SelectMask"));
    EXPECT_FALSE(heroes->Find<engine::Button>("ChangeButtonL")->Interactable());

    // Girl: three steps by ticket (the plate turns green with the ticket picture).
    ASSERT_TRUE(Tap(heroes, "Toggle3"));
    EXPECT_TRUE(Active(heroes, "UnlockButton"));
    EXPECT_FALSE(Active(heroes, "SelectButton"));
    EXPECT_EQ(heroes->Find<engine::Image>("UnlockImage")->Sprite(), "ticket");
    EXPECT_EQ(heroes->Find<engine::Image>("UnlockButton")->Color(), glm::vec4(0, 1, 0, 1));
    for (const char* steps : {"0/3", "1/3", "2/3"}) {
        EXPECT_EQ(TextOf(heroes, "UnlockText"), steps);
        engine::Audio::ClearPlayed();
        ASSERT_TRUE(Tap(heroes, "UnlockButton"));
    }
    EXPECT_TRUE(PlayedPurchase());
    EXPECT_EQ(SaveData::JellyLevel()[3], 1);
    EXPECT_EQ(TextOf(heroes, "JellyLevelText3"), "1");
    EXPECT_TRUE(Active(heroes, "SelectButton"));
    EXPECT_EQ(SaveData::Ticket(), 0);
    Step();
    EXPECT_FALSE(TicketPanel::IsShowing);  // the last ticket spent closes the counter

    // Ghost: two slots to the left, unlocked by coins, upgraded twice, selected.
    ASSERT_TRUE(Tap(heroes, "ChangeButtonL"));
    ASSERT_TRUE(Tap(heroes, "ChangeButtonL"));
    ASSERT_EQ(TextOf(heroes, "NameText"), "Ghost");
    const std::int32_t unlockCost = GetData::Data().JellyData[11].CoinCost;
    EXPECT_EQ(TextOf(heroes, "UnlockText"), std::to_string(unlockCost));
    EXPECT_EQ(heroes->Find<engine::Image>("UnlockImage")->Sprite(), "coin");
    std::int32_t coins = SaveData::Coin();
    ASSERT_TRUE(Tap(heroes, "UnlockButton"));
    EXPECT_EQ(SaveData::Coin(), coins - unlockCost);
    for (int level = 2; level <= 3; ++level) {
        coins = SaveData::Coin();
        const std::int32_t price =
            GetData::Data().JellyData[static_cast<std::size_t>(11 + level - 1)].CoinCost;
        EXPECT_EQ(TextOf(heroes, "CoinCostText"), "   " + std::to_string(price));
        ASSERT_TRUE(Tap(heroes, "UpgradeButton"));
        EXPECT_EQ(SaveData::Coin(), coins - price);
        EXPECT_TRUE(Reported("UpgradeId_1_Level_" + std::to_string(level)));
    }
    EXPECT_EQ(SaveData::JellyLevel()[1], 3);
    EXPECT_EQ(TextOf(heroes, "LevelText"), "3");
    ASSERT_TRUE(Tap(heroes, "SelectButton"));
    EXPECT_EQ(SaveData::JellyType(), 1);
    EXPECT_TRUE(Reported("ChoiceId_1"));
    EXPECT_TRUE(Active(heroes, "SelectMask"));
    ASSERT_TRUE(Tap(heroes, "ReturnButton"));
    Step();
    EXPECT_FALSE(engine::UIKit::IsOpen<JellyPanel>());
    EXPECT_TRUE(Reported("Exit"));

    // A run with Ghost at level 3: its model under the hero, its hit points.
    ASSERT_TRUE(Tap(Hall(), "StartButton"));
    auto* offer = engine::UIKit::GetPanel<SkillPanel>();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(Tap(offer, offer->SkillCard[0] ? "SkillCard_L" : "CoinCard"));
    Seconds(0.2f);
    // A touch of the stick sets the game going.
    engine::GameObject* stickObject = engine::GameObject::Find(FloatingJoystick::kObjectName);
    ASSERT_NE(stickObject, nullptr);
    stickObject->GetComponent<FloatingJoystick>()->Stick().SetDirect(1.0f, 0.0f);
    Step();
    stickObject->GetComponent<FloatingJoystick>()->Stick().SetDirect(0.0f, 0.0f);
    Seconds(0.5f);
    EXPECT_FALSE(room->ActiveInHierarchy());
    engine::GameObject* holder = engine::GameObject::Find("Player/PlayerModel");
    ASSERT_NE(holder, nullptr);
    Jelly* played = holder->GetComponentInChildren<Jelly>();
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->JellyType, JellyType::Ghost);
    PlayerManager* hero = PlayerManager::Instance();
    ASSERT_NE(hero, nullptr);
    const float hitPoint = GetData::Data().JellyData[GetData::JellyRowIndex(1, 3)].HitPoint;
    EXPECT_NEAR(hero->MaxHP, hero->ConstMaxHP * (1.0f + hitPoint), 1e-3f);

    // Back to the hall.
    hero->HP(-1.0e6f);
    Step();
    Seconds(5.5f);
    auto* defeat = engine::UIKit::GetPanel<DefeatPanel>();
    ASSERT_NE(defeat, nullptr);
    ASSERT_TRUE(Tap(defeat, "ContinueButton"));
    Step();
    EXPECT_TRUE(engine::UIKit::IsShowing<StartPanel>());
    EXPECT_TRUE(room->ActiveInHierarchy());
}

}  // namespace
}  // namespace hall_test
