/*
 * Checks the simulated phone host through a real HostBridge: which answers each SDK call brings,
 * in what order and after what delay. Calls go out through the object obtained from GetIns;
 * polling the bridge moves the host's clock and delivers due answers to the "SDKManager" receiver,
 * which stores them with their time. Ad tests then compare the leading codes of those answers and
 * watch the overlay state. The seed is fixed, so two runs can be compared text for text.
 */
#include "framework/platform/SimulatedPhoneHost.h"

#include "engine/host/HostBridge.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace engine {
using Quorva::HostCall;
using Quorva::RewardedOutcome;
using Quorva::SimulatedPhoneHost;

namespace {

struct Answer {
    std::string method, text;
    double time;
};

// A bridge with the simulated host and a receiver "SDKManager" that keeps every
// answer with the host time it arrived; frames of 1/60 s.
class SimulatedPhoneHostTest : public ::testing::Test {
  protected:
    // Owned by the bridge; the pointer is valid until Start replaces that bridge.
    SimulatedPhoneHost* host = nullptr;
    std::unique_ptr<HostBridge> bridge;
    // The handle the SDK calls must be made on; the host refuses them on an empty one.
    HostObject sdk;
    std::vector<Answer> answers;

    void SetUp() override { Start({}); }

    // Builds a fresh host, bridge and receiver, so a test can call it again for other settings.
    // The seed given in the settings is overwritten, which makes the session id repeat from one
    // start to the next.
    void Start(SimulatedPhoneHost::Settings settings) {
        settings.seed = 42;
        auto owned = std::make_unique<SimulatedPhoneHost>(settings);
        // Taken before the move, after which the unique pointer is empty.
        host = owned.get();
        bridge = std::make_unique<HostBridge>(std::move(owned));
        answers.clear();
        bridge->RegisterReceiver("SDKManager", [this](const std::string& m, const std::string& t) {
            answers.push_back({m, t, host->Now()});
        });
        // Asked for again on each start, since the old handle came from the previous host.
        sdk = bridge->CallStaticObject("com.globbit.app.MainActivity", "GetIns");
    }

    void Frames(double seconds) {
        // The number of polls is rounded up, so the clock can end about one frame past the
        // requested time. Checks on timing need to leave that much room.
        for (double t = 0; t < seconds; t += 1.0 / 60) bridge->Poll(1.0f / 60);
    }

    // The first fields of the ad answers, in arrival order.
    std::vector<std::string> AdCodes() const {
        std::vector<std::string> codes;
        for (const auto& a : answers) {
            // "6001|1|b" gives "6001"; a text without a bar is taken whole.
            if (a.method == "sdkShowAdCallBack") codes.push_back(a.text.substr(0, a.text.find('|')));
        }
        return codes;
    }
};

TEST_F(SimulatedPhoneHostTest, BootCallsAnswerInOrderAfterTheirDelays) {
    ASSERT_FALSE(sdk.IsNone());
    bridge->Call(sdk, "getCountryCodeOrChannel");
    Frames(0.1);
    EXPECT_TRUE(answers.empty());  // not yet: the host takes its time
    // About 0.3 s have now passed since the call, enough for the answer that was not there at 0.1
    // s.
    Frames(0.2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "getCountryCodeOrChannelCallBack");
    EXPECT_EQ(answers[0].text, "sim|US");

    bridge->Call(sdk, "sdkInit", {std::string("SDKManager"), std::string("sim"), std::string("0.1.0")});
    Frames(0.6);
    bridge->Call(sdk, "sdkLogin");
    Frames(1.1);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1].method, "sdkInitCallBack");
    EXPECT_EQ(answers[1].text, "1");
    EXPECT_EQ(answers[2].method, "sdkLoginCallBack");
    std::smatch fields;
    // The login text has three fields: 1, a name made of "player" and six digits, and a session id
    // of 32 lower-case hexadecimal digits.
    ASSERT_TRUE(std::regex_match(answers[2].text, fields, std::regex(R"(1\|(player\d{6})\|([0-9a-f]{32}))")))
        << answers[2].text;
    EXPECT_EQ(fields[1], host->UserName());
    EXPECT_EQ(fields[2], host->SessionId());

    // A second login keeps the user and opens a new session.
    const std::string firstSession = host->SessionId();
    bridge->Call(sdk, "sdkLogin");
    Frames(1.1);
    EXPECT_NE(host->SessionId(), firstSession);
    EXPECT_EQ(answers.back().text, "1|" + host->UserName() + "|" + host->SessionId());
}

