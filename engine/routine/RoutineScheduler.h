#pragma once
// Runs the routines and delayed calls of one Runtime, once per frame after Update
// (delayed calls first, then routines, both in the order they were started).
// Components reach it through StartCoroutine / Invoke; tests may call it directly.
#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"

namespace engine {

class Component;

class RoutineScheduler {
  public:
    enum class WaitKind : std::uint8_t { NextFrame, ScaledTime, RealTime, Until, While, Routine };

    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs `routine` up to its first wait, then keeps it. `owner` may be null for
    // routines that belong to nobody (they end only when stopped or done).
    RoutineHandle Start(Component* owner, Routine routine);
    // Only a routine of `owner` (any routine when owner is null).
    void Stop(Component* owner, RoutineHandle handle);
    void StopAll(Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount() const { return _order.size() - _holes; }

    void AddInvoke(Component* owner, std::string name, float delay, float interval, bool repeating,
                   std::function<void()> call);
    // Empty name: every delayed call of the owner.
    void CancelInvoke(Component* owner, std::string_view name);
    bool IsInvoking(const Component* owner, std::string_view name) const;

    // Everything the component started ends now (it is being destroyed).
    void ForgetOwner(Component* owner);
    // Ends every routine and delayed call.
    void Clear();

    // The routine pass of a frame.
    void Tick();

    // Called by the wait types from inside a running routine. Returns false (and
    // logs) when no routine of this scheduler is running.
    static bool SuspendCurrent(WaitKind kind, double seconds, const std::function<bool()>* predicate,
                               std::coroutine_handle<> awaiting, RoutineHandle awaited = {});

  private:
    struct Task {
        Routine routine;
        std::coroutine_handle<> resumeAt;
        Component* owner = nullptr;
        const std::function<bool()>* predicate = nullptr;
        double until = 0;
        long long frame = 0;  // frame in which the current wait began
        RoutineHandle awaited;
        std::uint32_t generation = 1;
        std::uint32_t orderIndex = 0;
        WaitKind kind = WaitKind::NextFrame;
        bool active = false;
        bool running = false;
        bool stopRequested = false;
    };
    struct Invocation {
        Component* owner = nullptr;
        std::string name;
        std::function<void()> call;
        double due = 0;
        float interval = 0;
        long long frame = 0;
        bool repeating = false;
        bool cancelled = false;
    };

    bool Ready(Task& task, long long frame);
    void ProcessInvokes(long long frame);
    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void CompactOrder();
    void CompactInvokes();

    std::deque<Task> _tasks;                // slots; stable addresses
    std::vector<std::uint32_t> _freeSlots;  // reusable slots
    std::vector<std::uint32_t> _order;      // active slots in start order (UINT32_MAX: hole)
    std::size_t _holes = 0;
    std::deque<Invocation> _invokes;  // stable while a call adds more
    bool _ticking = false;
    bool _invokeHoles = false;
    int _invokeDepth = 0;
};

}  // namespace engine
