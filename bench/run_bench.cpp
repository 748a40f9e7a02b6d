// The run, headless: the whole game scene (game manager, hero, ground, items, spawner, physics)
// with N live enemies chasing a hero that runs in a circle, stepped at 1/60 s. Reports the
// median milliseconds of one frame and the heap allocations per frame in the steady state
// (operator new is counted, this executable only). Then a 600 s chapter played through headless
// (no boss, the hero cannot be hurt) and its wall time, at 60 and at 50 frames a second.
// Then the endless horde (a won run going on): N live enemies, the stream topping the crowd up as
// the skills thin it, ms per frame at 2,000 / 5,000 / 10,000 / 100,000 (pin it to one core:
// `taskset -c 3 run_bench --benchmark_filter=Endless`), under the horde's crowd rule and, at
// 2,000 and 10,000, without it (BM_EndlessHordeSolved); each reports how much the enemies overlap.
// GLOBBIT_HORDE_FRAMES=N times N frames of the horde instead of 120 (for a profile of the steady
// state rather than of the filling).
// The game's reports go to the reference backend, started in this process on a loopback port,
// as they do in a connected game (unanswered reports would be retried inside the timed frames).
//
//   run_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CrowdSeparation.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "framework/SingletonRegistry.h"
#include "framework/backend/Constant.h"
#include "game/core/EndingMode.h"
#include "game/core/GameManager.h"
#include "game/core/ThrowAwayData.h"
#include "game/enemies/EnemyCreator.h"
#include "game/player/FloatingJoystick.h"
#include "game/player/PlayerManager.h"
#include "game/scene/GameScene.h"
#include "server/BackendServer.h"
#include "server/BackendSettings.h"
#include "ui/SkillChoiceAutopilot.h"

namespace {
std::atomic<long> gAllocations{0};

// GLOBBIT_TRACE_ALLOCS=1: the callers of each allocation in the timed frames are kept (by the
// frame-pointer chain, so build with -fno-omit-frame-pointer) and the last 64 are printed after
// the run.
constexpr int kTraceDepth = 10;
constexpr int kTraceSlots = 64;
bool gTraceAllocs = false;
void* gTraces[kTraceSlots][kTraceDepth];
int gTraceCount = 0;

void RememberCallers() {
    if (!gTraceAllocs) return;
    // A ring: the newest allocations are the ones kept.
    void** slot = gTraces[gTraceCount % kTraceSlots];
    void** frame = static_cast<void**>(__builtin_frame_address(0));
    for (int i = 0; i < kTraceDepth; ++i) {
        if (!frame || reinterpret_cast<std::uintptr_t>(frame) & 7) {
            slot[i] = nullptr;
            continue;
        }
        slot[i] = frame[1];
        void** next = static_cast<void**>(frame[0]);
        frame = next > frame ? next : nullptr;
    }
    ++gTraceCount;
}

void PrintTraces() {
    for (int t = 0; t < std::min(gTraceCount, kTraceSlots); ++t) {
        std::fprintf(stderr, "allocation %d:\n", t);
        int depth = 0;
        while (depth < kTraceDepth && gTraces[t][depth]) ++depth;
        backtrace_symbols_fd(gTraces[t], depth, 2);
    }
}
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    RememberCallers();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A fresh install in a folder of its own, a seeded world, the scene built and a run started
// with a hero that takes no damage.
class RunWorld {
  public:
    RunWorld() : _data("run-bench") {
        Quorva::SingletonRegistry::ClearDestroyAll();
        engine::Log::SetLevel(engine::LogLevel::Error);
        if (auto settings = backend::BackendSettings::Load(backend::BackendSettings::DefaultPath())) {
            backend::BackendOptions options;
            options.port = 0;
            _backend = std::make_unique<backend::BackendServer>(*settings);
            // The scene selects the local server; it points here for this run.
            Constant::EnsureLoaded();
            if (_backend->Start(options))
                Constant::SERVERS[ServerState::local] = _backend->BaseUrl() + "Globbit/";
        }
        engine::Random::Seed(20240);
        engine::Time::SetTimeScale(1.0f);
        runtime = std::make_unique<engine::Runtime>();
        physics = std::make_unique<engine::PhysicsSystem>(*runtime);
        scene = std::make_unique<GameScene>();
        std::vector<std::string> problems;
        if (!scene->LoadValues(problems)) return;
        scene->Build({});
        runtime->Step(kFrame);
        game = GameManager::Instance();
        player = PlayerManager::Instance();
        spawner = engine::FindObjectOfType<EnemyCreator>();
        if (engine::GameObject* s = engine::GameObject::Find(FloatingJoystick::kObjectName))
            stick = s->GetComponent<FloatingJoystick>();
        ok = game && player && spawner && stick;
        if (!ok) return;
        game->OnStartButtonDown();
        player->NotBeDamage = true;
    }
    ~RunWorld() {
        scene.reset();
        physics.reset();
        runtime.reset();
        Quorva::SingletonRegistry::ClearDestroyAll();
        if (_backend) _backend->Stop();
    }

