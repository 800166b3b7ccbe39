// The dir map from heights and the sun, on a small ridge by a pond: the factor of
// level, turned and shadowed ground and of open water, and the map the engine
// reads back giving the same light.

#include "tools/mkcontent/SunShade.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/MemFile.h"
#include "engine/terrain/Terrain.h"

namespace {

constexpr float kCell = 2.0f, kStep = 0.01f, kWater = 0.5f;
constexpr float kOrigin[3] = { -8.0f, -1.0f, -4.0f };
// A low sun toward +x: a ray rises a quarter of what it crosses.
constexpr float kLowSun[3] = { 1.0f, 0.25f, 0.0f };

// Along x, in vertices: level at 1 to 5, rising to 4 by 7 (facing away from the sun),
// a top to 9, falling back to 1 by 11 (facing it), a pond below the water at 13 and 14,
// level at 1 again from 15.
float RidgeHeight(int gx)
{
    if (gx <= 5 || gx >= 16)
        return 1.0f;
    if (gx <= 7)
        return 1.0f + 1.5f * float(gx - 5);
    if (gx <= 9)
        return 4.0f;
    if (gx <= 11)
        return 4.0f - 1.5f * float(gx - 9);
    return gx == 13 || gx == 14 ? 0.0f : 1.0f;
}

tools::tTerrainPlan Ridge()
{
    tools::tTerrainPlan plan = tools::TerrainOf(2, 1, 4, [](int gx, int) {
        return uint16_t(int(std::lround((RidgeHeight(gx) - kOrigin[1]) / kStep)) & ~1);
    });
    for (int i = 0; i < 3; ++i)
        plan.origin[i] = kOrigin[i];
    plan.cell[0] = plan.cell[2] = kCell;
    plan.cell[1] = kStep;
    return plan;
}

float X(float gx)
{
    return kOrigin[0] + gx * kCell;
}

TEST(SunShade, GroundIsShadedByItsSlopeAndByGroundTowardTheSun)
{
    const tools::tTerrainPlan ridge = Ridge();
    const float z = kOrigin[2] + 8.0f * kCell;
    const struct { float gx; float lo, hi; const char* what; } cases[] = {
        { 0.0f, 1.0f, 1.0f, "level ground whose ray clears the ridge" },
        { 3.0f, 0.0f, 0.0f, "level ground in the ridge's shadow" },
        { 6.0f, 0.0f, 0.0f, "a slope turned away from the low sun" },
        { 10.0f, 1.0f, 1.0f, "a slope facing the sun is not more than full" },
        { 14.0f, 1.0f, 1.0f, "open water" },
        { 24.0f, 1.0f, 1.0f, "level ground beyond the ridge" },
        { -3.0f, 1.0f, 1.0f, "outside the terrain" },
    };
    for (const auto& c : cases) {
        const float f = mkcontent::SunFactor(ridge, kLowSun, kWater, X(c.gx), z);
        EXPECT_GE(f, c.lo) << c.what;
        EXPECT_LE(f, c.hi) << c.what;
    }
    // A high sun: the away slope is partly lit, still less than the one facing it.
    const float high[3] = { 1.0f, 2.0f, 0.0f };
    const float away = mkcontent::SunFactor(ridge, high, kWater, X(6.0f), z);
    EXPECT_GT(away, 0.1f);
    EXPECT_LT(away, mkcontent::SunFactor(ridge, high, kWater, X(10.0f), z));
    // A sun below the horizon lights no ground, while water keeps its light.
    const float set[3] = { 1.0f, -0.1f, 0.0f };
    EXPECT_EQ(mkcontent::SunFactor(ridge, set, kWater, X(0.0f), z), 0.0f);
    EXPECT_EQ(mkcontent::SunFactor(ridge, set, kWater, X(14.0f), z), 1.0f);
}

TEST(SunShade, TheEngineReadsTheDirMapAsTheFactorsGiveIt)
{
    const tools::tTerrainPlan ridge = Ridge();
    const tools::tDirMapPlan plan = mkcontent::SunDirMap(ridge, kLowSun, kWater);
    ASSERT_EQ(plan.tilesX, 2);
    ASSERT_EQ(plan.tilesZ, 1);
    // The ridge's tile keeps a record; the level block beyond is one uniform tile.
    EXPECT_LE(plan.tiles[0], tTerrainDirMap::MAX_RECORD);
    EXPECT_EQ(plan.tiles[1], uint16_t(3 << 14));
    ASSERT_EQ(plan.records.size(), 1u);
    cColormapTerrain terrain;
    const std::string ground = tools::TerrainBlock(ridge), dir = tools::DirMapBlock(plan);
    cMemFile groundFile, dirFile;
    groundFile.Open(ground.data(), int64_t(ground.size()));
    dirFile.Open(dir.data(), int64_t(dir.size()));
    ASSERT_EQ(terrain.Load(&groundFile, 0, 0), 1);
    ASSERT_EQ(terrain.LoadDirMap(&dirFile), 1);
    const float middle = kOrigin[2] + 8.0f * kCell;
    EXPECT_LT(terrain.GetDirMapFactor(X(6.0f), middle), terrain.GetDirMapFactor(X(10.0f), middle)) << "away from the sun, toward it";
    for (int gz : { 0, 7, 15 })
        for (int gx = 0; gx < 32; ++gx) {
            const float x = X(float(gx)), z = kOrigin[2] + float(gz) * kCell;
            const float want = std::round(3.0f * mkcontent::SunFactor(ridge, kLowSun, kWater, x, z)) * 0.333f;
            EXPECT_NEAR(terrain.GetDirMapFactor(x, z), want, 1e-4f) << gx << "," << gz;
        }
}

} // namespace
