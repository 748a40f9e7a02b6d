// globbit-backend: the reference backend the game's "local" server setting points at.
#include "engine/log/Log.h"
#include "server/BackendServer.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

namespace {
// Polled by main's wait loop. The handler does nothing but this store, because little else is
// allowed inside a signal handler; the server is stopped later, on the main thread.
std::atomic<bool> gQuit{false};
void OnSignal(int) {
    gQuit = true;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Globbit reference backend: index/getConfig and index/reportEvent"};
    backend::BackendOptions options;
    options.dbPath = backend::BackendServer::DefaultStorePath();
    std::string settingsPath = backend::BackendSettings::DefaultPath();
    std::string faultName = "none";
    int delayMs = 0;
    bool verbose = false;
    app.add_option("--bind", options.bindAddress, "address to listen on")->capture_default_str();
    app.add_option("--port", options.port, "port to listen on (0: any free port)")->capture_default_str();
    app.add_option("--db", options.dbPath,
                   "SQLite file of the stored reports, or postgresql://… (a libpq URI) to share one database")
        ->capture_default_str();
    app.add_option("--settings", settingsPath, "settings file (application key, ad units)")
        ->capture_default_str();
    app.add_option("--fault", faultName, "none, refuse, http500, bad-base64, bad-envelope or result500")
        ->capture_default_str();
    app.add_option("--delay-ms", delayMs, "wait this long before every answer")->capture_default_str();
    app.add_flag("--verbose", verbose, "log every request (default: warnings and errors only)");
    CLI11_PARSE(app, argc, argv);
    // One debug line per request costs more than answering it: quiet unless asked.
    engine::Log::SetLevel(verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);

    // An unknown fault name ends the program with 2 before the settings are read or the store's
    // folder is made; a failed load or start below gives 1.
    const auto fault = backend::BackendFaultNames::Parse(faultName);
    if (!fault) {
        std::cerr << "unknown fault: " << faultName << "\n";
        return 2;
    }
    const auto settings = backend::BackendSettings::Load(settingsPath);
    if (!settings) return 1;
    // Only a file store needs a folder: "data/reports.db" gives "data", while a bare "reports.db"
    // has an empty parent path and is skipped. Passing the error_code keeps a failure from
    // throwing, so Start still gets to try the path.
    if (options.dbPath != ":memory:" && !backend::ReportStore::IsPostgresSpec(options.dbPath)) {
        std::error_code error;
        const auto folder = std::filesystem::path(options.dbPath).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, error);
    }

    options.http.perAddress = settings->perAddress;
    backend::BackendServer server(*settings);
    // Fault and delay are set before Start, so they hold from the first request on.
    server.SetFault(*fault);
    server.SetDelayMs(delayMs);
    if (!server.Start(options)) return 1;
    // A PostgreSQL URI may carry a password: only its scheme is printed.
    const std::string store =
        backend::ReportStore::IsPostgresSpec(options.dbPath) ? "postgresql" : options.dbPath;
    // Printed only after Start has succeeded: with --port 0 no port is chosen until then.
    // std::endl flushes, so a script reading through a pipe gets the line at once.
    std::cout << "globbit-backend on " << server.BaseUrl() << " (store " << store << ", fault "
              << backend::BackendFaultNames::Name(*fault) << ")" << std::endl;

    // From here on both signals end the wait loop within about 100 ms and lead to Stop and exit
    // code 0.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!gQuit) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