TEST_F(SimulatedPhoneHostTest, AnswersGoToTheReceiverNamedBySdkInit) {
    std::vector<std::string> other;
    bridge->RegisterReceiver("Receiver2",
                             [&](const std::string& m, const std::string&) { other.push_back(m); });
    // The first argument names the receiver for the init answer itself and for later ones such as
    // the share answer, so the fixture's receiver hears nothing.
    bridge->Call(sdk, "sdkInit", {std::string("Receiver2"), std::string("A"), std::string("1")});
    bridge->Call(sdk, "sdkShare", {std::string("hello")});
    Frames(1);
    EXPECT_EQ(other, (std::vector<std::string>{"sdkInitCallBack", "sdkShareCallBack"}));
    EXPECT_TRUE(answers.empty());
}

TEST_F(SimulatedPhoneHostTest, FailingInitAndLoginSettings) {
    SimulatedPhoneHost::Settings settings;
    settings.initAnswer = "0";
    settings.loginSucceeds = false;
    Start(settings);
    bridge->Call(sdk, "sdkInit", {std::string("SDKManager"), std::string("A"), std::string("1")});
    bridge->Call(sdk, "sdkLogin");
    Frames(2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].text, "0");
    // A refused login keeps the three-field shape with both values empty, so code that splits on
    // the bars still finds every field.
    EXPECT_EQ(answers[1].text, "0||");
    EXPECT_TRUE(host->SessionId().empty());
}

TEST_F(SimulatedPhoneHostTest, ScriptedRewardedOutcomesThenTheDefault) {
    struct Case {
        RewardedOutcome outcome;
        std::vector<std::string> codes;
    };
    const std::vector<Case> cases = {
        {RewardedOutcome::RewardThenClose, {"6000", "6001", "6004", "6005", "6003"}},
        {RewardedOutcome::CloseWithoutReward, {"6000", "6001", "6003"}},
        {RewardedOutcome::NoFill, {"3"}},
        {RewardedOutcome::NetworkError, {"2"}},
        {RewardedOutcome::NoResponse, {"0"}},
        {RewardedOutcome::Invalid, {"1"}},
    };
    // The outcomes are queued up front and each shown ad uses up one, in the order they were
    // scripted.
    for (const auto& c : cases) host->ScriptRewardedOutcome(c.outcome);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        answers.clear();
        bridge->Call(sdk, "sdkShowAd", {std::string("00ff00ff00ff00ff"), 4, 17});
        // Eight seconds outlast the longest ad, so the screen is free before the next one is asked
        // for.
        Frames(8);
        EXPECT_EQ(AdCodes(), c.codes);
        EXPECT_FALSE(host->AdOverlay());
        // Everything from the first bar on repeats the ad type and unit of the request, whatever
        // the code, as in "6000|4|00ff00ff00ff00ff".
        for (const auto& a : answers) EXPECT_EQ(a.text.substr(a.text.find('|')), "|4|00ff00ff00ff00ff");
    }
    answers.clear();  // script used up: the default outcome
    bridge->Call(sdk, "sdkShowAd", {std::string("u"), 4, 17});
    Frames(8);
    EXPECT_EQ(AdCodes(), (std::vector<std::string>{"6000", "6001", "6004", "6005", "6003"}));
}

