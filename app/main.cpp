// The game's entry point: the command line, the checks that must pass before the first frame,
// then the frame loop, headless (the default) or in a window.
//
//   globbit [--headless | --window] [--host none|sim] [--server local|china|foreign]
//           [--data-dir DIR] [--assets DIR] [--settings FILE] [--language en|zh] [--verbose]
//           [--seed N] [--seconds N] [--frame-dt S] [--chapter N] [--date YYYY-MM-DD]
//   globbit --scenario [--seed N] [--seconds N] [--frame-dt S] [--chapter N] [--data-dir DIR]
//                      [--daily [--date YYYY-MM-DD]]   (the scripted run's report)
//   globbit --replay FILE [--window]   (a recorded session played back and compared)
//   globbit --balance [--chapters 1-10] [--runs N] [--seed FIRST] [--jobs J] [--out DIR]
//                     [--seconds N] [--balance-videos]   (the balance bot's runs, table and chart)
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "app/Autopilot.h"
#include "app/BalanceRunner.h"
#include "app/DesktopMode.h"
#include "app/Replay.h"
#include "app/Scenario.h"
#include "engine/assets/AssetRoots.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/host/HostBridge.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/random/Random.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/store/DataPaths.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveStore.h"
#include "framework/SystemLanguage.h"
#include "framework/Utils.h"
#include "framework/backend/Constant.h"
#include "framework/platform/HostKinds.h"
#include "game/core/DailyRun.h"
#include "game/core/SaveData.h"
#include "game/data/DataFile.h"
#include "game/data/GetData.h"
#include "game/player/FloatingJoystick.h"
#include "game/scene/GameScene.h"
#include "game/scene/PlayerActions.h"
#include "game/scene/ReplayRecorder.h"
#include "game/scene/RunScenario.h"
#include "game/scene/ServicesScene.h"

