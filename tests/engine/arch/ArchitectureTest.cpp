/*
 * Checks the engine's architecture layer with a tiny game of two models, a command that spends
 * coins and a panel that listens for the result. A purchase runs from the panel through the
 * command into the wallet model and comes back to the panel as an event. The built game and the
 * recorded init order outlive a test, so the fixture resets both. The last test covers the
 * bindable property on its own.
 */
#include <gtest/gtest.h>

#include "engine/arch/Architecture.h"
#include "engine/arch/BindableProperty.h"
#include "engine/arch/IController.h"
#include "engine/core/Engine.h"

namespace {

std::vector<std::string>& InitOrder() {
    static std::vector<std::string> order;
    return order;
}

struct CoinsChangedEvent {
    int coins = 0;
};

class WalletModel : public engine::IModel {
  public:
    engine::BindableProperty<int> Coins{100};

  protected:
    void OnInit() override { InitOrder().push_back("Wallet"); }
};

class ShopModel : public engine::IModel {
  public:
    int priceFromWallet = 0;

  protected:
    // Models registered earlier are there (and initialised) when a later one starts.
    void OnInit() override {
        InitOrder().push_back("Shop");
        // The wallet starts at 100 coins, so this stores 100 / 2 = 50.
        priceFromWallet = GetModel<WalletModel>()->Coins.Value() / 2;
    }
};

class TestGame : public engine::Architecture<TestGame> {
  protected:
    void Init() override {
        // The order matters: ShopModel reads WalletModel while it initialises, so the wallet has
        // to be registered first.
        RegisterModel<WalletModel>();
        RegisterModel<ShopModel>();
    }
};

class SpendCommand : public engine::ICommand {
  public:
    explicit SpendCommand(int amount) : _amount(amount) {}

  protected:
    void OnExecute() override {
        auto& coins = GetModel<WalletModel>()->Coins;
        coins.SetValue(coins.Value() - _amount);
        // Sent after SetValue, so the event carries the new balance: 100 - 30 gives 70.
        SendEvent(CoinsChangedEvent{coins.Value()});
    }

  private:
    int _amount;
};

class ShopPanel : public engine::Component, public engine::ControllerOf<TestGame> {
  public:
    int lastEvent = -1;
    void Awake() override {
        // The lambda holds a raw this. Tying the registration to the game object drops the handler
        // with it, so a later event can't call into a destroyed panel.
        RegisterEvent<CoinsChangedEvent>([this](const CoinsChangedEvent& e) {
            lastEvent = e.coins;
        }).UnRegisterWhenGameObjectDestroyed(GameObject());
    }
    void Buy() { SendCommand<SpendCommand>(30); }
};

class ArchitectureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestGame::ResetInterface();
        InitOrder().clear();
    }
    void TearDown() override { TestGame::ResetInterface(); }
    engine::Runtime runtime;
};

TEST_F(ArchitectureTest, ModelsInitialiseOnceInRegistrationOrder) {
    EXPECT_FALSE(TestGame::Built());
    auto* shop = TestGame::Interface().GetModel<ShopModel>();
    TestGame::Interface().GetModel<WalletModel>();
    EXPECT_EQ(InitOrder(), (std::vector<std::string>{"Wallet", "Shop"}));
    EXPECT_EQ(shop->priceFromWallet, 50);
    struct Unknown : engine::IModel {
        void OnInit() override {}
    };
    EXPECT_EQ(TestGame::Interface().GetModel<Unknown>(), nullptr);  // logged

    TestGame::ResetInterface();  // tests start over
    TestGame::Interface();
    // The order list is not cleared in between, so the rebuilt game appends a second Wallet, Shop
    // pair.
    EXPECT_EQ(InitOrder(), (std::vector<std::string>{"Wallet", "Shop", "Wallet", "Shop"}));
}

TEST_F(ArchitectureTest, CommandRunsBeforeSendCommandReturnsAndEventsReachControllers) {
    auto* panel = engine::GameObject::Create("panel")->AddComponent<ShopPanel>();
    panel->Buy();
    EXPECT_EQ(TestGame::Interface().GetModel<WalletModel>()->Coins.Value(), 70);
    EXPECT_EQ(panel->lastEvent, 70);

    engine::Destroy(panel->GameObject());
    // The handler count is checked only after a step, which gives the destroyed object a frame to
    // go away.
    runtime.Step(0.02f);
    EXPECT_EQ(TestGame::Interface().Events().HandlerCount<CoinsChangedEvent>(), 0u);
    TestGame::Interface().SendCommand<SpendCommand>(10);
    EXPECT_EQ(TestGame::Interface().GetModel<WalletModel>()->Coins.Value(), 60);
}

TEST(BindableProperty, NotifiesOnlyOnChange) {
    engine::BindableProperty<int> level{1};
    std::vector<int> seen;
    auto handle = level.Register([&](const int& v) { seen.push_back(v); });
    level.SetValue(1);  // unchanged: silent
    level.SetValue(2);
    // Changes the stored value without a call, so the next comparison is against 5, not 2.
    level.SetValueWithoutEvent(5);
    level.SetValue(5);  // equal to the silently set value: silent
    level.SetValue(6);
    EXPECT_EQ(seen, (std::vector<int>{2, 6}));
    handle.UnRegister();
    level.SetValue(7);
    EXPECT_EQ(seen.size(), 2u);

    std::vector<std::string> names;
    engine::BindableProperty<std::string> name{"jelly"};
    // The callback runs at once with "jelly". The returned handle is dropped, yet "boss" still
    // arrives: letting go of a handle does not unregister it.
    name.RegisterWithInitValue([&](const std::string& v) { names.push_back(v); });
    name.SetValue("boss");
    EXPECT_EQ(names, (std::vector<std::string>{"jelly", "boss"}));
}

}  // namespace
