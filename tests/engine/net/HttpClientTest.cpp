/*
 * Runs HttpClient against a small HTTP server in the same process, so requests cross a real
 * loopback socket without an outside network. A test queues requests with Send, Get or Post, then
 * calls Poll until InFlight drops to zero. Callbacks are expected inside Poll, on the test's own
 * thread, which is why they write to plain locals. The server's routes shape the outcome: a plain
 * answer, an echo, an error status, a redirect, a stall or a large body. The fixture builds a new
 * server and client for each test, so a changed limit cannot carry over.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace engine {
namespace {

using namespace std::chrono_literals;

// A loopback server on a free port, serving a few fixed routes from its own thread.
class LoopbackServer {
  public:
    LoopbackServer() {
        _server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Greeting", "yes");
            res.set_content("hello there", "text/plain");
        });
        // Returns the request headers it saw as response headers, so a test can check what went
        // over the wire from the answer alone.
        _server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Sign-Seen", req.get_header_value("sign"));
            res.set_header("X-Type-Seen", req.get_header_value("Content-Type"));
            res.set_content(req.body, "application/octet-stream");
        });
        _server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        _server.Get("/moved",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        _server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Stalls for at most 300 * 10 ms = 3 s, well past the 0.3 s timeout used below, but
            // wakes within about 10 ms once the destructor sets the flag.
            for (int i = 0; i < 300 && !_releaseSlow; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        _server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            std::string body(6 * 1024 * 1024, '\0');
            // The 251-byte pattern does not line up with power-of-two buffer sizes, so a misplaced
            // chunk changes the byte found at a given index.
            for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 % 251);
            res.set_content(body, "application/octet-stream");
        });
        // One request per connection: idle keep-alive connections would hold the
        // server's worker threads and stall the concurrency test.
        _server.set_keep_alive_max_count(1);
        // Binding happens before the thread starts, so _port is final before another thread exists
        // and Url() needs no lock.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // stop() before the accept loop runs would be lost.
        while (!_server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~LoopbackServer() {
        // The flag must be set before stop() and join(): the listening thread waits for its
        // workers, and one still inside /slow would hold up the teardown for up to 3 s.
        _releaseSlow = true;
        _server.stop();
        _thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

  private:
    httplib::Server _server;
    std::thread _thread;
    // Atomic because the test thread writes it while a server worker reads it.
    std::atomic<bool> _releaseSlow{false};
    int _port = 0;
};

// A port that nothing listens on: bound and closed again.
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so sin_port is 0 and the system picks a free port; getsockname() then reads back
    // which one it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Polls like the frame loop would until nothing is in flight.
void PollUntilIdle(HttpClient& client, std::chrono::seconds limit = 10s) {
    // The limit turns a stuck request into a failed expectation instead of a hung test. On expiry
    // the function just returns, so callers must check that their answer arrived. The steady clock
    // keeps the limit unaffected by changes to the system time.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (client.InFlight() > 0 && std::chrono::steady_clock::now() < end) {
        client.Poll();
        std::this_thread::sleep_for(1ms);
    }
}

class HttpClientTest : public ::testing::Test {
  protected:
    // Declared before the client, so it is destroyed after it and the client never outlives the
    // server it talks to.
    LoopbackServer server;
    HttpClient client;

    HttpResponse Fetch(HttpRequest request) {
        std::optional<HttpResponse> answer;
        client.Send(std::move(request), [&](const HttpResponse& r) { answer = r; });
        PollUntilIdle(client);
        // EXPECT, since ASSERT cannot be used in a function that returns a value. The default
        // response below then lets the test carry on without reading an empty optional.
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(HttpResponse{});
    }
};

TEST_F(HttpClientTest, GetDeliversStatusBodyAndHeadersOnlyFromPoll) {
    std::optional<HttpResponse> answer;
    client.Get(server.Url("/hello"), 5, [&](const HttpResponse& r) { answer = r; });
    EXPECT_FALSE(answer);  // nothing happens outside Poll
    EXPECT_EQ(client.InFlight(), 1u);
    PollUntilIdle(client);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->Ok());
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "hello there");
    // Looked up in lower case although the server sends "X-Greeting": header names must match
    // regardless of case.
    EXPECT_EQ(answer->Header("x-greeting"), "yes");
    EXPECT_TRUE(answer->error.empty());
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, PostSendsRawBodyWithHeaders) {
    // The explicit length 11 (6 + 1 + 4) keeps the zero byte in the middle; without it the string
    // would end at "binary". The whole body is 2 + 11 + 1 = 14 bytes, and a client treating it as
    // C text would cut it short.
    std::string body = "\x01\x02" + std::string("binary\0body", 11) + "\xff";
    HttpRequest request{HttpMethod::Post,
                        server.Url("/echo"),
                        body,
                        {{"Content-Type", "application/octet-stream"}, {"sign", "abc123"}},
                        5};
    const HttpResponse answer = Fetch(request);
    EXPECT_TRUE(answer.Ok());
    EXPECT_EQ(answer.body, body);
    EXPECT_EQ(answer.Header("X-Sign-Seen"), "abc123");
    EXPECT_EQ(answer.Header("X-Type-Seen"), "application/octet-stream");
}

TEST_F(HttpClientTest, FailuresAreClassified) {
    struct Case {
        const char* name;
        std::string url;
        double timeout;
        HttpResult result;
        long status;
        bool timedOut;
        bool hasError;
    };
    // A 500 is a completed exchange: it keeps its status and sets no error text. The other three
    // never get a response, so their status stays 0 and the error text must say why; only the
    // timeout also sets timedOut.
    const Case cases[] = {
        {"error status", server.Url("/fail"), 5, HttpResult::ProtocolError, 500, false, false},
        {"timeout", server.Url("/slow"), 0.3, HttpResult::ConnectionError, 0, true, true},
        {"refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 5, HttpResult::ConnectionError,
         0, false, true},
        {"not http", "file:///etc/hostname", 5, HttpResult::ConnectionError, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResponse answer = Fetch({HttpMethod::Get, c.url, "", {}, c.timeout});
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.timedOut, c.timedOut);
        EXPECT_EQ(!answer.error.empty(), c.hasError) << answer.error;
    }
    // The error status still carries the server's body.
    EXPECT_EQ(Fetch({HttpMethod::Get, server.Url("/fail"), "", {}, 5}).body, "boom");
}

TEST_F(HttpClientTest, FollowsRedirectAndKeepsFinalHeaders) {
    const HttpResponse answer = Fetch({HttpMethod::Get, server.Url("/moved"), "", {}, 5});
    EXPECT_TRUE(answer.Ok());
    EXPECT_EQ(answer.body, "hello there");
    // Location belongs to the redirect response, so finding it here would mean headers of both
    // hops were mixed.
    EXPECT_TRUE(answer.Header("Location").empty());
}

TEST_F(HttpClientTest, LargeBodyArrivesWholeAndTheLimitRefusesIt) {
    const HttpResponse whole = Fetch({HttpMethod::Get, server.Url("/big"), "", {}, 10});
    ASSERT_TRUE(whole.Ok());
    ASSERT_EQ(whole.body.size(), 6u * 1024u * 1024u);
    // 1000 * 7 % 251 = 223, which is negative where char is signed, hence the cast before
    // comparing.
    EXPECT_EQ(static_cast<unsigned char>(whole.body[1000]), 1000 * 7 % 251);

    // Set after the first fetch, which shows that 6 MiB passes under the default limit; the same
    // body is then six times the new one.
    client.SetMaxResponseBytes(1024 * 1024);
    const HttpResponse refused = Fetch({HttpMethod::Get, server.Url("/big"), "", {}, 10});
    EXPECT_EQ(refused.result, HttpResult::DataProcessingError);
    EXPECT_FALSE(refused.error.empty());
}

// A carriage return and line feed in a value would end that header and start a second one. Status
// 0 shows that no response was received.
TEST_F(HttpClientTest, HeaderWithLineBreakIsRefusedWithoutSending) {
    const HttpResponse answer =
        Fetch({HttpMethod::Post, server.Url("/echo"), "x", {{"sign", "a\r\nX-Evil: 1"}}, 5});
    EXPECT_EQ(answer.result, HttpResult::DataProcessingError);
    EXPECT_EQ(answer.status, 0);
}

TEST_F(HttpClientTest, ManyConcurrentRequestsAndChainedSendFromCallback) {
    int done = 0;
    for (int i = 0; i < 12; ++i) {
        client.Get(server.Url("/hello"), 5, [&](const HttpResponse& r) {
            EXPECT_TRUE(r.Ok()) << r.error;
            done += r.Ok() ? 1 : 0;
        });
    }
    std::optional<HttpResponse> chained;
    // Sending from inside a callback changes the client's set of requests while Poll is working on
    // it. The new request must count in InFlight by the time that Poll returns, or PollUntilIdle
    // could stop before the echo arrives.
    client.Get(server.Url("/hello"), 5, [&](const HttpResponse&) {
        client.Post(server.Url("/echo"), "second", {}, 5, [&](const HttpResponse& r) { chained = r; });
    });
    PollUntilIdle(client);
    EXPECT_EQ(done, 12);
    ASSERT_TRUE(chained);
    EXPECT_EQ(chained->body, "second");
}

TEST_F(HttpClientTest, CancelledRequestsNeverCallBack) {
    bool called = false;
    const auto id = client.Get(server.Url("/slow"), 5, [&](const HttpResponse&) { called = true; });
    client.Get(server.Url("/slow"), 5, [&](const HttpResponse&) { called = true; });
    // One Poll gives the transfers a chance to start, so cancelling is tried on requests already
    // handed to the network code. The second Cancel with the same id must report false, CancelAll
    // takes the remaining request, and the last Poll would expose a late callback.
    client.Poll();
    EXPECT_TRUE(client.Cancel(id));
    EXPECT_FALSE(client.Cancel(id));
    client.CancelAll();
    EXPECT_EQ(client.InFlight(), 0u);
    client.Poll();
    EXPECT_FALSE(called);
}

TEST(HttpClientShutdown, DestroyingTheClientMidTransferIsSafe) {
    LoopbackServer server;
    bool called = false;
    {
        // The inner scope ends the client's life while /slow is still stalling and while the
        // server and the captured flag still exist.
        HttpClient client;
        client.Get(server.Url("/slow"), 5, [&](const HttpResponse&) { called = true; });
        client.Poll();
    }
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine
