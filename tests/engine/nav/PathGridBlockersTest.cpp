/*
 * Checks how the node grid counts blockers, picks valid positions and draws itself, and what a
 * finder answers when it overrides nothing. A blocker's box is widened to cell boundaries, and the
 * nodes strictly inside it have their counts raised; a node stays flagged as blocked until its
 * count is back at zero. Moving or removing a blocker therefore has to take back exactly what it
 * added before. The tests work on small lattices with known node positions and read the counts and
 * flags directly.
 */
#include <gtest/gtest.h>
#include <limits>
#include <map>

#include "engine/nav/area/AreaPathFinder.h"
#include "engine/nav/grid/PathHandle.h"
#include "platform/system/CrtRand.h"
#include "support/DrawnLines.h"
#include "support/PathLattice.h"
#include "support/RecordingRender.h"

TEST(PathGridBlockers, BoxesWidenOutToCellBoundaries)
{
    cPathGrid grid;
    const struct
    {
        // Cell boundaries lie at 30 plus multiples of 60. The minimum goes down to one and the
        // maximum up: 70 becomes 30 and 90, while -70 and -10 become -90 and 30. A value already
        // on a boundary, such as 90, stays. Heights are not widened.
        float min, max, wantMin, wantMax;
    } cases[] = {
        { 70.0f, 70.0f, 30.0f, 90.0f },
        { 100.0f, 100.0f, 90.0f, 150.0f },
        { 90.0f, 90.0f, 90.0f, 90.0f },
        { -70.0f, -10.0f, -90.0f, 30.0f },
    };
    for (const auto& c : cases) {
        // A blocker added without a box just reserves its id. The box comes with UpdateBlocker.
        const int id = grid.AddBlocker(nullptr);
        const tAABB box(c.min, 5.0f, c.min, c.max, 6.0f, c.max);
        grid.UpdateBlocker(id, &box);
        const tAABB& wide = grid.GetBlocker(id)->m_Box;
        EXPECT_EQ(wide.min.x, c.wantMin) << c.min;
        EXPECT_EQ(wide.max.x, c.wantMax) << c.max;
        EXPECT_EQ(wide.min.z, c.wantMin) << c.min;
        EXPECT_EQ(wide.max.z, c.wantMax) << c.max;
        EXPECT_EQ(wide.min.y, 5.0f);
        EXPECT_EQ(wide.max.y, 6.0f);
    }
}

TEST(PathGridBlockers, CountedBlockingIdsAndRestarts)
{
    // Points 60 apart at 30, 90, 150, ...: the finder's own cell size.
    test::tPathLattice lattice(10, 10, 60.0f, 5);
    lattice.Build();
    cPathGrid& grid = lattice.grid;
    const int node = lattice.Node(2, 2);
    const tAABB box(130.0f, 0.0f, 130.0f, 170.0f, 1.0f, 170.0f);
    int ids[5];
    for (int& id : ids)
        id = grid.AddBlocker(nullptr);
    EXPECT_EQ(ids[4], 4);
    grid.UpdateBlocker(ids[0], &box);
    grid.UpdateBlocker(ids[0], &box);
    // Widened to 90 .. 210: the points on its bounds are outside.
    ASSERT_EQ(grid.GetBlocker(ids[0])->m_nNodes, 1);
    EXPECT_EQ(grid.m_BlockCounts[size_t(node)], 1) << "the same box twice blocks once";
    grid.UpdateBlocker(ids[1], &box);
    EXPECT_EQ(grid.m_BlockCounts[size_t(node)], 2);
    grid.RemoveBlocker(ids[0]);
    // Two blockers hold the node, so removing the first lowers the count to 1 and the flag has to
    // stay. It goes with the second.
    EXPECT_NE(grid.m_Nodes[size_t(node)].m_wFlags & GRIDNODE_BLOCKED, 0);
    grid.RemoveBlocker(ids[1]);
    EXPECT_EQ(grid.m_Nodes[size_t(node)].m_wFlags & GRIDNODE_BLOCKED, 0);
    EXPECT_EQ(grid.m_BlockCounts[size_t(node)], 0);
    // Removing an id a second time, or one that was never handed out, has to leave the counts
    // alone.
    grid.RemoveBlocker(ids[1]);
    grid.RemoveBlocker(99);

    // Ids 0 and 1 are already free, and 2 and 4 are still in use. The next ones are therefore 0, 1
    // and 3, and then 5 once the gaps are filled.
    grid.RemoveBlocker(3);
    EXPECT_EQ(grid.AddBlocker(nullptr), 0) << "the smallest free id first";
    EXPECT_EQ(grid.AddBlocker(nullptr), 1);
    EXPECT_EQ(grid.AddBlocker(nullptr), 3);
    EXPECT_EQ(grid.AddBlocker(nullptr), 5);

    // A restart clears every node; the next move unblocks nothing twice.
    grid.UpdateBlocker(ids[2], &box);
    // The blocker keeps its id but no longer holds any node. If it still remembered its old nodes,
    // the move below would take them off counts that are already zero.
    grid.UnBlockAll();
    EXPECT_EQ(grid.m_BlockCounts[size_t(node)], 0);
    grid.UnBlockNode(node);
    EXPECT_EQ(grid.m_BlockCounts[size_t(node)], 0);
    // This widens to 150 .. 270 in x and 90 .. 210 in z. Node (2, 2) at x = 150 lies on the bound
    // and is outside, while node (3, 2) at x = 210 is inside.
    const tAABB moved(190.0f, 0.0f, 130.0f, 230.0f, 1.0f, 170.0f);
    grid.UpdateBlocker(ids[2], &moved);
    EXPECT_EQ(grid.m_BlockCounts[size_t(node)], 0);
    EXPECT_EQ(grid.m_BlockCounts[size_t(lattice.Node(3, 2))], 1);
    // Nonsense boxes block nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const tAABB bad(nan, 0.0f, nan, 1e30f, 1.0f, 1e30f);
    grid.UpdateBlocker(ids[2], &bad);
    EXPECT_EQ(grid.GetBlocker(ids[2])->m_nNodes, 0);
}

