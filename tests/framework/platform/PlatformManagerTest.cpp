// The platform manager with no host (canned answers) and with the simulated phone host (ad
// flows and their report codes), and the shape of the analytics records it sends.
#include <gtest/gtest.h>

#include "framework/CacheManager.h"
#include "framework/EventManager.h"
#include "framework/platform/PlatformManager.h"
#include "framework/platform/SDKManager.h"
#include "tests/framework/platform/ServicesFixture.h"

namespace {

using Quorva::PlatformManager;
using Quorva::SDKEvent;

// Reads reports in two places: Codes looks at those the simulated host received, Sent at those
// stored for the web server. Codes needs UseSimulatedHost first, because without it there is no
// bridge to ask.
class PlatformManagerTest : public services_test::ServicesTest {
  protected:
    PlatformManager& Platform() { return *PlatformManager::Instance(); }

    // Ad answers reach the platform manager through this component. Call it after
    // UseSimulatedHost, which builds a new bridge and resets the singletons.
    void AddReceiver() {
        engine::GameObject::Create(Quorva::SDKManager::kObjectName)->AddComponent<Quorva::SDKManager>();
    }

    // The codes reported under `eventName` so far, in order (from the host's report calls).
    std::vector<std::string> Codes(const std::string& eventName) {
        std::vector<std::string> codes;
        // The code is what remains after the event name: "SkillUp5" gives "5". Matching is by
        // prefix, so an event whose name begins with another's would be counted under both.
        for (const std::string& name : HostReports())
            if (name.starts_with(eventName)) codes.push_back(name.substr(eventName.size()));
        return codes;
    }

    // The reports waiting in the web manager (stored, sent at the end of the frame), oldest first.
    std::vector<Quorva::MyReportEvent> Sent() {
        std::vector<Quorva::MyReportEvent> records;
        // Messages whose data is not a report record give null and are skipped.
        for (const auto& message : Web().storedList)
            if (const auto* record = Record(message)) records.push_back(*record);
        return records;
    }
};

TEST_F(PlatformManagerTest, WithoutHostTheCannedAnswersArriveAtOnce) {
    std::vector<std::pair<std::string, std::string>> answers;
    // Builds a handler that notes the answer under a label. The any_cast throws unless the payload
    // is a std::string, so the type of each answer is checked too.
    const auto keep = [&](const char* name) {
        return [&answers, name](engine::Component*, const std::any& param) {
            answers.emplace_back(name, std::any_cast<std::string>(param));
        };
    };
    // No frame is stepped in this test, so each answer has to arrive inside the call that asks for
    // it.
    EXPECT_FALSE(Platform().CheckSDKState());
    Platform().GetCountryCodeOrChannel({{SDKEvent::GetCountryCodeOrChannelSuccess, keep("channel")}});
    Platform().SDKInit("A", {{SDKEvent::InitSuccess, keep("init")}});
    Platform().Login({{SDKEvent::LoginSuccess, keep("login")}});
    Platform().PlayBanner("unit", 80, {{SDKEvent::PlayBannerSuccess, keep("banner")}});
    Platform().Logout({{SDKEvent::LogoutSuccess, keep("logout")}});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"channel", "A|ZH"}, {"init", "1"}, {"login", "1|www|570293"}, {"banner", "1"}, {"logout", "1"}};
    EXPECT_EQ(answers, expected);
}

TEST_F(PlatformManagerTest, WithoutHostARewardedVideoEndsAfterTheShowReport) {
    int completed = 0, failed = 0;
    Platform().playADAndReportEvent(
        Quorva::AdType::RewardVideo, "SkillUp", [&](engine::Component*, const std::any&) { ++completed; },
        [&](engine::Component*, const std::any&) { ++failed; });
    std::vector<std::string> codes;
    for (const auto& record : Sent()) codes.push_back(Decoded(record.params)["status"].get<std::string>());
    EXPECT_EQ(codes, (std::vector<std::string>{"0", "3"}));
    // Without a host the flow stops after the codes 0 and 3, and neither callback runs. Code that
    // waits for one of them would wait forever here.
    EXPECT_EQ(completed + failed, 0);
}

// The codes are the suffixes expected in order; completed and failed count callback runs, and in
// each case exactly one of the two is 1.
struct AdCase {
    const char* name;
    Quorva::RewardedOutcome outcome;
    std::vector<std::string> codes;
    int completed, failed;
};

TEST_F(PlatformManagerTest, RewardedVideoOutcomesGiveTheirReportCodesInOrder) {
    // In the four failing cases the second code equals the host's own answer code plus 6: no fill
    // is answered with 3 and reported as 9, no response is answered with 0 and reported as 6.
    const std::vector<AdCase> cases = {
        {"reward then close", Quorva::RewardedOutcome::RewardThenClose, {"0", "2", "3", "5", "4", "1"}, 1, 0},
        {"close without reward", Quorva::RewardedOutcome::CloseWithoutReward, {"0", "2", "3", "4"}, 0, 1},
        {"no fill", Quorva::RewardedOutcome::NoFill, {"0", "9"}, 0, 1},
        {"network error", Quorva::RewardedOutcome::NetworkError, {"0", "8"}, 0, 1},
        {"no response", Quorva::RewardedOutcome::NoResponse, {"0", "6"}, 0, 1},
        {"invalid", Quorva::RewardedOutcome::Invalid, {"0", "7"}, 0, 1},
    };
    UseSimulatedHost();
    AddReceiver();
    ASSERT_TRUE(Platform().CheckSDKState());
    for (const AdCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The host's record grows over all cases, so each compares only the codes added since this
        // point. The second case, for example, starts after the 6 codes of the first.
        const std::size_t before = Codes("SkillUp").size();
        Host().ScriptRewardedOutcome(c.outcome);
        int completed = 0, failed = 0;
        Platform().playADAndReportEvent(
            Quorva::AdType::RewardVideo, "SkillUp", [&](engine::Component*, const std::any&) { ++completed; },
            [&](engine::Component*, const std::any&) { ++failed; });
        // Runs 200 frames, long enough for the ad to finish. One still on screen would make the
        // host reject the next case's ad as invalid.
        Run(10.0, 0.05f);
        const std::vector<std::string> all = Codes("SkillUp");
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  c.codes);
        EXPECT_EQ(completed, c.completed);
        EXPECT_EQ(failed, c.failed);
        // The reward flag must be down again after each ad; left set by the first case, it would
        // carry into the one that closes without a reward.
        EXPECT_FALSE(Platform().IsReward);
    }
}

