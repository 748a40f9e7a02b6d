/*
 * Gives coroutine frames pooled memory, logs exceptions that leave a routine's body, and ties each
 * frame's life to the Routine object holding it.
 */
#include "engine/routine/Routine.h"

#include <exception>

#include "engine/core/BlockPool.h"
#include "engine/log/Log.h"

namespace engine {
// Frames are recycled: routines are started in play (level-ups, skill volleys).
void* Routine::promise_type::operator new(std::size_t size) {
    return BlockPool::Allocate(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    BlockPool::Free(frame, size);
}

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrows the exception in flight so that the catch clauses can sort it by type.
        throw;
    } catch (const std::exception& e) {
        Log::ErrorHere("{0}", e.what());
    } catch (...) {
        Log::ErrorHere("unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = other._handle;
        // Emptied so that only one Routine destroys the frame.
        other._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

}  // namespace engine
