// The C heap's fixed thresholds and top reserve: big blocks stay off the heap also after a
// big mapped block was freed (which moves glibc's own thresholds), the heap gives back a
// freed top beyond the reserve, the reserve's pages are resident once touched, and touched
// again whenever the heap has grown, also after a trim; a load leaves the whole pad free at
// the top, its pages past the reserve fresh.

#include "platform/system/Memory.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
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

uintptr_t Break()
{
    return reinterpret_cast<uintptr_t>(sbrk(0));
}

const size_t kPage = size_t(sysconf(_SC_PAGESIZE));

// The whole pages of the heap's free top, past its chunk header, up to the reserve.
struct tPages
{
    void* m_pFrom;
    size_t m_nLength;
};
tPages FreeTop()
{
    const uintptr_t end = Break();
    const uintptr_t from = (end - mallinfo2().keepcost + kPage) & ~(kPage - 1);
    const size_t length = std::min(size_t(end - from), size_t(platform::kHeapTopReserve)) & ~(kPage - 1);
    return { reinterpret_cast<void*>(from), length };
}

// The share of the whole pages from the address that are resident.
double ResidentShare(uintptr_t address, size_t length)
{
    const uintptr_t from = (address + kPage - 1) & ~(kPage - 1);
    const uintptr_t to = (address + length) & ~(kPage - 1);
    std::vector<unsigned char> resident(to > from ? (to - from) / kPage : 0);
    if (resident.empty() || mincore(reinterpret_cast<void*>(from), to - from, resident.data()) != 0)
        return 0.0;
    size_t count = 0;
    for (unsigned char flags : resident)
        count += flags & 1;
    return double(count) / double(resident.size());
}

// The share of the pages of the heap's free top that are resident.
double ResidentTopShare()
{
    const tPages top = FreeTop();
    return ResidentShare(reinterpret_cast<uintptr_t>(top.m_pFrom), top.m_nLength);
}

// Blocks of 512 KiB until the heap has grown past the address.
std::vector<void*> GrownPast(uintptr_t address)
{
    // Reserved first: a list grown between the blocks would stand between them and the top.
    std::vector<void*> blocks;
    blocks.reserve(1024);
    while (Break() <= address && blocks.size() < blocks.capacity()) {
        blocks.push_back(Touched(512 << 10));
        if (!blocks.back())
            break;
    }
    return blocks;
}

void FreeAll(const std::vector<void*>& blocks)
{
    for (void* block : blocks)
        free(block);
}

void Frames(unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        platform::KeepHeapReserve();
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

    // glibc maps a block only where the heap's free top cannot hold it; what earlier cases
    // left there is taken first.
    std::vector<void*> blocks;
    blocks.reserve(1024);
    while (mallinfo2().keepcost >= size_t(platform::kHeapMapThreshold) && blocks.size() < blocks.capacity())
        blocks.push_back(Touched(512 << 10));
    const size_t mappedBefore = mallinfo2().hblks;
    void* mapped = Touched(platform::kHeapMapThreshold);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore + 1) << "a block at the threshold is mapped on its own";
    free(mapped);
    FreeAll(blocks);

    // A frame's blocks draw the heap past the trim threshold, then all go.
    blocks.clear();
    for (size_t taken = 0; taken < 2 * size_t(platform::kHeapTrimThreshold); taken += 512 << 10) {
        blocks.push_back(Touched(512 << 10));
        ASSERT_NE(blocks.back(), nullptr);
    }
    FreeAll(blocks);
    const size_t top = mallinfo2().keepcost;
    EXPECT_LE(top, size_t(platform::kHeapTrimThreshold)) << "free memory kept at the heap's top";
    EXPECT_GE(top, size_t(platform::kHeapTopReserve)) << "the reserve kept at the heap's top";

    // The heap grown anew past its top: the fresh pages of the new top are not resident
    // until touched.
    blocks = GrownPast(Break());
    ASSERT_NE(blocks.back(), nullptr);
    ASSERT_GE(mallinfo2().keepcost, size_t(platform::kHeapTopReserve) / 2);
    EXPECT_LT(ResidentTopShare(), 0.5);
    platform::TouchHeapReserve();
    EXPECT_EQ(ResidentTopShare(), 1.0) << "the reserve's pages faulted in";
    FreeAll(blocks);
