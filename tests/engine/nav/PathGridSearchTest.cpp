/*
 * Exercises route finding over a grid divided into clusters. A request first gets a route of
 * balizes from cluster to cluster, then a node path for one stretch of it; FindSolution delivers
 * the first stretch and ContinueSolution the following ones until it returns 0. Requests are
 * counted per tick in state that belongs to no single grid, so the tests call NewTick to start
 * from a full allowance and to leave one behind. Searches mark nodes while they run, and several
 * tests check that flags and block counts are afterwards as they were.
 */
#include <gtest/gtest.h>
#include <vector>

#include "engine/nav/grid/PathHandle.h"
#include "support/PathLattice.h"

namespace {

// 30 x 10 points 0.6 apart in three clusters of 10 x 10, along x.
class PathGridSearch : public ::testing::Test
{
protected:
    PathGridSearch() : m_Lattice(30, 10, 0.6f, 10)
    {
        m_Lattice.Build();
        cPathGrid::NewTick();
    }
    // The count of requests outlives the grid, so it is reset here for whichever test runs next.
    ~PathGridSearch() override { cPathGrid::NewTick(); }

    cPathGrid& Grid() { return m_Lattice.grid; }
    // Needs a path of at least one node, since a count of 0 would index far outside the vector.
    int Last(const cPathHandle& handle) const { return handle.m_Request.m_Path[size_t(handle.m_Request.m_nPath - 1)]; }

    test::tPathLattice m_Lattice;
};

}  // namespace

TEST_F(PathGridSearch, ARouteOverThreeClustersComesAStretchAtATime)
{
    ASSERT_EQ(Grid().m_nClusters, 3);
    // The handle made here carries the request, and the cast below gives access to it, so the test
    // can look at fields that the interface does not show.
    cPathSolInterface* solution = Grid().CreateSolution(-1);
    auto* handle = static_cast<cPathHandle*>(solution);
    // A solution that has not been searched yet already counts as completed.
    EXPECT_EQ(solution->Completed(), 1);
    const tVect3 from = m_Lattice.Above(1, 5), to = m_Lattice.Above(28, 4);
    ASSERT_EQ(Grid().FindSolution(&from, &to, solution), 1);
    EXPECT_EQ(handle->m_Request.m_fWidth, 0.42f);
    EXPECT_EQ(handle->m_Request.m_fHeight, 1.0f);
    EXPECT_EQ(handle->m_Request.m_fStep, 0.55f);
    EXPECT_EQ(handle->m_Request.m_vStart.y, 1.0f) << "the ground point raised by the height";
    // Column 1 lies in cluster 0 and column 28 in cluster 2, so two borders are crossed with one
    // balize for each. The route then has three stretches: to the first balize, to the second, and
    // to the goal.
    ASSERT_EQ(handle->m_Request.m_nPrimary, 2);
    EXPECT_EQ(handle->m_Request.m_Path[0], m_Lattice.Node(1, 5));
    EXPECT_EQ(Last(*handle), Grid().m_Balizes[size_t(handle->m_Request.m_Primary[0])].m_nNode);
    EXPECT_EQ(Grid().m_Nodes[size_t(Last(*handle))].m_wCluster, 0);

    cPathGrid::NewTick();
    ASSERT_EQ(solution->ContinueSolution(), 1);
    EXPECT_EQ(Last(*handle), Grid().m_Balizes[size_t(handle->m_Request.m_Primary[1])].m_nNode);
    ASSERT_EQ(solution->ContinueSolution(), 1);
    EXPECT_EQ(Last(*handle), m_Lattice.Node(28, 4));
    tVect3 end;
    solution->GetNode(&end, solution->GetNodeCount() - 1);
    EXPECT_EQ(end.x, Grid().m_Nodes[size_t(m_Lattice.Node(28, 4))].m_vPos.x);
    // After the goal's stretch there is nothing to continue with, and the path is emptied as well.
    EXPECT_EQ(solution->ContinueSolution(), 0);
    EXPECT_EQ(solution->GetNodeCount(), 0);
    for (int index : { -1, 0 }) {
        // Starts at nines so that a GetNode that left its output alone would be noticed. An index
        // outside the path has to give a zero vector.
        tVect3 out(9, 9, 9);
        solution->GetNode(&out, index);
        EXPECT_EQ(out.x + out.y + out.z, 0.0f) << index;
    }
    // Takes the pointer's address to set it to null. The handle variable still holds the old
    // address and must not be used from here on.
    Grid().DestroySolution(&solution);
    EXPECT_EQ(solution, nullptr);
    EXPECT_EQ(Grid().FindSolution(&from, &to, nullptr), 0);
}

