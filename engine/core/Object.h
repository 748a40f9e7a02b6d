#pragma once
// Base of everything that lives in the scene (game objects and components).
// Every object holds a slot in a process-wide table; the slot's generation moves
// on when the object is freed, which is how weak handles (Ref<T>) learn that their
// target is gone. A check is one load and one compare.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/BlockPool.h"

namespace engine {

class Object {
  public:
    virtual ~Object();

    // Objects come from the block pool: bullets and effects are made and destroyed all through
    // a run, and this keeps that off the heap once the run has warmed up.
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* object, std::size_t size) noexcept { BlockPool::Free(object, size); }

    // Identity of the slot, used by Ref<T>.
    std::uint32_t Slot() const { return _slot; }
    std::uint32_t Generation() const { return _generation; }

    // The current generation of a slot; a handle is alive while it matches.
    static std::uint32_t SlotGeneration(std::uint32_t slot) { return Slots()[slot]; }

  protected:
    Object();
    // A copy is a new object with its own identity.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }

  private:
    static std::vector<std::uint32_t>& Slots();

    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
    std::uint64_t _instanceId = 0;
};

}  // namespace engine
