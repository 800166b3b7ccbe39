/*
 * Checks the string hash through its keys, lookups and deletions. A key is the sum of the name's
 * bytes, taken as unsigned and up to the first blank, modulo the bucket count. Lookup ends its
 * comparison at a blank too, so "Walk" and "Walk fast" share one bucket and match each other.
 * Equal names may be stored side by side, and the earliest one still present answers.
 */
#include "engine/script/vm/StrHash.h"

#include <gtest/gtest.h>

TEST(StrHash, KeysFollowTheByteSum)
{
    const struct { const char* name; int32_t modulus; int32_t key; } cases[] = {
        { "AB", 39, (65 + 66) % 39 },   // 14
        { "a", 4, 1 },
        { nullptr, 39, 0 },
        { " AB", 39, 0 },               // the sum stops at the blank
        { "AB rest", 39, 14 },
        { "\xff\xfe", 39, (255 + 254) % 39 },
        { "\x80", 64, 128 % 64 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(cStrHash::GetKey(c.name, c.modulus), c.key) << (c.name ? c.name : "(null)");
}

TEST(StrHash, HighBytesStayInsideTheBuckets)
{
    cStrHash hash(39);
    std::string name;
    for (int i = 0; i < 300; i++) {
        // Bytes from 0x80 up are negative in a signed char, so a signed sum could give a negative
        // bucket index. The name grows by one byte per pass, which keeps the 300 stored names
        // distinct.
        name.push_back(static_cast<char>(0x80 + i % 128));
        const int32_t key = hash.Key(name.c_str());
        ASSERT_GE(key, 0);
        ASSERT_LT(key, 39);
        hash.Add(name.c_str(), i);
    }
    EXPECT_EQ(hash.FindValue(name.c_str(), -2), 299);
}

TEST(StrHash, LookupStopsAtABlank)
{
    cStrHash hash(39);
    hash.Add("Walk fast", 1);
    hash.Add("Walk", 2);
    hash.Add("Walker", 3);
    const struct { const char* query; int32_t value; } cases[] = {
        { "Walk", 1 },          // the blank ends the stored name; first added wins
        { "Walk slowly", 1 },
        { "Wal", -2 },
        { "Walker", 3 },
        { "Walke", -2 },
        { "walk", -2 },
        { nullptr, -2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(hash.FindValue(c.query, -2), c.value) << (c.query ? c.query : "(null)");
    EXPECT_EQ(hash.Key("Walk"), hash.Key("Walk fast"));
}

TEST(StrHash, DuplicatesAndDelete)
{
    cStrHash hash(4);
    cHNod* first = hash.Add("Idle", 1);
    hash.Add("Idle", 2);
    EXPECT_EQ(hash.FindValue("Idle", -1), 1);
    EXPECT_TRUE(hash.Delete(first));
    EXPECT_EQ(hash.FindValue("Idle", -1), 2);
    cHNod stranger("Idle", 9);
    // Delete goes by the node itself: a node with an equal name that was never added is refused,
    // and the stored one stays.
    EXPECT_FALSE(hash.Delete(&stranger));
    EXPECT_EQ(hash.FindValue("Idle", -1), 2);
}