    // One frame with the joystick on a slow circle.
    void Frame(float seconds = kFrame) {
        const float angle = 6.2831853f * engine::Time::TimeSinceStart() / 24.0f;
        stick->Stick().SetDirect(std::cos(angle), std::sin(angle));
        // Skill choices stop the clock until answered: take the first card, as the scenario does.
        SkillChoiceAutopilot::Answer();
        runtime->Step(seconds);
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::PhysicsSystem> physics;
    std::unique_ptr<GameScene> scene;
    GameManager* game = nullptr;
    PlayerManager* player = nullptr;
    EnemyCreator* spawner = nullptr;
    FloatingJoystick* stick = nullptr;
    bool ok = false;

  private:
    ThrowAwayData _data;  // goes after the destructor's body has let the scene go
    std::unique_ptr<backend::BackendServer> _backend;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// N enemies brought in on the ring, then the crowd is left to form around the hero; the
// spawner's streams are stopped so N stays as it is while frames are timed.
void BM_RunFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RunWorld world;
    if (!world.ok) {
        state.SkipWithError("the scene lacks the game manager, hero, spawner or joystick");
        return;
    }
    for (int i = 0; i < n; ++i) world.spawner->CreateEnemy(i % 6);
    // Thirty seconds: the crowd reaches the hero, and the pools of bullets, gems and effects grow
    // to what the fight keeps alive at a time.
    for (int i = 0; i < 1800; ++i) world.Frame();
    world.spawner->OnFinshGame();
    for (int i = 0; i < 60; ++i) world.Frame();

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(state.max_iterations));  // the timings' own storage is not counted
    const long before = gAllocations.load();
    const std::size_t eventsBefore = world.physics->EventsDelivered();
    const auto rebuildsBefore = world.physics->World().PairListRebuilds();
    gTraceAllocs = std::getenv("GLOBBIT_TRACE_ALLOCS") != nullptr;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.Frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const long allocations = gAllocations.load() - before;
    if (gTraceAllocs) PrintTraces();
    gTraceAllocs = false;
    gTraceCount = 0;
    state.counters["median_ms"] = Median(ms);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(ms.size());
    state.counters["live"] = static_cast<double>(world.game->AllEnenmyList.size());
    state.counters["events_per_frame"] =
        static_cast<double>(world.physics->EventsDelivered() - eventsBefore) / static_cast<double>(ms.size());
    state.counters["rebuilds_per_frame"] =
        static_cast<double>(world.physics->World().PairListRebuilds() - rebuildsBefore) /
        static_cast<double>(ms.size());
    state.counters["contacts"] = static_cast<double>(world.physics->World().ContactCount());
    state.counters["pairs"] = static_cast<double>(world.physics->World().CandidatePairCount());
    state.counters["solid_pairs"] = static_cast<double>(world.physics->World().SolidPairCount());
}
BENCHMARK(BM_RunFrame)->Arg(500)->Arg(2000)->Arg(10000)->Iterations(600)->Unit(benchmark::kMillisecond);

// The whole chapter: 600 s of frames from the start button, the streams and bursts as they
// come, no boss (the templates are taken away), the hero untouchable.
void BM_Chapter600(benchmark::State& state) {
    RunWorld world;
    if (!world.ok) {
        state.SkipWithError("the scene lacks the game manager, hero, spawner or joystick");
        return;
    }
    world.spawner->Boss.clear();
    double wall = 0;
    // How many enemies were alive on average: the chapter's cost follows it, and it differs
    // from one build to the next as small changes take the fight another way.
    double liveSum = 0;
    int framesRun = 0;
    const auto rebuildsBefore = world.physics->World().PairListRebuilds();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const float frame = 1.0f / static_cast<float>(state.range(0));
        const int frames = static_cast<int>(600.0f / frame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            world.Frame(frame);
            liveSum += static_cast<double>(world.game->AllEnenmyList.size());
        }
        framesRun += frames;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["wall_s"] = wall;
    state.counters["mean_live"] = framesRun > 0 ? liveSum / framesRun : 0.0;
    state.counters["rebuilds_per_step"] =
        static_cast<double>(world.physics->World().PairListRebuilds() - rebuildsBefore) / (600.0 / 0.02);
    state.counters["live_at_end"] = static_cast<double>(world.game->AllEnenmyList.size());
    state.counters["kills"] = world.game->Kills;
    state.counters["level"] = world.game->GameLevel();
}
// Argument: frames per second (60, or 50 for one physics step per frame).
BENCHMARK(BM_Chapter600)->Arg(60)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

// How much the live enemies overlap each other where they stand now: the overlapping pairs per
// enemy and the mean overlap of such a pair over the sum of their radii, measured by a crowd
// pass of its own on a copy of their positions (nothing in the game moves).
struct CrowdOverlap {
    double pairsPerEnemy = 0.0, meanRatio = 0.0;
};
CrowdOverlap MeasureOverlap(const std::vector<engine::Ref<engine::GameObject>>& enemies) {
    engine::CrowdSeparation measure;
    std::vector<engine::physics_step::SolverBody> bodies;
    for (const auto& ref : enemies) {
        const engine::GameObject* enemy = ref.get();
        const auto* capsule = enemy ? enemy->GetComponent<engine::CapsuleCollider>() : nullptr;
        if (!capsule || !enemy->ActiveInHierarchy()) continue;
        const glm::vec3 p = enemy->Transform()->Position();
        measure.Set(static_cast<std::uint32_t>(bodies.size()), static_cast<std::uint32_t>(bodies.size()),
                    0.0f, 0.0f, capsule->Radius());
        bodies.push_back({p.x, p.z, 0.0f, 0.0f, 1.0f, p.y, 0});
    }
    measure.Separate(bodies);
    CrowdOverlap out;
    if (!bodies.empty())
        out.pairsPerEnemy = static_cast<double>(measure.Overlaps()) / static_cast<double>(bodies.size());
    out.meanRatio = measure.MeanOverlapRatio();
    return out;
}

int HordeFrames() {
    const char* frames = std::getenv("GLOBBIT_HORDE_FRAMES");
    const int n = frames ? std::atoi(frames) : 0;
    return n > 0 ? n : 120;
}

// The endless horde with its cap held at N: the run is won (as a boss's death wins it) and goes
// on; the horde's step is set far on, so its enemies are tough and the crowd stays near N while
// the skills fire into it. Twelve seconds fill the crowd and let it close in; then frames are timed.
void EndlessHorde(benchmark::State& state, bool softCrowd) {
    const int n = static_cast<int>(state.range(0));
    RunWorld world;
    if (!world.ok) {
        state.SkipWithError("the scene lacks the game manager, hero, spawner or joystick");
        return;
    }
    for (int i = 0; i < 120; ++i) world.Frame();
    world.game->GameOver(EndingMode::Victory);
    world.spawner->HordeSoftCrowd = softCrowd;
    if (std::getenv("GLOBBIT_NO_FAR_CROWD")) world.spawner->HordeFarCrowd = false;
    if (!world.game->ContinueEndless()) {
        state.SkipWithError("the won run did not go on as the endless horde");
        return;
    }
    world.player->NotBeDamage = true;
    world.spawner->EndlessCapLimit = n;
    world.spawner->EndlessStep = 40;
    world.spawner->EndlessCap = n;
    if (const char* every = std::getenv("GLOBBIT_FAR_PASS_EVERY"))
        world.spawner->FarPassEvery = std::atoi(every);
    for (int i = 0; i < 720; ++i) world.Frame();

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(state.max_iterations));
    const engine::PhysicsWorld& physics = world.physics->World();
    double solidPairs = 0.0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.Frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        solidPairs += static_cast<double>(physics.SolidPairCount());
    }
    const double frames = static_cast<double>(ms.size());
    state.counters["median_ms"] = Median(ms);
    state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - before) / frames;
    // Live counts the far crowd's rows too; `far` is how many of them are rows.
    state.counters["live"] = static_cast<double>(world.game->LiveEnemyCount());
    state.counters["far"] = static_cast<double>(world.game->FarEnemies.Count());
    state.counters["far_overlap_ratio"] = world.game->FarEnemies.MeanOverlapRatio();
    state.counters["kills"] = world.game->Kills;
    // The solver's pairs a frame, and how much the enemies overlap each other at the end.
    state.counters["solid_pairs"] = solidPairs / frames;
    const CrowdOverlap overlap = MeasureOverlap(world.game->AllEnenmyList);
    state.counters["overlaps_per_enemy"] = overlap.pairsPerEnemy;
    state.counters["overlap_ratio"] = overlap.meanRatio;
}
void BM_EndlessHorde(benchmark::State& state) {
    EndlessHorde(state, true);
}
// The same with the horde's crowd rule off: every enemy pair through the contact solver, as in a
// chapter (for the overlap and the cost the rule saves).
void BM_EndlessHordeSolved(benchmark::State& state) {
    EndlessHorde(state, false);
}
BENCHMARK(BM_EndlessHorde)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(HordeFrames())
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndlessHordeSolved)->Arg(2000)->Arg(10000)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
