#include "engine/core/BlockPool.h"

namespace engine {
namespace {

constexpr std::size_t kClassBytes = 32;
constexpr std::size_t kClassCount = 128;  // blocks up to 4 KiB
// An empty list is refilled with a chunk of consecutive blocks, handed out in address order:
// objects of one size made one after another (the transforms of a crowd, their bodies, their
// controllers) then sit side by side, and a pass over them reads memory in order.
constexpr std::size_t kChunkBytes = 16 * 1024;
// Past 4 KiB, blocks of 8, 16, 32 and 64 KiB, each taken from the heap on its own the first
// time: the longer lists of a scene object (a sensor's list of everything in its reach) grow
// by doubling, and a new object's list then reuses the blocks the last one freed.
constexpr std::size_t kSmallLimit = kClassBytes * kClassCount;
constexpr std::size_t kLargeCount = 4;

// A freed block holds the link to the next free block of its class.
struct FreeBlock {
    FreeBlock* next;
};

struct FreeLists {
    FreeBlock* heads[kClassCount + 1] = {};
    FreeBlock* large[kLargeCount] = {};
};

FreeLists& Lists() {
    thread_local FreeLists lists;  // blocks left here at thread exit stay with the process
    return lists;
}

std::size_t ClassOf(std::size_t bytes) {
    return (bytes + kClassBytes - 1) / kClassBytes;
}

// The large class of a block over 4 KiB, or kLargeCount when it is larger than them all.
std::size_t LargeClassOf(std::size_t bytes) {
    std::size_t cls = 0;
    while (cls < kLargeCount && bytes > (kSmallLimit << (cls + 1))) ++cls;
    return cls;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

}  // namespace

void* BlockPool::Allocate(std::size_t bytes) {
    const std::size_t cls = ClassOf(bytes);
    if (kPooled && cls > kClassCount) {
        const std::size_t large = LargeClassOf(bytes);
        if (large == kLargeCount) return ::operator new(bytes);
        FreeBlock*& head = Lists().large[large];
        if (!head) return ::operator new(kSmallLimit << (large + 1));
        FreeBlock* block = head;
        head = block->next;
        return block;
    }
    if (!kPooled || cls == 0) return ::operator new(bytes);
    FreeBlock*& head = Lists().heads[cls];
    if (!head) {
        const std::size_t blockBytes = cls * kClassBytes;
        const std::size_t count = kChunkBytes / blockBytes < 4 ? 4 : kChunkBytes / blockBytes;
        char* chunk = static_cast<char*>(::operator new(count* blockBytes));
        // Threaded from the last block back, so the list starts at the lowest address.
        for (std::size_t i = count; i-- > 0;) head = new (chunk + i * blockBytes) FreeBlock{head};
    }
    FreeBlock* block = head;
    head = block->next;
    return block;
}

void BlockPool::Free(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    const std::size_t cls = ClassOf(bytes);
    if (kPooled && cls > kClassCount) {
        const std::size_t large = LargeClassOf(bytes);
        if (large == kLargeCount) {
            ::operator delete(block);
            return;
        }
        FreeBlock*& head = Lists().large[large];
        head = new (block) FreeBlock{head};
        return;
    }
    if (!kPooled || cls == 0) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& head = Lists().heads[cls];
    head = new (block) FreeBlock{head};
}

}  // namespace engine
