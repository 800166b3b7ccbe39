/*
 * Checks a fixed-size sorter that orders pairs of item and key by descending key. The first test
 * compares it with std::sort over several sizes, and the second sorts just part of the pairs.
 */
#include "engine/core/containers/Sort.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

TEST(Sort, OrdersByDescendingKey)
{
    // The fixed seed gives the same keys on every run.
    std::mt19937 rng(3);
    for (int n : { 1, 2, 3, 10, 64 }) {
        cSort<int, 64> sort;
        std::vector<float> keys;
        for (int i = 0; i < n; ++i) {
            const float key = static_cast<float>(rng() % 20);  // many equal keys
            keys.push_back(key);
            sort.Add(i, key);
        }
        // At 64 pairs the sorter is full and refuses this one. Below that it lands at index n,
        // outside the range sorted and read next.
        EXPECT_EQ(sort.Add(99, 1.0f), n < 64 ? 1 : 0);
        sort.Sort(0, n - 1);
        std::sort(keys.begin(), keys.end(), std::greater<float>());
        std::vector<int> seen(n, 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(sort.GetAt(i).m_Key, keys[i]) << n << " pairs, at " << i;
            ++seen[sort.GetAt(i).m_Item];
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), n) << "every item once";
    }
}

TEST(Sort, SortsOnlyTheRangeAndUnsignedKeys)
{
    cSort<int, 8, unsigned> sort;
    const unsigned keys[] = { 1, 5, 3, 4000000000u, 2 };
    for (int i = 0; i < 5; ++i)
        sort.Add(i, keys[i]);
    // Both bounds are included: the keys 5, 3, 4000000000 become 4000000000, 5, 3. The largest
    // would be negative as a signed 32-bit number and sort last.
    sort.Sort(1, 3);
    EXPECT_EQ(sort.GetAt(0).m_Item, 0);
    EXPECT_EQ(sort.GetAt(1).m_Item, 3);
    EXPECT_EQ(sort.GetAt(2).m_Item, 1);
    EXPECT_EQ(sort.GetAt(3).m_Item, 2);
    EXPECT_EQ(sort.GetAt(4).m_Item, 4);
    sort.Sort(2, 2);
    sort.Reset();
    EXPECT_EQ(sort.GetCount(), 0);
}
