// Two backends sharing one PostgreSQL database: a real server started in a temporary folder
// (initdb, pg_ctl; skipped where they are not installed). Reports sent to either backend are
// seen by both, and a retry that reaches the other backend is still stored once.
#include <gtest/gtest.h>

#include "server/BackendServer.h"
#include "tests/server/BackendClient.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <glob.h>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The folder holding initdb and pg_ctl (Debian keeps them out of PATH), or empty.
std::string PostgresBin() {
    // Zeroed so that globfree below has a valid structure to work on even when nothing matched.
    glob_t found{};
    std::string bin;
    if (::glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
        // glob returns its matches sorted as text, and the last one is taken. The path is copied
        // into bin because globfree releases the originals.
        bin = fs::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
    }
    globfree(&found);
    return bin;  // empty: initdb and pg_ctl from PATH, if there
}

// Binding to port 0 makes the system choose a port, getsockname reads which one, and closing the
// socket leaves it for PostgreSQL to take.
int FreePort() {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(sock);
    return ntohs(address.sin_port);
}

// A throw-away PostgreSQL server. PostgreSQL refuses to run as root, so under root it runs
// as "nobody".
class TemporaryPostgres {
  public:
    // On failure, why names the step and _running stays false, so the destructor skips the stop
    // command but still removes the folder.
    bool Start(const std::string& bin, std::string& why) {
        _bin = bin;
        _folder = fs::temp_directory_path() / ("globbit-pg-" + std::to_string(getpid()));
        // An earlier process with the same id may have left its folder behind, and initdb refuses
        // a data directory that is not empty.
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            // The folder must change hands before initdb runs, because from then on the user
            // nobody creates the data directory, the socket and the server log inside it.
            if (nobody == nullptr || ::chown(_folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                why = "cannot hand the folder to the user nobody";
                return false;
            }
            // Tool puts this prefix before every command, including the stop in the destructor, so
            // all of them run as the same user.
            _as = "runuser -u nobody -- ";
        }
        _port = FreePort();
        const std::string data = (_folder / "data").string();
        // The log sits beside the data directory, not in it, since initdb wants that one empty.
        // Trust authentication is why Uri needs no password, and the user name must match the one
        // there.
        if (Run(Tool("initdb") + " -D " + data + " -U globbit --auth=trust -E UTF8 >" +
                (_folder / "initdb.log").string() + " 2>&1") != 0) {
            why = "initdb failed";
            return false;
        }
        // -w returns only once the server accepts connections, so the backends can connect
        // straight away. -k puts the Unix socket in our own folder, as the default location may
        // not be writable for this user.
        if (Run(Tool("pg_ctl") + " -D " + data + " -l " + (_folder / "server.log").string() + " -w -o \"-p " +
                std::to_string(_port) + " -k " + _folder.string() +
                " -c listen_addresses=127.0.0.1\" start >/dev/null") != 0) {
            why = "pg_ctl start failed";
            return false;
        }
        _running = true;
        return true;
    }
    // The order matters: "fast" drops open connections instead of waiting for them, and -w holds
    // until the server has stopped, so the files are not deleted under a running server.
    ~TemporaryPostgres() {
        if (_running)
            Run(Tool("pg_ctl") + " -D " + (_folder / "data").string() + " -m fast -w stop >/dev/null 2>&1");
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }
    std::string Uri() const {
        // initdb creates the "postgres" database itself, so no further setup is needed.
        return "postgresql://globbit@127.0.0.1:" + std::to_string(_port) + "/postgres";
    }

  private:
    std::string Tool(const std::string& name) const {
        // With both parts set this gives, for example, "runuser -u nobody -- /some/bin/initdb";
        // with neither, plain "initdb" looked up in PATH.
        return _as + (_bin.empty() ? name : _bin + "/" + name);
    }
    static int Run(const std::string& command) { return std::system(command.c_str()); }

    std::string _bin;
    std::string _as;
    fs::path _folder;
    int _port = 0;
    bool _running = false;
};

