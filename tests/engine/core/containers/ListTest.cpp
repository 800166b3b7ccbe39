/*
 * Checks a growing array list: adding, inserting and removing by index, and its behaviour at and
 * past the end. Contents copies the list into a vector so that whole states can be compared.
 * Removals return the new last index, which is -1 for an empty list.
 */
#include "engine/core/containers/List.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
std::vector<int> Contents(const cList<int>& list)
{
    std::vector<int> v;
    for (int i = 0; i < list.GetCount(); ++i)
        v.push_back(*list.GetAt(i));
    return v;
}
} // namespace

TEST(List, GrowsKeepingElements)
{
    // There is room for 2 elements at first, so 20 adds force the array to grow and its contents
    // to move.
    cList<int> list(2, 3);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(list.Add(i * 10), i);
    ASSERT_EQ(list.GetCount(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(*list.GetAt(i), i * 10);
    int* stored = list.Insert(7);
    EXPECT_EQ(stored, list.GetAt(20));
    // After Reset the next Insert starts again at index 0.
    list.Reset();
    EXPECT_EQ(list.GetCount(), 0);
    list.Insert(1);
    EXPECT_EQ(Contents(list), std::vector<int>({ 1 }));
}

TEST(List, InsertAndRemoveByIndex)
{
    // Each operation starts from 0, 1, 2, 3. RemoveFast(0) fills the gap with the last element and
    // gives 3, 1, 2, while Remove shifts the rest down and keeps the order. Both return 2, the
    // last index of the three elements left.
    const struct { const char* what; void (*op)(cList<int>&); std::vector<int> expected; } cases[] = {
        { "insert inside shifts up", [](cList<int>& l) { l.InsertAt(1, 9); }, { 0, 9, 1, 2, 3 } },
        { "insert at the end", [](cList<int>& l) { l.InsertAt(4, 9); }, { 0, 1, 2, 3, 9 } },
        { "insert at 0", [](cList<int>& l) { l.InsertAt(0, 9); }, { 9, 0, 1, 2, 3 } },
        { "remove fast moves the last", [](cList<int>& l) { EXPECT_EQ(l.RemoveFast(0), 2); }, { 3, 1, 2 } },
        { "remove fast of the last", [](cList<int>& l) { l.RemoveFast(3); }, { 0, 1, 2 } },
        { "remove keeps order", [](cList<int>& l) { EXPECT_EQ(l.Remove(1), 2); }, { 0, 2, 3 } },
        { "remove past the end drops the last", [](cList<int>& l) { l.Remove(10); }, { 0, 1, 2 } },
        { "set inside", [](cList<int>& l) { l.SetAt(8, 3); }, { 0, 1, 2, 8 } },
        { "set past the end does nothing", [](cList<int>& l) { l.SetAt(8, 4); }, { 0, 1, 2, 3 } },
    };
    for (const auto& c : cases) {
        cList<int> list(4, 4);
        for (int i = 0; i < 4; ++i)
            list.Add(i);
        c.op(list);
        EXPECT_EQ(Contents(list), c.expected) << c.what;
    }
}

TEST(List, InsertAtPastTheEndOnlyMovesTheLastIndex)
{
    cList<int> list(4, 4);
    list.Add(5);
    // Index 3 becomes the last one, so the count jumps from 1 to 4. Nothing was stored at 1 and 2,
    // so the test reads back just 0 and 3.
    list.InsertAt(3, 7);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(*list.GetAt(0), 5);
    EXPECT_EQ(*list.GetAt(3), 7);
    // Far beyond the capacity the array grows enough to hold the index.
    list.InsertAt(40, 1);
    EXPECT_EQ(list.GetCount(), 41);
    EXPECT_EQ(*list.GetAt(40), 1);
    EXPECT_EQ(*list.GetAt(3), 7);
}

TEST(List, EmptyListRemovalsKeepItEmpty)
{
    cList<int> list(0, 0);
    EXPECT_EQ(list.RemoveFast(0), -1);
    EXPECT_EQ(list.Remove(0), -1);
    EXPECT_EQ(list.GetCount(), 0);
    // A grow step of 0 still grows.
    for (int i = 0; i < 5; ++i)
        list.Insert(i);
    EXPECT_EQ(Contents(list), std::vector<int>({ 0, 1, 2, 3, 4 }));
}
