/*
 * Checks a table of fixed size whose entries start out empty and whose first empty slot can be
 * looked up.
 */
#include "engine/core/containers/Tab.h"

#include <gtest/gtest.h>

namespace
{
// The -1 defaults show that the entries are really constructed; zeroed memory would read 0.
struct tEntry
{
    int m_nSource = -1;
    int m_nSound = -1;
};
} // namespace

TEST(Tab, EntriesStartEmptyAndFirstFreeIsFound)
{
    cTab<int*> tab(3);
    EXPECT_EQ(tab.GetCount(), 3);
    EXPECT_EQ(tab.FindFree(), 0);
    int a = 1, b = 2, c = 3;
    tab[0] = &a;
    tab[2] = &c;
    EXPECT_EQ(tab.FindFree(), 1);
    tab[1] = &b;
    EXPECT_EQ(tab.FindFree(), -1);
    // The index is taken to 16 bits.
    EXPECT_EQ(tab[0x10002], &c);
    // Init drops the old entries: index 2 held a pointer before.
    tab.Init(5);
    EXPECT_EQ(tab.GetCount(), 5);
    EXPECT_EQ(tab[2], nullptr);

    cTab<tEntry> records(2);
    EXPECT_EQ(records[1].m_nSource, -1);
    EXPECT_EQ(records[1].m_nSound, -1);
}
