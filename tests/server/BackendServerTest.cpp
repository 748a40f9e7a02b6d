// The reference backend seen from a plain HTTP client that speaks like the game.
#include <gtest/gtest.h>

#include "server/BackendServer.h"
#include "server/Base64.h"
#include "server/RequestSignature.h"
#include "server/SqliteReportStore.h"
#include "tests/server/BackendClient.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "MessageRequest.pb.h"
#include "MessageResponse.pb.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>

namespace {

using backend::BackendFault;
using backend::BackendServer;
using backend::Base64;
using backend::RequestSignature;
using backend_test::kKey;
using backend_test::Reply;
using backend_test::Report;
using backend_test::Signing;
using backend_test::TestSettings;

// Drives a live BackendServer over real HTTP and checks both the answer that comes back and what
// the server kept of the request. SetUp starts a new server for each test; Post signs a record and
// hands the bytes to PostRaw, which returns a Reply holding the transport error, status, body and,
// if it could be decoded, the envelope. Tests then compare Reports(), RequestCount() and
// RefusedCount() with exact numbers, which works only because no server is shared between tests.
// The closing ReportStore test needs no server and works on the SQLite store directly.
class BackendServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend::BackendOptions options;
        // Port 0 lets the system pick a free port, so the real number must be read back through
        // Port().
        options.port = 0;
        ASSERT_TRUE(server.Start(options));
        ASSERT_GT(server.Port(), 0);
    }

    // The record is dumped once and signed with the current second. The prefix must end in a slash
    // because api has none: "/Globbit/" + "index/getConfig".
    Reply Post(const std::string& api, const nlohmann::ordered_json& record, Signing signing = Signing::Right,
               const std::string& urlPrefix = "/Globbit/", int readTimeoutMs = 5000) {
        const auto request = backend_test::Sign(api, record.dump(), signing, backend_test::NowSeconds());
        return PostRaw(urlPrefix + api, request.body, request.headers, readTimeoutMs);
    }

    // Sends the body and headers exactly as given, for tests that need a request Post would never
    // build.
    Reply PostRaw(const std::string& path, const std::string& body, const httplib::Headers& headers,
                  int readTimeoutMs = 5000) {
        return backend_test::PostRaw(server.Port(), path, body, headers, readTimeoutMs);
    }

    BackendServer server{TestSettings()};
};

TEST_F(BackendServerTest, ConfigAnswerCarriesAdUnitsAsJsonText) {
    // Served with and without the game's path segment in the base URL.
    for (const char* prefix : {"/Globbit/", "/"}) {
        const Reply reply = Post("index/getConfig", {{"Version", "1.0.6"}}, Signing::Right, prefix);
        ASSERT_EQ(reply.status, 200) << prefix;
        ASSERT_TRUE(reply.envelope) << prefix;
        EXPECT_EQ(reply.envelope->resultcode(), 200u);
        const auto config = nlohmann::json::parse(reply.envelope->messagedata());
        // play_ad_id must be a string that itself holds JSON, not a nested object, which is why a
        // second parse follows.
        ASSERT_TRUE(config["config"]["play_ad_id"].is_string());
        const auto ads = nlohmann::json::parse(config["config"]["play_ad_id"].get<std::string>());
        EXPECT_EQ(ads["InsertScreenUitId"], "00000000000000a1");
        EXPECT_EQ(ads["vidoeUitId"], "00000000000000b2");
        EXPECT_EQ(ads["bannerUitId"], "00000000000000c3");
    }
    // Each fetch is kept under the API path, with the request's record.
    const auto fetches = server.Reports();
    // One fetch per prefix. Both are stored under the same event, so the prefix must not leak into
    // the name.
    ASSERT_EQ(fetches.size(), 2u);
    for (const auto& fetch : fetches) {
        EXPECT_EQ(fetch.event, "index/getConfig");
        EXPECT_EQ(nlohmann::json::parse(fetch.params)["Version"], "1.0.6");
        EXPECT_TRUE(fetch.signatureOk);
    }
}