TEST_F(SimulatedPhoneHostTest, RewardedVideoOverlayTimingAndThePlayerClosingIt) {
    bridge->Call(sdk, "sdkShowAd", {std::string("u"), 4, 17});
    Frames(0.5);
    EXPECT_FALSE(host->AdOverlay());  // still loading
    Frames(0.4);
    auto overlay = host->AdOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->adType, 4);
    // Loading took 0.8 s of the 0.9 s gone by, so the video has played for 0.1 s of its 5. The
    // tolerance covers the rounding of frames.
    EXPECT_NEAR(overlay->secondsLeft, 4.9, 0.1);
    EXPECT_FALSE(overlay->canSkip);
    host->CloseAd();  // too early: ignored
    Frames(2);
    // The video has now played for about 2.1 s: it can be skipped, but the reward is not earned
    // yet.
    ASSERT_TRUE(host->AdOverlay());
    EXPECT_TRUE(host->AdOverlay()->canSkip);
    EXPECT_FALSE(host->AdOverlay()->rewardGranted);

    host->CloseAd();  // skipping forfeits the reward
    EXPECT_FALSE(host->AdOverlay());
    // Runs past the moment the reward would have come, to show that the close also cancelled the
    // answers still due.
    Frames(5);
    EXPECT_EQ(AdCodes(), (std::vector<std::string>{"6000", "6001", "6003"}));

    // Watched to the end: the reward arrives, then the player closes the end card.
    answers.clear();
    bridge->Call(sdk, "sdkShowAd", {std::string("u"), 4, 17});
    // Loading and video together take 5.8 s, so the reward has been granted and the end card is
    // still on screen.
    Frames(6);
    ASSERT_TRUE(host->AdOverlay());
    EXPECT_TRUE(host->AdOverlay()->rewardGranted);
    const double closedAt = host->Now();
    host->CloseAd();  // at once, not at the end of the end card
    EXPECT_FALSE(host->AdOverlay());
    Frames(0.05);
    EXPECT_EQ(AdCodes(), (std::vector<std::string>{"6000", "6001", "6004", "6005", "6003"}));
    // The close answer is queued like any other and arrives with a following poll, so the limit
    // leaves room for a few frames of 0.017 s.
    EXPECT_LT(answers.back().time - closedAt, 0.05);
}

TEST_F(SimulatedPhoneHostTest, OneLongStepGivesTheSameAnswersAsManyFrames) {
    // Both runs restart from the same seed, without which the session ids in the login texts would
    // differ.
    auto run = [this](bool oneStep) {
        Start({});
        bridge->Call(sdk, "sdkShowAd", {std::string("u"), 4, 17});
        bridge->Call(sdk, "sdkLogin");
        if (oneStep) {
            // A single poll has to work through 30 s of timed events in their own order and
            // deliver them all, although they fall due at different times.
            bridge->Poll(30);
        } else {
            Frames(30);
        }
        std::vector<std::string> texts;
        for (const auto& a : answers) texts.push_back(a.method + ":" + a.text);
        return texts;
    };
    const auto stepped = run(false);
    const auto jumped = run(true);
    EXPECT_EQ(jumped, stepped);
    // Five ad answers and one login answer; the login comes third, after 6000 and 6001.
    ASSERT_EQ(jumped.size(), 6u);
    // The login (at 1.0 s) falls between the ad's load (0.8 s) and its end.
    EXPECT_TRUE(jumped[2].starts_with("sdkLoginCallBack:1|"));
    EXPECT_EQ(AdCodes(), (std::vector<std::string>{"6000", "6001", "6004", "6005", "6003"}));
}

TEST_F(SimulatedPhoneHostTest, SecondAdWhileOneIsShowingIsInvalid) {
    bridge->Call(sdk, "sdkShowAd", {std::string("u"), 4, 17});
    Frames(1);
    // The first ad finished loading at 0.8 s and is on screen. The second is answered with code 1
    // alone, and the first then runs on to its reward and close undisturbed.
    bridge->Call(sdk, "sdkShowAd", {std::string("u"), 3, 17});
    Frames(8);
    EXPECT_EQ(AdCodes(), (std::vector<std::string>{"6000", "6001", "1", "6004", "6005", "6003"}));
}

TEST_F(SimulatedPhoneHostTest, InterstitialReadinessShowAndReload) {
    bridge->Call(sdk, "sdkIsInterstitialAdReady", {std::string("i")});
    Frames(0.2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "isInterstitialAdReadyCallBack");
    EXPECT_EQ(answers[0].text, "true");

    answers.clear();
    bridge->Call(sdk, "sdkShowAd", {std::string("i"), 2, 17});
    Frames(1);
    ASSERT_TRUE(host->AdOverlay());
    // An interstitial can be closed within its first moments, unlike the rewarded video, which
    // refuses an early close.
    EXPECT_TRUE(host->AdOverlay()->canSkip);
    Frames(3);
    // The list has 6004 but no 6005, the code that comes with a reward: this ad type grants none.
    EXPECT_EQ(AdCodes(), (std::vector<std::string>{"6000", "6001", "6004", "6003"}));

    answers.clear();
    bridge->Call(sdk, "sdkIsInterstitialAdReady", {std::string("i")});
    Frames(0.2);
    // Ad types 2 and 3 draw on the same stock, so showing type 2 leaves type 3 without an ad. In
    // the answer "3|3|i" the first 3 is the code for no fill and the second is the ad type.
    bridge->Call(sdk, "sdkShowAd", {std::string("i"), 3, 17});  // reloading: no fill
    // Long enough for the reload to finish, so the last readiness answer is true again.
    Frames(10);
    bridge->Call(sdk, "sdkIsInterstitialAdReady", {std::string("i")});
    Frames(0.2);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].text, "false");
    EXPECT_EQ(answers[1].text, "3|3|i");
    EXPECT_EQ(answers[2].text, "true");
}

