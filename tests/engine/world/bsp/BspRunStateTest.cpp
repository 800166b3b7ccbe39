// The running level's small services: the clock, the wind, zone portals,
// lightmap colours, query stamps and the parents of the node tree.

#include "engine/world/bsp/BspTree.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/MemFile.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

class BspRunStateTest : public ::testing::Test
{
protected:
    // The channel is added first, so it exists before the build can log to it. GoogleTest allows
    // no fatal assertion in a constructor, so a failed build is reported with its reason and the
    // test body still runs.
    BspRunStateTest()
    {
        cDebugSystem::AddChannel(CH_BSP, "BSP");
        std::string why;
        EXPECT_TRUE(tools::BuildRooms(m_Level, tools::tRoomsPlan{}, why)) << why;
    }

    test::cLogCapture m_Log;
    cBspTree m_Level;
};

} // namespace

TEST_F(BspRunStateTest, TheClockKeepsMillisecondsTruncatedTowardZero)
{
    // 1.2345 s is 1234.5 ms and drops to 1234. -1.9 ms goes to -1, where rounding down would give
    // -2.
    const struct
    {
        float seconds;
        int32_t ms;
    } cases[] = { { 1.2345f, 1234 }, { -0.0019f, -1 }, { 0.0f, 0 }, { -2.5f, -2500 } };
    for (const auto& c : cases) {
        m_Level.SetTime(c.seconds);
        EXPECT_EQ(m_Level.GetTimeMs(), c.ms) << c.seconds;
    }
    m_Level.SetTime(1.0f);
    m_Level.AdvanceTime(0.25f);
    EXPECT_FLOAT_EQ(m_Level.GetTime(), 1.25f);
    EXPECT_EQ(m_Level.GetTimeMs(), 1250);
}

TEST_F(BspRunStateTest, TheWindKeepsAUnitHorizontalDirectionAndItsPerpendicular)
{
    // The cases run in order on one level, and the last one checks the direction the third left
    // behind. A direction is the wind's x and z over its horizontal length, 3 / 5 and 4 / 5 in the
    // first case, and the perpendicular is (z, 0, -x) of that direction.
    const struct
    {
        tVect3 wind;
        int32_t has;
        tVect3 dir, perp;
    } cases[] = {
        { tVect3(3.0f, 0.0f, 4.0f), 1, tVect3(0.6f, 0.0f, 0.8f), tVect3(0.8f, 0.0f, -0.6f) },
        // Straight up: wind, but no horizontal direction.
        { tVect3(0.0f, 5.0f, 0.0f), 1, tVect3(0.0f, 0.0f, 0.0f), tVect3(0.0f, 0.0f, 0.0f) },
        { tVect3(0.0f, 0.0f, -2.0f), 1, tVect3(0.0f, 0.0f, -1.0f), tVect3(-1.0f, 0.0f, 0.0f) },
        // Too weak: the last direction stays.
        { tVect3(0.00005f, 0.0f, 0.0f), 0, tVect3(0.0f, 0.0f, -1.0f), tVect3(-1.0f, 0.0f, 0.0f) },
    };
    for (const auto& c : cases) {
        m_Level.SetWind(c.wind);
        // The flag alone does not promise a direction: a vertical wind sets it and leaves both
        // vectors zero.
        EXPECT_EQ(m_Level.m_bHasWind, c.has) << c.wind.x << " " << c.wind.y << " " << c.wind.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(m_Level.m_vWindDir[i], c.dir[i], 1e-6f) << c.wind.x << " axis " << i;
            EXPECT_NEAR(m_Level.m_vWindPerp[i], c.perp[i], 1e-6f) << c.wind.x << " axis " << i;
        }
    }
}

TEST_F(BspRunStateTest, APortalOutsideTheLevelIsIgnoredWithALine)
{
    ASSERT_EQ(m_Level.m_ZonePortals.size(), 1u);
    // Closed first, so that a bad index landing on portal 0 would show as an open bit in the check
    // after the loop.
    m_Level.SetPortalState(0, 0);
    EXPECT_EQ(m_Level.m_ZonePortals[0].m_dwState & BSP_PORTAL_OPEN, 0u);
    for (int portal : { -1, 1, INT_MAX }) {
        m_Log.Clear();
        m_Level.SetPortalState(portal, 1);
        EXPECT_TRUE(m_Log.Has("portal " + std::to_string(portal) + " ignored: the level holds 1 zone portals\n"))
            << portal;
    }
    EXPECT_EQ(m_Level.m_ZonePortals[0].m_dwState & BSP_PORTAL_OPEN, 0u);
    m_Level.SetPortalState(0, 7);
    EXPECT_EQ(m_Level.m_ZonePortals[0].m_dwState & BSP_PORTAL_OPEN, BSP_PORTAL_OPEN);
}