TEST_F(PathGridSearch, OneClusterIsOneStretchAndAStraightRunKeepsItsEnds)
{
    cPathHandle handle(&Grid(), -1);
    handle.m_Request.m_vStart = m_Lattice.Above(0, 5);
    handle.m_Request.m_vGoal = m_Lattice.Above(9, 5);
    ASSERT_EQ(Grid().FindSolution(&handle.m_Request, -1, -1, 0), 1);
    // Columns 0 and 9 both belong to cluster 0, so no balizes are needed and the first stretch is
    // the whole route.
    EXPECT_EQ(handle.m_Request.m_nPrimary, 0);
    EXPECT_EQ(handle.m_Request.m_Path, (std::vector<int32_t>{ m_Lattice.Node(0, 5), m_Lattice.Node(9, 5) }));

    // Not straightened: every node of the run.
    ASSERT_EQ(Grid().FindSolution(&handle.m_Request, -1, -1, PATHREQ_NO_STRAIGHTEN), 1);
    // Columns 0 to 9 make ten nodes, where the straightened path above has two.
    EXPECT_EQ(handle.m_Request.m_nPath, 10);

    // A wall cell beside the run keeps the nodes around it.
    test::tPathLattice walled(30, 10, 0.6f, 10);
    // Walls must be set before Build, which makes the nodes and links from the level.
    walled.level.SetWall(5, 4);
    walled.Build();
    std::vector<int32_t> run;
    for (int x = 0; x < 10; ++x)
        run.push_back(walled.Node(x, 5));
    std::vector<int32_t> out(run.size());
    int count = 0;
    // The same width, height and step that a request carries after FindSolution in the first test.
    const tPathParams params = { 0.42f, 1.0f, 0.55f };
    ASSERT_EQ(walled.grid.AdjustPath(run.data(), out.data(), int(run.size()), &count, &params), 1);
    // More than two nodes means the run was not replaced by its two ends, as it is without the
    // wall.
    ASSERT_GT(count, 2);
    EXPECT_EQ(out[0], run.front());
    EXPECT_EQ(out[size_t(count - 1)], run.back());
    // Four nodes stand as they are; no path, no answer.
    EXPECT_EQ(walled.grid.AdjustPath(run.data(), out.data(), 4, &count, &params), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(walled.grid.AdjustPath(nullptr, out.data(), 4, &count, &params), 0);
}

TEST_F(PathGridSearch, TheFourthRequestOfATickIsItsStartNodeWithBlockersAsTheyWere)
{
    const int id = Grid().AddBlocker(nullptr);
    const tAABB body(0.0f, 0.0f, 2.7f, 1.3f, 2.0f, 3.9f);
    Grid().UpdateBlocker(id, &body);
    // A copy of the counts with the blocker in place. The requests below name that blocker, and
    // whatever a search does with it, the counts must be back to these when it returns.
    const std::vector<int32_t> counts = Grid().m_BlockCounts;
    ASSERT_GT(Grid().GetBlocker(id)->m_nNodes, 0);
    cPathHandle handle(&Grid(), id);
    handle.m_Request.m_vStart = m_Lattice.Above(1, 5);
    handle.m_Request.m_vGoal = m_Lattice.Above(25, 8);
    // There is deliberately no NewTick in this loop: three requests use up the tick's allowance.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Grid().FindSolution(&handle.m_Request, id, -1, 0), 1) << i;
        EXPECT_GT(handle.m_Request.m_nPath, 1) << i;
        EXPECT_EQ(Grid().m_BlockCounts, counts) << i;
    }
    // Over the allowance the call still returns 1, but with a path of a single node and no
    // balizes, so the return value alone does not tell a caller that a route was found.
    ASSERT_EQ(Grid().FindSolution(&handle.m_Request, id, -1, 0), 1);
    EXPECT_EQ(handle.m_Request.m_nPath, 1);
    EXPECT_EQ(handle.m_Request.m_Path[0], handle.m_Request.m_nStartNode);
    EXPECT_EQ(handle.m_Request.m_nPrimary, 0);
    EXPECT_EQ(Grid().m_BlockCounts, counts);
}

