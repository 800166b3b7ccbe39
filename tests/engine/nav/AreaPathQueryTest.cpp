// The area finder's blockers and deflectors, its nearest-cell scans, its
// straight-walk check and the walk distances built on them.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/nav/area/AreaPathFinder.h"
#include "support/AreaGrid.h"

namespace {

const std::vector<std::string> kOpen8(8, "........");

}  // namespace

// Slot 0 is freed while slot 1 stays in use, so the next blocker gets 0 and not 2. Deflectors are
// numbered apart from blockers: the last line gets deflector 0 although blocker 0 exists.
TEST(AreaPathBlockers, IdsAreSlotsAndAFreedSlotComesBackFirst)
{
    test::tAreaGrid grid({ kOpen8 });
    grid.Build();
    cAreaPathFinder& f = grid.finder;
    const tAABB box(1.0f, 0.0f, 1.0f, 2.0f, 1.0f, 2.0f);
    EXPECT_EQ(f.AddBlocker(&box), 0);
    EXPECT_EQ(f.AddBlocker(&box), 1);
    f.RemoveBlocker(0);
    EXPECT_EQ(f.AddBlocker(&box), 0);
    f.RemoveBlocker(7);  // outside the list: ignored
    f.UnBlockAll();
    EXPECT_EQ(f.AddBlocker(&box), 0);
    EXPECT_EQ(f.AddDeflector(&box.min, 1.0f, 1.0f), 0);
}

TEST(AreaPathBlockers, BoxesBecomeCellRectanglesAndBlockTheirCells)
{
    test::tAreaGrid grid({ kOpen8 });
    grid.Build();
    cAreaPathFinder& f = grid.finder;
    // The maximum x 1.5 cells left of the grid is outside; 1.0 cell left still rounds to column 0.
    const tAABB far(-3.0f, 0.0f, 0.0f, -1.5f, 1.0f, 0.0f), near(-3.0f, 0.0f, 0.0f, -1.0f, 1.0f, 0.0f);
    const int id = f.AddBlocker(&far);
    // This reference looks straight into the blocker list and is read again after the update. The
    // later AddBlocker call comes after its last use.
    const tAreaBlocker& b = *f.m_pBlockers->GetAt(id);
    EXPECT_EQ((std::vector<int>{ b.m_wFirstX, b.m_wFirstZ, b.m_wLastX, b.m_wLastZ, b.m_cAreas }),
              (std::vector<int>{ 0, 0, 0, 0, 0 }));
    // CellBlocked answers from the list built for one area, so the list is built before the first
    // question, and built again after the box has moved to a new rectangle.
    f.BuildAreaBlockers(0);
    EXPECT_EQ(f.CellBlocked(0, 0), 0);
    f.UpdateBlocker(id, &near);
    EXPECT_EQ(b.m_cAreas, 1);
    f.BuildAreaBlockers(0);
    EXPECT_EQ(f.CellBlocked(0, 0), 1);
    EXPECT_EQ(f.CellBlocked(1, 0), 0);
    // The same rectangle again keeps the per-area list.
    f.UpdateBlocker(id, &near);
    EXPECT_EQ(f.m_nBlockerArea, 0);
    // Switching a blocker off or on shows at once in CellBlocked, without another
    // BuildAreaBlockers: the list still holds the blocker, and its inactive state is looked at
    // when the cell is asked about.
    f.DisableBlocker(id);
    EXPECT_EQ(f.CellBlocked(0, 0), 0);
    f.EnableBlocker(id);
    EXPECT_EQ(f.CellBlocked(0, 0), 1);
    // A box over four areas is registered in each.
    const tAABB wide(2.0f, 0.0f, 2.0f, 5.0f, 1.0f, 5.0f);
    // The box covers columns 2 to 5 and rows 2 to 5, which touches two areas along x and two along
    // z, so 2 * 2 = 4 registrations.
    EXPECT_EQ(f.m_pBlockers->GetAt(f.AddBlocker(&wide))->m_cAreas, 4);
}

TEST(AreaPathBlockers, OnAFlatFloorOnlyTheToleranceRegistersABoxStandingOnIt)
{
    for (const float tolerance : { 0.0f, 1.0f }) {
        test::tAreaGrid grid({ std::vector<std::string>(4, "5555") });
        // With bounds of 0 to 255 in height, a '5' in the map is a floor at y = 5. The box below
        // runs from y = 5 to 7 and so shares just one plane with that floor. At tolerance 0 that
        // contact does not register it, at tolerance 1 it does.
        grid.plan.m_Bounds = tAABB(0.0f, 0.0f, 0.0f, 4.0f, 255.0f, 4.0f);  // band values are heights
        grid.plan.m_fTolerance = tolerance;
        grid.Build();
        const tAABB box(1.0f, 5.0f, 1.0f, 2.0f, 7.0f, 2.0f);
        const int id = grid.finder.AddBlocker(&box);
        EXPECT_EQ(grid.finder.m_pBlockers->GetAt(id)->m_cAreas, tolerance > 0.0f ? 1 : 0) << tolerance;
    }
}

