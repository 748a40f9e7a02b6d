// The frame cost of the heaviest skills: the whole game scene headless with 2,000 live enemies
// around a circling hero (streams stopped, the hero untouchable), first without skills, then
// with a level-10 black hole, tornado and meteorite firing and four extra copies on the hero.
// Reports the median milliseconds of one frame over 600 frames after 30 s of warm-up, by the
// wall clock and by the thread's processor time.
// SKILL_BENCH_FRAMES=N times N frames instead of 600 (for profiles under callgrind, where a
// frame costs a hundred times more); SKILL_BENCH_DUMP=FILE appends every timed frame (arm, wall ms,
// processor ms) to FILE, to see how the frames fall (with and without a step, with a pair list build).
// The enemies cannot die (10^9 hit points), so both runs keep the same 2,000: kills would add
// gems, pooling and new enemies on the ring, the crowd's cost rather than the skills'.
//
//   skill_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "bench/SkillWorld.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/skills/SkillsType.h"

namespace {

using skill_bench::SkillWorld;

// This thread's processor time in ms: on a shared, loaded machine the wall clock of a frame also
// counts the time the thread waited for a core, the processor time does not.
double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// With SKILL_BENCH_PERF_CTL naming perf's control fifo (perf record -D -1 --control=fifo:NAME),
// only the timed frames are profiled. Kept out of line, so that callgrind can split its counts
// here as well (--dump-before='*TellProfiler*', with SKILL_BENCH_PERF_CTL=/dev/null).
[[gnu::noinline]] void TellProfiler(const char* command) {
    const char* fifo = std::getenv("SKILL_BENCH_PERF_CTL");
    if (!fifo) return;
    if (std::FILE* f = std::fopen(fifo, "w")) {
        std::fputs(command, f);
        std::fclose(f);
    }
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Argument: 0 without skills, 1 with the three skills at level 10 and four copies; 2, 3 and 4
// with only the black hole, the tornado or the meteorite (and the copies), to see which costs.
void BM_SkillFrame(benchmark::State& state) {
    const int arm = static_cast<int>(state.range(0));
    const bool withSkills = arm != 0;
    const auto fires = [arm](int only) { return arm == 1 || arm == only; };
    SkillWorld world(0, ToInt(SkillsType::BlackHole), 4242);
    if (!world.ok) {
        state.SkipWithError("the scene could not be built");
        return;
    }
    world.player->NotBeDamage = true;
    world.answerWithCoins = true;
    world.spawner->OnFinshGame();
    if (withSkills) {
        for (int i = 0; i < 10; ++i) {
            if (fires(2)) world.skills->MakeSkillEffective(ToInt(SkillsType::BlackHole));
            if (fires(3)) world.skills->MakeSkillEffective(ToInt(SkillsType::Tornado));
            if (fires(4)) world.skills->MakeSkillEffective(ToInt(SkillsType::Meteorite));
        }
        world.player->ThePlayeroon->SkillCpoies += 4.0f;
    }
    int made = 0;
    auto topUp = [&] {
        while (world.game->AllEnenmyList.size() < 2000) world.spawner->CreateEnemy(made++ % 6);
        for (const auto& e : world.game->AllEnenmyList)
            if (engine::GameObject* object = e.get())
                if (auto* enemy = object->GetComponent<EnemyController>()) enemy->HitPoint = 1e9f;
    };
    for (int i = 0; i < 1800; ++i) {
        topUp();
        world.Frame();
    }
    engine::PhysicsSystem* physics = engine::PhysicsSystem::Current();
    const auto rebuilds = [physics] { return physics ? physics->World().PairListRebuilds() : 0u; };
    const auto rebuildsBefore = rebuilds();
    const double damageBefore = world.damage;
    const std::int64_t hitsBefore = world.hits;
    std::vector<double> ms, cpuMs;
    ms.reserve(static_cast<std::size_t>(state.max_iterations));
    cpuMs.reserve(static_cast<std::size_t>(state.max_iterations));
    TellProfiler("enable\n");
    for (auto _ : state) {
        topUp();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadMs();
        world.Frame();
        cpuMs.push_back(ThreadMs() - cpuStart);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    TellProfiler("disable\n");
    if (const char* dump = std::getenv("SKILL_BENCH_DUMP")) {
        if (std::FILE* f = std::fopen(dump, "a")) {
            for (std::size_t i = 0; i < ms.size(); ++i)
                std::fprintf(f, "%d %.4f %.4f\n", arm, ms[i], cpuMs[i]);
            std::fclose(f);
        }
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["median_cpu_ms"] = Median(cpuMs);
    // The mean as well: a change that only moves the costly frames (pair list builds) out of the
    // middle lowers the median without making the run cheaper.
    double total = 0.0;
    for (double frame : ms) total += frame;
    state.counters["mean_ms"] = ms.empty() ? 0.0 : total / static_cast<double>(ms.size());
    state.counters["live"] = static_cast<double>(world.game->AllEnenmyList.size());
    state.counters["kills"] = world.game->Kills;
    // Pair list builds per frame: a step that builds the list afresh costs several kept ones.
    state.counters["pair_builds"] = static_cast<double>(rebuilds() - rebuildsBefore) / ms.size();
    // What the skills deal per frame: a cheaper frame must not come from fewer hits.
    state.counters["hits"] = static_cast<double>(world.hits - hitsBefore) / ms.size();
    state.counters["damage"] = (world.damage - damageBefore) / ms.size();
}
int TimedFrames() {
    const char* frames = std::getenv("SKILL_BENCH_FRAMES");
    const int n = frames ? std::atoi(frames) : 0;
    return n > 0 ? n : 600;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_SkillFrame", BM_SkillFrame)
        ->DenseRange(0, 4)
        ->Iterations(TimedFrames())
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
