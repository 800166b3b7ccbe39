#include "engine/core/math/RayHit.h"

#include <cstring>
#include <gtest/gtest.h>

// The wide clear must reach every byte a value-initialised record zeroes, the
// last ones past the final whole sixteen included, and nothing beyond.
TEST(RayHit, ClearZeroesTheWholeRecordAndNothingBeside)
{
    struct
    {
        unsigned char m_abBefore[16];
        tRayHit m_Hit;
        unsigned char m_abAfter[16];
    } around;
    std::memset(&around, 0xAB, sizeof around);
    ClearRayHit(&around.m_Hit);
    const tRayHit zero{};
    EXPECT_EQ(std::memcmp(&around.m_Hit, &zero, sizeof zero), 0);
    for (const unsigned char byte : around.m_abBefore)
        EXPECT_EQ(byte, 0xAB);
    for (const unsigned char byte : around.m_abAfter)
        EXPECT_EQ(byte, 0xAB);
}
