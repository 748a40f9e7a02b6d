// The game's web manager against the real reference backend on loopback: signed reports that
// arrive, retries and delayed delivery while the backend is down, a restart in between, and
// every fault the backend can show.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/json/JsonText.h"
#include "framework/CacheManager.h"
#include "framework/platform/PlatformManager.h"
#include "server/BackendServer.h"
#include "tests/framework/platform/ServicesFixture.h"

namespace {

using backend::BackendFault;
using Quorva::NetworkState;

class WebDeliveryTest : public services_test::ServicesTest {
  protected:
    WebDeliveryTest() : server(*backend::BackendSettings::Load(backend::BackendSettings::DefaultPath())) {
        backend::BackendOptions options;
        options.port = 0;
        EXPECT_TRUE(server.Start(options));
        Constant::CUR_SERVER = server.BaseUrl() + "Globbit/";
    }

    void Report(const std::string& name, const std::string& ext) {
        Quorva::PlatformManager::Instance()->ReportEvent(name, "", ext);
    }

    // The configuration request with callbacks that count what they hear.
    std::map<NetworkState, int> heard;
    std::vector<std::string> errors;
    void RequestConfig() {
        Quorva::WebEvents events;
        for (NetworkState state : {NetworkState::OnStart, NetworkState::OnError, NetworkState::OnSuccess}) {
            events[state] = [this, state](const std::string& text) {
                ++heard[state];
                if (state == NetworkState::OnError) errors.push_back(text);
            };
        }
        Quorva::RequestStruct request;
        request.url = Constant::CUR_SERVER;
        request.api = "index/getConfig";
        request.isByte = true;
        Web().SendRequest(std::move(request), std::move(events));
    }

    std::vector<std::string> StoredEvents() {
        std::vector<std::string> events;
        for (const auto& report : server.Reports()) {
            if (report.event == "index/getConfig") continue;
            EXPECT_TRUE(report.signatureOk) << report.event;
            events.push_back(report.event + ":" +
                             nlohmann::json::parse(report.params)["status"].get<std::string>());
        }
        return events;
    }

    std::string Stored(const char* key) { return engine::SaveStore::Default().LoadString(key); }

    backend::BackendServer server;
};

TEST_F(WebDeliveryTest, ASignedReportArrivesWithItsRecords) {
    Quorva::CacheManager::Instance()->SetValue("zvb_sid", std::string("570293"), false);
    Report("Day", "1");
    Frame();
    const auto reports = server.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].signatureOk);
    EXPECT_EQ(reports[0].event, "Day");
    EXPECT_EQ(nlohmann::json::parse(reports[0].params)["status"], "1");
    EXPECT_EQ(nlohmann::json::parse(reports[0].ext)["status"], "570293");
    EXPECT_TRUE(Web().retryList.empty());
    EXPECT_TRUE(Web().delayList.empty());
}

TEST_F(WebDeliveryTest, TheConfigurationAnswerCarriesTheAdUnits) {
    std::string answer;
    Quorva::RequestStruct request;
    request.url = Constant::CUR_SERVER;
    request.api = "index/getConfig";
    request.isByte = true;
    Web().SendRequest(
        std::move(request),
        Quorva::WebEvents{{NetworkState::OnSuccess, [&](const std::string& text) { answer = text; }}});
    Frame();
    const nlohmann::json config = nlohmann::json::parse(answer, nullptr, false);
    ASSERT_TRUE(config.is_object()) << answer;
    const nlohmann::json units = nlohmann::json::parse(config["config"]["play_ad_id"].get<std::string>());
    EXPECT_EQ(units["bannerUitId"], "2c25240592daf064");
}

TEST_F(WebDeliveryTest, ReportsMadeWhileTheBackendIsDownArriveOnceAfterARestart) {
    server.SetFault(BackendFault::RefuseConnections);
    Report("Day", "1");
    Report("Play_Time", "60");
    Report("Banner", "0");
    Run(1.0);
    EXPECT_EQ(Web().retryList.size(), 3u);
    Run(20.0);  // the second and third attempts, more than 5 s apart
    EXPECT_TRUE(Web().retryList.empty());
    ASSERT_EQ(Web().delayList.size(), 3u);
    for (const auto& message : Web().delayList) EXPECT_EQ(message->retryTimes, 3);
    const nlohmann::json stored = nlohmann::json::parse(Stored("MSGLIST"));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0]["api"], "index/reportEvent");
    EXPECT_EQ(stored[0]["data"]["event"], "Day");
    EXPECT_EQ(stored[0]["hType"], 0);
    EXPECT_EQ(stored[0]["unbase64"], true);
    EXPECT_EQ(nlohmann::json::parse(Stored("MSGDATACLASSLIST")),
              nlohmann::json(std::vector<std::string>(3, "Quorva.PlatformManager+MyReportEvent")));
    EXPECT_TRUE(server.Reports().empty());

    Restart();
    server.SetFault(BackendFault::None);
    Web().LoadFromLocalstroage();
    EXPECT_EQ(Web().retryList.size(), 3u);
    Run(30.0);  // well past the first delayed batch as well
    // Each exactly once (the three transfers run side by side, so in any order).
    std::vector<std::string> events = StoredEvents();
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"Banner:0", "Day:1", "Play_Time:60"}));
    EXPECT_TRUE(Web().retryList.empty());
    EXPECT_TRUE(Web().delayList.empty());
    EXPECT_EQ(Stored("MSGLIST"), "[]");
    EXPECT_EQ(Stored("MSGDATACLASSLIST"), "[]");
}

