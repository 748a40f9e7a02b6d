#include "engine/core/BlockPool.h"

namespace engine {
namespace {

constexpr std::size_t kClassBytes = 32;
constexpr std::size_t kClassCount = 128;  // blocks up to 4 KiB

// A freed block holds the link to the next free block of its class.
struct FreeBlock {
    FreeBlock* next;
};

struct FreeLists {
    FreeBlock* heads[kClassCount + 1] = {};
};

FreeLists& Lists() {
    thread_local FreeLists lists;  // blocks left here at thread exit stay with the process
    return lists;
}

std::size_t ClassOf(std::size_t bytes) {
    return (bytes + kClassBytes - 1) / kClassBytes;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

}  // namespace

void* BlockPool::Allocate(std::size_t bytes) {
    const std::size_t cls = ClassOf(bytes);
    if (!kPooled || cls == 0 || cls > kClassCount) return ::operator new(bytes);
    FreeBlock*& head = Lists().heads[cls];
    if (FreeBlock* block = head) {
        head = block->next;
        return block;
    }
    return ::operator new(cls* kClassBytes);
}

void BlockPool::Free(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    const std::size_t cls = ClassOf(bytes);
    if (!kPooled || cls == 0 || cls > kClassCount) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& head = Lists().heads[cls];
    head = new (block) FreeBlock{head};
}

}  // namespace engine
