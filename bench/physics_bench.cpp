// The crowd of bench/PhysicsCrowd.h (N enemies steered at a moving hero until packed around it,
// stepped at 0.02 s), trigger enters and exits counted per step. The same scene runs in our
// PhysicsWorld and, when it is available, in Box2D 2.4.1; the summary after the run gives the
// median ms per step of both and the ratio. Box2D v3.1 runs in physics_v3_bench;
// bench/physics_compare.sh runs both and prints one table.
// BM_CrowdSeparation times the endless horde's crowd pass (engine::CrowdSeparation) alone.
//
//   physics_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "PhysicsCrowd.h"

#include <benchmark/benchmark.h>

#include "engine/physics/CrowdSeparation.h"

#include <malloc.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <vector>

#ifdef GLOBBIT_HAVE_BOX2D
#include <box2d/box2d.h>
#endif

// Every allocation of the process is counted, so that the run shows how many a step makes once
// the crowd has formed (the world's arrays have grown by then: the target is none).
std::atomic<uint64_t> gAllocations{0};

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The replacements pair malloc with free; GCC sees only the library forms' names.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace crowd;

struct StepTimes {
    std::vector<double> ms;
    long enters = 0, exits = 0;
};
std::map<std::pair<int, int>, StepTimes> gTimes;  // (engine, N)

// ------------------------------------------------------------------ Box2D

#ifdef GLOBBIT_HAVE_BOX2D
struct Box2DScene : b2ContactListener {
    b2World world{b2Vec2(0, 0)};
    b2Body* hero = nullptr;
    std::vector<b2Body*> enemies;
    int step = 0;
    long enters = 0, exits = 0;

    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++enters;
    }
    void EndContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++exits;
    }

    explicit Box2DScene(int n) {
        world.SetContactListener(this);
        world.SetAllowSleeping(false);
        const uint16 enemy = 1, sense = 2, player = 4;
        b2BodyDef hd;
        hd.type = b2_kinematicBody;
        const glm::vec2 h = HeroAt(0);
        hd.position.Set(h.x, h.y);
        hero = world.CreateBody(&hd);
        b2CircleShape circle;
        b2FixtureDef fd;
        fd.shape = &circle;
        circle.m_radius = kHeroRadius;
        fd.filter.categoryBits = player;
        fd.filter.maskBits = enemy | sense;
        hero->CreateFixture(&fd);
        circle.m_radius = kHeroSense;
        fd.isSensor = true;
        hero->CreateFixture(&fd);
        for (const glm::vec2& p : StartPositions(n)) {
            b2BodyDef d;
            d.type = b2_dynamicBody;
            d.fixedRotation = true;
            d.position.Set(p.x, p.y);
            b2Body* b = world.CreateBody(&d);
            b2FixtureDef f;
            f.shape = &circle;
            f.density = 1.0f;
            circle.m_radius = kEnemyRadius;
            f.filter.categoryBits = enemy;
            f.filter.maskBits = enemy | player;
            b->CreateFixture(&f);
            circle.m_radius = kEnemySense;
            f.isSensor = true;
            f.filter.categoryBits = sense;
            f.filter.maskBits = player;
            b->CreateFixture(&f);
            enemies.push_back(b);
        }
        for (int i = 0; i < kWarmUpSteps; ++i) Step();
        enters = exits = 0;
    }

    void Step() {
        const glm::vec2 h = HeroAt(++step);
        const b2Vec2 cur = hero->GetPosition();
        hero->SetLinearVelocity(b2Vec2((h.x - cur.x) / kDt, (h.y - cur.y) / kDt));
        for (b2Body* e : enemies) {
            const b2Vec2 p = e->GetPosition();
            const glm::vec2 v = Steer({p.x, p.y}, h);
            e->SetLinearVelocity(b2Vec2(v.x, v.y));
        }
        world.Step(kDt, 8, 3);
    }
};
#endif

template <typename Scene>
Scene& SceneFor(int n) {
    static std::map<int, std::unique_ptr<Scene>> scenes;
    auto& s = scenes[n];
    if (!s) s = std::make_unique<Scene>(n);
    return *s;
}

