#include "engine/routine/Routine.h"

#include <exception>
#include <new>
#include <vector>

#include "engine/log/Log.h"

namespace engine {
namespace {
// Coroutine frames are recycled through free lists by 64-byte size class: routines
// are started in play (level-ups, skill volleys), and this keeps that allocation-free
// once the game has warmed up. Larger frames go to the heap. One thread only.
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClassCount = 32;  // up to 2 KiB

std::vector<void*>* FreeLists() {
    static auto* lists = new std::vector<void*>[kClassCount];  // kept to process exit
    return lists;
}
std::size_t ClassOf(std::size_t size) {
    return (size + kClassBytes - 1) / kClassBytes;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t cls = ClassOf(size);
    if (cls == 0 || cls >= kClassCount) return ::operator new(size);
    auto& list = FreeLists()[cls];
    if (!list.empty()) {
        void* frame = list.back();
        list.pop_back();
        return frame;
    }
    return ::operator new(cls* kClassBytes);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t cls = ClassOf(size);
    if (cls == 0 || cls >= kClassCount) {
        ::operator delete(frame);
        return;
    }
    auto& list = FreeLists()[cls];
    try {
        list.push_back(frame);
    } catch (...) {
        ::operator delete(frame);
    }
}

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("{0}--->{1}", "Routine", e.what());
    } catch (...) {
        Log::Error("{0}--->{1}", "Routine", "unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = other._handle;
        other._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

}  // namespace engine