TEST(AreaPathBlockers, DeflectorsKeepTheirAreasUnlessTheyMove)
{
    test::tAreaGrid grid({ kOpen8 });
    grid.Build();
    cAreaPathFinder& f = grid.finder;
    const tVect3 centre(2.0f, 0.0f, 2.0f);
    const int id = f.AddDeflector(&centre, 2.0f, 4.0f);
    const tAreaDeflector& d = *f.m_pDeflectors->GetAt(id);
    EXPECT_EQ(d.m_cAreas, 4);
    // In the cases here the falloff is the last argument divided by the reach: 4 / 4 = 1 at first,
    // and 8 / 4 = 2 after the update below.
    EXPECT_FLOAT_EQ(d.m_fReach, 4.0f);
    EXPECT_FLOAT_EQ(d.m_fFalloff, 1.0f);
    f.BuildAreaDeflectors(0);
    // Centre and size stay the same and just the last argument changes, so the areas still hold
    // and the falloff alone has to be worked out again.
    f.UpdateDeflector(id, &centre, 2.0f, 8.0f);
    EXPECT_FLOAT_EQ(d.m_fFalloff, 2.0f);
    EXPECT_EQ(f.m_nDeflectorArea, 0) << "an unmoved deflector leaves the per-area list";
    f.EnableDeflector(id, 0);
    EXPECT_EQ(d.m_bInactive, 1);
    // The second argument counts as a yes or no: 5 enables just as 1 would, and m_bInactive ends
    // at 0.
    f.EnableDeflector(id, 5);
    EXPECT_EQ(d.m_bInactive, 0);
    // A size of zero is not refused. The deflector gets its slot and a reach of 0.
    const int none = f.AddDeflector(&centre, 0.0f, 1.0f);
    EXPECT_EQ(f.m_pDeflectors->GetAt(none)->m_fReach, 0.0f);
}

TEST(AreaPathCells, TheNearestUsableCellWinsAndTheFirstOfEqualsStays)
{
    test::tAreaGrid grid({ { "#####", "#.#.#", "#####", "#####", "#####", "#####", "#####", "#####" } });
    // The plan is changed before Build, which makes the finder from it. With a side of 1, five
    // columns divide into whole areas.
    grid.plan.m_nCellsX = 5;
    grid.plan.m_nSide = 1;
    grid.Build();
    tVect3 at(2.0f, 0.0f, 2.0f);
    tAreaInfo info{};
    // The start (2, 2) is a wall, and the open cells (1, 1) and (3, 1) are equally far from it,
    // one step diagonally. The scan order decides between them, so a change to that order changes
    // the answer.
    ASSERT_EQ(grid.finder.GetAreaInfo(&at, &info, 4), 1);
    EXPECT_EQ(info.m_nX, 1) << "(-1, -1) is visited before (1, -1)";
    EXPECT_EQ(info.m_nZ, 1);
    // Cells are numbered row by row: z * columns + x, here 1 * 5 + 1 = 6. The call also moves the
    // position passed in onto the cell it found.
    EXPECT_EQ(info.m_nCell, 1 * 5 + 1);
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.z, 1.0f);
}

TEST(AreaPathCells, ValidPositionsReachAHundredCellsAndIgnoreTheOwnBlocker)
{
    std::vector<std::string> rows(4, std::string(160, '#'));
    rows[0][0] = '.';
    test::tAreaGrid grid({ rows });
    grid.Build();
    cAreaPathFinder& f = grid.finder;
    // The one open cell is at column 0. From 30 it is within the scan's hundred cells and is the
    // answer. From 150 it is too far, and the position comes back unchanged.
    const struct { float x; float found; } cases[] = { { 30.0f, 0.0f }, { 150.0f, 150.0f } };
    for (const auto& c : cases) {
        const tVect3 from(c.x, 0.0f, 0.0f);
        tVect3 out;
        EXPECT_EQ(f.GetValidPos(&out, &from, -1)->x, c.found) << c.x;
    }
    // A goal 30 cells away is out of the goal's reach.
    cPathSolInterface* solution = f.CreateSolution(-1);
    const tVect3 start(0, 0, 0), goal(30, 0, 0);
    // The start is usable, but the goal finds no open cell near enough, so nothing is queued. The
    // solution therefore counts as completed at once, and a caller that waits on Completed does
    // not hang.
    EXPECT_EQ(f.FindSolution(&start, &goal, solution), 0);
    EXPECT_EQ(solution->Completed(), 1);
    f.DestroySolution(&solution);
    EXPECT_EQ(solution, nullptr);

    // This box covers the one open cell. Given its id, GetValidPos leaves the box out while it
    // scans and must switch it on again before returning. Given -1 the box counts, no cell is
    // left, and x stays at 3.
    const tAABB own(-0.2f, 0.0f, -0.2f, 0.2f, 1.0f, 0.2f);
    const int id = f.AddBlocker(&own);
    const tVect3 from(3.0f, 0.0f, 0.0f);
    tVect3 out;
    EXPECT_EQ(f.GetValidPos(&out, &from, id)->x, 0.0f);
    EXPECT_EQ(f.m_pBlockers->GetAt(id)->m_bInactive, 0);
    EXPECT_EQ(f.GetValidPos(&out, &from, -1)->x, 3.0f) << "blocked by someone else's box";
}

