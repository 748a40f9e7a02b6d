/*
 * Runs coroutines and delayed calls against the engine clock. Start puts a routine in a slot and
 * resumes it at once; when it awaits an engine wait, SuspendCurrent writes the condition into that
 * slot, and later Ticks resume it once Ready agrees. Finish frees the slot and leaves a hole in
 * _order. Because routines and calls can start, stop or cancel others while a pass is running,
 * entries are only marked during the pass and the lists are compacted after it.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/core/Component.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
constexpr std::uint32_t kHole = std::numeric_limits<std::uint32_t>::max();
constexpr double kTimeEpsilon = Time::kDueEpsilon;
// Delayed repeating calls catch up at most this many times in one frame.
constexpr int kMaxRepeatsPerFrame = 100;

// The routine executing now, which is how SuspendCurrent finds the slot to fill in. Resume saves
// and restores the pair, since a routine may start another from its own body.
RoutineScheduler* g_running = nullptr;
std::uint32_t g_runningSlot = 0;
}  // namespace

bool RoutineHandle::Running() const {
    return _scheduler && _scheduler->IsRunning(*this);
}

void RoutineHandle::await_suspend(std::coroutine_handle<> awaiting) const {
    RoutineScheduler::SuspendCurrent(RoutineScheduler::WaitKind::Routine, 0, nullptr, awaiting, *this);
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    // A routine without a frame, or one already finished, takes no slot and yields an empty
    // handle.
    if (!routine.Valid() || routine.Done()) return {};
    std::uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_tasks.size());
        _tasks.emplace_back();
    }
    Task& task = _tasks[slot];
    task.routine = std::move(routine);
    task.resumeAt = task.routine.RawHandle();
    task.owner = owner;
    task.predicate = nullptr;
    task.kind = WaitKind::NextFrame;
    task.frame = Time::FrameCount();
    task.active = true;
    task.running = false;
    task.stopRequested = false;
    task.orderIndex = static_cast<std::uint32_t>(_order.size());
    _order.push_back(slot);
    if (owner) ++owner->_routineCount;
    // Built before Resume, because a routine that ends without waiting is finished in there and
    // its slot's generation moves on; the returned handle then correctly reports not running.
    const RoutineHandle handle(this, slot, task.generation);
    Resume(slot);  // runs up to the first wait
    return handle;
}

void RoutineScheduler::Resume(std::uint32_t slot) {
    Task& task = _tasks[slot];
    std::coroutine_handle<> at = task.resumeAt;
    // Cleared so that an empty value after resume() shows that no engine wait was registered. The
    // handle may belong to a sub-routine's frame rather than to task.routine itself.
    task.resumeAt = {};
    task.running = true;
    RoutineScheduler* previous = g_running;
    const std::uint32_t previousSlot = g_runningSlot;
    g_running = this;
    g_runningSlot = slot;
    at.resume();
    g_running = previous;
    g_runningSlot = previousSlot;
    // Must be reset before Finish, which would otherwise only record another stop request.
    task.running = false;  // deque: `task` is still the same slot
    if (task.routine.Done() || task.stopRequested) {
        Finish(slot);
    } else if (!task.resumeAt) {
        Log::ErrorHere("suspended on something that is not an engine wait; ended");
        Finish(slot);
    }
}

void RoutineScheduler::Finish(std::uint32_t slot) {
    Task& task = _tasks[slot];
    if (!task.active) return;
    // A coroutine frame cannot be destroyed while it executes, so a routine that stops itself is
    // only marked here; Resume finishes it once it suspends or ends.
    if (task.running) {
        task.stopRequested = true;
        return;
    }
    task.active = false;
    // Makes old handles stale: a handle with generation 1 no longer matches once the slot is at 2,
    // even after another routine reuses it.
    ++task.generation;
    if (task.owner) --task.owner->_routineCount;
    task.owner = nullptr;
    task.predicate = nullptr;
    task.resumeAt = {};
    task.awaited = {};
    // A hole instead of an erase keeps the positions of the other routines valid for loops now
    // walking _order.
    _order[task.orderIndex] = kHole;
    ++_holes;
    Routine frame = std::move(task.routine);
    _freeSlots.push_back(slot);
    // The frame (and any sub-routine it was awaiting) ends here, after the slot is
    // consistent: its locals' destructors may start or stop routines.
}

void RoutineScheduler::Stop(Component* owner, RoutineHandle handle) {
    if (handle._scheduler != this || !IsRunning(handle)) return;
    Task& task = _tasks[handle._slot];
    if (owner && task.owner != owner) return;
    Finish(handle._slot);
}

void RoutineScheduler::StopAll(Component* owner) {
    if (!owner || owner->_routineCount == 0) return;
    // _order.size() is read on each step, so routines started by destructors during the walk are
    // visited as well.
    for (std::size_t i = 0; i < _order.size() && owner->_routineCount > 0; ++i) {
        const std::uint32_t slot = _order[i];
        if (slot == kHole) continue;
        Task& task = _tasks[slot];
        if (task.active && task.owner == owner && !task.stopRequested) Finish(slot);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle._scheduler != this || handle._slot >= _tasks.size()) return false;
    const Task& task = _tasks[handle._slot];
    return task.active && !task.stopRequested && task.generation == handle._generation;
}

void RoutineScheduler::ForgetOwner(Component* owner) {
    if (!owner) return;
    for (std::size_t i = 0; i < _order.size() && owner->_routineCount > 0; ++i) {
        const std::uint32_t slot = _order[i];
        if (slot == kHole) continue;
        Task& task = _tasks[slot];
        if (!task.active || task.owner != owner) continue;
        if (task.running) {
            // Ends when it next suspends; the owner must not be touched again.
            --owner->_routineCount;
            // Finish skips the count of a null owner, which is why it was lowered just above.
            task.owner = nullptr;
            task.stopRequested = true;
        } else {
            Finish(slot);
        }
    }
    owner->_routineCount = 0;
    CancelInvoke(owner, {});
}

void RoutineScheduler::Clear() {
    for (std::size_t i = 0; i < _order.size(); ++i)
        if (_order[i] != kHole) Finish(_order[i]);
    for (auto& invocation : _invokes)
        if (!invocation.cancelled) {
            // Marked rather than erased, since Clear may be called from inside a delayed call
            // while ProcessInvokes still refers to its entry.
            invocation.cancelled = true;
            if (invocation.owner) --invocation.owner->_invokeCount;
        }
    _invokeHoles = true;
    if (_invokeDepth == 0) CompactInvokes();
    if (!_ticking) CompactOrder();
}

bool RoutineScheduler::Ready(Task& task, long long frame) {
    // A wait begun in frame 10 is first considered in frame 11, even for zero seconds.
    if (task.frame >= frame) return false;  // every wait lasts into a later frame
    const Time::Clock& clock = Time::Mutable();
    switch (task.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::ScaledTime:
            // The epsilon lets a wait end on the intended frame when summed frame times fall a
            // hair short of the due time.
            return clock.time + kTimeEpsilon >= task.until;
        case WaitKind::RealTime:
            return clock.unscaledTime + kTimeEpsilon >= task.until;
        case WaitKind::Until:
        case WaitKind::While: {
            if (!task.predicate || !*task.predicate) return true;
            bool holds = false;
            try {
                holds = (*task.predicate)();
            } catch (const std::exception& e) {
                Log::ErrorHere("{0}", e.what());
                // A throwing condition ends its routine: Tick sees the request after Ready returns
                // false and calls Finish.
                task.stopRequested = true;
                return false;
            }
            return task.kind == WaitKind::Until ? holds : !holds;
        }
        case WaitKind::Routine:
            // The handle's generation is compared too, so a slot already reused by another routine
            // does not prolong the wait.
            return !task.awaited.Running();
    }
    return true;
}

void RoutineScheduler::Tick() {
    const long long frame = Time::FrameCount();
    ProcessInvokes(frame);

    // Keeps Clear from compacting _order under this loop, which would break its indices and the
    // fixed count.
    _ticking = true;
    const std::size_t count = _order.size();  // routines started now wait for the next pass
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = _order[i];
        if (slot == kHole) continue;
        Task& task = _tasks[slot];
        if (!task.active || task.running) continue;
        if (task.stopRequested) {
            Finish(slot);
            continue;
        }
        if (!Ready(task, frame)) {
            if (task.stopRequested) Finish(slot);
            continue;
        }
        Resume(slot);
    }
    _ticking = false;
    CompactOrder();
}

void RoutineScheduler::CompactOrder() {
    if (_holes == 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _order.size(); ++i) {
        const std::uint32_t slot = _order[i];
        if (slot == kHole) continue;
        // Finish finds the entry through orderIndex, so it must follow the move: with slots {0,
        // hole, 2}, slot 2 goes from index 2 to 1.
        _tasks[slot].orderIndex = static_cast<std::uint32_t>(kept);
        _order[kept++] = slot;
    }
    _order.resize(kept);
    _holes = 0;
}

bool RoutineScheduler::SuspendCurrent(WaitKind kind, double seconds, const std::function<bool()>* predicate,
                                      std::coroutine_handle<> awaiting, RoutineHandle awaited) {
    if (!g_running) {
        Log::ErrorHere("a wait was awaited outside a started routine");
        return false;
    }
    Task& task = g_running->_tasks[g_runningSlot];
    const Time::Clock& clock = Time::Mutable();
    task.kind = kind;
    task.frame = clock.frameCount;
    // Only the address is kept, so the function must outlive the wait.
    task.predicate = predicate;
    task.awaited = awaited;
    // Real-time waits are measured on the unscaled clock, the rest on the scaled one. Ready reads
    // this value only for the two timed kinds.
    task.until = kind == WaitKind::RealTime ? clock.unscaledTime + seconds : clock.time + seconds;
    // This is the innermost suspended coroutine, so a wait inside a sub-routine resumes there, not
    // in the outer routine.
    task.resumeAt = awaiting;
    return true;
}

// ---- delayed calls ---------------------------------------------------------------

void RoutineScheduler::AddInvoke(Component* owner, std::string name, float delay, float interval,
                                 bool repeating, std::function<void()> call) {
    if (!call) {
        Log::WarningHere("{0}--->{1}", name, "nothing to call");
        return;
    }
    if (repeating && interval <= 0) {
        Log::WarningHere("{0}--->{1}", name, "interval <= 0: calls once per frame");
        interval = 0;
    }
    const Time::Clock& clock = Time::Mutable();
    Invocation invocation;
    invocation.owner = owner;
    invocation.name = std::move(name);
    invocation.call = std::move(call);
    // A negative delay counts as zero, and the frame stored below still holds the call back until
    // a later frame.
    invocation.due = clock.time + std::max(delay, 0.0f);
    invocation.interval = interval;
    invocation.frame = clock.frameCount;
    invocation.repeating = repeating;
    _invokes.push_back(std::move(invocation));
    if (owner) ++owner->_invokeCount;
}

void RoutineScheduler::ProcessInvokes(long long frame) {
    if (_invokes.empty()) return;
    const Time::Clock& clock = Time::Mutable();
    ++_invokeDepth;
    const std::size_t count = _invokes.size();
    for (std::size_t i = 0; i < count; ++i) {
        Invocation& invocation = _invokes[i];  // deque: stays put while calls add more
        if (invocation.cancelled || invocation.frame >= frame) continue;
        if (clock.time + kTimeEpsilon < invocation.due) continue;
        try {
            if (!invocation.repeating) {
                // Retired before the call, so that the call may schedule the same name again,
                // IsInvoking no longer counts it, and an exception cannot make it run twice.
                invocation.cancelled = true;
                _invokeHoles = true;
                if (invocation.owner) --invocation.owner->_invokeCount;
                invocation.call();
                continue;
            }
            if (invocation.interval <= 0) {
                invocation.due = clock.time;
                invocation.call();
                continue;
            }
            // With interval 0.1, due 1.0 and time 1.25, the call runs three times, for 1.0, 1.1
            // and 1.2, and is next due at 1.3. Cancelling from inside the call stops the loop.
            for (int n = 0; n < kMaxRepeatsPerFrame && !invocation.cancelled &&
                            clock.time + kTimeEpsilon >= invocation.due;
                 ++n) {
                // Advanced before the call, so an exception uses up this repeat instead of
                // retrying it.
                invocation.due += invocation.interval;
                invocation.call();
            }
            // Still due after the maximum number of repeats: the remaining backlog is dropped and
            // timing restarts from now.
            if (clock.time + kTimeEpsilon >= invocation.due)
                invocation.due = clock.time + invocation.interval;
        } catch (const std::exception& e) {
            Log::ErrorHere("{0}--->{1}", invocation.name, e.what());
        } catch (...) {
            Log::ErrorHere("{0}--->{1}", invocation.name, "unknown exception");
        }
    }
    --_invokeDepth;
    if (_invokeDepth == 0 && _invokeHoles) CompactInvokes();
}

void RoutineScheduler::CancelInvoke(Component* owner, std::string_view name) {
    for (auto& invocation : _invokes) {
        if (invocation.cancelled || invocation.owner != owner) continue;
        if (!name.empty() && invocation.name != name) continue;
        invocation.cancelled = true;
        _invokeHoles = true;
        if (owner) --owner->_invokeCount;
    }
    // While ProcessInvokes is on the stack, erasing would invalidate its reference and indices; it
    // compacts on its way out instead.
    if (_invokeDepth == 0 && _invokeHoles) CompactInvokes();
}

bool RoutineScheduler::IsInvoking(const Component* owner, std::string_view name) const {
    for (const auto& invocation : _invokes)
        if (!invocation.cancelled && invocation.owner == owner && (name.empty() || invocation.name == name))
            return true;
    return false;
}

void RoutineScheduler::CompactInvokes() {
    // remove_if keeps the surviving calls in the order they were added, which is the order they
    // run in.
    auto kept =
        std::remove_if(_invokes.begin(), _invokes.end(), [](const Invocation& i) { return i.cancelled; });
    _invokes.erase(kept, _invokes.end());
    _invokeHoles = false;
}

}  // namespace engine
