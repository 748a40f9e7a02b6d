// Engine core costs: per-frame dispatch of many components, and making and ending
// objects from a template.
//   build-core/bench/engine_core_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

// A typical small per-frame behaviour: move along a velocity.
class Mover : public engine::Component {
  public:
    glm::vec3 velocity{1, 0, 0.5f};
    void Update() override {
        Transform()->SetLocalPosition(Transform()->LocalPosition() + velocity * engine::Time::DeltaTime());
    }
};

// Components that override nothing per frame, as most do: they must cost nothing.
class Idle : public engine::Component {
  public:
    int value = 0;
};

class HitBox : public engine::Component {
  public:
    float radius = 0.5f;
};

// 10,000 updated components (each on its own object, beside an idle one), one frame.
void BM_Update10000Components(benchmark::State& state) {
    engine::Runtime runtime;
    for (int i = 0; i < 10000; ++i) {
        auto* object = engine::GameObject::Create("mover");
        object->AddComponent<Mover>();
        object->AddComponent<Idle>();
    }
    runtime.Step(1.0f / 60);  // Start runs once
    for (auto _ : state) runtime.Step(1.0f / 60);
    state.counters["components"] =
        static_cast<double>(runtime.GetScene().DispatchCount(engine::kPhaseUpdate));
}
BENCHMARK(BM_Update10000Components)->Unit(benchmark::kMillisecond);

// The same work without the engine, as the floor to compare with.
void BM_Update10000Baseline(benchmark::State& state) {
    engine::Runtime runtime;
    std::vector<Mover*> movers;
    for (int i = 0; i < 10000; ++i) movers.push_back(engine::GameObject::Create("m")->AddComponent<Mover>());
    runtime.Step(1.0f / 60);
    for (auto _ : state) {
        for (Mover* m : movers) m->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Update10000Baseline)->Unit(benchmark::kMillisecond);

// 1,000 cycles of instantiating a small template (root with two children and four
// components) and destroying the copy; destruction happens at the frame's end.
void BM_InstantiateDestroy1000(benchmark::State& state) {
    engine::Runtime runtime;
    engine::GameObject* templ = runtime.Templates().Create("Enemy");
    templ->AddComponent<Mover>();
    templ->AddComponent<Idle>();
    auto* body = engine::GameObject::Create("Body", templ->Transform());
    body->AddComponent<HitBox>();
    auto* head = engine::GameObject::Create("Head", templ->Transform());
    head->AddComponent<Idle>();
    const glm::quat noRotation(1, 0, 0, 0);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            engine::GameObject* copy = engine::Instantiate(*templ, glm::vec3(float(i), 0, 0), noRotation);
            engine::Destroy(copy);
        }
        runtime.Step(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InstantiateDestroy1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
