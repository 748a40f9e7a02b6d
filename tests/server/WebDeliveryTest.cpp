// The game's web manager against the real reference backend on loopback: signed reports that
// arrive, retries and delayed delivery while the backend is down, a restart in between, and
// every fault the backend can show.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <thread>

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

    // The stored reports' rows, oldest first: their entries and their record type names.
    nlohmann::json StoredRows(const char* member) {
        nlohmann::json out = nlohmann::json::array();
        engine::SaveStore& store = engine::SaveStore::Default();
        for (const std::string& key : store.KeysWithPrefix(Quorva::WebManager::kStoredRowPrefix))
            out.push_back(nlohmann::json::parse(store.LoadString(key))[member]);
        return out;
    }
    nlohmann::json StoredEntries() { return StoredRows("entry"); }
    nlohmann::json StoredTypes() { return StoredRows("type"); }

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
    const nlohmann::json stored = StoredEntries();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0]["api"], "index/reportEvent");
    EXPECT_EQ(stored[0]["data"]["event"], "Day");
    EXPECT_EQ(stored[0]["hType"], 0);
    EXPECT_EQ(stored[0]["unbase64"], true);
    EXPECT_EQ(StoredTypes(),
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
    EXPECT_TRUE(StoredEntries().empty());
    EXPECT_TRUE(StoredTypes().empty());
}

// A list saved by the previous version, byte for byte as it wrote it (only the address is this
// test server's): its records are read back and the report is delivered.
TEST_F(WebDeliveryTest, AListSavedByThePreviousVersionIsReadAndDelivered) {
    const std::string saved =
        R"([{"url":")" + Constant::CUR_SERVER +
        R"(","api":"index/reportEvent","data":{"event":"Day","params":"eyJzdGF0dXMiOiIxIiwicGxheV9pZCI6IiIsInF1b3J2YV9pZCI6IiIsInVzZXJfY3JlYXRlX3RpbWUiOiIiLCJoaXN0b3J5dGltZSI6IjIwMjYtMTItMjUgMTg6MDI6MjQiLCJ2ZXJzaW9uIjoiMS4wLjYifQ==","ext":"eyJzdGF0dXMiOiIwIiwicGxheV9pZCI6IiIsInF1b3J2YV9pZCI6IiIsInVzZXJfY3JlYXRlX3RpbWUiOiIiLCJoaXN0b3J5dGltZSI6IjIwMjYtMTItMjUgMTg6MDI6MjQiLCJ2ZXJzaW9uIjoiMS4wLjYifQ=="},"hType":0,"unbase64":true,"isByte":true,"idempotencyKey":"90a919fd6f1317bb75032fc357dea697"}])";
    ASSERT_TRUE(engine::SaveStore::Default().SaveString("MSGLIST", saved));
    ASSERT_TRUE(engine::SaveStore::Default().SaveString("MSGDATACLASSLIST",
                                                        R"(["Quorva.PlatformManager+MyReportEvent"])"));
    Web().LoadFromLocalstroage();
    ASSERT_EQ(Web().retryList.size(), 1u);
    Frame();  // moved into a row of its own, the old lists deleted in the same write
    EXPECT_FALSE(engine::SaveStore::Default().HasKey("MSGLIST"));
    EXPECT_FALSE(engine::SaveStore::Default().HasKey("MSGDATACLASSLIST"));
    ASSERT_EQ(StoredEntries().size(), 1u);
    EXPECT_EQ(StoredEntries()[0]["idempotencyKey"], "90a919fd6f1317bb75032fc357dea697");
    EXPECT_EQ(StoredTypes()[0], "Quorva.PlatformManager+MyReportEvent");
    Run(5.0);
    EXPECT_EQ(StoredEvents(), (std::vector<std::string>{"Day:1"}));
    ASSERT_EQ(server.Reports().size(), 1u);
    EXPECT_EQ(server.Reports()[0].idempotencyKey, "90a919fd6f1317bb75032fc357dea697");
    EXPECT_TRUE(StoredEntries().empty());
}

