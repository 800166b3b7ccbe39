#pragma once
// A 20 x 20 terrain around the origin, flat at one height, as the current level.

#include "engine/world/bsp/BspTree.h"
#include "support/TerrainFixture.h"

namespace test {

class cTerrainLevel
{
public:
    explicit cTerrainLevel(float height = 0.0f)
    {
        tools::tTerrainPlan plan = tools::TerrainOf(4, 4, 4, [](int, int) { return uint16_t(0); });
        plan.origin[0] = plan.origin[2] = -10.0f;
        plan.origin[1] = height;
        plan.cell[0] = plan.cell[2] = 20.0f / 64.0f;
        m_Level.m_pTerrain = FinishedTerrain(plan).release();
        m_pPrevious = g_pLevel;
        g_pLevel = &m_Level;
    }
    ~cTerrainLevel() { g_pLevel = m_pPrevious; }
    cTerrainLevel(const cTerrainLevel&) = delete;
    cTerrainLevel& operator=(const cTerrainLevel&) = delete;

    cBspTree m_Level;
    cBspTree* m_pPrevious;
};

} // namespace test
