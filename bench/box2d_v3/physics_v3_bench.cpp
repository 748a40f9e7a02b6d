// The crowd of physics_bench (bench/PhysicsCrowd.h) in our PhysicsWorld and in Box2D v3.1, with
// one worker and with one worker per core (a TaskSystem behind Box2D's task hooks), stepped at
// 0.02 s with Box2D's default 4 substeps. A separate executable from physics_bench because Box2D
// 2.4.1 and v3 share their names; bench/physics_compare.sh runs both and prints one table.
//
// What differs in Box2D v3: its sensors do not detect other sensors, so the hero's sensor sees
// the enemies' solid circles but not their sensors (we report both), and its sensor events come
// at the end of the step. Enemies are circles in both (ours are upright capsules over the same
// circle).
//
//   physics_v3_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "../PhysicsCrowd.h"
#include "TaskSystem.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

namespace {

using namespace crowd;

struct StepTimes {
    // One entry per timed step. Warm-up steps run in the scene's constructor and never get here,
    // so the size of this list is also the divisor for enters and exits.
    std::vector<double> ms;
    long enters = 0, exits = 0;
};
enum Engine { kOurs = 0, kV3One = 1, kV3All = 2 };
std::map<std::pair<int, int>, StepTimes> gTimes;  // (engine, N)

int AllWorkers() {
    // hardware_concurrency may return 0 when the count is unknown; that becomes one worker.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// A null result tells Box2D that the work has already run on the calling thread and needs no
// finish call.
void* EnqueueTask(b2TaskCallback* task, int itemCount, int minRange, void* taskContext, void* userContext) {
    return static_cast<TaskSystem*>(userContext)->Enqueue(task, itemCount, minRange, taskContext);
}
void FinishTask(void* userTask, void* userContext) {
    static_cast<TaskSystem*>(userContext)->Finish(userTask);
}

struct V3Scene {
    // The world keeps a pointer to this pool. The destructor's body destroys the world before
    // members go, so the pool outlives it.
    TaskSystem tasks;
    b2WorldId world;
    b2BodyId hero;
    std::vector<b2BodyId> enemies;
    int step = 0;
    long enters = 0, exits = 0;

    V3Scene(int n, int workers) : tasks(workers) {
        b2WorldDef wd = b2DefaultWorldDef();
        wd.gravity = {0.0f, 0.0f};
        // With sleep off, a packed and nearly still crowd is still simulated in full on each step.
        wd.enableSleep = false;
        // The pool hands its callbacks worker indexes from 0 to Workers() - 1, and Box2D picks
        // per-worker data by them, so both sides need the same count.
        wd.workerCount = tasks.Workers();
        wd.enqueueTask = EnqueueTask;
        wd.finishTask = FinishTask;
        wd.userTaskContext = &tasks;
        world = b2CreateWorld(&wd);
        const uint64_t enemy = 1, sense = 2, player = 4;

        b2BodyDef hd = b2DefaultBodyDef();
        hd.type = b2_kinematicBody;
        const glm::vec2 h = HeroAt(0);
        hd.position = {h.x, h.y};
        hero = b2CreateBody(world, &hd);
        b2ShapeDef sd = b2DefaultShapeDef();
        sd.filter.categoryBits = player;
        // Two shapes interact only if each one's mask holds the other's category. The enemies'
        // sensors accept just the player, which keeps them from pairing with each other or with
        // enemy bodies.
        sd.filter.maskBits = enemy | sense;
        sd.enableSensorEvents = true;  // the enemies' sensors see the hero's circle
        b2Circle circle{{0.0f, 0.0f}, kHeroRadius};
        b2CreateCircleShape(hero, &sd, &circle);
        // The same definition is reused for the second shape, so the sensor keeps the category,
        // mask and event flag set above.
        sd.isSensor = true;
        circle.radius = kHeroSense;
        b2CreateCircleShape(hero, &sd, &circle);

        for (const glm::vec2& p : StartPositions(n)) {
            b2BodyDef d = b2DefaultBodyDef();
            d.type = b2_dynamicBody;
            d.fixedRotation = true;
            d.position = {p.x, p.y};
            const b2BodyId b = b2CreateBody(world, &d);
            b2ShapeDef f = b2DefaultShapeDef();
            f.density = 1.0f;
            f.filter.categoryBits = enemy;
            f.filter.maskBits = enemy | player;
            f.enableSensorEvents = true;  // the hero's sensor sees it
            circle.radius = kEnemyRadius;
            b2CreateCircleShape(b, &f, &circle);
            f.isSensor = true;
            f.filter.categoryBits = sense;
            f.filter.maskBits = player;
            circle.radius = kEnemySense;
            b2CreateCircleShape(b, &f, &circle);
            enemies.push_back(b);
        }
        // 150 steps are 3 seconds, in which an unobstructed enemy covers up to 9 units and the
        // crowd closes in. Only the counters are reset afterwards; the step number runs on, so the
        // hero continues along its circle without a jump.
        for (int i = 0; i < kWarmUpSteps; ++i) Step();
        enters = exits = 0;
    }
    ~V3Scene() { b2DestroyWorld(world); }
    // A copy would destroy the same world twice, and the world would still point at the first
    // scene's pool.
    V3Scene(const V3Scene&) = delete;
    V3Scene& operator=(const V3Scene&) = delete;

    void Step() {
        const glm::vec2 h = HeroAt(++step);
        const b2Vec2 cur = b2Body_GetPosition(hero);
        // The velocity that closes the gap to the next point in exactly one step: about 0.03 units
        // in 0.02 s is 1.5 units per second. Measuring from the body's real position keeps
        // rounding errors from adding up.
        b2Body_SetLinearVelocity(hero, {(h.x - cur.x) / kDt, (h.y - cur.y) / kDt});
        for (const b2BodyId e : enemies) {
            const b2Vec2 p = b2Body_GetPosition(e);
            const glm::vec2 v = Steer({p.x, p.y}, h);
            b2Body_SetLinearVelocity(e, {v.x, v.y});
        }
        b2World_Step(world, kDt, 4);
        // The event arrays belong to the world and hold for this step only, so they are counted
        // before the next one.
        const b2SensorEvents events = b2World_GetSensorEvents(world);
        enters += events.beginCount;
        exits += events.endCount;
    }
};

// Builds a scene on first use and returns the same one later, so repeated runs go on with a crowd
// that is already packed. The cache is per Scene type and keyed by n alone: args count only on the
// first call, and scenes with different settings need different types.
template <typename Scene, typename... Args>
Scene& SceneFor(int n, Args... args) {
    static std::map<int, std::unique_ptr<Scene>> scenes;
    auto& s = scenes[n];
    if (!s) s = std::make_unique<Scene>(n, args...);
    return *s;
}

template <typename Scene>
void RunSteps(benchmark::State& state, Scene& scene, int engineId) {
    const int n = int(state.range(0));
    StepTimes& times = gTimes[{engineId, n}];
    // The scene outlives this call and its counters keep growing, so this run's share is the
    // difference from these starting values.
    const long enters0 = scene.enters, exits0 = scene.exits;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        scene.Step();
        const auto t1 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        // The benchmarks are registered with UseManualTime, so this value is what the library
        // reports. It covers the whole Step: steering, simulation and event counting.
        state.SetIterationTime(seconds);
        times.ms.push_back(seconds * 1000.0);
    }
    // Added up rather than assigned, because the library may call this function several times for
    // one size and ms collects the steps of all those calls.
    times.enters += scene.enters - enters0;
    times.exits += scene.exits - exits0;
    state.counters["enters/step"] =
        benchmark::Counter(double(scene.enters - enters0), benchmark::Counter::kAvgIterations);
    state.counters["exits/step"] =
        benchmark::Counter(double(scene.exits - exits0), benchmark::Counter::kAvgIterations);
}

void BM_OursCrowd(benchmark::State& state) {
    RunSteps(state, SceneFor<OurScene>(int(state.range(0))), kOurs);
}
void BM_Box2DV3OneWorker(benchmark::State& state) {
    // A type of its own gives the one-worker scenes their own cache in SceneFor, apart from the
    // all-workers scenes of the same size.
    struct One : V3Scene {
        explicit One(int n) : V3Scene(n, 1) {}
    };
    RunSteps(state, SceneFor<One>(int(state.range(0))), kV3One);
}
void BM_Box2DV3AllWorkers(benchmark::State& state) {
    struct All : V3Scene {
        explicit All(int n) : V3Scene(n, AllWorkers()) {}
    };
    RunSteps(state, SceneFor<All>(int(state.range(0))), kV3All);
    state.counters["workers"] = double(AllWorkers());
}

#define CROWD_SIZES \
    ->Arg(500)->Arg(2000)->Arg(5000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)
BENCHMARK(BM_OursCrowd) CROWD_SIZES;
BENCHMARK(BM_Box2DV3OneWorker) CROWD_SIZES->MinTime(1.0);
BENCHMARK(BM_Box2DV3AllWorkers) CROWD_SIZES->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // An unknown flag ends the program before any scene is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf(
        "\nMedian ms per 0.02 s step over every timed step of this run (crowd formed), Box2D v3.1"
        " with 4 substeps, all workers = %d:\n",
        AllWorkers());
    std::printf("%8s %10s %10s %10s %9s %9s %13s %13s %13s\n", "enemies", "ours", "v3 1w", "v3 all",
                "1w/ours", "all/ours", "ours in/out", "v3 1w in/out", "v3 all in/out");
    for (int n : {500, 2000, 5000, 10000}) {
        double ms[3] = {};
        double in[3] = {}, out[3] = {};
        bool any = false;
        for (int e = 0; e < 3; ++e) {
            const auto it = gTimes.find({e, n});
            // An engine left out by a benchmark filter keeps its zeros, and a size that no engine
            // ran gets no row.
            if (it == gTimes.end() || it->second.ms.empty()) continue;
            any = true;
            ms[e] = Median(it->second.ms);
            in[e] = double(it->second.enters) / double(it->second.ms.size());
            out[e] = double(it->second.exits) / double(it->second.ms.size());
        }
        if (!any) continue;
        // Box2D's time over ours: 2 ms against our 4 ms gives 0.5, and above 1 means ours was
        // faster. It gives 0 when either side has no time, which also avoids dividing by zero.
        auto ratio = [&](int e) { return ms[0] > 0 && ms[e] > 0 ? ms[e] / ms[0] : 0.0; };
        std::printf("%8d %10.3f %10.3f %10.3f %8.1fx %8.1fx %6.1f/%-6.1f %6.1f/%-6.1f %6.1f/%-6.1f\n", n,
                    ms[0], ms[1], ms[2], ratio(1), ratio(2), in[0], out[0], in[1], out[1], in[2], out[2]);
        // The same medians in a fixed order, with one more decimal and no padding, under a prefix
        // that is easy to pick out of the output.
        std::printf("SUMMARY-V3 %d %.4f %.4f %.4f\n", n, ms[0], ms[1], ms[2]);
    }
    return 0;
}
