// The area finder's requests: queued by FindSolution, searched in Update within
// the node budget, written into their solutions thinned and straightened.

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/area/AreaPathFinder.h"
#include "engine/nav/area/AreaPathSol.h"
#include "support/AreaGrid.h"

namespace {

const std::vector<std::string> kOpen8(8, "........");

// Runs Update until the solution is done or the count is spent; answers the updates made.
int Advance(cAreaPathFinder& finder, cPathSolInterface* solution, int limit = 100)
{
    // The limit keeps a search that never completes from hanging the test. A return value equal to
    // the limit can mean that it gave up, and a solution already completed takes 0 updates.
    int updates = 0;
    while (!solution->Completed() && updates < limit) {
        finder.Update();
        ++updates;
    }
    return updates;
}

// The point is copied out of GetNode's answer at once, because p lasts for just one turn of the
// loop.
std::vector<tVect3> Points(cPathSolInterface* solution)
{
    std::vector<tVect3> points;
    for (int i = 0; i < solution->GetNodeCount(); ++i) {
        tVect3 p;
        points.push_back(*solution->GetNode(&p, i));
    }
    return points;
}

// The kinds run in step with Points: entry i tells how point i is reached.
std::vector<int> Kinds(cPathSolInterface* solution)
{
    std::vector<int> kinds;
    for (int i = 0; i < solution->GetNodeCount(); ++i)
        kinds.push_back(solution->GetLinkType(i));
    return kinds;
}

// A corridor along row 0 of the columns given, in 8 rows.
std::vector<std::string> Corridor(int columns, int open)
{
    // As many characters go in as come out, so the rows keep their width as long as open is not
    // larger than columns. A larger value would lengthen row 0 past the others.
    std::vector<std::string> rows(8, std::string(size_t(columns), '#'));
    rows[0].replace(0, size_t(open), size_t(open), '.');
    return rows;
}

}  // namespace

TEST(AreaPathSolution, ANewSolutionIsFinishedAndEmpty)
{
    cAreaPathFinder finder;
    cPathSolInterface* solution = finder.CreateSolution(3);
    auto* area = static_cast<cAreaPathSol*>(solution);
    // The id is kept as given, although this finder has no blocker 3.
    EXPECT_EQ(area->m_nOwnBlocker, 3);
    // With no request made yet, the solution counts as completed, so a caller may test Completed
    // before its first FindSolution.
    EXPECT_EQ(solution->Completed(), 1);
    EXPECT_EQ(solution->Empty(), 1);
    EXPECT_EQ(solution->GetNodeCount(), 0);
    EXPECT_EQ(solution->GetLength(), 0.0f);
    EXPECT_EQ(area->Reached(), 0);
    EXPECT_EQ(solution->CheckBlockers(), 1);
    tVect3 p(1, 1, 1);
    EXPECT_EQ(solution->GetNode(&p, 0)->x + p.y + p.z, 0.0f);
    EXPECT_EQ(solution->GetLinkType(-1), -1);
    // A null solution is refused with 0, even by a finder that was never built.
    EXPECT_EQ(finder.FindSolution(&p, &p, nullptr), 0);
    finder.DestroySolution(&solution);
    EXPECT_EQ(solution, nullptr);
    // The first call set the caller's pointer to null, so this one is handed a null solution and
    // has to do nothing.
    finder.DestroySolution(&solution);
}

