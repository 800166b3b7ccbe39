/*
 * Exercises the script arena allocator: handing out and freeing blocks, turning script addresses
 * into pointers and back, storing text, and telling block kinds apart. The arenas here are local
 * to their test, so block reuse and the committed end are predictable and nothing carries over.
 * Address 0 serves as null; a refused access surfaces as cBackTraceException, while Contains and
 * IsBlock simply answer false. Several tests damage block headers through the ordinary Store32,
 * because headers lie in the same memory that scripts can write.
 */
#include "engine/script/vm/ScrArena.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "support/LogCapture.h"

TEST(ScrArena, BlocksAreAlignedZeroedAndBelowTwoGiB)
{
    cScrArena arena(4 << 20);
    std::set<tScrAddr> seen;
    // The sizes sit on both sides of a 16-byte step and go past 64 KiB, so small and large
    // requests are both covered.
    for (uint32_t bytes : { 1u, 16u, 17u, 100u, 1000u, 70000u }) {
        const tScrAddr addr = arena.Alloc(bytes);
        EXPECT_NE(addr, 0u);
        EXPECT_EQ(addr % cScrArena::kAlign, 0u) << bytes;
        // Below 2^31 an address stays non-negative when a script keeps it in a signed 32-bit word.
        EXPECT_LT(addr, 0x80000000u);
        EXPECT_GE(arena.BlockSize(addr), bytes);
        // insert reports false for a duplicate, so this fails if a block that is still live is
        // handed out again.
        EXPECT_TRUE(seen.insert(addr).second);
        const uint8_t* p = static_cast<const uint8_t*>(arena.ToPtr(addr, bytes));
        for (uint32_t i = 0; i < bytes; i++)
            ASSERT_EQ(p[i], 0) << bytes;
    }
}

TEST(ScrArena, FreedBlockIsReusedZeroed)
{
    cScrArena arena(1 << 20);
    const tScrAddr a = arena.Alloc(40);
    // Dirties the block first, so the zero read after reuse must come from Alloc clearing it and
    // not from memory nobody had written.
    arena.Store32(a, 0xDEADBEEF);
    arena.Free(a);
    EXPECT_FALSE(arena.IsBlock(a));
    const tScrAddr b = arena.Alloc(40);
    EXPECT_EQ(b, a);
    EXPECT_EQ(arena.Load32(b), 0u);
    EXPECT_EQ(arena.GetBlockCount(), 1);
}

TEST(ScrArena, ConversionsRoundTripAndRefuseWhatIsOutside)
{
    cScrArena arena(1 << 20);
    const tScrAddr a = arena.Alloc(8);
    void* p = arena.ToPtr(a, 8);
    EXPECT_EQ(arena.ToAddr(p), a);
    EXPECT_EQ(arena.ToAddr(nullptr), 0u);
    // Null with zero bytes converts to nullptr, whereas null with a real size is refused in the
    // table below.
    EXPECT_EQ(arena.ToPtr(0, 0), nullptr);

    const uint32_t end = arena.GetCommitted();
    // The wrapping case needs care: 0xFFFFFFFC + 8 is 4 in 32 bits, which is below the end, so
    // comparing only the sum with the end would let it through.
    const struct { tScrAddr addr; uint32_t bytes; } refused[] = {
        { 0, 4 },                 // null
        { 4, 4 },                 // page 0
        { end - 2, 4 },           // crosses the committed end
        { end, 1 },
        { 0xFFFFFFFCu, 8 },       // wraps around
        { 0x7FFFFFF0u, 4 },       // reserved but not committed
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(arena.Contains(c.addr, c.bytes)) << c.addr;
        EXPECT_THROW(arena.ToPtr(c.addr, c.bytes), cBackTraceException) << c.addr;
        // Load32 reads four bytes whatever size the case names; the listed addresses are out of
        // range for that as well.
        EXPECT_THROW(arena.Load32(c.addr), cBackTraceException) << c.addr;
    }
    int local = 0;
    EXPECT_THROW(arena.ToAddr(&local), cBackTraceException);
}

TEST(ScrArena, CommitsAsItGrowsAndReportsExhaustion)
{
    cScrArena arena(1 << 20);
    EXPECT_EQ(arena.GetReserved(), 1u << 20);
    const uint32_t first = arena.GetCommitted();
    tScrAddr last = 0;
    for (int i = 0; i < 5; i++)
        last = arena.Alloc(100000);
    EXPECT_GT(arena.GetCommitted(), first);
    arena.Store32(last + 99996, 7);   // the far end of the newest block is usable
    // The five live blocks hold at least 500000 of the 1048576 reserved bytes, so at most 548576
    // remain and 600000 cannot fit.
    EXPECT_THROW(arena.Alloc(600000), cBackTraceException);
}

TEST(ScrArena, FreeRefusesWhatIsNotALiveBlock)
{
    cScrArena arena(1 << 20);
    const tScrAddr a = arena.Alloc(64);
    // Freeing null is accepted silently; the address inside the block and the second free below
    // both throw.
    arena.Free(0);
    EXPECT_THROW(arena.Free(a + 16), cBackTraceException);
    arena.Free(a);
    EXPECT_THROW(arena.Free(a), cBackTraceException);
    // A script that overwrites a header cannot make the allocator reach outside.
    const tScrAddr b = arena.Alloc(64);
    arena.Store32(b - 12, 31);
    EXPECT_FALSE(arena.IsBlock(b));
    EXPECT_THROW(arena.Free(b), cBackTraceException);
}