TEST_F(PathGridSearch, RequestsThatFail)
{
    cPathHandle handle(&Grid(), -1);
    // Above no ground.
    handle.m_Request.m_vStart = tVect3(-5.0f, 1.0f, 1.0f);
    handle.m_Request.m_vGoal = m_Lattice.Above(3, 3);
    EXPECT_EQ(Grid().FindSolution(&handle.m_Request, -1, -1, 0), 0);
    // A failed request leaves no path and no balizes, so nothing from an earlier search can be
    // followed by mistake.
    EXPECT_EQ(handle.m_Request.m_nPath + handle.m_Request.m_nPrimary, 0);
    // Without a level.
    cPathGrid alone;
    cPathHandle lost(&alone, -1);
    EXPECT_EQ(alone.FindSolution(&lost.m_Request, -1, -1, 0), 0);
    EXPECT_EQ(alone.ContinueSolution(&lost.m_Request, -1, -1, 0), 0);
    // An empty grid.
    alone.SetBSP(&m_Lattice.level);
    alone.m_nNodes = 0;
    EXPECT_EQ(alone.FindSolution(&lost.m_Request, -1, -1, 0), 0);
}

TEST_F(PathGridSearch, LegSearches)
{
    const int a = m_Lattice.Node(2, 2), b = m_Lattice.Node(6, 2);
    std::vector<int32_t> path;
    int count = 0, reached = 0;
    // A leg from a node to itself is answered with 0 by both searches, not with a path of one
    // node.
    EXPECT_EQ(Grid().GetFullPath(a, a, path, &count, &reached, 0), 0);
    EXPECT_EQ(Grid().GetPrimaryPath(a, a, path, &count), 0);

    // Appending a leg of 5 nodes to a path of 3.
    path = { 1, 2, a };
    count = 3;
    // The last argument is the position at which the leg is written. The leg from column 2 to
    // column 6 has 5 nodes, so 3 + 5 = 8, and node a stands twice, at positions 2 and 3.
    ASSERT_EQ(Grid().GetFullPath(a, b, path, &count, &reached, 3), 1);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(path.size(), 8u);
    EXPECT_EQ(path[3], a);
    EXPECT_EQ(path[7], b);
    EXPECT_EQ(reached, 1);

    // A goal whose neighbours are all blocked cannot be entered; blocked nodes elsewhere are crossed.
    const int inner[] = { m_Lattice.Node(5, 1), m_Lattice.Node(5, 2), m_Lattice.Node(5, 3) };
    Grid().BlockNodes(inner, 3);
    // Three of the goal's eight neighbours are blocked, which leaves five ways in.
    EXPECT_EQ(Grid().GetFullPath(a, b, path, &count, &reached, 0), 1);
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dz)
                Grid().BlockNode(m_Lattice.Node(6 + dx, 2 + dz));
    EXPECT_EQ(Grid().GetFullPath(a, b, path, &count, &reached, 0), 0);
    // Has to come before the check, because the blocked mark is itself one of the run-time flags
    // and would be found there.
    Grid().UnBlockAll();
    for (const tGridNode& node : Grid().m_Nodes)
        EXPECT_EQ(node.m_wFlags & GRIDNODE_RUNTIME, 0) << "a search leaves no flag behind";
}

TEST_F(PathGridSearch, ClustersApartAreKnownWithoutASearch)
{
    // A wall across x = 20 parts clusters 0 and 1 from cluster 2.
    const struct
    {
        bool components;
    } cases[] = { { true }, { false } };
    for (const auto& c : cases) {
        test::tPathLattice parted(30, 10, 0.6f, 10);
        for (int z = 0; z < 10; ++z)
            parted.level.SetWall(20, z);
        // With the component table the answer can come from comparing the two clusters. Without it
        // the search has to fail once, and the rest of the loop looks at what is kept of that
        // failure.
        parted.plan.m_bComponents = c.components;
        parted.Build();
        std::vector<int32_t> path;
        int count = 0;
        const int s = parted.Node(1, 1), t = parted.Node(28, 1), u = parted.Node(12, 1);
        EXPECT_EQ(parted.grid.GetPrimaryPath(s, t, path, &count), 0) << c.components;
        EXPECT_EQ(parted.grid.GetPrimaryPath(s, u, path, &count), 1) << c.components;
        EXPECT_EQ(count, 1) << "a start balize beside the goal's cluster";
        if (c.components)
            continue;
        // The failure is remembered: once a balize of cluster 0 leads into cluster 2, no search is made.
        const int first = parted.grid.m_ClusterBalizes[size_t(parted.grid.m_ClusterFirst[0])];
        // Makes the first balize of cluster 0 claim that it leads into cluster 2, so a new search
        // would succeed. The 0 below therefore comes from the remembered pair.
        parted.grid.m_Adj[size_t(parted.grid.m_Balizes[size_t(first)].m_nFirstAdj)] = 2;
        EXPECT_EQ(parted.grid.GetPrimaryPath(s, t, path, &count), 0);
        cPathGrid::tClusterPair pair{};
        EXPECT_EQ(parted.grid.m_pFailures->Peek(&pair), 1);
        // Start cluster 0 and goal cluster 2 give 0 * 10 + 2 = 2.
        EXPECT_EQ(pair.m_nStart * 10 + pair.m_nGoal, 2);
        // Fresh failures push it out.
        for (int i = 0; i < 50; ++i) {
            // Start clusters from 100 up do not exist in this grid, so none of these pairs can
            // match the request. The queue gives up its oldest entry when full, which in the end
            // removes the pair (0, 2).
            const cPathGrid::tClusterPair other = { 100 + i, 0 };
            if (parted.grid.m_pFailures->IsFull())
                parted.grid.m_pFailures->DeQ();
            parted.grid.m_pFailures->EnQ(&other);
        }
        EXPECT_EQ(parted.grid.GetPrimaryPath(s, t, path, &count), 1);
    }
}

