// The fixed heap thresholds: a freed heap top goes back to the system and big blocks stay
// off the heap, also after a big mapped block was freed (which moves glibc's own).

#include "platform/system/Memory.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

#if !defined(__SANITIZE_ADDRESS__)
void* Touched(size_t size)
{
    void* block = malloc(size);
    if (block)
        memset(block, 1, size);
    // Kept from the optimiser, which may drop a block that is only written and freed.
    asm volatile("" : : "r"(block) : "memory");
    return block;
}
#endif

TEST(HeapThresholds, FreedHeapTopGoesBackAfterABigMappedBlock)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator takes no thresholds";
#else
    ASSERT_TRUE(platform::FixHeapThresholds());
    // The sound device's mix buffer at start-up: left alone, glibc would then serve blocks
    // up to its size from the heap and keep twice its size free at the top.
    free(Touched(9 << 20));

    const size_t mappedBefore = mallinfo2().hblks;
    void* mapped = Touched(platform::kHeapMapThreshold);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore + 1) << "a block at the threshold is mapped on its own";
    free(mapped);

    // A busy frame's blocks draw the heap 16 MB higher, then all go.
    std::vector<void*> blocks;
    blocks.reserve(64);
    const size_t heapBefore = mallinfo2().arena;
    for (int i = 0; i < 64; ++i) {
        blocks.push_back(Touched(256 << 10));
        ASSERT_NE(blocks.back(), nullptr);
    }
    ASSERT_GE(mallinfo2().arena, heapBefore + (14 << 20));
    for (void* block : blocks)
        free(block);
    const struct mallinfo2 after = mallinfo2();
    EXPECT_LE(after.keepcost, size_t(platform::kHeapTrimThreshold)) << "free memory kept at the heap's top";
    EXPECT_LE(after.arena, heapBefore + platform::kHeapTrimThreshold) << "the heap gave its freed top back";
#endif
}

} // namespace
