// The SDK receiver: host texts delivered through the bridge become hub events (or nothing).
#include <gtest/gtest.h>

#include "framework/EventManager.h"
#include "framework/platform/SDKEvent.h"
#include "framework/platform/SDKManager.h"
#include "game/core/GameManager.h"
#include "tests/framework/platform/ServicesFixture.h"

namespace {

struct Heard {
    std::string event, text;
    bool operator==(const Heard&) const = default;
};

class SDKManagerTest : public services_test::ServicesTest {
  protected:
    SDKManagerTest() {
        // The host comes first because this call resets the singletons, and with them any
        // subscriptions already made on the event hub.
        UseSimulatedHost();
        receiver = engine::GameObject::Create("SDKManager")->AddComponent<Quorva::SDKManager>();
        listener = engine::GameObject::Create("Listener")->AddComponent<Probe>();
        // Listens to every named event in this range, so a test notices an extra or wrong event
        // and not just a missing one. Values without a name are skipped; an event numbered above
        // 42 would go unheard until the bound is raised.
        for (int value = 0; value <= 42; ++value) {
            const std::string name(Quorva::SDKEventName(static_cast<Quorva::SDKEvent>(value)));
            if (name.empty()) continue;
            Quorva::EventManager::Instance()->On(name, listener,
                                                 [this, name](engine::Component* sender, const std::any& p) {
                                                     // Events must name the SDK receiver as their sender,
                                                     // whichever host method caused them.
                                                     EXPECT_EQ(sender, receiver);
                                                     heard.push_back({name, std::any_cast<std::string>(p)});
                                                 });
        }
    }
    // Delivered the way a host answers: queued on the bridge, handed over between frames.
    std::vector<Heard> Deliver(const std::string& method, const std::string& text) {
        // Cleared first, so the result holds only what this one message caused.
        heard.clear();
        bridge->SendMessage("SDKManager", method, text);
        Frame();
        return heard;
    }

    // Has no behaviour of its own; it is only the component in whose name the handlers are
    // registered.
    struct Probe : engine::Component {};
    Quorva::SDKManager* receiver = nullptr;
    Probe* listener = nullptr;
    std::vector<Heard> heard;
};

TEST_F(SDKManagerTest, TextsAreClassifiedByTheirRules) {
    struct Case {
        const char* method;
        const char* text;
        const char* event;  // null: nothing
    };
    // The rules differ by method. Init text "10" is a failure although it begins with 1, while
    // login text "1|www|570293" succeeds although it contains a 0. Share treats text that is
    // neither as canceled. Ad texts are judged by the field before the first bar, and an unknown
    // number, a word or an empty text raises nothing.
    const std::vector<Case> cases = {
        {"sdkInitCallBack", "1", "InitSuccess"},
        {"sdkInitCallBack", "10", "InitFailure"},
        {"sdkInitCallBack", "2", nullptr},
        {"sdkLoginCallBack", "1|www|570293", "LoginSuccess"},
        {"sdkLoginCallBack", "0", "LoginFailure"},
        {"sdkShareCallBack", "1", "ShareSuccess"},
        {"sdkShareCallBack", "0", "ShareFailure"},
        {"sdkShareCallBack", "later", "ShareCanceled"},
        {"sdkShowAdCallBack", "6005|4", "AdReward"},
        {"sdkShowAdCallBack", "3|4|unit", "AdNoEnoughAd"},
        {"sdkShowAdCallBack", "6003", "AdClosed"},
        {"sdkShowAdCallBack", "7", nullptr},
        {"sdkShowAdCallBack", "abc", nullptr},
        {"sdkShowAdCallBack", "", nullptr},
        {"getCountryCodeOrChannelCallBack", "A|ZH", "GetCountryCodeOrChannelSuccess"},
        {"noSuchCallBack", "1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.text);
        const std::vector<Heard> got = Deliver(c.method, c.text);
        if (c.event) {
            // The event carries the host's text unchanged, so "6005|4" arrives whole, not cut to
            // its first field.
            EXPECT_EQ(got, (std::vector<Heard>{{c.event, c.text}}));
        } else {
            EXPECT_TRUE(got.empty());
        }
    }
}

TEST_F(SDKManagerTest, InterstitialReadinessSetsTheGameManagerFlag) {
    // The receiver sets a flag on this component instead of posting an event, so the scene needs
    // one.
    GameManager* game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    Deliver("isInterstitialAdReadyCallBack", "true");
    EXPECT_TRUE(game->isInsertAdReady);
    Deliver("isInterstitialAdReadyCallBack", "FALSE");
    // Upper-case "FALSE" leaves the flag set, while "false" below clears it: the spelling has to
    // match exactly.
    EXPECT_TRUE(game->isInsertAdReady);
    Deliver("isInterstitialAdReadyCallBack", "false");
    EXPECT_FALSE(game->isInsertAdReady);
}

}  // namespace