TEST_F(WebDeliveryTest, FaultsAreHandledAsTheirKindAsks) {
    struct Case {
        const char* name;
        BackendFault fault;
        int attempts, errors;
        const char* error;  // the last OnError text
    };
    const std::vector<Case> cases = {
        {"refused", BackendFault::RefuseConnections, 0, 3, "ConnectionError"},
        {"HTTP 500 is a transfer failure", BackendFault::Http500, 3, 3, "ProtocolError"},
        {"resultCode 500 is a refusal", BackendFault::ResultCode500, 1, 1, "backend fault: internal error"},
        {"not Base64", BackendFault::InvalidBase64, 1, 1, "answer is not Base64"},
        {"not an envelope", BackendFault::UndecodableEnvelope, 1, 1, "answer is not a response envelope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetFault(c.fault);
        heard.clear();
        errors.clear();
        const int64_t before = server.RequestCount();
        RequestConfig();
        Run(30.0);
        EXPECT_EQ(server.RequestCount() - before, c.attempts);
        EXPECT_EQ(heard[NetworkState::OnError], c.errors);
        EXPECT_EQ(heard[NetworkState::OnSuccess], 0);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(), c.error);
        EXPECT_TRUE(Web().retryList.empty());
        EXPECT_TRUE(Web().delayList.empty());  // a request with callbacks is never kept
        EXPECT_FALSE(engine::SaveStore::Default().HasKey("MSGLIST"));
    }
}

TEST_F(WebDeliveryTest, AGarbledAnswerFinishesADelayedReport) {
    server.SetFault(BackendFault::RefuseConnections);
    Report("Day", "1");
    Run(20.0);
    ASSERT_EQ(Web().delayList.size(), 1u);
    server.SetFault(BackendFault::InvalidBase64);
    Run(35.0);  // the first batch, 30 s after the report was delayed
    EXPECT_TRUE(Web().delayList.empty());
    EXPECT_TRUE(Web().retryList.empty());
    EXPECT_EQ(Stored("MSGLIST"), "[]");
}

TEST_F(WebDeliveryTest, DelayedBatchesFollowTheScheduleAndThenStop) {
    server.SetFault(BackendFault::Http500);
    Report("Day", "1");
    Run(15.0);  // three attempts
    ASSERT_EQ(server.RequestCount(), 3);
    ASSERT_EQ(Web().delayList.size(), 1u);
    // Physics seconds since the schedule started, at each request the backend saw.
    std::vector<double> batches;
    double elapsed = 0;
    int64_t seen = server.RequestCount();
    while (elapsed < 3200.0) {
        Frame(0.1f);  // fixed steps of 0.02 s, five per frame
        elapsed += 0.1;
        if (server.RequestCount() != seen) {
            seen = server.RequestCount();
            batches.push_back(elapsed);
        }
    }
    const std::vector<double> expected = {30, 330, 930, 2730};
    ASSERT_EQ(batches.size(), expected.size()) << ::testing::PrintToString(batches);
    // The schedule began at the third failure, which lies within the first 15 s.
    const double start = batches[0] - 30.0;
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(batches[i] - start, expected[i], 0.25) << i;
    EXPECT_EQ(Web().delayList.size(), 1u);  // still kept for the next start
}

TEST_F(WebDeliveryTest, TheRetryListStaysBoundedWhenManyReportsAreDelayed) {
    server.SetFault(BackendFault::RefuseConnections);
    for (int i = 0; i < 12; ++i) Report("Play_Time", std::to_string(i * 60));
    Run(25.0);
    EXPECT_TRUE(Web().retryList.empty());
    EXPECT_EQ(Web().delayList.size(), 12u);
    server.SetFault(BackendFault::None);
    Report("Day", "1");  // delivered: its finish refills the retry list from the delay list
    Frame();
    EXPECT_LE(Web().retryList.size(), 5u);
    EXPECT_FALSE(Web().retryList.empty());
    Run(60.0);
    EXPECT_EQ(server.Reports().size(), 13u);
    EXPECT_TRUE(Web().delayList.empty());
}

}  // namespace