// A damaged row (not JSON, or an unknown record type) is skipped and deleted; the others are
// sent, and their rows stay as they were.
TEST_F(WebDeliveryTest, ADamagedRowIsSkippedAndTheOthersDelivered) {
    server.SetFault(BackendFault::RefuseConnections);
    Report("Day", "1");
    Frame();
    engine::SaveStore& store = engine::SaveStore::Default();
    const std::string prefix = Quorva::WebManager::kStoredRowPrefix;
    ASSERT_TRUE(store.SaveString(prefix + "00000000000000000000", R"({"type":"x","entry":{}})"));
    ASSERT_TRUE(store.SaveString(prefix + "00000000000000000007", "{not json"));
    ASSERT_TRUE(store.SaveString(prefix + "00000000000000000008", R"({"type":"Unknown","entry":{}})"));
    const std::vector<std::string> good = store.KeysWithPrefix(prefix + "00000000000000000001");
    ASSERT_EQ(good.size(), 1u);
    Restart();  // the store is opened afresh
    server.SetFault(BackendFault::None);
    Web().LoadFromLocalstroage();
    EXPECT_EQ(Web().storedList.size(), 1u);
    Frame();
    EXPECT_EQ(engine::SaveStore::Default().KeysWithPrefix(prefix), good) << "the damaged rows are gone";
    Run(5.0);
    EXPECT_EQ(StoredEvents(), (std::vector<std::string>{"Day:1"}));
    EXPECT_TRUE(StoredEntries().empty());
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
        // None of these shows that the request was taken: each is a failed attempt.
        {"resultCode 500", BackendFault::ResultCode500, 3, 3, "backend fault: internal error"},
        {"not Base64", BackendFault::InvalidBase64, 3, 3, "answer is not Base64"},
        {"not an envelope", BackendFault::UndecodableEnvelope, 3, 3, "answer is not a response envelope"},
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
        EXPECT_TRUE(StoredEntries().empty());
    }
}

// A report is forgotten only once the backend took it: whatever else it answers, the report
// stays in the store and arrives, once, when the backend is well again.
TEST_F(WebDeliveryTest, AReportIsKeptUntilTheBackendAcceptsIt) {
    const BackendFault faults[] = {BackendFault::RefuseConnections, BackendFault::Http500,
                                   BackendFault::ResultCode500, BackendFault::InvalidBase64,
                                   BackendFault::UndecodableEnvelope};
    int delivered = 0;
    for (BackendFault fault : faults) {
        SCOPED_TRACE(backend::BackendFaultNames::Name(fault));
        server.SetFault(fault);
        Report("Play_Time", std::to_string(60 * delivered));
        Run(20.0);  // three failed attempts
        ASSERT_EQ(Web().delayList.size(), 1u);
        EXPECT_EQ(StoredEntries().size(), 1u);
        EXPECT_EQ(StoredTypes().size(), 1u);
        server.SetFault(BackendFault::None);
        Run(35.0);  // the first delayed batch
        ++delivered;
        EXPECT_EQ(StoredEvents().size(), static_cast<std::size_t>(delivered));
        EXPECT_TRUE(Web().delayList.empty());
        EXPECT_TRUE(StoredEntries().empty());
        Restart();  // a fresh schedule for the next fault
    }
}

// In the store before the first attempt: a crash while the report waits for its next attempt
// loses nothing, and the next start sends it.
TEST_F(WebDeliveryTest, AReportIsInTheStoreBeforeItsFirstAttempt) {
    server.SetFault(BackendFault::RefuseConnections);
    Report("Day", "1");
    Frame();  // the first attempt, which fails
    const nlohmann::json stored = StoredEntries();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["data"]["event"], "Day");
    EXPECT_TRUE(Quorva::Utils::IsIdempotencyKey(stored[0]["idempotencyKey"].get<std::string>()));
    EXPECT_EQ(StoredTypes(), nlohmann::json::array({"Quorva.PlatformManager+MyReportEvent"}));
    Restart();  // the program dies after one failed attempt
    server.SetFault(BackendFault::None);
    Report("Day", "2");  // made before the boot sequence restores the stored reports
    Frame();
    Web().LoadFromLocalstroage();
    Web().LoadFromLocalstroage();  // a second call restores nothing twice
    Run(2.0);
    std::vector<std::string> events = StoredEvents();
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"Day:1", "Day:2"}));
    EXPECT_TRUE(StoredEntries().empty());
}

// Retries and batches run on unscaled time: a game paused at a skill choice goes on sending.
TEST_F(WebDeliveryTest, RetriesAndBatchesGoOnWhileTheGameIsPaused) {
    server.SetFault(BackendFault::Http500);
    engine::Time::SetTimeScale(0.0f);
    Report("Day", "1");
    Run(15.0);
    EXPECT_EQ(server.RequestCount(), 3);
    Run(35.0);
    EXPECT_EQ(server.RequestCount(), 4) << "the first delayed batch";
    engine::Time::SetTimeScale(1.0f);
}

// An attempt whose answer is slow is never overlapped by another one of the same report.
TEST_F(WebDeliveryTest, ASlowAnswerIsNotOverlappedByARetry) {
    server.SetDelayMs(1500);
    Report("Day", "1");
    for (int i = 0; i < 12; ++i) {  // 12 s of frames while the answer is on its way
        runtime->Step(1.0f);
        now += std::chrono::seconds(1);
        http.Poll();
    }
    Frame();  // waits for the answer
    Frame();  // and writes the store
    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(StoredEvents(), std::vector<std::string>{"Day:1"});
    EXPECT_TRUE(StoredEntries().empty());
}