TEST_F(BackendServerTest, SignedReportIsStoredWithItsFields) {
    // Taken just before and just after the request, the two clock readings bracket the arrival
    // time the server may record.
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const Reply reply = Post("index/reportEvent", Report("Start", "{}", "user-42"));
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    ASSERT_TRUE(reply.envelope);
    EXPECT_EQ(reply.envelope->resultcode(), 200u) << reply.envelope->resultinfo();
    // A report answer's data is Base64 once more (the game decodes it a second time).
    const auto answer = Base64::Decode(reply.envelope->messagedata());
    ASSERT_TRUE(answer);
    // The id is 1 because this is the first report in a new server's store.
    EXPECT_EQ(nlohmann::json::parse(*answer)["id"], 1);

    const auto reports = server.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].event, "Start");
    EXPECT_EQ(nlohmann::json::parse(reports[0].params)["status"], "{}");
    EXPECT_EQ(nlohmann::json::parse(reports[0].ext)["status"], "570293");
    EXPECT_EQ(reports[0].user, "user-42");
    EXPECT_TRUE(reports[0].signatureOk);
    EXPECT_GE(reports[0].arrivedAtMs, before);
    EXPECT_LE(reports[0].arrivedAtMs, after);
    // sentAt counts seconds while arrivedAtMs counts milliseconds, hence the division. The
    // tolerance covers a second boundary: with before at 1999 ms and signing at 2000 ms, the
    // values are 1 and 2.
    EXPECT_NEAR(static_cast<double>(reports[0].sentAt), static_cast<double>(before / 1000), 2.0);
}

TEST_F(BackendServerTest, BadSignatureIsRefusedWithReason) {
    struct Case {
        const char* api;
        Signing signing;
        const char* reason;
    };
    const Case cases[] = {
        {"index/reportEvent", Signing::WrongKey, "sign does not match the request"},
        {"index/reportEvent", Signing::Missing, "missing sign header"},
        {"index/getConfig", Signing::WrongKey, "sign does not match the request"},
        {"index/getConfig", Signing::Missing, "missing sign header"},
    };
    for (const Case& c : cases) {
        // Wrapping api in std::string makes == compare the text; two const char pointers would be
        // compared by address.
        const nlohmann::ordered_json record = std::string(c.api) == "index/getConfig"
                                                  ? nlohmann::ordered_json{{"Version", "1.0.6"}}
                                                  : Report("Fail", "{}", "u");
        const Reply reply = Post(c.api, record, c.signing);
        ASSERT_TRUE(reply.envelope) << c.api;
        EXPECT_EQ(reply.status, 200) << "a refusal is an answer, not a transport failure";
        EXPECT_NE(reply.envelope->resultcode(), 200u) << c.api;
        EXPECT_EQ(reply.envelope->resultinfo(), c.reason) << c.api;
        EXPECT_TRUE(reply.envelope->messagedata().empty());
    }
    // Refused requests are counted, never stored: forged ones could fill the disk.
    EXPECT_TRUE(server.Reports().empty());
    // Two APIs times two kinds of bad signature, one request each.
    EXPECT_EQ(server.RefusedCount(), 4);
}

TEST_F(BackendServerTest, DataChangedAfterSigningIsRefused) {
    const uint64_t now = static_cast<uint64_t>(std::time(nullptr));
    nlohmann::ordered_json record = Report("Win", "{}", "u");
    // Parsing the dump turns the ordered_json into a plain json, whose keys are sorted by name, so
    // the signature is computed over that form and not over insertion order.
    const std::string sign = RequestSignature::Compute(
        kKey, RequestSignature::DataString(nlohmann::json::parse(record.dump())), now);
    // The signature still covers "Win" while the envelope below carries "Fail". The timestamp is
    // the same in both, so the changed event is the only cause for refusal.
    record["event"] = "Fail";
    framework::MessageRequest request;
    request.set_type(1);
    request.set_messagedata(record.dump());
    request.set_timestamp(now);
    request.set_path("index/reportEvent");
    // PostRaw is needed here, as Post would sign the altered record afresh.
    const Reply reply = PostRaw("/Globbit/index/reportEvent", request.SerializeAsString(), {{"sign", sign}});
    ASSERT_TRUE(reply.envelope);
    // 401 marks a signature refusal, as opposed to the 400 given for malformed requests.
    EXPECT_EQ(reply.envelope->resultcode(), 401u);
}

