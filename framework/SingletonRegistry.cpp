#include "framework/SingletonRegistry.h"

#include <algorithm>
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/core/Runtime.h"

namespace Quorva {

namespace {

// One per Runtime that holds singletons; told by the Runtime when it ends.
class RuntimeWatch final : public engine::EngineSystem {
  public:
    RuntimeWatch(engine::Runtime* runtime, void (*ended)()) : _runtime(runtime), _ended(ended) {}
    void OnRuntimeEnd() override {
        _runtime = nullptr;
        _ended();
    }
    engine::Runtime* Runtime() const { return _runtime; }

  private:
    engine::Runtime* _runtime;
    void (*_ended)();
};

std::vector<std::unique_ptr<RuntimeWatch>>& Watches() {
    static std::vector<std::unique_ptr<RuntimeWatch>> watches;
    return watches;
}

}  // namespace

std::vector<SingletonRegistry::Type>& SingletonRegistry::Types() {
    static std::vector<Type> types;
    return types;
}

void SingletonRegistry::Track(Reset clearDestroy, Reset afterRuntimeEnd) {
    Types().push_back({clearDestroy, afterRuntimeEnd});
}

void SingletonRegistry::WatchCurrentRuntime() {
    engine::Runtime* current = &engine::Runtime::Current();
    auto& watches = Watches();
    for (const auto& watch : watches)
        if (watch->Runtime() == current) return;
    // Watches of ended runtimes are no longer registered anywhere: reuse is safe now.
    std::erase_if(watches, [](const auto& watch) { return watch->Runtime() == nullptr; });
    watches.push_back(std::make_unique<RuntimeWatch>(current, &SingletonRegistry::RuntimeEnded));
    current->AddSystem(watches.back().get());
}

void SingletonRegistry::RuntimeEnded() {
    const std::vector<Type> types = Types();
    for (const Type& type : types) type.afterRuntimeEnd();
}

void SingletonRegistry::ClearDestroyAll() {
    // A copy: a ClearDestroy may touch a type for the first time.
    const std::vector<Type> types = Types();
    for (const Type& type : types) type.clearDestroy();
}

}  // namespace Quorva
