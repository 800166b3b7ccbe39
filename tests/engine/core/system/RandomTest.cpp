/*
 * Checks that RandomInt repeats known numbers for a seed and that the value from GetRandomSeed,
 * put back later, resumes the sequence at the same place.
 */
#include "engine/core/system/Random.h"

#include <gtest/gtest.h>
#include <vector>

TEST(Random, SequenceFromKnownSeeds)
{
    const struct
    {
        uint32_t seed;
        std::vector<int> numbers;
    } cases[] = {
        { 0, { 38, 7719, 21238, 2437, 8855 } },
        { 1, { 41, 18467, 6334, 26500, 19169 } },
    };
    for (const auto& c : cases) {
        SetRandomSeed(c.seed);
        for (const int expected : c.numbers)
            EXPECT_EQ(RandomInt(), expected) << c.seed;
    }
    SetRandomSeed(0);
    RandomInt();
    // The state after one step from 0; shifted right by 16 bits it is 38, the first number in the
    // table.
    EXPECT_EQ(GetRandomSeed(), 2531011u);
}

TEST(Random, StoredSeedRepeatsTheSequence)
{
    SetRandomSeed(12345);
    for (int i = 0; i < 17; ++i)
        RandomInt();
    const uint32_t stored = GetRandomSeed();
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) {
        first.push_back(RandomInt());
        EXPECT_GE(first.back(), 0);
        EXPECT_LE(first.back(), 32767);
    }
    SetRandomSeed(stored);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(RandomInt(), first[static_cast<size_t>(i)]) << i;
}