TEST(AreaPathWalk, StraightLinesWalkUntilACellOrAMoveFails)
{
    // Row 0 open; row 1 with a wall at column 3; row 2 a ramp top at 3 leading onto a deck of layer 1.
    test::tAreaGrid grid({ { "........", "...3....", "3333....", "........" },
                           { "        ", "        ", "    3333", "        " } });
    grid.Build();
    cAreaPathFinder& f = grid.finder;
    // A box just around the centre of column 2 in row 0, so it blocks that cell and leaves the
    // other rows alone.
    const tAABB cell2(1.9f, 0.0f, -0.1f, 2.1f, 1.0f, 0.1f);
    f.AddBlocker(&cell2);
    // f is the share of the line walked up to the last good cell. From 0 to 4 with cell 2 blocked
    // the walk stops at 1, so 1 / 4 = 0.25. From 2 to -3 it stops at column 0, so 2 / 5 = 0.4. A
    // line of no length counts as walked in full. The layer is the one at the start: the stair
    // case begins on 0 and changes over to 1 on the way.
    const struct { const char* what; int x0, z0, x1, z1, layer; float f; } cases[] = {
        { "to itself", 5, 3, 5, 3, 0, 1.0f },
        { "cell 2 blocked", 0, 0, 4, 0, 0, 0.25f },
        { "move 2 to 3 forbidden", 0, 1, 4, 1, 0, 0.5f },
        { "up the stair onto layer 1", 0, 2, 7, 2, 0, 1.0f },
        { "past column 0", 2, 3, -3, 3, 0, 0.4f },
        { "from an unusable cell", 0, 0, 0, 3, 1, 0.0f },
        { "diagonal", 4, 3, 7, 2, 0, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(f.CheckSegment(c.x0, c.z0, c.x1, c.z1, c.layer), c.f) << c.what;
}

TEST(AreaPathWalk, WalkDistancesAreCellsWalkedInWorldUnits)
{
    test::tAreaGrid grid({ { "........", "........", "........", "....#..." } });
    grid.Build();
    cAreaPathFinder& f = grid.finder;
    // The second argument of WalkDist is an offset from the start, not a target. Seven units east
    // of (0, 3) run along row 3 into the wall at column 4.
    const tVect3 from(0.0f, 0.0f, 3.0f), shortOffset(0.5f, 0.0f, 0.0f), oneCell(1.0f, 0.0f, 0.0f),
        far(7.0f, 0.0f, 0.0f);
    EXPECT_EQ(f.WalkDist(&from, &shortOffset, -1), 0.0f);
    EXPECT_FLOAT_EQ(f.WalkDist(&from, &oneCell, -1), 1.0f);
    // The walk stops at column 3, which is 3 / 7 of the 7 units asked for, so the distance is 3.
    EXPECT_FLOAT_EQ(f.WalkDist(&from, &far, -1), 7.0f * 3.0f / 7.0f);
    // The cached calls take just an offset and measure from the position stored here, so
    // SetPosCache has to succeed first.
    ASSERT_NE(f.SetPosCache(&from, -1), nullptr);
    EXPECT_FLOAT_EQ(f.WalkDistCache(&far), 3.0f);
    // The cached form answers a whole cell for half a cell's offset, where WalkDist above answers
    // 0. The two are not interchangeable for short offsets.
    EXPECT_FLOAT_EQ(f.WalkDistCache(&shortOffset), 1.0f * 1.0f);
    const tVect3 nowhere(-100.0f, 0.0f, 100.0f);
    // The one open cell is at column 7, row 0, while the start is 107 columns and 100 rows away,
    // so no usable cell is found. The cache then answers null and the distance is 0.
    test::tAreaGrid empty({ { "#######.", "########", "########", "########" } });
    empty.Build();
    EXPECT_EQ(empty.finder.SetPosCache(&nowhere, -1), nullptr);
    EXPECT_EQ(empty.finder.WalkDist(&nowhere, &far, -1), 0.0f);
}