TEST(ScrArena, StringsMustEndInsideTheCommittedRange)
{
    cScrArena arena(1 << 20);
    const tScrAddr s = arena.AllocString("abc");
    EXPECT_STREQ(arena.CStr(s), "abc");
    EXPECT_STREQ(arena.CStr(arena.AllocString(nullptr)), "");
    EXPECT_EQ(arena.CStr(0), nullptr);
    // The last four committed bytes get text without a terminator, so looking for its end would
    // leave the committed range.
    const tScrAddr tail = arena.GetCommitted() - 4;
    arena.StoreBytes(tail, "abcd", 4);
    EXPECT_THROW(arena.CStr(tail), cBackTraceException);
}

// Two runs joined in a new block: the rest of the block is zero as Alloc
// leaves it, also when the block was freed dirty, and text lying in the very
// block that is taken reads as that block zeroed.
TEST(ScrArena, JoinedStringsFillAZeroedBlock)
{
    cScrArena arena(1 << 20);
    // With fromFreed set, the tail is read from the freed block itself. Taking that block clears
    // it before the tail is copied, so 20 'x' characters arrive as 20 zero bytes behind "carp".
    const struct { const char* what; std::string head, tail; bool fromFreed; std::string expected; } cases[] = {
        { "two texts", "trout", " bass", false, "trout bass" },
        { "an empty tail", "pike", "", false, "pike" },
        { "an empty head", "", "perch", false, "perch" },
        { "both empty", "", "", false, "" },
        { "the tail in the block taken", "carp", std::string(20, 'x'), true, "carp" + std::string(20, '\0') },
    };
    for (const auto& c : cases) {
        // A block of the joined string's size, freed with every byte written.
        const tScrAddr dirty = arena.Alloc(static_cast<uint32_t>(c.expected.size()) + 1, cScrArena::KIND_STRING);
        std::memset(arena.ToPtr(dirty, arena.BlockSize(dirty)), 'x', arena.BlockSize(dirty));
        arena.Free(dirty);
        const char* tail = c.fromFreed ? static_cast<const char*>(arena.ToPtr(dirty + 8, 1)) : c.tail.c_str();
        const tScrAddr joined = arena.AllocString(c.head.data(), static_cast<uint32_t>(c.head.size()), tail,
                                                  static_cast<uint32_t>(c.tail.size()));
        // The later checks only mean something if the dirty block was really reused, hence the
        // assertion.
        ASSERT_EQ(joined, dirty) << c.what;
        EXPECT_TRUE(arena.IsBlock(joined, cScrArena::KIND_STRING)) << c.what;
        const char* p = static_cast<const char*>(arena.ToPtr(joined, arena.BlockSize(joined)));
        // Compared by length, since the expected text may contain zero bytes and a C string
        // comparison would stop after "carp".
        EXPECT_EQ(std::string(p, c.expected.size()), c.expected) << c.what;
        for (uint32_t i = static_cast<uint32_t>(c.expected.size()); i < arena.BlockSize(joined); i++)
            ASSERT_EQ(p[i], 0) << c.what << " at " << i;
        arena.Free(joined);
    }
}

TEST(ScrArena, StringBlocksAreTheirOwnKind)
{
    cScrArena arena(1 << 20);
    const tScrAddr text = arena.AllocString("pike");
    const tScrAddr raw = arena.Alloc(8);
    const tScrAddr object = arena.Alloc(8, cScrArena::KIND_OBJECT);
    EXPECT_TRUE(arena.IsBlock(text, cScrArena::KIND_STRING));
    EXPECT_FALSE(arena.IsBlock(raw, cScrArena::KIND_STRING));
    EXPECT_FALSE(arena.IsBlock(object, cScrArena::KIND_STRING));
    EXPECT_TRUE(arena.IsBlock(object, cScrArena::KIND_OBJECT));
    EXPECT_FALSE(arena.IsBlock(text + 16, cScrArena::KIND_STRING));
}

// A free block's link lies in script-writable memory: an overwritten one ends
// the free list instead of leading the allocator outside the arena.
TEST(ScrArena, OverwrittenFreeListIsDropped)
{
    // Block b is freed last and so heads the free list; headerWord counts 32-bit words from the
    // start of its header.
    const struct { uint32_t headerWord; uint32_t value; } damage[] = {
        { 3, 0x7FFFFFF0u },   // the link of the newest free block
        { 3, 0x00001008u },   // a link to no block
        { 0, 0 },             // the newest free block's magic
    };
    for (const auto& d : damage) {
        test::cLogCapture log;
        cScrArena arena(1 << 20);
        const tScrAddr a = arena.Alloc(40);
        const tScrAddr b = arena.Alloc(40);
        arena.Free(a);
        arena.Free(b);
        arena.Store32(b - cScrArena::kHeader + 4 * d.headerWord, d.value);
        std::set<tScrAddr> given;
        // Two blocks were freed but three are requested, so the allocator has to carry on once the
        // damaged list is given up. The set shows that no block is given twice.
        for (int i = 0; i < 3; i++) {
            const tScrAddr c = arena.Alloc(40);
            EXPECT_TRUE(arena.Contains(c, 40)) << d.value;
            EXPECT_TRUE(given.insert(c).second);
        }
        EXPECT_TRUE(log.Has("the free list of 64-byte blocks was overwritten")) << log.Get();
    }
}
