/*
 * Checks that seed 1 yields a fixed sequence, that seeding again restarts it, and that values stay
 * within 0 to 32767 even from the largest 32-bit seed.
 */
#include "platform/system/CrtRand.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(CrtRand, FollowsTheRuntimeSequenceFromItsSeed)
{
    platform::SRand(1);
    std::vector<int> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(platform::Rand());
    EXPECT_EQ(first, (std::vector<int>{ 41, 18467, 6334, 26500, 19169 }));
    platform::SRand(1);
    EXPECT_EQ(platform::Rand(), 41) << "a seed starts the sequence again";
    platform::SRand(0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i) {
        const int value = platform::Rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

} // namespace