TEST_F(PathGridSearch, ABalizeFarFromANode)
{
    const int n = m_Lattice.Node(1, 1);
    int balize = -1;
    // The negative distance asks for a balize farther away than 7. From column 1, row 1, the
    // farthest point of cluster 0 is 8 steps off on both axes, or 4.8 by 4.8, about 6.8 in all, so
    // the answer must lie in another cluster.
    ASSERT_EQ(Grid().GetBotNod(n, -7.0f, &balize), 1);
    const tVect3& at = Grid().m_Nodes[size_t(Grid().m_Balizes[size_t(balize)].m_nNode)].m_vPos;
    const tVect3& from = Grid().m_Nodes[size_t(n)].m_vPos;
    // Compares squares, 7 * 7 = 49, and leaves the height out.
    EXPECT_GT((at.x - from.x) * (at.x - from.x) + (at.z - from.z) * (at.z - from.z), 49.0f);
}

TEST(PathGridShared, BalizesOnOneNodeRouteEveryPair)
{
    // Clusters of 3 x 3 points: a corner point borders two clusters and stands for both.
    test::tPathLattice lattice(6, 4, 0.6f, 3, 2);
    lattice.Build();
    cPathGrid& grid = lattice.grid;
    bool shared = false;
    for (int a = 0; a < grid.m_nBalizes; ++a)
        for (int b = a + 1; b < grid.m_nBalizes; ++b)
            shared = shared || grid.m_Balizes[size_t(a)].m_nNode == grid.m_Balizes[size_t(b)].m_nNode;
    // If no two balizes shared a node, the routes below would not touch the case this test is for.
    ASSERT_TRUE(shared);
    cPathHandle handle(&grid, -1);
    // Numbers the 6 x 4 points row by row, so point 8 is column 2, row 1. 24 starts with the goals
    // 0, 5, 10, 15 and 20 make 120 routes, some from a point to itself.
    for (int from = 0; from < 24; ++from)
        for (int to = 0; to < 24; to += 5) {
            handle.m_Request.m_vStart = lattice.Above(from % 6, from / 6);
            handle.m_Request.m_vGoal = lattice.Above(to % 6, to / 6);
            // A fresh allowance before each request and each continuation, or the fourth request
            // would be cut down to its start node.
            cPathGrid::NewTick();
            int stretches = 0;
            // The bound of 20 turns a route that goes round in circles into a failure instead of
            // an endless loop.
            for (int more = grid.FindSolution(&handle.m_Request, -1, -1, 0); more && stretches < 20; ++stretches) {
                for (int i = 0; i < handle.m_Request.m_nPath; ++i)
                    ASSERT_LT(handle.m_Request.m_Path[size_t(i)], grid.m_nNodes);
                cPathGrid::NewTick();
                more = handle.ContinueSolution();
            }
            EXPECT_LT(stretches, 20) << from << " " << to;
        }
    for (const tGridNode& node : grid.m_Nodes)
        EXPECT_EQ(node.m_wFlags & GRIDNODE_RUNTIME, 0);
    // There is no fixture around this test to reset the count afterwards.
    cPathGrid::NewTick();
}