template <typename Scene>
uint64_t Rebuilds(const Scene&) {
    return 0;
}
uint64_t Rebuilds(const OurScene& scene) {
    return scene.world.PairListRebuilds();
}

template <typename Scene>
void PairCounters(benchmark::State&, const Scene&) {}
void PairCounters(benchmark::State& state, const OurScene& scene) {
    state.counters["fresh"] = double(scene.world.FreshShapeCount());
    state.counters["pairs"] = double(scene.world.CandidatePairCount());
    state.counters["solid"] = double(scene.world.SolidPairCount());
    state.counters["contacts"] = double(scene.world.ContactCount());
    state.counters["collisions/step"] = double(scene.collisionsLastStep);
}

template <typename Scene>
void RunSteps(benchmark::State& state, int engineId) {
    const int n = int(state.range(0));
    Scene& scene = SceneFor<Scene>(n);
    StepTimes& times = gTimes[{engineId, n}];
    const long enters0 = scene.enters, exits0 = scene.exits;
    const uint64_t rebuilds0 = Rebuilds(scene);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t a0 = gAllocations.load(std::memory_order_relaxed);
        const auto t0 = std::chrono::steady_clock::now();
        scene.Step();
        const auto t1 = std::chrono::steady_clock::now();
        allocations += gAllocations.load(std::memory_order_relaxed) - a0;
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        times.ms.push_back(seconds * 1000.0);
    }
    const long enters = scene.enters - enters0, exits = scene.exits - exits0;
    state.counters["allocs/step"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    times.enters += enters;
    times.exits += exits;
    state.counters["enters/step"] = benchmark::Counter(double(enters), benchmark::Counter::kAvgIterations);
    state.counters["exits/step"] = benchmark::Counter(double(exits), benchmark::Counter::kAvgIterations);
    state.counters["enemies"] = double(n);
    // How often the kept pair list had to be built again.
    if (engineId == 0)
        state.counters["rebuilds/step"] =
            benchmark::Counter(double(Rebuilds(scene) - rebuilds0), benchmark::Counter::kAvgIterations);
    PairCounters(state, scene);
}

