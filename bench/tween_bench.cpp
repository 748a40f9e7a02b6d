// Tween manager cost per frame, and proof that the steady state allocates nothing:
// operator new is counted while the timed loop runs (this executable only).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Both sides of the replacement use malloc/free; GCC cannot see that they pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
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

// N endless tweens (scale, move, colour) advanced once per iteration.
void BM_TweenUpdateEndless(benchmark::State& state) {
    engine::Runtime runtime;
    const int count = static_cast<int>(state.range(0));
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < count; ++i) {
        auto* object = engine::GameObject::Create("Widget");
        auto* image = object->AddComponent<engine::Image>();
        engine::TweenManager::DOScale(object->Transform(), 1.2f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
        engine::TweenManager::DOLocalMoveY(object->Transform(), 10.0f, 1.0f)
            .SetLoops(-1, engine::LoopType::Yoyo);
        engine::TweenManager::DOFade(image, 0.0f, 0.7f).SetLoops(-1).SetUpdate(true);
        objects.push_back(object);
    }
    auto& manager = engine::TweenManager::Instance();
    manager.Update(0.016f, 0.016f);
    long before = gAllocations.load();
    for (auto _ : state) manager.Update(0.016f, 0.016f);
    state.counters["allocations"] = static_cast<double>(gAllocations.load() - before);
    state.counters["tweens"] = 3.0 * count;
    state.SetItemsProcessed(state.iterations() * 3 * count);
}
BENCHMARK(BM_TweenUpdateEndless)->Arg(100)->Arg(1000);

// Damage-number churn: every frame 20 short tweens start and others finish.
void BM_TweenChurn(benchmark::State& state) {
    engine::Runtime runtime;
    auto* object = engine::GameObject::Create("DamageText");
    auto* image = object->AddComponent<engine::Image>();
    auto frame = [&] {
        for (int i = 0; i < 20; ++i) {
            engine::TweenManager::DOScale(object->Transform(), 1.2f, 0.1f);
            engine::TweenManager::DOScale(object->Transform(), 1.0f, 0.5f).SetDelay(0.25f);
            engine::TweenManager::DOColor(image, {1, 0.5f, 0.5f, 1}, 0.35f);
        }
        runtime.Step(0.016f);
    };
    for (int i = 0; i < 200; ++i) frame();  // warm the pool
    long before = gAllocations.load();
    for (auto _ : state) frame();
    state.counters["allocations"] = static_cast<double>(gAllocations.load() - before);
    state.counters["active"] = engine::TweenManager::ActiveCount();
}
BENCHMARK(BM_TweenChurn);

}  // namespace

BENCHMARK_MAIN();
