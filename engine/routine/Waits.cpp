/*
 * Turns each wait type into a SuspendCurrent call that records its kind and condition in the
 * running routine's slot; the scheduler does the timing and checking.
 */
#include "engine/routine/Waits.h"

#include "engine/routine/RoutineScheduler.h"

namespace engine {

void WaitForSeconds::await_suspend(std::coroutine_handle<> awaiting) const {
    RoutineScheduler::SuspendCurrent(RoutineScheduler::WaitKind::ScaledTime, seconds, nullptr, awaiting);
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> awaiting) const {
    RoutineScheduler::SuspendCurrent(RoutineScheduler::WaitKind::RealTime, seconds, nullptr, awaiting);
}

void NextFrame::await_suspend(std::coroutine_handle<> awaiting) const {
    RoutineScheduler::SuspendCurrent(RoutineScheduler::WaitKind::NextFrame, 0, nullptr, awaiting);
}

void WaitUntil::await_suspend(std::coroutine_handle<> awaiting) const {
    // Passes the address of the awaiter's own predicate. The awaiter lives in the suspended
    // coroutine's frame, so the pointer holds until that routine resumes.
    RoutineScheduler::SuspendCurrent(RoutineScheduler::WaitKind::Until, 0, &predicate, awaiting);
}

void WaitWhile::await_suspend(std::coroutine_handle<> awaiting) const {
    RoutineScheduler::SuspendCurrent(RoutineScheduler::WaitKind::While, 0, &predicate, awaiting);
}

}  // namespace engine
