// The backend's events page: reports from outside shown escaped, filters by event and user,
// counts per event, refused requests listed but not stored; and the page as a browser sees it
// (headless Chromium, skipped where it is not installed), refreshing itself without a reload.
#include <gtest/gtest.h>

#include "server/BackendServer.h"
#include "tests/server/BackendClient.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using backend_test::NowSeconds;
using backend_test::Report;
using backend_test::Signing;

// Put into the page unescaped, this would become a script element.
constexpr const char* kHostileEvent = "<script>alert(1)</script>";
// The leading quote and bracket would also close a quoted attribute and its tag, so the value
// tests escaping in both places where text can land.
constexpr const char* kHostileUser = "\"><img src=x onerror=alert(2)>";

class EventsPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend::BackendOptions options;
        // Port 0 lets the system pick a free port, so parallel runs do not collide. Get, Send and
        // Url ask server.Port() for the real one.
        options.port = 0;
        ASSERT_TRUE(server.Start(options));
        // The tests depend on these rows and their order: Start appears twice, alice appears twice
        // under different events, and the hostile report goes last so that it is the newest.
        const struct {
            const char* event;
            const char* status;
            const char* user;
        } reports[] = {
            {"Start", "first", "alice"},
            {"Start", "again", "bob"},
            {"Win", "{}", "alice"},
            {kHostileEvent, "x", kHostileUser},
        };
        for (const auto& r : reports) Send(Report(r.event, r.status, r.user), Signing::Right);
        // Signed with the wrong key, so the backend refuses it. It must show up as the single
        // refusal and never among the four stored reports.
        Send(Report("Forged", "{}", "mallory"), Signing::WrongKey);
        ASSERT_EQ(server.Reports().size(), 4u);
    }
    // The record is dumped once, and that text is what gets signed and posted. The reply is
    // dropped: the tests judge the outcome by the server's stored reports and its pages.
    void Send(const nlohmann::ordered_json& record, Signing signing) {
        const auto request = backend_test::Sign("index/reportEvent", record.dump(), signing, NowSeconds());
        backend_test::PostRaw(server.Port(), "/Globbit/index/reportEvent", request.body, request.headers);
    }
    // A failed transfer or any status but 200 gives an empty string and leaves *type untouched.
    // Parsing that empty text as JSON throws, which fails the calling test.
    std::string Get(const std::string& path, std::string* type = nullptr) {
        httplib::Client client("127.0.0.1", server.Port());
        auto result = client.Get(path.c_str());
        if (!result || result->status != 200) return {};
        if (type != nullptr) *type = result->get_header_value("Content-Type");
        return result->body;
    }
    std::string Url(const std::string& path) {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + path;
    }

    backend::BackendServer server{backend_test::TestSettings()};
};

TEST_F(EventsPageTest, PageShowsReportsEscapedWithCountsAndRefusals) {
    std::string type;
    for (const char* path : {"/", "/events"}) {
        const std::string page = Get(path, &type);
        EXPECT_NE(type.find("text/html"), std::string::npos) << path;
        // The positive searches matter as much as the negative ones below: an empty page would
        // satisfy every "not found" check.
        EXPECT_NE(page.find("<td>alice</td>"), std::string::npos) << path;
        EXPECT_NE(page.find("<td>again</td>"), std::string::npos) << "the status column";
        EXPECT_EQ(page.find(kHostileEvent), std::string::npos) << "an event name ran as markup";
        EXPECT_EQ(page.find("<img"), std::string::npos) << "a user name ran as markup";
        // Finding the escaped form shows that the hostile report is listed as text, not merely
        // left out.
        EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
        EXPECT_NE(page.find("sign does not match the request"), std::string::npos) << "the refusal is listed";
        EXPECT_EQ(page.find("mallory"), std::string::npos) << "nothing of a refused request is shown";
        EXPECT_EQ(page.find("http://"), std::string::npos) << "no external assets";
        EXPECT_EQ(page.find("https://"), std::string::npos) << "no external assets";
    }
    const auto json = nlohmann::json::parse(Get("/events.json", &type));
    EXPECT_EQ(type, "application/json");
    ASSERT_EQ(json["reports"].size(), 4u);
    // JSON carries the raw name. Escaping belongs to the HTML, so an escaped name here would be
    // wrong.
    EXPECT_EQ(json["reports"][0]["event"], kHostileEvent) << "newest first, as sent";
    // Each count is a pair of event name and number. Start was stored twice, so it is expected
    // first.
    EXPECT_EQ(json["hour"][0], nlohmann::json({"Start", 2}));
    // Three distinct stored names: Start, Win and the hostile one. The refused "Forged" is not
    // counted.
    EXPECT_EQ(json["day"].size(), 3u);
    EXPECT_EQ(json["refusals"].size(), 1u);
}