#endif
}

TEST(HeapThresholds, ReserveTouchedAgainWheneverTheHeapGrows)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator takes no thresholds";
#else
    ASSERT_TRUE(platform::FixHeapThresholds());
    platform::TouchHeapReserve();

    // A busy frame grows the heap by three times its reserve; the frame after touches the new
    // top.
    std::vector<void*> blocks = GrownPast(Break() + 3 * size_t(platform::kHeapTopReserve));
    ASSERT_NE(blocks.back(), nullptr);
    const uintptr_t grown = Break();
    EXPECT_LT(ResidentTopShare(), 0.5);
    platform::KeepHeapReserve();
    EXPECT_EQ(ResidentTopShare(), 1.0) << "the grown heap's reserve faulted in";

    // Frames whose heap did not grow leave its pages alone.
    const tPages top = FreeTop();
    ASSERT_EQ(madvise(top.m_pFrom, top.m_nLength, MADV_DONTNEED), 0);
    platform::KeepHeapReserve();
    EXPECT_LT(ResidentTopShare(), 0.5) << "a frame of an unmoved heap touched its top";

    // Trimmed, then grown again to below the highest break seen: the pages given back come
    // fresh, and the frame after the growth touches them too.
    FreeAll(blocks);
    const uintptr_t trimmed = Break();
    platform::KeepHeapReserve();
    blocks = GrownPast(trimmed);
    ASSERT_NE(blocks.back(), nullptr);
    ASSERT_LT(Break(), grown);
    EXPECT_LT(ResidentTopShare(), 0.5);
    platform::KeepHeapReserve();
    EXPECT_EQ(ResidentTopShare(), 1.0) << "the reserve over the trimmed pages faulted in";
    FreeAll(blocks);
#endif
}

TEST(HeapThresholds, LoadLeavesThePadFreeAboveItsResidentReserve)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator takes no thresholds";
#else
    ASSERT_TRUE(platform::FixHeapThresholds());
    // A load's blocks have taken all but a little of the heap's top.
    std::vector<void*> map = GrownPast(Break());
    ASSERT_NE(map.back(), nullptr);
    while (mallinfo2().keepcost >= (2u << 20) && map.size() < map.capacity())
        map.push_back(Touched(512 << 10));
    ASSERT_LT(mallinfo2().keepcost, size_t(2u << 20));

    // The load's touch leaves the top as it is until the frames after it have settled.
    platform::TouchHeapReserve(100);
    Frames(3);
    EXPECT_LT(mallinfo2().keepcost, size_t(2u << 20)) << "the heap grown before the frames after the load settled";
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Frames(1);
    const size_t top = mallinfo2().keepcost;
    EXPECT_GE(top, size_t(platform::kHeapTopPad) - (1u << 20)) << "the load left less than the pad free";
    EXPECT_LE(top, size_t(platform::kHeapTrimThreshold));
    EXPECT_EQ(ResidentTopShare(), 1.0) << "the reserve's pages faulted in";
    // Above the reserve the pad's pages stay fresh until a peak reaches them (a page a freed
    // block's header took may be resident).
    const uintptr_t reserveEnd = reinterpret_cast<uintptr_t>(FreeTop().m_pFrom) + size_t(platform::kHeapTopReserve);
    EXPECT_LT(ResidentShare(reserveEnd, Break() - reserveEnd), 0.05) << "the pad above the reserve faulted in";
    FreeAll(map);
#endif
}

} // namespace