TEST(AreaPathSearch, PathsOnOpenGroundAreThinnedToTheirEnds)
{
    test::tAreaGrid grid({ { "..........", "..........", "..........", "..........", "..........", "..........",
                             "..........", ".........." } },
                         2);
    grid.Build();
    cAreaPathFinder& f = grid.finder;
    cPathSolInterface* solution = f.CreateSolution(-1);
    auto* s = static_cast<cAreaPathSol*>(solution);
    // In the first case 3.2 and 2.9 round to the cell of the start, so there is nothing to walk:
    // the search ends in state 3 without points. The other cases end in state 1 with just the
    // start and the goal left.
    const struct { const char* what; tVect3 from, to; int state, count; } cases[] = {
        { "one cell", tVect3(3, 0, 3), tVect3(3.2f, 0, 2.9f), 3, 0 },
        { "one apart", tVect3(3, 0, 3), tVect3(4, 0, 3), 1, 2 },
        { "a corridor of ten", tVect3(0, 0, 0), tVect3(9, 0, 0), 1, 2 },
        { "across", tVect3(0, 0, 0), tVect3(9, 0, 7), 1, 2 },
    };
    // One solution serves all the cases, so each request has to replace what the one before it
    // left, including the empty result of the first case.
    for (const auto& c : cases) {
        ASSERT_EQ(f.FindSolution(&c.from, &c.to, solution), 1) << c.what;
        // FindSolution just queues. The state stays queued and Completed stays 0 until an Update
        // takes the request up.
        EXPECT_EQ(s->m_nState, cAreaPathSol::STATE_QUEUED) << c.what;
        EXPECT_EQ(solution->Completed(), 0) << c.what;
        Advance(f, solution);
        EXPECT_EQ(s->m_nState, c.state) << c.what;
        EXPECT_EQ(solution->GetNodeCount(), c.count) << c.what;
        if (c.count == 0)
            continue;
        EXPECT_EQ(Kinds(solution), (std::vector<int>{ 1, 1 })) << c.what;
        EXPECT_EQ(s->Reached(), 1) << c.what;
        const std::vector<tVect3> points = Points(solution);
        EXPECT_EQ(points[0].x, c.from.x) << c.what;
        EXPECT_EQ(points[1].x, c.to.x) << c.what;
        EXPECT_EQ(points[1].z, c.to.z) << c.what;
        const float dx = c.to.x - c.from.x, dz = c.to.z - c.from.z;
        // The length is that of the straight line. Across the map it is sqrt(81 + 49), about 11.4,
        // which a staircase of cell steps would exceed.
        EXPECT_FLOAT_EQ(solution->GetLength(), std::sqrt(dx * dx + dz * dz)) << c.what;
    }
    f.DestroySolution(&solution);
}

TEST(AreaPathSearch, AGoalBehindAWallEndsAtTheLastCellTaken)
{
    test::tAreaGrid grid({ { "....#...", "....#...", "....#...", "....#...", "....#...", "....#...", "....#...",
                             "....#..." } });
    grid.Build();
    cPathSolInterface* solution = grid.finder.CreateSolution(-1);
    const tVect3 from(0, 0, 3), to(6, 0, 3);
    ASSERT_EQ(grid.finder.FindSolution(&from, &to, solution), 1);
    Advance(grid.finder, solution);
    auto* s = static_cast<cAreaPathSol*>(solution);
    // STATE_FOUND says that a path was written, not that it ends at the goal. The wall splits the
    // map from top to bottom, so the path stays on the start's side, and m_nReached is what tells
    // the two outcomes apart.
    EXPECT_EQ(s->m_nState, cAreaPathSol::STATE_FOUND);
    EXPECT_EQ(s->m_nReached, 0);
    EXPECT_EQ(s->Reached(), 0);
    ASSERT_GE(solution->GetNodeCount(), 2);
    tVect3 last;
    solution->GetNode(&last, solution->GetNodeCount() - 1);
    EXPECT_LE(last.x, 3.0f);
    grid.finder.DestroySolution(&solution);
}