TEST(PostgresStore, TwoBackendsShareOneDatabaseAndStoreEachReportOnce) {
    const std::string bin = PostgresBin();
    if (bin.empty() && std::system("command -v initdb >/dev/null 2>&1") != 0) {
        GTEST_SKIP()
            << "PostgreSQL server binaries (initdb, pg_ctl) not installed: apt-get install postgresql";
    }
    // Declared before the backends, so it is destroyed after them and the database outlives its
    // clients.
    TemporaryPostgres postgres;
    std::string why;
    ASSERT_TRUE(postgres.Start(bin, why)) << why;

    // Both backends load the same settings, so a request signed once is valid at either.
    backend::BackendServer first(backend_test::TestSettings());
    backend::BackendServer second(backend_test::TestSettings());
    backend::BackendOptions options;
    options.port = 0;
    options.dbPath = postgres.Uri();
    ASSERT_TRUE(first.Start(options));
    ASSERT_TRUE(second.Start(options));

    const int ports[] = {first.Port(), second.Port()};
    std::set<std::string> keys;
    for (int i = 0; i < 20; ++i) {
        // 32 hex digits and the terminating NUL. Keys run from 1 to 20 (hex 14), all different.
        char key[33];
        std::snprintf(key, sizeof key, "%032x", i + 1);
        keys.insert(key);
        // Signed once, outside the attempt loop: a retry repeats the same body, headers and key.
        auto request = backend_test::Sign("index/reportEvent",
                                          backend_test::Report("Run" + std::to_string(i), "{}", "u").dump(),
                                          backend_test::Signing::Right, backend_test::NowSeconds());
        request.headers.emplace("Idempotency-Key", key);
        // Every third report is retried through the other backend, as a balancer might route it.
        for (int attempt = 0; attempt < (i % 3 == 0 ? 2 : 1); ++attempt) {
            // Reports alternate between the backends, and a retry goes to the other one: for i = 3
            // the first attempt uses ports[1], the second ports[0].
            const auto reply = backend_test::PostRaw(ports[(i + attempt) % 2], "/Globbit/index/reportEvent",
                                                     request.body, request.headers);
            ASSERT_TRUE(reply.envelope);
            // The repeat must be answered with 200 as well, not refused as a duplicate.
            EXPECT_EQ(reply.envelope->resultcode(), 200u) << reply.envelope->resultinfo();
        }
    }
    for (const backend::BackendServer* server : {&first, &second}) {
        const auto reports = server->Reports();
        // 27 requests were sent but 20 reports are expected. Together with the equal key sets
        // below, this proves that each key is stored exactly once.
        ASSERT_EQ(reports.size(), 20u);
        std::set<std::string> seen;
        for (const auto& report : reports) seen.insert(report.idempotencyKey);
        EXPECT_EQ(seen, keys);
    }
    // i = 0, 3, 6, 9, 12, 15 and 18 are retried, seven in all. The sum is checked because either
    // backend may be the one that receives the repeat.
    EXPECT_EQ(first.RepeatCount() + second.RepeatCount(), 7);
    // Outside bytes PostgreSQL text cannot hold (NUL, invalid UTF-8) are replaced, not refused.
    nlohmann::ordered_json odd = backend_test::Report("Odd", "{}", "u");
    // The explicit length 4 keeps the NUL from ending the string early. Base64 lets these bytes
    // travel inside JSON text.
    odd["params"] = backend::Base64::Encode(std::string("a\0b\xff", 4));
    const auto request = backend_test::Sign("index/reportEvent", odd.dump(), backend_test::Signing::Right,
                                            backend_test::NowSeconds());
    const auto reply =
        backend_test::PostRaw(ports[0], "/Globbit/index/reportEvent", request.body, request.headers);
    ASSERT_TRUE(reply.envelope);
    EXPECT_EQ(reply.envelope->resultcode(), 200u);
    // Sent to the first backend and read through the second, so the value has passed through the
    // database. Each bad byte became U+FFFD (EF BF BD). The literal is split because "b" would
    // otherwise be read as another hex digit of \xBD.
    EXPECT_EQ(second.Reports().back().params,
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

}  // namespace
