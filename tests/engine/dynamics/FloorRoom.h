#pragma once
// The rooms the collision tests stand on, made by the level builder in memory.

#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace test {

// One room over a floor at y = 0, solid space below it: a leaf from (-8, 0, -8) to
// (8, 8, 8) above the plane y = 0, the floor one surface on that plane. A second
// surface on the same plane and one on the ceiling plane y = 8, marked 0x20, give
// the ellipsoid's face walk planes to skip.
inline bool BuildFloorRoom(cBspTree& level, std::string& why)
{
    tools::cLevelBuilder b(level);
    const int shader = b.Shader("floor/room");
    const int floor = b.Plane(tVect3(0.0f, 1.0f, 0.0f), 0.0f);
    const int ceiling = b.Plane(tVect3(0.0f, -1.0f, 0.0f), -8.0f);
    b.Node(floor, ~int16_t(0), 0, tAABB(-8.0f, -1.0f, -8.0f, 8.0f, 8.0f, 8.0f));
    b.Leaf(tAABB(-8.0f, 0.0f, -8.0f, 8.0f, 8.0f, 8.0f), 0);
    const tVect3 ground[4] = { { -8, 0, -8 }, { 8, 0, -8 }, { 8, 0, 8 }, { -8, 0, 8 } };
    b.Quad(shader, floor, ground);
    const tVect3 patch[4] = { { -1, 0, -1 }, { 1, 0, -1 }, { 1, 0, 1 }, { -1, 0, 1 } };
    b.Quad(shader, floor, patch);
    const tVect3 top[4] = { { -8, 8, -8 }, { -8, 8, 8 }, { 8, 8, 8 }, { 8, 8, -8 } };
    const int marked = b.Quad(shader, ceiling, top);
    level.m_Surfs[size_t(marked)].m_dwFlags |= 0x20;
    return b.Finish(why);
}

// A test with the floor room as g_pLevel and everything printed captured.
class cFloorRoomTest : public ::testing::Test
{
protected:
    cFloorRoomTest()
    {
        cDebugSystem::AddChannel(CH_PHYS, "PHYS");
        cDebugSystem::AddChannel(CH_BSP, "BSP");
        std::string why;
        EXPECT_TRUE(BuildFloorRoom(m_Level, why)) << why;
        m_pLevel = g_pLevel;
        g_pLevel = &m_Level;
        m_Log.Clear();
    }
    ~cFloorRoomTest() override { g_pLevel = m_pLevel; }

    cBspTree m_Level;
    test::cLogCapture m_Log;

private:
    cBspTree* m_pLevel;
};

} // namespace test
