/*
 * Checks a heap of integers that hands out its smallest value first, also with duplicates,
 * negative numbers and removals between insertions. Values go in through EnQ, and Drain takes them
 * out through DeQ, so the order of the drained vector is the order of the heap. The second test
 * also follows the capacity as the heap grows.
 */
#include "engine/core/containers/EmptyHeap.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int32_t> Drain(cEmptyHeap& heap)
{
    std::vector<int32_t> values;
    int32_t value = -1;
    // DeQ returns 0 on an empty heap, which ends the loop and leaves the heap empty.
    while (heap.DeQ(value))
        values.push_back(value);
    return values;
}

} // namespace

TEST(EmptyHeap, GivesTheSmallestFirst)
{
    const struct { std::vector<int32_t> in; std::vector<int32_t> out; } cases[] = {
        { {}, {} },
        { { 7 }, { 7 } },
        { { 5, 3, 9, 1, 7 }, { 1, 3, 5, 7, 9 } },
        { { 2, 2, 1, 2 }, { 1, 2, 2, 2 } },
        { { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { { -4, 10, 0, -9, 3 }, { -9, -4, 0, 3, 10 } },
    };
    for (const auto& c : cases) {
        cEmptyHeap heap(100, 20);
        for (int32_t v : c.in)
            heap.EnQ(v);
        EXPECT_EQ(heap.GetCount(), static_cast<int32_t>(c.in.size()));
        EXPECT_EQ(Drain(heap), c.out);
        EXPECT_TRUE(heap.IsEmpty());
    }
}

// Removals between insertions keep the order: what a table of free ids sees.
TEST(EmptyHeap, InterleavedUseAndGrowth)
{
    cEmptyHeap heap(100, 20);
    // Inserted from 99 down to 1, so each new value is the smallest so far and has to rise to the
    // top.
    for (int32_t v = 0; v < 99; v++)
        heap.EnQ(99 - v);
    EXPECT_EQ(heap.GetCapacity(), 100);
    heap.EnQ(0);   // the 100th value: fewer than two free elements were left
    EXPECT_EQ(heap.GetCapacity(), 120);
    int32_t value = -1;
    ASSERT_EQ(heap.DeQ(value), 1);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(heap.DeQ(value), 1);
    EXPECT_EQ(value, 1);
    // A value smaller than all that remain, 2 to 99, must come out first even after removals.
    heap.EnQ(0);
    ASSERT_EQ(heap.DeQ(value), 1);
    EXPECT_EQ(value, 0);
    std::vector<int32_t> expected;
    for (int32_t v = 2; v <= 99; v++)
        expected.push_back(v);
    EXPECT_EQ(Drain(heap), expected);
    heap.EnQ(4);
    heap.Clear();
    EXPECT_EQ(heap.DeQ(value), 0);
}
