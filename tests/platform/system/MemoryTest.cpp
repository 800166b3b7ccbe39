// The C heap's fixed thresholds and top reserve: big blocks stay off the heap also after a
// big mapped block was freed (which moves glibc's own thresholds), the heap gives back a
// freed top beyond the reserve, and the reserve's pages are resident once touched.

#include "platform/system/Memory.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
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

// The share of the pages of the heap's free top (past its chunk header, up to the reserve)
// that are resident.
double ResidentTopShare()
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t from = (end - mallinfo2().keepcost + page) & ~(page - 1);
    const size_t length = std::min(size_t(end - from), size_t(platform::kHeapTopReserve)) & ~(page - 1);
    std::vector<unsigned char> resident(length / page);
    if (resident.empty() || mincore(reinterpret_cast<void*>(from), length, resident.data()) != 0)
        return 0.0;
    size_t count = 0;
    for (unsigned char flags : resident)
        count += flags & 1;
    return double(count) / double(resident.size());
}
#endif

TEST(HeapThresholds, BigBlocksMappedFreedTopTrimmedToTheReserveReserveResident)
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

    // A frame's blocks draw the heap past the trim threshold, then all go.
    std::vector<void*> blocks;
    blocks.reserve(128);
    for (int i = 0; i < 128; ++i) {
        blocks.push_back(Touched(256 << 10));
        ASSERT_NE(blocks.back(), nullptr);
    }
    for (void* block : blocks)
        free(block);
    const size_t top = mallinfo2().keepcost;
    EXPECT_LE(top, size_t(platform::kHeapTrimThreshold)) << "free memory kept at the heap's top";
    EXPECT_GE(top, size_t(platform::kHeapTopReserve)) << "the reserve kept at the heap's top";

    // The heap grown anew past its top: the fresh pages of the new top are not resident
    // until touched.
    blocks.clear();
    for (size_t taken = 0; taken <= top; taken += 512 << 10) {
        blocks.push_back(Touched(512 << 10));
        ASSERT_NE(blocks.back(), nullptr);
    }
    ASSERT_GE(mallinfo2().keepcost, size_t(platform::kHeapTopReserve) / 2);
    EXPECT_LT(ResidentTopShare(), 0.5);
    platform::TouchHeapReserve();
    EXPECT_EQ(ResidentTopShare(), 1.0) << "the reserve's pages faulted in";
    for (void* block : blocks)
        free(block);
#endif
}

} // namespace
