#pragma once
// A grid path finder over a flat lattice level of the level tools: one node per
// cell centre, square clusters, leaves of square tiles; the finder's cell size
// set to the lattice's, as the level's scale would set it.

#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/MemFile.h"
#include "engine/nav/grid/PathGrid.h"
#include "tools/levelbuilder/PathGridBuilder.h"

namespace test {

struct tPathLattice
{
    tPathLattice(int width, int depth, float cell, int clusterCells, int tile = 5)
        : level(width, depth, cell, tile)
    {
        plan = level.Plan(clusterCells);
    }
    // After the walls are set.
    void Build()
    {
        std::string why;
        ASSERT_TRUE(tools::BuildPathGrid(level, plan, grid, why)) << why;
        grid.SetBSP(&level);
        grid.m_fSpacing = plan.m_fSpacing;
        grid.m_fHalfSpacing = plan.m_fSpacing * 0.5f;
    }
    // The node of the lattice point.
    int Node(int x, int z) const
    {
        const float px = plan.m_vOrigin.x + x * plan.m_fSpacing, pz = plan.m_vOrigin.z + z * plan.m_fSpacing;
        for (int k = 1; k < grid.m_nNodes; ++k)
            if (grid.m_Nodes[size_t(k)].m_vPos.x == px && grid.m_Nodes[size_t(k)].m_vPos.z == pz)
                return k;
        return -1;
    }
    tVect3 Above(int x, int z) const
    {
        return tVect3(plan.m_vOrigin.x + x * plan.m_fSpacing, 1.0f, plan.m_vOrigin.z + z * plan.m_fSpacing);
    }

    tools::cGridLevel level;
    tools::tGridPlan plan;
    cPathGrid grid;
};

inline int LoadGrid(cPathGrid& grid, const std::string& bytes)
{
    cMemFile file;
    file.Open(bytes.data(), int64_t(bytes.size()));
    return grid.Load(&file);
}

}  // namespace test
