/*
 * Checks an array with its storage inside the object: Push returns 0 once it is full, and the
 * count's type affects the object's size.
 */
#include "engine/core/containers/StaticArray.h"

#include <cstdint>
#include <gtest/gtest.h>

TEST(StaticArray, PushStopsAtTheCapacity)
{
    cStaticArray<uint32_t, 4, uint32_t> chunks;
    static_assert(sizeof(chunks) == 5 * sizeof(uint32_t), "a 32-bit count");
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(chunks.Push(100 + i), 1);
    EXPECT_EQ(chunks.Push(999), 0);
    EXPECT_EQ(chunks.GetCount(), 4);
    EXPECT_EQ(chunks[3], 103u);
    EXPECT_EQ(chunks.Pop(), 103u);
    EXPECT_EQ(chunks.Pop(), 102u);
    EXPECT_EQ(chunks.GetCount(), 2);

    cStaticArray<const char*, 8> names;
    // The 16-bit count is padded to the alignment of the pointers, so it takes the room of a ninth
    // one.
    static_assert(sizeof(names) == 9 * sizeof(const char*), "a 16-bit count after the pointers");
    names.Push("a");
    EXPECT_EQ(names.GetCount(), 1);
    EXPECT_FALSE(names.IsEmpty());
}
