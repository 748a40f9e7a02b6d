// The reference backend exposed to hostile or broken clients: deep and oversized input, floods
// of headers and chunked bodies, slow clients, forged, stale and repeated requests, and a
// port or address it must not accept. Every case here once crashed it, stalled it, grew it
// without bound or stored what it should have refused.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "server/AddressTable.h"
#include "server/BackendServer.h"
#include "server/JsonNesting.h"
#include "server/RequestCheck.h"
#include "tests/server/BackendClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using backend::BackendServer;
using backend::Base64;
using backend_test::NowSeconds;
using backend_test::Reply;
using backend_test::Report;
using backend_test::Signing;
using backend_test::TestSettings;
using namespace std::chrono_literals;

constexpr const char* kReportPath = "/Globbit/index/reportEvent";

// A raw TCP connection to the backend, for what no well-behaved client sends.
class RawConnection {
  public:
    explicit RawConnection(int port) {
        _sock = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = ::connect(_sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(_sock); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return _connected; }
    // False once the server has closed the connection (or reset it).
    bool Send(const std::string& bytes) {
        return ::send(_sock, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // What the server sent until it closed the connection or `timeout` passed.
    std::string ReadUntilClosed(std::chrono::milliseconds timeout) {
        std::string text;
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            pollfd entry{_sock, POLLIN, 0};
            if (::poll(&entry, 1, 20) <= 0) continue;
            char buffer[4096];
            const ssize_t got = ::recv(_sock, buffer, sizeof buffer, 0);
            if (got <= 0) {
                _closed = true;
                break;
            }
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }
    bool Closed() const { return _closed; }

  private:
    int _sock = -1;
    bool _connected = false;
    bool _closed = false;
};

class BackendHardeningTest : public ::testing::Test {
  protected:
    void Start(backend::HttpLimits limits = {}) {
        backend::BackendOptions options;
        options.port = 0;
        options.http = limits;
        ASSERT_TRUE(server.Start(options));
    }
    Reply PostReport(const nlohmann::ordered_json& record, Signing signing = Signing::Right,
                     uint64_t sentAt = NowSeconds(), const httplib::Headers& extra = {}) {
        auto request = backend_test::Sign("index/reportEvent", record.dump(), signing, sentAt);
        for (const auto& header : extra) request.headers.insert(header);
        return backend_test::PostRaw(server.Port(), kReportPath, request.body, request.headers);
    }
    uint32_t ResultCode(const Reply& reply) { return reply.envelope ? reply.envelope->resultcode() : 0; }

    BackendServer server{TestSettings()};
};

TEST(JsonNesting, CountsOnlyBracketsOutsideStrings) {
    const struct {
        std::string text;
        size_t maxDepth;
        bool within;
    } cases[] = {
        {R"({"a":[1,{"b":2}]})", 3, true},
        {R"({"a":[1,{"b":2}]})", 2, false},
        {R"({"a":"[[[[[[[[[["})", 1, true},
        {R"({"a":"\"[[[[","b":{}})", 1, false},
        {R"({"a":"\\"}[[[)", 2, false},
        {std::string(100000, '['), 16, false},
        {"]]]][", 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backend::JsonNesting::Within(c.text, c.maxDepth), c.within) << c.text;
}

// Deep nesting anywhere a JSON text comes from outside, oversized names: refused or ignored,
// never a stack overflow, and the server keeps serving.
TEST_F(BackendHardeningTest, DeepOrOversizedInputIsRefusedWithoutCrashing) {
    Start();
    const std::string deep = std::string(87500, '[') + std::string(87500, ']');
    nlohmann::ordered_json deepMember = Report("Start", "{}", "u");
    deepMember["params"] = nlohmann::ordered_json::parse("[]");
    std::string deepText = deepMember.dump();
    deepText.replace(deepText.find("[]"), 2, deep);
    nlohmann::ordered_json deepExt = Report("Start", "{}", "u");
    deepExt["ext"] = Base64::Encode(R"({"quorva_id":)" + deep + "}");
    const struct {
        const char* name;
        std::string messageData;
        uint32_t resultCode;
        size_t stored;
    } cases[] = {
        {"member nested 87,500 deep", deepText, 400, 0},
        {"Base64 ext nested 87,500 deep", deepExt.dump(), 200, 1},  // stored, the user not read
        {"event name of 10 KB", Report(std::string(10000, 'e'), "{}", "u").dump(), 400, 0},
    };
    size_t stored = 0;
    for (const auto& c : cases) {
        const auto request =
            backend_test::Sign("index/reportEvent", c.messageData, Signing::Right, NowSeconds());
        const Reply reply = backend_test::PostRaw(server.Port(), kReportPath, request.body, request.headers);
        EXPECT_EQ(ResultCode(reply), c.resultCode) << c.name;
        stored += c.stored;
        EXPECT_EQ(server.Reports().size(), stored) << c.name;
    }
    EXPECT_EQ(ResultCode(PostReport(Report("Alive", "{}", "u"))), 200u);
}

// Only signed requests within the clock window are stored; the rest are refused and counted.
TEST_F(BackendHardeningTest, UnsignedForgedOrStaleRequestsAreRefusedAndNotStored) {
    Start();
    const uint64_t now = NowSeconds();
    const int64_t window = backend::RequestCheck::kClockWindowSeconds;
    const struct {
        const char* name;
        Signing signing;
        uint64_t sentAt;
        uint32_t resultCode;
    } cases[] = {
        {"signed now", Signing::Right, now, 200},
        {"signed near the window's end", Signing::Right, now - window + 5, 200},
        {"no sign", Signing::Missing, now, 401},
        {"wrong key", Signing::WrongKey, now, 401},
        {"signed an hour ago (replayed)", Signing::Right, now - 3600, 401},
        {"signed an hour ahead", Signing::Right, now + 3600, 401},
        {"signed at 2^63", Signing::Right, uint64_t{1} << 63, 401},
        {"signed at 2^64 - 1", Signing::Right, UINT64_MAX, 401},
    };
    size_t stored = 0;
    for (const auto& c : cases) {
        const Reply reply = PostReport(Report(c.name, "{}", "u"), c.signing, c.sentAt);
        EXPECT_EQ(ResultCode(reply), c.resultCode) << c.name;
        if (c.resultCode == 200) ++stored;
        EXPECT_EQ(server.Reports().size(), stored) << c.name;
    }
    EXPECT_EQ(server.RefusedCount(), 6);
    for (const auto& report : server.Reports()) {
        EXPECT_TRUE(report.signatureOk);
        EXPECT_LE(report.sentAt, now + 5);
    }
}

// A retry carries the key of its first attempt: answered as delivered, stored once.
TEST_F(BackendHardeningTest, RepeatedIdempotencyKeyIsAnsweredButStoredOnce) {
    Start();
    const std::string key = "0123456789abcdef0123456789abcdef";
    const struct {
        const char* name;
        std::vector<std::string> keys;  // one request each; "-" sends no header
        size_t stored;
    } cases[] = {
        {"same key three times", {key, key, key}, 1},
        {"two keys", {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"}, 2},
        {"no key (older games)", {"-", "-"}, 2},
        {"malformed keys are not trusted",
         {"ABCDEF0123456789ABCDEF0123456789", "ABCDEF0123456789ABCDEF0123456789", "short"},
         3},
    };
    for (const auto& c : cases) {
        const size_t before = server.Reports().size();
        std::vector<int64_t> ids;
        for (const auto& k : c.keys) {
            httplib::Headers extra;
            if (k != "-") extra.emplace("Idempotency-Key", k);
            const Reply reply = PostReport(Report("Win", "{}", "u"), Signing::Right, NowSeconds(), extra);
            ASSERT_EQ(ResultCode(reply), 200u) << c.name;
            ids.push_back(
                nlohmann::json::parse(*Base64::Decode(reply.envelope->messagedata()))["id"].get<int64_t>());
        }
        EXPECT_EQ(server.Reports().size() - before, c.stored) << c.name;
        if (c.stored == 1) {
            EXPECT_EQ(ids.front(), ids.back()) << "a repeat answers with the first report's id";
        }
    }
    EXPECT_EQ(server.RepeatCount(), 2);
}

TEST_F(BackendHardeningTest, PortsAndAddressesOutsideTheirRangeAreRefused) {
    Start();
    const struct {
        const char* name;
        std::string bind;
        int port;
    } cases[] = {
        {"port 65536", "127.0.0.1", 65536},
        {"port -1", "127.0.0.1", -1},
        {"empty address", "", 0},
        {"port in use by another backend", "127.0.0.1", server.Port()},
    };
    for (const auto& c : cases) {
        BackendServer second(TestSettings());
        backend::BackendOptions options;
        options.bindAddress = c.bind;
        options.port = c.port;
        EXPECT_FALSE(second.Start(options)) << c.name;
        EXPECT_FALSE(second.IsListening()) << c.name;
    }
    EXPECT_EQ(ResultCode(PostReport(Report("Still mine", "{}", "u"))), 200u);
}

// Floods of headers or body bytes are cut off at their bound; what the server holds for
// requests in flight never passes the total bound.
TEST_F(BackendHardeningTest, HeaderAndBodyFloodsAreCutOffAtTheirBounds) {
    backend::HttpLimits limits;
    limits.bodyBytes = 64 * 1024;
    limits.totalBufferedBytes = 1 << 20;
    Start(limits);
    const std::string head = "POST /Globbit/index/reportEvent HTTP/1.1\r\nHost: x\r\n";
    std::string manyHeaders = head;
    for (int i = 0; i < 200; ++i) manyHeaders += "X-" + std::to_string(i) + ": y\r\n";
    const struct {
        const char* name;
        std::string start;   // sent once
        std::string repeat;  // then sent again and again, up to 8 MiB, until the server closes
    } cases[] = {
        {"200 headers", manyHeaders, ""},
        {"one endless header", head + "X-Long: ", std::string(64 * 1024, 'a')},
        {"endless headers", head, std::string(1000, 'h') + ": v\r\n"},
        {"chunked body", head + "Transfer-Encoding: chunked\r\n\r\n",
         "10000\r\n" + std::string(0x10000, 'b') + "\r\n"},
        {"declared body over the bound", head + "Content-Length: 100000000\r\n\r\n",
         std::string(64 * 1024, 'c')},
    };
    for (const auto& c : cases) {
        RawConnection connection(server.Port());
        ASSERT_TRUE(connection.Connected()) << c.name;
        bool open = connection.Send(c.start);
        size_t sent = c.start.size();
        while (open && !c.repeat.empty() && sent < (8u << 20)) {
            open = connection.Send(c.repeat);
            sent += c.repeat.size();
        }
        if (c.repeat.empty()) connection.Send("\r\n");
        const std::string answer = connection.ReadUntilClosed(3s);
        EXPECT_TRUE(connection.Closed()) << c.name;
        EXPECT_EQ(answer.find("200 OK"), std::string::npos) << c.name;
        EXPECT_LT(sent, size_t{8u << 20}) << c.name << ": the server read all of it";
    }
    EXPECT_EQ(ResultCode(PostReport(Report("After the floods", "{}", "u"))), 200u);
}

// 200 clients trickling one header byte at a time hold their connections only until the
// request deadline; honest reports are answered meanwhile.
TEST_F(BackendHardeningTest, SlowClientsDoNotStopService) {
    backend::HttpLimits limits;
    limits.requestDeadline = 2s;
    Start(limits);
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 200; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.Port()));
        slow.back()->Send("POST /Globbit/index/reportEvent HTTP/1.1\r\n");
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (auto& connection : slow) connection->Send("X");
            std::this_thread::sleep_for(200ms);
        }
    });
    int answered = 0;
    for (int i = 0; i < 10; ++i) {
        if (ResultCode(PostReport(Report("Honest", "{}", "u"))) == 200u) ++answered;
    }
    EXPECT_EQ(answered, 10);
    // Past the deadline the trickling connections have been closed by the server.
    std::this_thread::sleep_for(limits.requestDeadline + 1s);
    done = true;
    trickle.join();
    size_t closed = 0;
    for (auto& connection : slow) {
        connection->ReadUntilClosed(50ms);
        if (connection->Closed()) ++closed;
    }
    EXPECT_EQ(closed, slow.size());
}

// Over the connection limit a client gets a quick 503, not a place in an endless queue.
TEST_F(BackendHardeningTest, ConnectionsOverTheLimitAreAnsweredBusy) {
    backend::HttpLimits limits;
    limits.maxConnections = 4;
    Start(limits);
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server.Port()));
        idle.back()->Send("P");  // a request begun: the connection holds its worker
    }
    std::this_thread::sleep_for(100ms);
    RawConnection extra(server.Port());
    extra.Send("POST / HTTP/1.1\r\n\r\n");
    const std::string answer = extra.ReadUntilClosed(2s);
    EXPECT_NE(answer.find("503"), std::string::npos) << answer;
    idle.clear();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ResultCode(PostReport(Report("Room again", "{}", "u"))), 200u);
}

// Small answers on a kept-alive connection are sent at once: with Nagle's algorithm each
// one waited for the client's delayed acknowledgement (about 40 ms on Linux).
TEST_F(BackendHardeningTest, KeptAliveRequestsDoNotWaitForAcknowledgements) {
    Start();
    httplib::Client client("127.0.0.1", server.Port());
    client.set_keep_alive(true);
    const auto request = backend_test::Sign("index/reportEvent", Report("Fast", "{}", "u").dump(),
                                            Signing::Right, NowSeconds());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) {
        auto result = client.Post(kReportPath, request.headers, request.body, "application/octet-stream");
        ASSERT_TRUE(result);
    }
    // 50 stalls would take 2 s; unstalled, loopback needs a few milliseconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

}  // namespace

namespace {

using backend::AddressTable;
using Clock = AddressTable::Clock;

sockaddr_in6 Ipv6(const char* text) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    ::inet_pton(AF_INET6, text, &address.sin6_addr);
    return address;
}

// Addresses are counted per IPv4 host and per IPv6 /64 network; IPv4 mapped into IPv6 is
// the IPv4 host; loopback is told apart (it is exempt unless limitLoopback is set).
TEST(AddressTable, PeersAreCountedPerHostOrNetwork) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    ::inet_pton(AF_INET, "203.0.113.7", &v4.sin_addr);
    EXPECT_EQ(AddressTable::Describe(reinterpret_cast<sockaddr*>(&v4)).key, "203.0.113.7");
    ::inet_pton(AF_INET, "127.0.0.2", &v4.sin_addr);
    EXPECT_TRUE(AddressTable::Describe(reinterpret_cast<sockaddr*>(&v4)).loopback);
    const struct {
        const char* address;
        const char* key;
        bool loopback;
    } cases[] = {
        {"2001:db8:1:2:aaaa::1", "2001:db8:1:2::/64", false},
        {"2001:db8:1:2:ffff:1:2:3", "2001:db8:1:2::/64", false},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64", false},
        {"::ffff:198.51.100.4", "198.51.100.4", false},
        {"::ffff:127.0.0.1", "127.0.0.1", true},
        {"::1", "::1", true},
    };
    for (const auto& c : cases) {
        sockaddr_in6 address = Ipv6(c.address);
        const AddressTable::Peer peer = AddressTable::Describe(reinterpret_cast<sockaddr*>(&address));
        EXPECT_EQ(peer.key, c.key) << c.address;
        EXPECT_EQ(peer.loopback, c.loopback) << c.address;
    }
    backend::AddressLimits limits;
    EXPECT_FALSE(AddressTable(limits).Limited({"127.0.0.1", true}));
    EXPECT_TRUE(AddressTable(limits).Limited({"203.0.113.7", false}));
    limits.limitLoopback = true;
    EXPECT_TRUE(AddressTable(limits).Limited({"127.0.0.1", true}));
}

// A token bucket per address: a burst, then one request per 1/rate seconds, with the wait
// until the next token as Retry-After; connections up to the maximum; a bounded table.
TEST(AddressTable, BucketsRefillAndTheTableStaysBounded) {
    backend::AddressLimits limits;
    limits.requestsPerSecond = 0.5;
    limits.burst = 3;
    limits.connections = 2;
    limits.trackedAddresses = 8;
    AddressTable table(limits);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(table.TakeRequest("a", start)) << i;
    EXPECT_EQ(table.TakeRequest("a", start), 2);  // one token takes 2 s
    EXPECT_EQ(table.TakeRequest("a", start + 1500ms), 1);
    EXPECT_FALSE(table.TakeRequest("a", start + 2s));
    EXPECT_FALSE(table.TakeRequest("b", start)) << "another address has its own bucket";
    // Never more than the burst, however long the address was away.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(table.TakeRequest("a", start + 3600s)) << i;
    EXPECT_TRUE(table.TakeRequest("a", start + 3600s));

    EXPECT_TRUE(table.OpenConnection("c", start));
    EXPECT_TRUE(table.OpenConnection("c", start));
    EXPECT_FALSE(table.OpenConnection("c", start));
    table.CloseConnection("c");
    EXPECT_TRUE(table.OpenConnection("c", start));

    // 1,000 addresses passing by: idle ones are forgotten, the one holding connections is not.
    for (int i = 0; i < 1000; ++i) {
        char passing[16];
        std::snprintf(passing, sizeof passing, "x%d", i);
        table.TakeRequest(passing, start + 3600s + i * 10ms);
    }
    EXPECT_LE(table.TrackedAddresses(), limits.trackedAddresses);
    EXPECT_FALSE(table.OpenConnection("c", start + 3611s)) << "c still holds its two connections";
}

// The limits on the wire (loopback limited here, as it is not by default): a connection over
// the address's maximum gets 429 and is closed, a request over its rate gets 429 with
// Retry-After and is not stored, and the address is served again once a token is back.
TEST_F(BackendHardeningTest, AnAddressOverItsLimitsIsAnsweredTooManyRequests) {
    backend::HttpLimits limits;
    limits.perAddress.limitLoopback = true;
    limits.perAddress.connections = 3;
    limits.perAddress.requestsPerSecond = 2;
    limits.perAddress.burst = 4;
    Start(limits);
    {
        std::vector<std::unique_ptr<RawConnection>> held;
        for (int i = 0; i < 3; ++i) {
            held.push_back(std::make_unique<RawConnection>(server.Port()));
            held.back()->Send("P");
        }
        std::this_thread::sleep_for(100ms);
        RawConnection extra(server.Port());
        const std::string answer = extra.ReadUntilClosed(2s);
        EXPECT_EQ(answer.rfind("HTTP/1.1 429", 0), 0u) << answer;
        EXPECT_TRUE(extra.Closed());
    }
    std::this_thread::sleep_for(2s);  // the bucket is full again
    int accepted = 0;
    Reply refused;
    for (int i = 0; i < 6; ++i) {
        const Reply reply = PostReport(Report("Burst", std::to_string(i), "u"));
        if (ResultCode(reply) == 200u) {
            ++accepted;
        } else if (refused.status == 0) {
            refused = reply;
        }
    }
    EXPECT_EQ(accepted, 4);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(server.Reports().size(), 4u);
    // A kept-alive client that runs over its rate gets the 429 and a closed connection.
    {
        httplib::Client client("127.0.0.1", server.Port());
        client.set_keep_alive(true);
        const auto request = backend_test::Sign("index/reportEvent", Report("Kept", "{}", "u").dump(),
                                                Signing::Right, NowSeconds());
        auto result = client.Post(kReportPath, request.headers, request.body, "application/octet-stream");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 429);
        EXPECT_EQ(result->get_header_value("Retry-After"), "1");
        EXPECT_EQ(result->get_header_value("Connection"), "close");
    }
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(ResultCode(PostReport(Report("Later", "{}", "u"))), 200u);
}

// By default loopback is not limited: the load tool's hundreds of requests a second from one
// address all go through.
TEST_F(BackendHardeningTest, LoopbackIsNotLimitedByDefault) {
    backend::HttpLimits limits;
    limits.perAddress.connections = 1;
    limits.perAddress.burst = 1;
    Start(limits);
    RawConnection held(server.Port());
    held.Send("P");
    int accepted = 0;
    for (int i = 0; i < 20; ++i)
        accepted += ResultCode(PostReport(Report("Local", std::to_string(i), "u"))) == 200u;
    EXPECT_EQ(accepted, 20);
}

}  // namespace