// Areas of 8 cells a side: the ring of walls and the cells on both sides of it lie inside the
// first area, away from its rim, where a cell's neighbours are read together.
TEST(AreaPathSearch, WallsInsideAnAreaCloseTheCellsTheyRing)
{
    test::tAreaGrid grid({ { "................", "................", "..####..........", "..#..#..........",
                             "..#..#..........", "..####..........", "................", "................" } },
                         8);
    grid.Build();
    struct tCase
    {
        const char* what;
        tVect3 from, to;
        int reached;
    };
    // The walls cover columns and rows 2 to 5 around a hollow of 3 and 4. The first two cases have
    // their ends on opposite sides, so the goal must not be reached, not even by a diagonal step
    // past a corner. In the last case the direct line along row 4 crosses the walls at columns 2
    // and 5, so the path has to go round.
    const tCase cases[] = {
        { "from outside into the ring", tVect3(12, 0, 4), tVect3(3, 0, 3), 0 },
        { "from inside the ring out", tVect3(4, 0, 4), tVect3(12, 0, 4), 0 },
        { "inside the ring", tVect3(3, 0, 3), tVect3(4, 0, 4), 1 },
        { "past the ring", tVect3(0, 0, 4), tVect3(7, 0, 4), 1 },
    };
    cPathSolInterface* solution = grid.finder.CreateSolution(-1);
    for (const tCase& c : cases) {
        ASSERT_EQ(grid.finder.FindSolution(&c.from, &c.to, solution), 1) << c.what;
        Advance(grid.finder, solution);
        // The points are then checked with half-open ranges: 2 up to 6 is the whole ring, 3 up to
        // 5 its hollow. A point at x = 5 in row 4 counts as on the wall, one at x = 6 does not.
        EXPECT_EQ(static_cast<cAreaPathSol*>(solution)->Reached(), c.reached) << c.what;
        // No point of a path lies on a wall.
        for (const tVect3& p : Points(solution))
            EXPECT_FALSE(p.x >= 2.0f && p.x < 6.0f && p.z >= 2.0f && p.z < 6.0f
                         && !(p.x >= 3.0f && p.x < 5.0f && p.z >= 3.0f && p.z < 5.0f))
                << c.what << ": " << p.x << ", " << p.z;
    }
    grid.finder.DestroySolution(&solution);
}

TEST(AreaPathSearch, ALinkFromTheStartIsKeptAsAKindTwoPoint)
{
    test::tAreaGrid grid({ { "....#...", "....#...", "....#...", "....#...", "....#...", "....#...", "....#...",
                             "....#..." } });
    // The wall in column 4 has no gap, so this link from (1, 3) to (5, 3) is the one way across.
    // It has to be in the plan before Build.
    grid.plan.m_Links.push_back({ tVect3(1, 0, 3), tVect3(5, 0, 3), 2 });
    grid.Build();
    cPathSolInterface* solution = grid.finder.CreateSolution(-1);
    const tVect3 from(1, 0, 3), to(7, 0, 3);
    ASSERT_EQ(grid.finder.FindSolution(&from, &to, solution), 1);
    Advance(grid.finder, solution);
    EXPECT_EQ(static_cast<cAreaPathSol*>(solution)->Reached(), 1);
    // The kind belongs to the point a step leads to, so the 2 stands at the far end of the link,
    // at x = 5. The three points lie in one line along row 3, where thinning would drop the middle
    // one if it were a plain walk.
    EXPECT_EQ(Kinds(solution), (std::vector<int>{ 1, 2, 1 }));
    tVect3 linked;
    EXPECT_EQ(solution->GetNode(&linked, 1)->x, 5.0f);
    grid.finder.DestroySolution(&solution);
}

TEST(AreaPathSearch, AStairLeadsTheSearchOntoTheUpperLayer)
{
    // A ramp top at 3 on row 2 steps east onto the deck of layer 1, which lies over open ground.
    test::tAreaGrid grid({ { "........", "........", "3333....", "........" },
                           { "        ", "        ", "    3333", "        " } });
    grid.Build();
    cPathSolInterface* solution = grid.finder.CreateSolution(-1);
    // At (7, 2) there is open ground and a deck above it. The height of 3 in the request is what
    // picks the deck.
    const tVect3 from(0, 3, 2), to(7, 3, 2);
    ASSERT_EQ(grid.finder.FindSolution(&from, &to, solution), 1);
    // The goal's layer is settled in FindSolution, before any Update has run.
    EXPECT_EQ(static_cast<cAreaPathSol*>(solution)->m_Goal.m_nLayer, 1);
    Advance(grid.finder, solution);
    EXPECT_EQ(static_cast<cAreaPathSol*>(solution)->Reached(), 1);
    const std::vector<tVect3> points = Points(solution);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].y, 3.0f, 0.01f) << "the goal on the deck, not on the ground below";
    grid.finder.DestroySolution(&solution);
}

