/*
 * Checks the string table with and without an attached hash. Add appends and returns the new index
 * even when the text is already there, while Search answers the lowest matching index or -1. With
 * a hash attached, Search sees just the entries added after it.
 */
#include "engine/script/vm/StrTable.h"

#include <gtest/gtest.h>

#include "engine/script/vm/StrHash.h"

TEST(StrTable, AddNeverSearchesAndSearchFindsTheFirst)
{
    for (bool hashed : { false, true }) {
        cStrTable table;
        if (hashed)
            table.AddHash();
        EXPECT_EQ(table.Add("abc"), 0);
        EXPECT_EQ(table.Add("abc"), 1);
        EXPECT_EQ(table.Add(nullptr), 2);
        EXPECT_STREQ(table.GetText(2), "");
        EXPECT_EQ(table.Search("abc"), 0) << hashed;
        // Null was stored as an empty text at index 2, yet a search for null does not find that
        // entry.
        EXPECT_EQ(table.Search(nullptr), -1) << hashed;
        EXPECT_EQ(table.Search("ab"), -1) << hashed;
        // Only the hash's walk ends the comparison at a blank.
        EXPECT_EQ(table.Search("abc def"), hashed ? 0 : -1);
    }
}

TEST(StrTable, GrowsByItsStepKeepingTheEntries)
{
    cStrTable table;
    EXPECT_EQ(table.GetCapacity(), 16);
    for (int i = 0; i < 40; i++)
        table.Add(std::to_string(i).c_str());
    EXPECT_EQ(table.GetCount(), 40);
    // Forty entries end at 48, not at the 64 that doubling from 16 would give.
    EXPECT_EQ(table.GetCapacity(), 48);
    for (int i = 0; i < 40; i++)
        ASSERT_STREQ(table.GetText(i), std::to_string(i).c_str());
    EXPECT_EQ(table.GetText(40), nullptr);
    EXPECT_EQ(table.GetText(-1), nullptr);
}

TEST(StrTable, NewHashSeesOnlyLaterEntriesAndResetStartsAgain)
{
    cStrTable table;
    table.Add("early");
    table.AddHash();
    EXPECT_EQ(table.GetHash()->GetBuckets(), 64);
    table.Add("late");
    EXPECT_EQ(table.Search("early"), -1);
    EXPECT_EQ(table.Search("late"), 1);

    table.Reset();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetCapacity(), 16);
    // Reset leaves a hash attached, with 39 buckets instead of 64. Indices restart at 0, so those
    // handed out earlier no longer name their texts.
    EXPECT_EQ(table.GetHash()->GetBuckets(), 39);
    EXPECT_EQ(table.Search("late"), -1);
    EXPECT_EQ(table.Add("again"), 0);
    EXPECT_EQ(table.Search("again"), 0);
}