TEST_F(BackendServerTest, MalformedRequestsAreRefusedWithReason) {
    // Each envelope has a single defect: this one has valid JSON but another API's path, the next
    // has the right path but no JSON.
    framework::MessageRequest wrongPath;
    wrongPath.set_type(1);
    wrongPath.set_messagedata(R"({"Version":"1.0.6"})");
    wrongPath.set_path("index/reportEvent");
    framework::MessageRequest notJson;
    notJson.set_type(1);
    notJson.set_messagedata("not json");
    notJson.set_path("index/getConfig");
    const std::pair<std::string, const char*> cases[] = {
        {std::string("\x12\x7f", 2), "request body is not a MessageRequest envelope"},
        {wrongPath.SerializeAsString(), "envelope path \"index/reportEvent\" does not match index/getConfig"},
        {notJson.SerializeAsString(), "messageData is not a JSON object"},
    };
    for (const auto& [body, reason] : cases) {
        // The sign value is a dummy, yet each answer must be 400 with its own reason, so these
        // checks have to speak before the signature check does.
        const Reply reply = PostRaw("/Globbit/index/getConfig", body, {{"sign", "0"}});
        ASSERT_TRUE(reply.envelope) << reason;
        EXPECT_EQ(reply.envelope->resultcode(), 400u);
        EXPECT_EQ(reply.envelope->resultinfo(), reason);
    }
}

TEST_F(BackendServerTest, AnswerFaultsAreSeenByAPlainClient) {
    struct Case {
        BackendFault fault;
        int status;
        bool base64;    // body decodes from Base64
        bool envelope;  // and parses as a response envelope
        uint32_t resultCode;
    };
    // Each row gets one stage further before failing: HTTP status, Base64, envelope, result code.
    // Rows without an envelope carry a resultCode of 0 that is never compared.
    const Case cases[] = {
        {BackendFault::Http500, 500, false, false, 0},
        {BackendFault::InvalidBase64, 200, false, false, 0},
        {BackendFault::UndecodableEnvelope, 200, true, false, 0},
        {BackendFault::ResultCode500, 200, true, true, 500},
    };
    for (const Case& c : cases) {
        // A fault stays set until the next SetFault, so it covers both requests of the inner loop.
        server.SetFault(c.fault);
        for (const char* api : {"index/getConfig", "index/reportEvent"}) {
            const Reply reply = Post(api, Report("Start", "{}", "u"));
            const auto name = std::string(backend::BackendFaultNames::Name(c.fault)) + " " + api;
            // Even the HTTP 500 is a completed exchange, so the transport must report success for
            // every fault in the table.
            ASSERT_EQ(reply.error, httplib::Error::Success) << name;
            EXPECT_EQ(reply.status, c.status) << name;
            EXPECT_EQ(Base64::Decode(reply.body).has_value(), c.base64) << name;
            ASSERT_EQ(reply.envelope.has_value(), c.envelope) << name;
            if (c.envelope) {
                EXPECT_EQ(reply.envelope->resultcode(), c.resultCode) << name;
                EXPECT_FALSE(reply.envelope->resultinfo().empty()) << name;
            }
        }
    }
    // A faulted answer is not a delivery: nothing was stored.
    EXPECT_TRUE(server.Reports().empty());
    // Four faults times two APIs: faulted requests are counted although they are not stored.
    EXPECT_EQ(server.RequestCount(), 8);
    server.SetFault(BackendFault::None);
    EXPECT_EQ(Post("index/reportEvent", Report("Start", "{}", "u")).envelope->resultcode(), 200u);
}