TEST(AreaPathSearch, TheBudgetSpreadsALongSearchOverUpdates)
{
    // The map is 4096 cells long with 4000 of them open in a single row, so the search can hardly
    // leave the straight line and the number of nodes is known beforehand.
    auto grid = std::make_unique<test::tAreaGrid>(std::vector<std::vector<std::string>>{ Corridor(4096, 4000) }, 8);
    grid->Build();
    cAreaPathFinder& f = grid->finder;
    cPathSolInterface* solution = f.CreateSolution(-1);
    const tVect3 from(0, 0, 0), to(3999, 0, 0);
    ASSERT_EQ(f.FindSolution(&from, &to, solution), 1);
    // One Update takes one node more than its budget, 1501 here. Two of them make 3002, short of
    // the 4000 cells, and the third brings the total to as much as 4503, so the search ends in it.
    f.Update();
    EXPECT_EQ(solution->Completed(), 0) << "1501 of about 4000 nodes";
    f.Update();
    EXPECT_EQ(solution->Completed(), 0);
    f.Update();
    EXPECT_EQ(solution->Completed(), 1);
    EXPECT_EQ(static_cast<cAreaPathSol*>(solution)->Reached(), 1);
    EXPECT_EQ(solution->GetNodeCount(), 2);

    // With no budget every update still takes one node: start, three cells, the goal on the fifth.
    f.MaxFrameNodes(0);
    const tVect3 near(3, 0, 0);
    ASSERT_EQ(f.FindSolution(&from, &near, solution), 1);
    EXPECT_EQ(Advance(f, solution), 5);
    EXPECT_EQ(solution->GetNodeCount(), 2);
    f.DestroySolution(&solution);
}

TEST(AreaPathSearch, ACellWithMoreLinksThanThePoolHoldsStopsAdding)
{
    // Past 6000 cells of corridor every pop compacts the pool; the cell after it has 40 links
    // to a strip of its own.
    std::vector<std::string> rows = Corridor(6144, 6100);
    // The strip is columns 0 to 39 of row 2. Row 1 is solid wall, so these cells can be entered
    // through the links alone and are still unvisited when the search comes to column 6001.
    rows[2].replace(0, 40, 40, '.');
    auto grid = std::make_unique<test::tAreaGrid>(std::vector<std::vector<std::string>>{ rows }, 8);
    // All 40 links start from one cell and land on 40 different cells, so none of them can be
    // passed over as a repeat of another.
    for (int i = 0; i < 40; ++i)
        grid->plan.m_Links.push_back({ tVect3(6001, 0, 0), tVect3(float(i), 0, 2), 2 });
    grid->Build();
    cPathSolInterface* solution = grid->finder.CreateSolution(-1);
    const tVect3 from(0, 0, 0), to(6099, 0, 0);
    ASSERT_EQ(grid->finder.FindSolution(&from, &to, solution), 1);
    // A count below the limit proves that the search ended by itself. The test asks for a found
    // path but not for a reached goal, since what is dropped when the pool is full may matter to
    // the path.
    EXPECT_LT(Advance(grid->finder, solution), 100);
    EXPECT_EQ(static_cast<cAreaPathSol*>(solution)->m_nState, cAreaPathSol::STATE_FOUND);
    grid->finder.DestroySolution(&solution);
}

TEST(AreaPathSearch, TheKeyOfAFarGoalIsSummedPastTheIntRange)
{
    // The key is the sum of the first two arguments and the squared cell distance. One square of
    // 65535 is about 4.29e9, already past the largest int of about 2.15e9, so integer sums would
    // overflow. In the second line it is 1 * 1 + 2 * 2 = 5.
    EXPECT_FLOAT_EQ(cAreaPathFinder::SearchKey(1.0f, 3.0f, 65535, 65535, 0, 0), 4.0f + 2.0f * 65535.0f * 65535.0f);
    EXPECT_FLOAT_EQ(cAreaPathFinder::SearchKey(0.0f, 0.0f, 2, 3, 1, 1), 5.0f);
}