TEST_F(EventsPageTest, FiltersByEventAndUser) {
    // Two filters combine as "and": Start matches alice and bob, alice matches Start and Win, and
    // both together leave one row.
    const struct {
        std::string query;
        size_t rows;
    } cases[] = {
        {"", 4},
        {"?event=Start", 2},
        {"?user=alice", 2},
        {"?event=Start&user=alice", 1},
        {"?event=Nothing", 0},
    };
    for (const auto& c : cases) {
        const auto json = nlohmann::json::parse(Get("/events.json" + c.query));
        EXPECT_EQ(json["reports"].size(), c.rows) << c.query;
        const std::string page = Get("/events" + c.query);
        size_t rows = 0;
        // Counts table rows by a marker expected once in each report's row. Searching on from at +
        // 1 moves past the match just found, so the loop ends. The HTML must agree with the JSON
        // for the same query.
        for (size_t at = page.find("class=\"ok\">signed"); at != std::string::npos;
             at = page.find("class=\"ok\">signed", at + 1)) {
            ++rows;
        }
        EXPECT_EQ(rows, c.rows) << c.query;
    }
}

// Runs Chromium through the shell and returns its standard output, or an empty string if the pipe
// cannot be opened. The exit status is not looked at, so callers judge by the text or by the file
// written. Arguments reach the shell as they are; callers must quote URLs.
std::string RunChromium(const std::string& arguments) {
    // The process id keeps test programs running side by side out of each other's profile.
    const std::string profile =
        (std::filesystem::temp_directory_path() / ("globbit-chromium-" + std::to_string(getpid()))).string();
    // The time limit ends a browser that hangs. Chromium will not start as root with its sandbox
    // on, hence the extra switch for that case. Error output is discarded so that only the DOM is
    // captured.
    std::string command =
        "timeout 60 chromium --headless --disable-gpu --no-first-run --disable-background-networking "
        "--disable-component-update --disable-sync --user-data-dir=" +
        profile + (geteuid() == 0 ? " --no-sandbox " : " ") + arguments + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        size_t got = 0;
        while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), got);
        pclose(pipe);
    }
    std::error_code ignored;
    // The error_code form does not throw, so a profile that cannot be removed does not fail the
    // test.
    std::filesystem::remove_all(profile, ignored);
    return out;
}

TEST_F(EventsPageTest, BrowserShowsTheTableAndTheFilterAndRefreshes) {
    if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
        GTEST_SKIP()
            << "chromium is not installed (apt-get install chromium): the page is not checked in a browser";
    }
    // Virtual time past the first refresh: the tables are then rebuilt from /events.json.
    const std::string all = RunChromium("--virtual-time-budget=3000 --dump-dom '" + Url("/events") + "'");
    ASSERT_FALSE(all.empty()) << "chromium gave no DOM";
    EXPECT_NE(all.find("id=\"updated\">updated"), std::string::npos) << "the page did not refresh itself";
    EXPECT_NE(all.find("<td>bob</td>"), std::string::npos);
    // The dump is written from the live DOM, where a text node's "<" comes out as "&lt;". After
    // the refresh this shows that the page's script inserted the name as text, not as markup.
    EXPECT_NE(all.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(all.find("<img"), std::string::npos);

    const std::string filtered =
        RunChromium("--virtual-time-budget=3000 --dump-dom '" + Url("/events?user=bob") + "'");
    EXPECT_NE(filtered.find("<td>bob</td>"), std::string::npos);
    // The dump is taken after a refresh, so this also checks that the rebuilt tables keep the
    // filter from the page's address.
    EXPECT_EQ(filtered.find("<td>alice</td>"), std::string::npos) << "the filter let another user through";

    const auto shot = std::filesystem::path(GLOBBIT_BUILD_DIR) / "events-page.png";
    // A picture left by an earlier run would make the check below pass without a new one. Only the
    // file's existence is checked, not what it shows.
    std::filesystem::remove(shot);
    RunChromium("--window-size=1100,760 --virtual-time-budget=3000 --screenshot=" + shot.string() + " '" +
                Url("/events") + "'");
    EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