TEST_F(BackendServerTest, RefusedConnectionsComeBackOnTheSamePort) {
    // Remembered up front, because the server was started with port 0 and a second free pick could
    // give another number.
    const int port = server.Port();
    server.SetFault(BackendFault::RefuseConnections);
    EXPECT_FALSE(server.IsListening());
    const Reply refused = Post("index/reportEvent", Report("Start", "{}", "u"));
    // A Connection error means the request never got in, which is why the count below stays at 0.
    EXPECT_EQ(refused.error, httplib::Error::Connection);
    EXPECT_EQ(server.RequestCount(), 0);

    server.SetFault(BackendFault::None);
    EXPECT_TRUE(server.IsListening());
    EXPECT_EQ(server.Port(), port);
    const Reply back = Post("index/reportEvent", Report("Start", "{}", "u"));
    ASSERT_TRUE(back.envelope);
    EXPECT_EQ(back.envelope->resultcode(), 200u);
    EXPECT_EQ(server.Reports().size(), 1u);
}

TEST_F(BackendServerTest, SlowAnswerOutlastsAShortClientTimeout) {
    // The delay lies between the two client timeouts: longer than the 100 ms of the first request,
    // shorter than the default 5000 ms of the second.
    server.SetDelayMs(400);
    const Reply timedOut =
        Post("index/reportEvent", Report("Start", "{}", "u"), Signing::Right, "/Globbit/", 100);
    // Read, not Connection: the request was accepted and only the answer came too late.
    EXPECT_EQ(timedOut.error, httplib::Error::Read);

    const auto start = std::chrono::steady_clock::now();
    const Reply patient = Post("index/reportEvent", Report("Win", "{}", "u"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    ASSERT_TRUE(patient.envelope);
    EXPECT_EQ(patient.envelope->resultcode(), 200u);
    // The slow answer still delivers: both reports reached the store.
    EXPECT_EQ(server.Reports().size(), 2u);
}

TEST_F(BackendServerTest, StopEndsDelayedAnswersPromptly) {
    // Far beyond the ten seconds allowed below, so the test passes only if Stop cuts the wait
    // short.
    server.SetDelayMs(60000);
    // Post blocks until it is answered or times out, so it runs on its own thread. Its reply does
    // not matter here.
    std::thread client([this] { Post("index/reportEvent", Report("Start", "{}", "u")); });
    while (server.RequestCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop above has seen the request counted, so Stop is timed with an answer pending.
    const auto start = std::chrono::steady_clock::now();
    server.Stop();
    // EXPECT lets the test carry on after a failure and reach join; destroying a thread that is
    // still joinable would terminate the process.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    client.join();
}

TEST(ReportStore, ReportsSurviveReopening) {
    const auto path = std::filesystem::path(GLOBBIT_BUILD_DIR) / "report-store-test.sqlite";
    // A file left by an aborted run would hold old rows and break the expected id of 1 and count
    // of 1.
    std::filesystem::remove(path);
    {
        // The inner scope destroys this store before the file is opened again, so the rows read
        // later come from disk.
        backend::SqliteReportStore store;
        ASSERT_TRUE(store.Open(path.string()));
        backend::StoredReport report;
        report.arrivedAtMs = 1234;
        // Quotes and SQL inside the value must come back unchanged, as plain data.
        report.event = "it's \"quoted\"; DROP TABLE reports; --";
        report.params = "{}";
        // The explicit length keeps all 8 bytes (3 + 1 + 4); without it the string would end at
        // the NUL after "nul".
        report.ext = std::string("nul\0byte", 8);
        report.user = "u";
        report.signatureOk = true;
        report.sentAt = 99;
        EXPECT_EQ(store.Add(report).id, 1);
    }
    backend::SqliteReportStore reopened;
    ASSERT_TRUE(reopened.Open(path.string()));
    const auto reports = reopened.All();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].event, "it's \"quoted\"; DROP TABLE reports; --");
    EXPECT_EQ(reports[0].ext, std::string("nul\0byte", 8));
    EXPECT_EQ(reports[0].arrivedAtMs, 1234);
    EXPECT_TRUE(reports[0].signatureOk);
    EXPECT_EQ(reports[0].sentAt, 99u);
    std::filesystem::remove(path);
}

}  // namespace
