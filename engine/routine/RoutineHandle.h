#pragma once
// Names one started routine, for StopCoroutine and for checking or awaiting its end.
// Empty when StartCoroutine refused to start it; an empty handle is never running.
#include <coroutine>
#include <cstdint>

namespace engine {

class RoutineScheduler;

class RoutineHandle {
  public:
    RoutineHandle() = default;

    // True while the routine has neither finished nor been stopped.
    bool Running() const;
    bool Empty() const { return _scheduler == nullptr; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

    // co_await handle: wait until that routine ends.
    bool await_ready() const { return !Running(); }
    void await_suspend(std::coroutine_handle<> awaiting) const;
    void await_resume() const noexcept {}

  private:
    friend class RoutineScheduler;
    RoutineHandle(RoutineScheduler* scheduler, std::uint32_t slot, std::uint32_t generation)
        : _scheduler(scheduler), _slot(slot), _generation(generation) {}

    RoutineScheduler* _scheduler = nullptr;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

}  // namespace engine