// Offline for long, the store keeps the newest MaxStoredReports, one row each.
TEST_F(WebDeliveryTest, TheStoreKeepsTheNewestReportsUpToItsCap) {
    server.SetFault(BackendFault::RefuseConnections);
    const int made = static_cast<int>(Quorva::WebManager::MaxStoredReports) + 5;
    for (int i = 0; i < made; ++i) {
        Report("Play_Time", std::to_string(i));
        if (i % 10 == 9) Frame();  // a few reports a frame
    }
    Frame();
    const nlohmann::json messages = StoredEntries();
    const nlohmann::json names = StoredTypes();
    ASSERT_EQ(messages.size(), Quorva::WebManager::MaxStoredReports);
    EXPECT_EQ(names.size(), messages.size());
    const nlohmann::json first = Decoded(messages[0]["data"]["params"].get<std::string>());
    EXPECT_EQ(first["status"], "5") << "the five oldest went";
    EXPECT_LE(Web().retryList.size() + Web().delayList.size(), Quorva::WebManager::MaxStoredReports);
    // At the cap one more report is one row in and the oldest row out, not the list again.
    engine::SaveStore& store = engine::SaveStore::Default();
    const std::vector<std::string> before = store.KeysWithPrefix(Quorva::WebManager::kStoredRowPrefix);
    Report("Play_Time", "newest");
    Frame();
    const std::vector<std::string> after = store.KeysWithPrefix(Quorva::WebManager::kStoredRowPrefix);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin() + 1, before.end(), after.begin()));
    EXPECT_GT(after.back(), before.back());
    EXPECT_EQ(Decoded(StoredEntries().back()["data"]["params"].get<std::string>())["status"], "newest");
}

// The console hears that the backend went away once, and once that it is back.
TEST_F(WebDeliveryTest, AnUnreachableBackendIsReportedOnceEachWay) {
    server.SetFault(BackendFault::RefuseConnections);
    const int before = engine::Log::Count(engine::LogLevel::Warning);
    for (int i = 0; i < 3; ++i) Report("Play_Time", std::to_string(i));
    Run(20.0);  // nine failed attempts
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning) - before, 1);
    EXPECT_NE(engine::Log::LastLine(engine::LogLevel::Warning).find("is unreachable"), std::string::npos);
    server.SetFault(BackendFault::None);
    Run(35.0);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning) - before, 2);
    EXPECT_NE(engine::Log::LastLine(engine::LogLevel::Warning).find("backend answers again"),
              std::string::npos);
    EXPECT_EQ(StoredEvents().size(), 3u);
}

// Every attempt of a report carries the same idempotency key, also after a restart.
TEST_F(WebDeliveryTest, EveryAttemptCarriesTheReportsIdempotencyKey) {
    std::mutex mutex;
    std::vector<std::string> keys;
    httplib::Server failing;
    failing.Post(".*", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        keys.push_back(request.get_header_value("Idempotency-Key"));
        response.status = 500;
    });
    const int port = failing.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { failing.listen_after_bind(); });
    while (!failing.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Constant::CUR_SERVER = "http://127.0.0.1:" + std::to_string(port) + "/Globbit/";

    Report("Day", "1");
    Report("Day", "2");
    Run(15.0);
    Restart();
    Web().LoadFromLocalstroage();
    Run(2.0);
    failing.stop();
    serving.join();

    std::lock_guard lock(mutex);
    ASSERT_EQ(keys.size(), 8u);  // three attempts each, then one more each after the restart
    const std::set<std::string> distinct(keys.begin(), keys.end());
    EXPECT_EQ(distinct.size(), 2u);
    for (const std::string& key : distinct) {
        EXPECT_TRUE(Quorva::Utils::IsIdempotencyKey(key)) << key;
        EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 4);
    }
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

namespace {

// A backend that limits this address answers 429 once its bucket is empty: for the game that
// is a failed attempt like any other, so the report is kept for a later batch, not dropped.
TEST_F(WebDeliveryTest, ATooManyRequestsAnswerKeepsTheReport) {
    backend::BackendServer limited(*backend::BackendSettings::Load(backend::BackendSettings::DefaultPath()));
    backend::BackendOptions options;
    options.port = 0;
    options.http.perAddress.limitLoopback = true;
    options.http.perAddress.burst = 1;
    options.http.perAddress.requestsPerSecond = 0.001;  // no second token during the test
    ASSERT_TRUE(limited.Start(options));
    Constant::CUR_SERVER = limited.BaseUrl() + "Globbit/";
    Report("Day", "1");
    Run(1.0);
    Report("Banner", "0");
    Run(20.0);  // three answers of 429
    EXPECT_EQ(limited.Reports().size(), 1u);
    ASSERT_EQ(Web().delayList.size(), 1u);
    EXPECT_EQ(Web().delayList.front()->retryTimes, 3);
    EXPECT_EQ(StoredEntries().size(), 1u);
}

}  // namespace
