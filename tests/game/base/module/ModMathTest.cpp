#include "game/base/module/ModHelpers.h"

#include <cstdint>
#include <gtest/gtest.h>

#include "engine/core/math/OOBB.h"
#include "engine/core/math/Vector.h"
#include "engine/core/system/Random.h"
#include "engine/world/bsp/BspTree.h"

namespace {

// Left of x = 0 lies outside the level; up to x = 10 a water leaf whose surface is
// at 2.5, then a dry one, and past x = 20 a leaf index the level does not have.
struct cLakeLevel : cBspTree
{
    cLakeLevel()
    {
        for (float x : { 20.0f, 10.0f, 0.0f })
            m_Planes.push_back({ tVect3(1, 0, 0), x, 0, 0 });
        m_Nodes = { { 0, 0, ~7, 1, {} }, { 1, 0, ~1, 2, {} }, { 2, 1, ~0, 0, {} } };
        m_Leafs.resize(2);
        m_Leafs[0].m_wContent = CONTENTS_WATER;
        m_Leafs[0].m_Bounds.max.y = 2.5f;
        m_Leafs[1].m_Bounds.max.y = 7.0f;
    }
};

// The seed after which the generator's next number is the given one.
uint32_t SeedFor(int value)
{
    const uint32_t a = 214013u;
    uint32_t inverse = a;   // Newton's iteration doubles the correct low bits each step
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - a * inverse;
    return ((uint32_t(value) << 16) - 2531011u) * inverse;
}

} // namespace

TEST(GetWaterLevel, AnswersTheWaterOfTheLeafThatHoldsThePoint)
{
    int inWater = 7;
    EXPECT_EQ(GetWaterLevel(tVect3(5, 0, 0), &inWater), 0.0f) << "no level";
    EXPECT_EQ(inWater, 0);

    cLakeLevel level;
    g_pLevel = &level;
    const struct { float x; float level; int inWater; } cases[] = {
        { 5.0f, 2.5f, 1 }, { -1.0f, 0.0f, 0 }, { 15.0f, 0.0f, 0 }, { 25.0f, 0.0f, 0 },
    };
    for (const auto& c : cases) {
        inWater = 7;
        EXPECT_EQ(GetWaterLevel(tVect3(c.x, 0, 0), &inWater), c.level) << c.x;
        EXPECT_EQ(inWater, c.inWater) << c.x;
    }
    EXPECT_EQ(GetWaterLevel(tVect3(5, 0, 0), nullptr), 2.5f);
    g_pLevel = nullptr;
}

TEST(GetRandomChoise, DrawsFromTheEnginesGenerator)
{
    for (int value : { 0, 1, 12345, 32767 }) {
        SetRandomSeed(SeedFor(value));
        EXPECT_EQ(RandomInt(), value);
    }
    const float weights[] = { 0.2f, 0.3f, 0.5f };
    const float none[] = { 0.0f, 0.0f, 0.0f };
    const struct { int draw; int count; const float* weights; int chosen; } weighted[] = {
        { 0, 3, weights, 0 },     { 6000, 3, weights, 0 }, { 7000, 3, weights, 1 },
        { 16000, 3, weights, 1 }, { 17000, 3, weights, 2 }, { 32767, 3, weights, 2 },
        { 0, 3, none, 0 },        // a draw of exactly 0 is reached by a sum of 0
        { 1, 3, none, 3 },        { 500, 0, weights, 0 }, { 500, 3, nullptr, 3 },
    };
    for (const auto& c : weighted) {
        SetRandomSeed(SeedFor(c.draw));
        EXPECT_EQ(GetRandomChoise(c.count, c.weights), c.chosen) << c.draw << " of " << c.count;
    }
    const struct { int draw; int n; int chosen; } uniform[] = {
        { 0, 1, 0 }, { 32766, 1, 0 }, { 32767, 1, 1 }, { 16384, 10, 5 }, { 32767, 10, 10 }, { 32766, 10, 9 },
    };
    for (const auto& c : uniform) {
        SetRandomSeed(SeedFor(c.draw));
        EXPECT_EQ(GetRandomChoise(c.n), c.chosen) << c.draw << " of " << c.n;
    }
}

TEST(MakeBox, BuildsAnAxisAlignedBoxWithItsCorners)
{
    tOOBB box;
    MakeBox(1, 2, 3, 1, 2, 2, &box);
    EXPECT_FLOAT_EQ(box.m_fRadius, 3.0f);
    EXPECT_EQ(box.m_vAxisX.x, 1.0f);
    EXPECT_EQ(box.m_vAxisY.y, 1.0f);
    EXPECT_EQ(box.m_vAxisZ.z, 1.0f);
    // The level's corner order: the all-positive corner first, the all-negative one sixth.
    const float corners[8][3] = { { 2, 4, 5 }, { 2, 4, 1 }, { 2, 0, 5 }, { 2, 0, 1 },
                                  { 0, 4, 5 }, { 0, 4, 1 }, { 0, 0, 1 }, { 0, 0, 5 } };
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(box.m_avCorners[i].x, corners[i][0]) << i;
        EXPECT_FLOAT_EQ(box.m_avCorners[i].y, corners[i][1]) << i;
        EXPECT_FLOAT_EQ(box.m_avCorners[i].z, corners[i][2]) << i;
    }
}