TEST(AreaPathSearch, AnEndedSearchLeavesTheNextRequestAsIfAlone)
{
    // A budget of 1 leaves a search unfinished after an Update, which is what lets the test break
    // in on it halfway.
    const auto build = [](test::tAreaGrid& grid) {
        grid.Build();
        grid.finder.MaxFrameNodes(1);
    };
    test::tAreaGrid grid({ { "........", "..####..", "..#..#..", "..#.....", "........", "........", "........",
                             "........" } });
    build(grid);
    cAreaPathFinder& f = grid.finder;
    // The box covers cell (0, 7), where the first request starts. That request can leave its own
    // start just because the box is its own blocker.
    const tAABB box(-0.2f, -1.0f, 6.8f, 0.2f, 2.0f, 7.2f);
    const int own = f.AddBlocker(&box);
    cPathSolInterface* first = f.CreateSolution(own);
    cPathSolInterface* second = f.CreateSolution(-1);
    const tVect3 a(0, 0, 7), b(4, 0, 2), c(7, 0, 0), d(0, 0, 4);
    ASSERT_EQ(f.FindSolution(&a, &b, first), 1);
    ASSERT_EQ(f.FindSolution(&c, &d, second), 1);
    f.Update();
    f.Update();
    // The next steps mean something only if the search is really under way here, with its marks
    // set and its box switched off.
    ASSERT_EQ(static_cast<cAreaPathSol*>(first)->m_nState, cAreaPathSol::STATE_SEARCHING);
    EXPECT_EQ(f.m_pBlockers->GetAt(own)->m_bInactive, 1) << "its own box is left out while it is searched";

    // Re-planned mid-search: queued again behind the second.
    ASSERT_EQ(f.FindSolution(&a, &b, first), 1);
    // Asking again has to drop the running search first. That switches the box back on, and
    // otherwise the second request would be searched as if the box were not there.
    EXPECT_EQ(f.m_pBlockers->GetAt(own)->m_bInactive, 0);
    EXPECT_EQ(f.m_pQueue, second);
    // Destroyed mid-search: the marks are clear and the box is back.
    f.Update();
    ASSERT_EQ(static_cast<cAreaPathSol*>(second)->m_nState, cAreaPathSol::STATE_SEARCHING);
    f.DestroySolution(&second);
    EXPECT_TRUE(f.MarksClear());
    EXPECT_EQ(f.m_pQueue, first);
    Advance(f, first);

    // The same map with a single undisturbed request, as the measure for the disturbed one. Its
    // box is the first blocker added, hence the 0 given to CreateSolution.
    test::tAreaGrid alone({ { "........", "..####..", "..#..#..", "..#.....", "........", "........", "........",
                              "........" } });
    build(alone);
    alone.finder.AddBlocker(&box);
    cPathSolInterface* only = alone.finder.CreateSolution(0);
    ASSERT_EQ(alone.finder.FindSolution(&a, &b, only), 1);
    Advance(alone.finder, only);
    const std::vector<tVect3> together = Points(first), apart = Points(only);
    ASSERT_EQ(together.size(), apart.size());
    // The coordinates are compared exactly: an interrupted search that leaves nothing behind gives
    // the very same points, not merely close ones.
    for (size_t i = 0; i < apart.size(); ++i)
        EXPECT_TRUE(together[i].x == apart[i].x && together[i].z == apart[i].z) << i;
    EXPECT_EQ(static_cast<cAreaPathSol*>(first)->Reached(), 1);
    f.DestroySolution(&first);
    alone.finder.DestroySolution(&only);
}

TEST(AreaPathSearch, SolutionsOutliveTheirFinderAndAResetDropsTheQueue)
{
    // The grid is allocated by hand so that the finder can be destroyed while its solution is
    // still queued.
    auto* grid = new test::tAreaGrid({ kOpen8 });
    grid->Build();
    cPathSolInterface* solution = grid->finder.CreateSolution(-1);
    const tVect3 from(0, 0, 0), to(7, 0, 7);
    ASSERT_EQ(grid->finder.FindSolution(&from, &to, solution), 1);
    delete grid;
    // The finder has to clear this pointer as it goes. Otherwise the solution would still refer to
    // a queue that no longer exists when it is deleted on the next line, without DestroySolution.
    EXPECT_EQ(static_cast<cAreaPathSol*>(solution)->m_pQueuedIn, nullptr);
    delete solution;
}
