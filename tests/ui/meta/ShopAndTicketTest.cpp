// The shop's video and burst, and the ticket counter's rules: the first-ticket toast once, the
// count kept current, closed at 0 tickets and with the shop when none are held.
#include "tests/ui/meta/MetaScreensFixture.h"
#include "ui/ScreenActions.h"

namespace meta_test {
namespace {

class ShopAndTicketTest : public MetaScreensTest {
  protected:
    ShopPanel* OpenShop() {
        ScreenRegistry::Open("ShopPanel", engine::UILevel::Common);
        return engine::UIKit::GetPanel<ShopPanel>();
    }
    void WatchShopVideo(ShopPanel* shop,
                        Quorva::RewardedOutcome outcome = Quorva::RewardedOutcome::RewardThenClose) {
        Host().ScriptRewardedOutcome(outcome);
        ASSERT_TRUE(Tap(shop, "ShopButton"));
        WatchVideo();
    }
    int Flying(ShopPanel* shop, const char* sprite) {
        int n = 0;
        engine::Transform* root = shop->Transform();
        for (std::size_t i = 0; i < root->ChildCount(); ++i) {
            engine::GameObject* child = root->GetChild(i)->GameObject();
            if (child->ActiveSelf() && child->Name() == sprite) ++n;
        }
        return n;
    }
};

TEST_F(ShopAndTicketTest, AVideoGivesThirtyCoinsAndATicketWithABurstAimedOnce) {
    StartHall(0);
    ShopPanel* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(TicketPanel::IsShowing);  // the shop brings the counter
    Host().ScriptRewardedOutcome(Quorva::RewardedOutcome::RewardThenClose);
    ASSERT_TRUE(Tap(shop, "ShopButton"));
    for (int frame = 0; frame < 400 && SaveData::Ticket() == 0; ++frame) Step();  // the video ends and pays
    Step(4);                                                                      // the burst is under way
    EXPECT_EQ(SaveData::Coin(), ShopPanel::kCoins);
    EXPECT_EQ(SaveData::Ticket(), 1);
    EXPECT_TRUE(Reported("OpenBox1"));
    EXPECT_EQ(Flying(shop, "Shop_Coin"), ShopPanel::kFlyingCoins);
    EXPECT_EQ(Flying(shop, "Shop_Ticket"), 1);
    EXPECT_EQ(shop->TargetComputations(), 1);
    const glm::vec3 coinTarget = shop->CoinTarget(), ticketTarget = shop->TicketTarget();
    EXPECT_NE(coinTarget, glm::vec3(0.0f));
    EXPECT_NE(ticketTarget, glm::vec3(0.0f));
    Seconds(3.0f);
    EXPECT_EQ(Flying(shop, "Shop_Coin"), 0);  // landed and gone after 2 s

    WatchShopVideo(shop);
    EXPECT_EQ(SaveData::Ticket(), 2);
    EXPECT_EQ(shop->TargetComputations(), 1);  // kept while the screen lives
    EXPECT_EQ(shop->CoinTarget(), coinTarget);
    EXPECT_EQ(shop->TicketTarget(), ticketTarget);

    WatchShopVideo(shop, Quorva::RewardedOutcome::NoFill);
    EXPECT_EQ(SaveData::Ticket(), 2);
    EXPECT_EQ(LastToast(), ScreenActions::kAdNotReady);
}

TEST_F(ShopAndTicketTest, TheFirstTicketEverShowsTheToastOnceAndTheCountFollows) {
    StartHall(0);
    ShopPanel* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    WatchShopVideo(shop);
    EXPECT_EQ(LastToast(), TicketPanel::kFirstTicketToast);
    EXPECT_NE(LastToast().find('\n'), std::string::npos);
    EXPECT_EQ(TextOf(engine::UIKit::GetPanel<TicketPanel>(), "TicketText"), "1");
    // A toast that is not the first-ticket one shows in between, so a second first-ticket toast
    // would be seen.
    ScreenActions::Toast("marker");
    Seconds(3.0f);
    WatchShopVideo(shop);
    EXPECT_EQ(TextOf(engine::UIKit::GetPanel<TicketPanel>(), "TicketText"), "2");
    EXPECT_EQ(LastToast(), "marker");
}

TEST_F(ShopAndTicketTest, TheCounterClosesAtZeroTicketsAndWithTheShopWhenNoneAreHeld) {
    // With a ticket the shop's closing leaves the counter; spending the last one closes it.
    StartHall(0, 1);
    EXPECT_TRUE(TicketPanel::IsShowing);  // the hall opened it
    ShopPanel* shop = OpenShop();
    ASSERT_TRUE(Tap(shop, "CloseButton"));
    Step();
    EXPECT_TRUE(TicketPanel::IsShowing);
    ASSERT_TRUE(game->TicketUp(-1));
    Step();
    EXPECT_FALSE(TicketPanel::IsShowing);
    EXPECT_FALSE(engine::UIKit::IsOpen<TicketPanel>());

    // No ticket: the counter comes with the shop and goes with it.
    shop = OpenShop();
    EXPECT_TRUE(TicketPanel::IsShowing);
    EXPECT_EQ(TextOf(engine::UIKit::GetPanel<TicketPanel>(), "TicketText"), "0");
    ASSERT_TRUE(Tap(shop, "CloseButton"));
    Step();
    EXPECT_FALSE(TicketPanel::IsShowing);
}

}  // namespace
}  // namespace meta_test
