#pragma once
// An area path finder over floors drawn as text, one map per layer, row 0
// first: '.' a floor at height 0, '1' to '9' a floor that many units up, any
// other character no floor. Cells are 1 unit wide, the bounds start at the
// origin, one unit below the floors, and reach 10 units up; a move climbs half a unit at most, so every
// digit is a wall to the floor beside it.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/nav/area/AreaPathFinder.h"
#include "tools/levelbuilder/AreaPathBuilder.h"

namespace test {

struct tAreaGrid
{
    explicit tAreaGrid(const std::vector<std::vector<std::string>>& layers, int side = 4)
    {
        const int rows = int(layers[0].size()), columns = int(layers[0][0].size());
        plan.m_nSide = side;
        plan.m_nCellsX = columns;
        plan.m_nRows = rows;
        plan.m_fCellSize = 1.0f;
        plan.m_fMaxStep = 0.5f;
        plan.m_fAgentHeight = 1.0f;
        plan.m_Bounds = tAABB(0.0f, -1.0f, 0.0f, float(columns), 10.0f, float(rows));
        floors.m_nCellsX = columns;
        floors.m_nRows = rows;
        floors.m_Cells.resize(size_t(rows * columns));
        for (const std::vector<std::string>& layer : layers)
            for (int z = 0; z < rows; ++z)
                for (int x = 0; x < columns; ++x) {
                    const char c = layer[size_t(z)][size_t(x)];
                    if (c == '.' || (c >= '1' && c <= '9'))
                        floors.m_Cells[size_t(z * columns + x)].push_back(c == '.' ? 0.0f : float(c - '0'));
                }
    }
    // After the links are planned.
    void Build()
    {
        std::string why;
        ASSERT_TRUE(tools::BuildAreaPath(floors, plan, finder, why)) << why;
    }
    // The cell's point at the height of its floor on the layer.
    tVect3 At(int x, int z, int layer = 0) const { return tVect3(float(x), floors.At(x, z)[size_t(layer)], float(z)); }

    tools::tAreaPlan plan;
    tools::tAreaFloors floors;
    cAreaPathFinder finder;
};

}  // namespace test