TEST(PathGridBlockers, ValidPositionsAreNodesAndAnEmptyGridHasNone)
{
    cPathGrid empty;
    test::tPathLattice lattice(30, 10, 0.6f, 10);
    lattice.Build();
    // This grid has a level but no nodes, so GetValidPos has nothing to pick and writes a zero
    // vector over the 1, 1, 1 put there.
    empty.SetBSP(&lattice.level);
    const tVect3 at = lattice.Above(3, 3);
    tVect3 out(1, 1, 1);
    EXPECT_EQ(empty.GetValidPos(&out, &at, -1), &out);
    EXPECT_EQ(out.x + out.y + out.z, 0.0f);
    empty.Draw(nullptr, tVect3(0, 0, 0), 1);

    // A fixed seed makes the twenty picks below repeat from run to run.
    platform::SRand(1);
    for (int i = 0; i < 20; ++i) {
        lattice.grid.GetValidPos(&out, &at, -1);
        bool isNode = false;
        for (const tGridNode& node : lattice.grid.m_Nodes)
            isNode = isNode || (node.m_vPos.x == out.x && node.m_vPos.z == out.z);
        EXPECT_TRUE(isNode) << i;
        const float dx = out.x - at.x, dz = out.z - at.z;
        // A picked node lies at least 7 units away, 49 when squared, unless the grid has its
        // components, in which case a nearer one is allowed.
        EXPECT_TRUE(dx * dx + dz * dz >= 49.0f || lattice.grid.m_bComponents) << i;
    }
    const tVect3 nowhere(-50.0f, 1.0f, 0.0f);
    lattice.grid.GetValidPos(&out, &nowhere, -1);
    // A zero vector is also the answer for a position off the lattice, so a caller can't tell it
    // from a real position at the origin.
    EXPECT_EQ(out.x + out.y + out.z, 0.0f);
}

TEST(PathFinderInterface, AFinderThatOverridesNothingSaysNotSupported)
{
    cPathFinderInterface finder;
    const tAABB box(0, 0, 0, 1, 1, 1);
    const tVect3 p(1, 2, 3);
    EXPECT_EQ(finder.AddBlocker(&box), -1);
    EXPECT_EQ(finder.AddDeflector(&p, 1.0f, 1.0f), -1);
    EXPECT_EQ(finder.FindSolution(&p, &p, nullptr), 0);
    EXPECT_EQ(finder.CreateSolution(-1), nullptr);
    EXPECT_EQ(finder.GetType(), -1);
    // The default distance is -1, which sets "not supported" apart from a walk of length 0.
    EXPECT_EQ(finder.WalkDist(&p, &p, -1), -1.0f);
    // Unlike the calls around it, the default here reports success: a finder with nothing extra to
    // load must not make the loading fail.
    EXPECT_EQ(finder.LoadExtra(nullptr), 1);
    // The vector is filled with fives so that the zeros afterwards prove that the default wrote to
    // it.
    tVect3 out(5, 5, 5);
    EXPECT_EQ(finder.GetValidPos(&out, &p, -1), &out);
    EXPECT_EQ(out.x + out.y + out.z, 0.0f);
    cPathSolInterface solution;
    out = tVect3(5, 5, 5);
    solution.GetNode(&out, 0);
    EXPECT_EQ(out.x + out.y + out.z, 0.0f);
    EXPECT_EQ(solution.Empty(), 1);
    EXPECT_EQ(solution.GetLinkType(0), -1);
    cAreaPathFinder area;
    EXPECT_EQ(area.GetType(), 1);
    cPathGrid grid;
    EXPECT_EQ(grid.GetType(), 0);
}

namespace {

// The lines of the grid's debug view, by colour.
std::map<uint32_t, int> DrawnLines(cPathGrid& grid, const tVect3& eye)
{
    // Draw gets no renderer as an argument. Its lines are collected while the callback runs and
    // counted by colour.
    return test::LinesByColour([&] { grid.Draw(nullptr, eye, 1); });
}

}  // namespace

TEST(PathGridDraw, EveryNodeFromTheOriginAndNothingWithoutNodes)
{
    // Three nodes in a row and the spare: four links, one of them blocked.
    test::tPathLattice lattice(3, 1, 0.6f, 3, 3);
    lattice.Build();
    lattice.grid.BlockNode(2);
    // The eye at the origin asks for the whole grid. A colour that was not drawn is missing from
    // the map, so at() throws and the test fails instead of reading a zero.
    const std::map<uint32_t, int> lines = DrawnLines(lattice.grid, tVect3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(lines.at(0xFFF00000), 4) << "a line along each link";
    EXPECT_EQ(lines.at(0xFFFFFFFF), 1) << "the blocked node";
    EXPECT_EQ(lines.at(0xFF00FFFF), 2) << "the two markers, on node 0";
    // Clusters 0 of the palette below each node (the spare among them).
    EXPECT_EQ(lines.at(0xFF00007F), 4);
    // From a point above the lattice, every leaf it sees.
    EXPECT_EQ(DrawnLines(lattice.grid, tVect3(0.3f, 1.0f, 0.3f)).at(0xFFF00000), 4);
    cPathGrid empty;
    EXPECT_TRUE(DrawnLines(empty, tVect3(0.0f, 0.0f, 0.0f)).empty());
}