TEST_F(PlatformManagerTest, ALaterTableReplacesOnlyTheEventsItNames) {
    std::vector<std::string> heard;
    Quorva::EventManager* hub = Quorva::EventManager::Instance();
    Platform().Share("x", {{SDKEvent::ShareSuccess,
                            [&](engine::Component*, const std::any&) { heard.push_back("first success"); }},
                           {SDKEvent::ShareFailure,
                            [&](engine::Component*, const std::any&) { heard.push_back("first failure"); }}});
    heard.clear();  // the canned success of the first call
    Platform().Share("y", {{SDKEvent::ShareSuccess, [&](engine::Component*, const std::any&) {
                                heard.push_back("second success");
                            }}});
    // Without a host Share only ever answered with success here, so the failure is posted by hand.
    // It must still reach the first table's handler, because the second table named only the
    // success event.
    hub->Post("ShareFailure", nullptr, std::string("0"));
    EXPECT_EQ(heard, (std::vector<std::string>{"second success", "first failure"}));
}

TEST_F(PlatformManagerTest, ReportRecordsCarryTheExtensionAndTheSessionId) {
    UseSimulatedHost();
    // This cached value is the session id that the reports carry as "status" in their extension.
    Quorva::CacheManager::Instance()->SetValue("zvb_sid", std::string("570293"), false);
    Platform().ReportEvent("video_show", "", "");
    Platform().ReportEvent("Banner", "", "3");
    Platform().ReportEvent("UserInfo", "", Quorva::UserInfo{"1.0.6", "2024-03-07 09:05:01"});

    const std::vector<Quorva::MyReportEvent> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].event, "video_show");
    // An empty status is sent as the text "{}", not as an empty string.
    EXPECT_EQ(Decoded(sent[0].params)["status"], "{}");
    EXPECT_EQ(Decoded(sent[0].ext)["status"], "570293");
    EXPECT_EQ(Decoded(sent[0].ext)["version"], Constant::Version);
    EXPECT_EQ(Decoded(sent[1].params)["status"], "3");
    // A UserInfo fills the parameters with its own fields instead of being placed under "status".
    EXPECT_EQ(Decoded(sent[2].params),
              nlohmann::json::parse(R"({"version":"1.0.6","user_create_time":"2024-03-07 09:05:01"})"));
    // The host gets the event name with the code appended, "Banner" and "3" giving "Banner3". An
    // empty code or a UserInfo adds nothing.
    EXPECT_EQ(HostReports(), (std::vector<std::string>{"video_show", "Banner3", "UserInfo"}));
    for (const auto& message : Web().storedList) {
        EXPECT_EQ(message->request.url + message->request.api, Constant::CUR_SERVER + "index/reportEvent");
        EXPECT_TRUE(message->request.unbase64);
        EXPECT_TRUE(message->request.isByte);
        // Reports register no answer handlers, so a failed transfer calls nobody back.
        EXPECT_FALSE(message->webEvents.has_value());
    }
    // The session id never reaches the log in the clear.
    EXPECT_EQ(engine::Log::LastLine(engine::LogLevel::Debug).find("570293"), std::string::npos);
}

TEST_F(PlatformManagerTest, EachCheckReportsOncePerProgramRun) {
    // The first call returns false and sends the report; the second returns true and sends
    // nothing, so "revenue" appears once below. The video check keeps its own state and is not
    // affected.
    EXPECT_FALSE(Platform().CheckRevenue());
    EXPECT_TRUE(Platform().CheckRevenue());
    EXPECT_FALSE(Platform().CheckVideoShow());
    std::vector<std::string> events;
    for (const auto& record : Sent()) events.push_back(record.event);
    EXPECT_EQ(events, (std::vector<std::string>{"revenue", "video_show"}));
}

TEST_F(PlatformManagerTest, HostCallsCarryTheirArguments) {
    UseSimulatedHost();
    Platform().Vibrate(200);
    Platform().PlayInsertImage("abc");
    Platform().IsInsertAdReady();
    ASSERT_EQ(Host().CallsTo("sdkVibrate").size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(Host().CallsTo("sdkVibrate")[0].args[0]), 200);
    const auto show = Host().CallsTo("sdkShowAd");
    ASSERT_EQ(show.size(), 1u);
    // The second argument is the ad type, which the host repeats in its answers.
    EXPECT_EQ(show[0].args, (engine::HostArgs{std::string("abc"), 2, 17}));
    EXPECT_EQ(Host().CallsTo("sdkIsInterstitialAdReady")[0].args,
              (engine::HostArgs{Constant::AD_INSERT_IMAGE_ID}));
    // The host accepts a call only if the method exists and the number and kinds of arguments fit,
    // so this checks the argument types as well.
    for (const auto& call : Host().Calls()) EXPECT_TRUE(call.accepted) << call.method;
}

}  // namespace