namespace {

std::atomic<bool> g_stop{false};

void OnStopSignal(int) {
    g_stop = true;
}

struct Settings {
    bool window = false;
    std::string host = "none";
    std::string server = "local";
    std::string dataDir;
    std::string assetsDir;
    std::string settingsFile;  // empty: $GLOBBIT_SETTINGS, else the shipped file
    std::string language;      // empty: the system's
    bool verbose = false;
    std::optional<std::uint64_t> seed;
    double seconds = 0;  // 0: until stopped
    float frameDt = 1.0f / 60.0f;
    std::optional<std::int32_t> chapter;  // as the player counts them, 1 the first
};

// About 31 years: far beyond any run, and its frame count fits a long long at any frame time.
constexpr double kMaxSeconds = 1.0e9;

long long FramesFor(const Settings& settings) {
    return settings.seconds > 0
               ? static_cast<long long>(std::ceil(settings.seconds / settings.frameDt - 1e-6))
               : -1;
}

// --start-run and --autopilot play a run headless as they do in the window.
int RunHeadless(engine::Runtime& runtime, const Settings& settings, const DesktopOptions& play) {
    const long long frames = FramesFor(settings);
    Autopilot autopilot(play.autopilotLoopSeconds, play.autopilotMove);
    engine::GameObject* stickObject = engine::GameObject::Find(FloatingJoystick::kObjectName);
    FloatingJoystick* stick = stickObject ? stickObject->GetComponent<FloatingJoystick>() : nullptr;
    for (long long frame = 0; (frames < 0 || frame < frames) && !g_stop; ++frame) {
        if (play.startRun && frame == 1) PlayerActions::PressStart();
        if (play.autopilot && stick)
            autopilot.BeforeStep(stick->Stick(), double(frame) * settings.frameDt, settings.frameDt);
        runtime.Step(settings.frameDt);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    CLI::App app{"Globbit"};
    bool headlessFlag = false;
    auto* headless = app.add_flag("--headless", headlessFlag, "Run without a window (the default)");
    auto* window = app.add_flag("--window", settings.window, "Open a window");
    headless->excludes(window);
    app.add_option("--host", settings.host, "Phone host: none or sim")->check(CLI::IsMember({"none", "sim"}));
    app.add_option("--server", settings.server, "Backend: local, china or foreign")
        ->check(CLI::IsMember({"local", "china", "foreign"}));
    app.add_option("--data-dir", settings.dataDir, "Folder for the save and preference stores and the log");
    app.add_option("--assets", settings.assetsDir, "Folder of the packaged data files (Configs.json)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--settings", settings.settingsFile,
                   "Service settings file (backend URLs, application key); default $GLOBBIT_SETTINGS, "
                   "else the shipped settings/service.json");
    app.add_option("--language", settings.language, "Language of the texts: en or zh (default: the system's)")
        ->check(CLI::IsMember({"en", "zh"}));
    app.add_flag("--verbose", settings.verbose,
                 "Show every log line on the console (default: warnings and errors; the log file keeps all)");
    app.add_option("--seed", settings.seed, "Seed of the gameplay random source");
    // Range checks alone let NaN through (every comparison with it is false), and a huge count
    // of seconds overflows the frame count: both would never stop.
    const CLI::Validator finite(
        [](std::string& text) {
            const double value = std::strtod(text.c_str(), nullptr);
            return std::isfinite(value) ? std::string() : std::string("must be a finite number");
        },
        "FINITE");
    app.add_option("--seconds", settings.seconds,
                   "Stop after this many seconds of frames (0: run until stopped)")
        ->check(finite & CLI::Range(0.0, kMaxSeconds));
    app.add_option("--frame-dt", settings.frameDt, "Frame time of the headless loop in seconds")
        ->check(finite & CLI::Range(0.001f, 1.0f));
    app.add_option("--chapter", settings.chapter,
                   "Save this chapter (1 the first) before the scene is built, e.g. to look at its ground")
        ->check(CLI::Range(1, 1000));
    std::string date;
    app.add_option("--date", date,
                   "Today's date for the daily run, YYYY-MM-DD (default: the UTC date of the clock)")
        ->check([](const std::string& text) {
            return DailyRun::ParseDate(text) ? std::string() : "not a date of the form YYYY-MM-DD: " + text;
        });
    bool scenario = false;
    app.add_flag("--scenario", scenario,
                 "Play the scripted run of a chapter headless and print its report (--seed, --seconds, "
                 "--frame-dt, --chapter, --data-dir)");
    bool daily = false;
    app.add_flag("--daily", daily,
                 "With --scenario: play the day's run as the hall's daily button starts it (the seed of "
                 "--date, else of today's UTC date; the day's best is kept in --data-dir's save)")
        ->needs(app.get_option("--scenario"));
    // Replays: every session is recorded into the data folder's replays/ (see ReplayRecorder).
    std::string replayFile;
    app.add_option("--replay", replayFile,
                   "Play a recorded session (a file in the data folder's replays/) and compare its report")
        ->check(CLI::ExistingFile);
    // The balance bot: many seeded runs in worker processes of this program.
    bool balance = false;
    bool balanceWorker = false;
    std::string balanceChapters = "1-10";
    BalanceRunner::Options balanceOptions;
    balanceOptions.jobs = static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    app.add_flag("--balance", balance,
                 "Play --runs seeded runs of each of --chapters with the balance bot and write the table and "
                 "the win-rate chart into --out");
    app.add_option("--chapters", balanceChapters, "Balance: the chapters, e.g. 1-10 or 3");
    app.add_option("--runs", balanceOptions.runs, "Balance: runs per chapter (seeds --seed, --seed + 1, ...)")
        ->check(CLI::Range(1, 100000));
    app.add_option("--jobs", balanceOptions.jobs, "Balance: worker processes at once (default: one per core)")
        ->check(CLI::Range(1, 256));
    app.add_option("--out", balanceOptions.outDir,
                   "Balance: the folder for the results (default: balance/ in "
                   "the data folder)");
    app.add_flag("--balance-videos", balanceOptions.videos,
                 "Balance: the bot takes the revive video when offered");
    app.add_flag("--balance-worker", balanceWorker,
                 "Balance: play one run (--chapter, --seed) and print its line")
        ->group("");
    DesktopOptions desktopOptions;
    DesktopMode::AddOptions(app, desktopOptions);
    CLI11_PARSE(app, argc, argv);
    if (!date.empty()) DailyRun::ForceDate(DailyRun::ParseDate(date));

    // The file keeps the whole record; the console only what needs a person's attention.
    engine::Log::SetConsoleLevel(settings.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    // The scenario and the balance workers read the tables too: a sweep may try a candidate
    // Configs.json folder.
    if (!settings.assetsDir.empty()) DataFile::SetFolder(std::filesystem::absolute(settings.assetsDir));
    if (scenario)
        return RunScenarioCommand(settings.seed.value_or(RunScenarioOptions{}.seed),
                                  static_cast<float>(settings.seconds), settings.frameDt,
                                  settings.chapter.value_or(0), settings.dataDir, daily);

    const float runSeconds =
        settings.seconds > 0 ? static_cast<float>(settings.seconds) : RunScenarioOptions{}.maxSeconds;
    if (balanceWorker) {
        const BalanceRunner::Run run = BalanceRunner::PlayOne(
            settings.chapter.value_or(1), settings.seed.value_or(1), runSeconds, balanceOptions.videos);
        std::puts(BalanceRunner::Line(run).c_str());
        return 0;
    }
    if (balance) {
        const auto chapters = BalanceRunner::ParseChapters(balanceChapters);
        if (!chapters) {
            std::fprintf(stderr, "globbit: --chapters %s: give a chapter or a range such as 1-10\n",
                         balanceChapters.c_str());
            return 2;
        }
        if (!settings.dataDir.empty())
            engine::DataPaths::SetDataDir(std::filesystem::absolute(settings.dataDir));
        balanceOptions.firstChapter = chapters->first;
        balanceOptions.lastChapter = chapters->second;
        balanceOptions.firstSeed = settings.seed.value_or(balanceOptions.firstSeed);
        balanceOptions.seconds = runSeconds;
        balanceOptions.assetsDir = DataFile::Folder().string();
        if (balanceOptions.outDir.empty())
            balanceOptions.outDir = (engine::DataPaths::DataDir() / "balance").string();
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        return BalanceRunner::RunAll(balanceOptions, ec ? std::string(argv[0]) : self.string());
    }

    // The data folder must be chosen before anything opens a store.
    if (!settings.dataDir.empty()) {
        engine::SaveStore::CloseDefault();
        engine::PreferenceStore::CloseDefault();
        const std::filesystem::path dir = std::filesystem::absolute(settings.dataDir);
        engine::DataPaths::SetDataDir(dir);
        engine::DataPaths::SetStateDir(dir);
    }
    engine::Log::Init((engine::DataPaths::StateDir() / "globbit.log").string());
    engine::Log::DebugHere(engine::LogName::Method, "{0}", "packaged data: " + engine::AssetRoots::Origin());

    if (!settings.assetsDir.empty()) DataFile::SetFolder(std::filesystem::absolute(settings.assetsDir));

    // Packaging faults stop the game here, before the first frame, never later in play.
    std::vector<std::string> problems = Constant::Load(Constant::ChooseSettingsPath(settings.settingsFile));
    for (const auto& problem : GetData::Validate()) problems.push_back(problem);
    for (const auto& problem : problems) std::fprintf(stderr, "globbit: %s\n", problem.c_str());
    if (!problems.empty()) return 2;
    // Loading the tables logged their row counts.

    Constant::GameLanguage = settings.language.empty()
                                 ? Quorva::Utils::GetLanguageType(Quorva::DeviceLanguage())
                             : settings.language == "zh" ? GetData::kChinese
                                                         : "En";
    engine::Log::DebugHere(engine::LogName::Method, "{0}", "language " + Constant::GameLanguage);
    // The fonts load on first draw; they bake the characters of every text, in both languages.
    engine::Font::SetFallback(engine::Font::DefaultFallbackPath(), GetData::TextCharacters());

    if (!replayFile.empty()) {
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
        const int replayed = RunReplayCommand(replayFile, settings.window, desktopOptions, g_stop);
        engine::SaveStore::CloseDefault();
        engine::PreferenceStore::CloseDefault();
        return replayed;
    }

    const std::uint64_t seed = settings.seed ? *settings.seed : std::random_device{}();
    engine::Random::Seed(seed);
    engine::Log::DebugHere(engine::LogName::Method, "seed {0}", seed);

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    int result = 0;
    {
        // The scene outlives the runtime: its objects end while the doors the scene opened
        // still point at something.
        GameScene scene;
        std::vector<std::string> sceneProblems;
        if (!scene.LoadValues(sceneProblems)) {
            for (const auto& problem : sceneProblems) std::fprintf(stderr, "globbit: %s\n", problem.c_str());
            return 2;
        }

        // The window comes before the runtime and goes after it (see DesktopMode).
        std::unique_ptr<DesktopMode> desktop;
        if (settings.window) {
            desktop = std::make_unique<DesktopMode>(desktopOptions);
            if (!desktop->Open()) return 1;
        }

        engine::Runtime runtime;
        engine::PhysicsSystem physics(runtime);
        engine::HostBridge host(Quorva::HostKinds::Create(settings.host));
        runtime.AddSystem(&host);

        if (settings.chapter) SaveData::SetChapter(*settings.chapter - 1);

        GameScene::Options options;
        options.server = ParseServerState(settings.server).value_or(ServerState::local);
        scene.Build(options);

        // Services: backend requests on the frame loop's HTTP client, the SDK receiver, the
        // game clock and the boot sequence.
        engine::HttpClient http;
        runtime.AddSystem(&http);
        ServicesScene services;
        services.Build(&http);
        ReplayRecorder recorder(runtime, ReplayRecorder::NewFilePath(), seed, settings.host);

        result = desktop ? desktop->Run(runtime, settings.seconds, settings.frameDt, g_stop)
                         : RunHeadless(runtime, settings, desktopOptions);
        runtime.RemoveSystem(&http);
        runtime.RemoveSystem(&host);
    }
    engine::SaveStore::CloseDefault();
    engine::PreferenceStore::CloseDefault();
    return result;
}