TEST_F(SimulatedPhoneHostTest, BannerShowsAndHides) {
    bridge->Call(sdk, "sdkShowBanner", {std::string("b"), 80});
    EXPECT_FALSE(host->Banner().visible);
    Frames(1);
    EXPECT_EQ(AdCodes(), (std::vector<std::string>{"6000", "6001"}));
    // The type field is 1, supplied by the host, as the banner call passes only a unit and a
    // position.
    EXPECT_EQ(answers[1].text, "6001|1|b");
    EXPECT_TRUE(host->Banner().visible);
    EXPECT_EQ(host->Banner().position, 80);
    bridge->Call(sdk, "sdkDisBanner");
    // Hiding takes effect within the call, whereas showing has to wait for the banner to load.
    EXPECT_FALSE(host->Banner().visible);
}

TEST_F(SimulatedPhoneHostTest, CallsWithoutAnswerAreRecordedWithTheirArguments) {
    bridge->Call(sdk, "sdkVibrate", {200});
    bridge->Call(sdk, "sdkEventReport", {std::string("Banner3"), std::string("3"), std::string("eyJ9")});
    bridge->Call(sdk, "sdkShowSdkFeedback");
    bridge->Call(sdk, "sdkShowUserFeedback");
    bridge->Call(sdk, "exit");
    // Waits well beyond the delays seen in the other tests, so a late answer would still be
    // caught.
    Frames(5);
    EXPECT_TRUE(answers.empty());

    const auto vibrations = host->CallsTo("sdkVibrate");
    ASSERT_EQ(vibrations.size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(vibrations[0].args[0]), 200);
    const auto reports = host->CallsTo("sdkEventReport");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].args, (HostArgs{std::string("Banner3"), std::string("3"), std::string("eyJ9")}));
    EXPECT_EQ(host->CallsTo("sdkShowSdkFeedback").size(), 1u);
    EXPECT_EQ(host->CallsTo("sdkShowUserFeedback").size(), 1u);
    // The host only notes the request to exit; the program goes on running.
    EXPECT_TRUE(host->ExitRequested());
}

TEST_F(SimulatedPhoneHostTest, MalformedCallsAreRecordedRefusedAndNotAnswered) {
    const int warningsBefore = Log::Count(LogLevel::Warning);
    bridge->Call(sdk, "sdkShowAd", {std::string("u"), std::string("4"), 17});  // wrong kind
    bridge->Call(sdk, "sdkShowAd", {std::string("u"), 4});                     // too few
    bridge->Call(sdk, "sdkFly", {});                                           // no such method
    bridge->Call(HostObject{}, "sdkLogin", {});                                // not the SDK object
    // A static method other than GetIns is refused as well and gives an empty handle. This is the
    // fifth refusal counted below.
    EXPECT_TRUE(bridge->CallStaticObject("com.globbit.app.MainActivity", "Other").IsNone());
    Frames(10);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(Log::Count(LogLevel::Warning), warningsBefore + 5);
    // Guards the loop that follows: with fewer than 5 records the unsigned subtraction would wrap
    // to a huge index.
    ASSERT_GE(host->Calls().size(), 5u);
    // Looks at the last five records only, because the accepted GetIns call from the setup was
    // made earlier.
    for (std::size_t i = host->Calls().size() - 5; i < host->Calls().size(); ++i) {
        EXPECT_FALSE(host->Calls()[i].accepted) << host->Calls()[i].method;
    }
}

}  // namespace
}  // namespace engine