TEST_F(BspRunStateTest, ASurfaceColourIsItsLightmapTexelWithoutTheTopByte)
{
    // The floor of room 0 lies on light sample 0: origin 0, axes 1/128 on a 4 x 4 page.
    uint32_t colour = 0;
    m_Level.GetSurfaceColor(0, tVect3(0.0f, 0.0f, 0.0f), &colour);
    EXPECT_EQ(colour, m_Level.m_Lightmaps[0] & 0x00FFFFFFu);
    // 96 / 128 of 4 texels is column 3 and 64 / 128 of 4 is row 2, which makes texel 11.
    m_Level.GetSurfaceColor(0, tVect3(96.0f, 0.0f, 64.0f), &colour);
    EXPECT_EQ(colour, m_Level.m_Lightmaps[2 * 4 + 3] & 0x00FFFFFFu);
    // The nearest texel outside the page; white without a lightmap.
    m_Level.GetSurfaceColor(0, tVect3(-50.0f, 0.0f, 9000.0f), &colour);
    // x = -50 is held at column 0 and z = 9000 at row 3, which makes texel 12.
    EXPECT_EQ(colour, m_Level.m_Lightmaps[3 * 4] & 0x00FFFFFFu);
    // -1 stands for no light sample. The white returned then has its top byte set, unlike a
    // texel's colour.
    m_Level.m_SurfInfos[0].m_nLightSample = -1;
    m_Level.GetSurfaceColor(0, tVect3(0.0f, 0.0f, 0.0f), &colour);
    EXPECT_EQ(colour, 0xFFFFFFFFu);
}

TEST_F(BspRunStateTest, TheStampAfterTheLastOneClearsEveryStampAndStartsAtOne)
{
    EXPECT_EQ(m_Level.NewCheckCount(), 1);
    EXPECT_EQ(m_Level.NewCheckCount(), 2);
    m_Level.m_Beziers[0].m_dwStamp = 5;
    m_Level.m_InvBrushes[1].m_dwStamp = 6;
    m_Level.m_StaticModels[2].m_dwStamp = 7;
    // The next call still returns the largest count and clears nothing. The one after cannot count
    // on, so it zeroes the stamps and returns 1; a stale stamp of 5 would otherwise match the
    // fifth new count.
    m_Level.m_nCheckCount = INT32_MAX - 1;
    EXPECT_EQ(m_Level.NewCheckCount(), INT32_MAX);
    EXPECT_EQ(m_Level.m_Beziers[0].m_dwStamp, 5u);
    EXPECT_EQ(m_Level.NewCheckCount(), 1);
    EXPECT_EQ(m_Level.m_Beziers[0].m_dwStamp, 0u);
    EXPECT_EQ(m_Level.m_InvBrushes[1].m_dwStamp, 0u);
    EXPECT_EQ(m_Level.m_StaticModels[2].m_dwStamp, 0u);
}

TEST_F(BspRunStateTest, ParentsAndDepthsFollowTheNodeTree)
{
    tools::tRoomsPlan plan;
    plan.m_nRooms = 3;
    std::string why;
    ASSERT_TRUE(tools::BuildRooms(m_Level, plan, why)) << why;
    // Node 0 splits room 0 from node 1, which splits rooms 1 and 2.
    m_Level.SetParentsRec(0, -1);
    // The -1 passed as the root's parent reads back as 0xFFFF from the 16-bit field.
    EXPECT_EQ(m_Level.m_Nodes[0].m_wParent, 0xFFFF);
    EXPECT_EQ(m_Level.m_Nodes[1].m_wParent, 0);
    EXPECT_EQ(m_Level.m_Leafs[0].m_wParent, 0);
    EXPECT_EQ(m_Level.m_Leafs[1].m_wParent, 1);
    EXPECT_EQ(m_Level.m_Leafs[2].m_wParent, 1);
    m_Level.SetLeafDepthRec(0, 0);
    // A leaf's depth counts the nodes above it: node 0 alone for leaf 0, nodes 0 and 1 for the
    // other two.
    EXPECT_EQ(m_Level.m_LeafDepths, (std::vector<int32_t>{ 1, 2, 2 }));
    EXPECT_EQ(m_Level.GetModel("*1"), nullptr);
}
