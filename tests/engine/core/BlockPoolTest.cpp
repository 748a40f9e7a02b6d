#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/SharedText.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // the sanitizer build sends every block to the heap
#else
constexpr bool kPooled = true;
#endif

TEST(BlockPool, FreedBlocksComeBackForTheirSizeClassOnly) {
    void* small = engine::BlockPool::Allocate(100);
    void* other = engine::BlockPool::Allocate(300);
    engine::BlockPool::Free(small, 100);
    engine::BlockPool::Free(other, 300);
    // 97..128 bytes share a class; 300 is another one.
    void* again = engine::BlockPool::Allocate(120);
    void* againOther = engine::BlockPool::Allocate(300);
    if (kPooled) {
        EXPECT_EQ(again, small);
        EXPECT_EQ(againOther, other);
    }
    // Past 4 KiB the classes double: 5,000 and 8,000 bytes share the 8 KiB one, 20,000 bytes
    // take the 32 KiB one.
    void* large = engine::BlockPool::Allocate(5000);
    void* larger = engine::BlockPool::Allocate(20000);
    std::memset(large, 1, 5000);
    std::memset(larger, 2, 20000);
    engine::BlockPool::Free(large, 5000);
    engine::BlockPool::Free(larger, 20000);
    void* largeAgain = engine::BlockPool::Allocate(8000);
    std::memset(largeAgain, 3, 8000);  // the whole class size is there to write
    void* largerAgain = engine::BlockPool::Allocate(20000);
    if (kPooled) {
        EXPECT_EQ(largeAgain, large);
        EXPECT_EQ(largerAgain, larger);
    }
    engine::BlockPool::Free(largeAgain, 8000);
    engine::BlockPool::Free(largerAgain, 20000);
    // Blocks past the largest class, and empty requests, are plain heap blocks.
    void* big = engine::BlockPool::Allocate(1 << 20);
    void* none = engine::BlockPool::Allocate(0);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(none, nullptr);
    engine::BlockPool::Free(big, 1 << 20);
    engine::BlockPool::Free(none, 0);
    engine::BlockPool::Free(nullptr, 64);
    engine::BlockPool::Free(again, 120);
    engine::BlockPool::Free(againOther, 300);

    std::vector<int, engine::PoolAllocator<int>> numbers;
    for (int i = 0; i < 1000; ++i) numbers.push_back(i);  // through several classes, then the heap
    EXPECT_EQ(numbers[999], 999);
}

TEST(SharedText, CopiesShareTheTextAndCompareByContent) {
    const engine::SharedText key(std::string("SkillDescription12_3"));  // past the inline buffer
    const engine::SharedText copy = key;
    EXPECT_EQ(copy.c_str(), key.c_str());  // the same characters, not a second string
    EXPECT_EQ(copy, engine::SharedText("SkillDescription12_3"));
    EXPECT_EQ(copy, "SkillDescription12_3");
    const std::string& plain = copy;
    EXPECT_EQ(plain.size(), 20u);
    EXPECT_EQ(fmt::format("[{0}]", copy), "[SkillDescription12_3]");

    const engine::SharedText empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.str(), "");
    EXPECT_TRUE(engine::SharedText("").empty());
    EXPECT_FALSE(empty == key);
}

}  // namespace