void BM_PhysicsWorldCrowd(benchmark::State& state) {
    RunSteps<OurScene>(state, 0);
}
BENCHMARK(BM_PhysicsWorldCrowd)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The crowd rule's pass alone (engine::CrowdSeparation, the endless horde's pushes): N members of
// radius 0.5 packed on a jittered grid tighter than they fit, every step each walks a little
// towards the middle and the pass pushes them apart again. ms per pass, the pass only.
void BM_CrowdSeparation(benchmark::State& state) {
    const int n = int(state.range(0));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
    std::vector<engine::physics_step::SolverBody> bodies(std::size_t(n) + 1);
    engine::CrowdSeparation crowd;
    const int side = int(std::ceil(std::sqrt(double(n))));
    for (int k = 0; k < n; ++k) {
        engine::physics_step::SolverBody& b = bodies[std::size_t(k)];
        b = {};
        b.x = 0.9f * float(k % side - side / 2) + jitter(random);
        b.z = 0.9f * float(k / side - side / 2) + jitter(random);
        b.inverseMass = 1.0f;
        crowd.Set(uint32_t(k), uint32_t(k), 0.0f, 0.0f, 0.5f);
    }
    for (int warm = 0; warm < 30; ++warm) crowd.Separate(bodies);
    for (auto _ : state) {
        for (int k = 0; k < n; ++k) {
            engine::physics_step::SolverBody& b = bodies[std::size_t(k)];
            const float d = std::sqrt(b.x * b.x + b.z * b.z);
            if (d > 1.0f) {
                b.x -= 0.05f * b.x / d;
                b.z -= 0.05f * b.z / d;
            }
        }
        const auto t0 = std::chrono::steady_clock::now();
        crowd.Separate(bodies);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["overlaps_per_member"] = double(crowd.Overlaps()) / double(n);
    state.counters["overlap_ratio"] = crowd.MeanOverlapRatio();
}
BENCHMARK(BM_CrowdSeparation)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One frame's scene queries after a step of the crowd, as the game's skills make them: 32
// enemies in range (circles of radius 2.5 about random enemies), the enemies on screen (a
// circle of radius 10 about the hero) and four rays from the hero across the crowd. Only the
// queries are timed; the first query of a frame brings the index up to date with the step.
// "query heap KB": what the first frame of queries left allocated (the index the queries read).
void BM_PhysicsWorldQueries(benchmark::State& state) {
    const int n = int(state.range(0));
    OurScene scene(n);
    const size_t heapBefore = mallinfo2().uordblks;
    std::vector<engine::PhysicsShapeId> hits;
    engine::PhysicsRayHit ray;
    std::mt19937 rng(77);
    uint64_t found = 0, frames = 0, allocations = 0;
    auto queries = [&] {
        const glm::vec3 hero = scene.world.BodyPosition(scene.hero);
        std::uniform_int_distribution<size_t> pick(0, scene.enemies.size() - 1);
        for (int q = 0; q < 32; ++q) {
            const glm::vec3 at = scene.world.BodyPosition(scene.enemies[pick(rng)]);
            found += scene.world.OverlapCircle(at + glm::vec3(0, 1, 0), 2.5f, 1u << kEnemy, hits);
        }
        found += scene.world.OverlapCircle(hero + glm::vec3(0, 1, 0), 10.0f, 1u << kEnemy, hits);
        for (const glm::vec3 d :
             {glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(-1, 0, 0.5f), glm::vec3(0.3f, 0, -1)})
            found += scene.world.Raycast(hero + glm::vec3(0, 1, 0), d, 30.0f, 1u << kEnemy, ray);
    };
    scene.Step();
    queries();
    const size_t heapAfter = mallinfo2().uordblks;
    for (auto _ : state) {
        scene.Step();
        const uint64_t a0 = gAllocations.load(std::memory_order_relaxed);
        const auto t0 = std::chrono::steady_clock::now();
        queries();
        const auto t1 = std::chrono::steady_clock::now();
        allocations += gAllocations.load(std::memory_order_relaxed) - a0;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ++frames;
    }
    state.counters["hits/frame"] = double(found) / double(std::max<uint64_t>(frames, 1));
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    state.counters["query heap KB"] = double(heapAfter - heapBefore) / 1024.0;
}
BENCHMARK(BM_PhysicsWorldQueries)->Arg(2000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

#ifdef GLOBBIT_HAVE_BOX2D
void BM_Box2DCrowd(benchmark::State& state) {
    RunSteps<Box2DScene>(state, 1);
}
BENCHMARK(BM_Box2DCrowd)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
#endif

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nMedian ms per 0.02 s step over every timed step of this run (crowd formed):\n");
    std::printf("%8s %12s %12s %10s %14s %14s\n", "enemies", "ours", "box2d", "ratio", "ours in/out",
                "box2d in/out");
    for (int n : {500, 2000, 5000, 10000}) {
        const auto ours = gTimes.find({0, n});
        if (ours == gTimes.end()) continue;
        const double a = Median(ours->second.ms);
        const auto box = gTimes.find({1, n});
        const double b = box != gTimes.end() ? Median(box->second.ms) : 0.0;
        auto perStep = [](const StepTimes& t, long v) {
            return t.ms.empty() ? 0.0 : double(v) / double(t.ms.size());
        };
        std::printf("%8d %12.3f %12.3f %9.1fx %6.1f/%-7.1f", n, a, b, a > 0 && b > 0 ? b / a : 0.0,
                    perStep(ours->second, ours->second.enters), perStep(ours->second, ours->second.exits));
        if (box != gTimes.end())
            std::printf(" %6.1f/%-7.1f", perStep(box->second, box->second.enters),
                        perStep(box->second, box->second.exits));
        std::printf("\n");
        std::printf("SUMMARY-241 %d %.4f %.4f\n", n, a, b);
    }
#ifndef GLOBBIT_HAVE_BOX2D
    std::printf("Box2D 2.4.1 (libbox2d-dev) not found: only our world was measured.\n");
#endif
    return 0;
}
