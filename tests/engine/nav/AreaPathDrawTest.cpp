// The area finder's debug view and its solutions' drawing, read back as the
// lines the renderer was handed, by colour.

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "engine/nav/area/AreaPathFinder.h"
#include "engine/nav/area/AreaPathSol.h"
#include "engine/render/front/Render.h"
#include "support/AreaGrid.h"
#include "support/DrawnLines.h"

namespace {

constexpr uint32_t kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00, kBlack = 0xFF000000, kRed = 0xFFFF0000,
                   kBlue = 0xFF0000FF, kMagenta = 0xFFFF00FF;

int At(const std::map<uint32_t, int>& lines, uint32_t colour)
{
    const auto it = lines.find(colour);
    return it == lines.end() ? 0 : it->second;
}

// The lines of one dart.
int DartLines()
{
    const tVect3 at(0, 0, 0), up(0, 1, 0);
    return At(test::LinesByColour([&] { g_pRender->DrawDart(&at, &up, kBlue, 1.0f); }), kBlue);
}

}  // namespace

TEST(AreaPathDraw, ModesAddMovesLinksAndDeflectors)
{
    // 4 x 4 cells, one a wall too high to step onto, and a marked link.
    test::tAreaGrid grid({ { "....", ".3..", "....", "...." } });
    grid.plan.m_Links.push_back({ tVect3(0, 0, 0), tVect3(3, 0, 3), 4 });
    grid.Build();
    cAreaPathFinder& f = grid.finder;
    const tAABB box(-1.0f, -1.0f, -1.0f, 5.0f, 5.0f, 5.0f);
    const tAABB blocker(1.9f, 0.0f, 1.9f, 2.1f, 1.0f, 2.1f);
    f.AddBlocker(&blocker);
    const tVect3 centre(2, 0, 2);
    f.AddDeflector(&centre, 1.0f, 1.0f);
    const int dart = DartLines();
    ASSERT_GT(dart, 0);

    const std::map<uint32_t, int> one = test::LinesByColour([&] { f.Draw(&box, tVect3(0, 0, 0), 1); });
    EXPECT_EQ(At(one, kGreen), 16) << "a post per cell";
    EXPECT_EQ(At(one, kRed), dart + 12) << "the probe's dart and the blocker's box";
    EXPECT_EQ(At(one, kYellow), 0);

    const std::map<uint32_t, int> two = test::LinesByColour([&] { f.Draw(&box, tVect3(0, 0, 0), 2); });
    // Moves inside 4 x 4 cells, each way: 24 along x, 24 along z, 36 diagonal; the 8 moves from
    // the wall's neighbours onto it are forbidden, and the wall's own 8 too.
    EXPECT_EQ(At(two, kYellow) + At(two, kBlack), 24 + 24 + 36);
    EXPECT_EQ(At(two, kBlack), 16);
    EXPECT_EQ(At(two, kMagenta), dart);
    const std::map<uint32_t, int> three = test::LinesByColour([&] { f.Draw(&box, tVect3(0, 0, 0), 3); });
    EXPECT_EQ(At(three, kYellow), At(two, kYellow) + 288) << "the deflector's sphere";

    // A box wholly outside draws no cells, but the blocker is tested against the clamped range.
    const tAABB away(-30.0f, -1.0f, -30.0f, -20.0f, 5.0f, -20.0f);
    const std::map<uint32_t, int> none = test::LinesByColour([&] { f.Draw(&away, tVect3(0, 0, 0), 2); });
    EXPECT_EQ(At(none, kGreen), 0);
    EXPECT_EQ(At(none, kRed), dart) << "the probe alone, on the clamped cell";
}

TEST(AreaPathDraw, ASolutionDrawsItsPointsAndItsEnds)
{
    test::tAreaGrid grid({ std::vector<std::string>(4, "....") });
    grid.Build();
    cPathSolInterface* solution = grid.finder.CreateSolution(-1);
    const tVect3 from(0, 0, 0), same(0.2f, 0, 0.1f), to(3, 0, 0);
    ASSERT_EQ(grid.finder.FindSolution(&from, &same, solution), 1);
    grid.finder.Update();
    const int dart = DartLines();
    std::map<uint32_t, int> lines = test::LinesByColour([&] { solution->Draw(); });
    EXPECT_EQ(At(lines, kRed), dart) << "no points: the goal's dart";
    EXPECT_EQ(At(lines, kBlue), dart);
    ASSERT_EQ(grid.finder.FindSolution(&from, &to, solution), 1);
    grid.finder.Update();
    ASSERT_EQ(solution->GetNodeCount(), 2);
    lines = test::LinesByColour([&] { solution->Draw(); });
    // Two walked points' darts, the line between them, to the start and from the goal; the goal's dart.
    EXPECT_EQ(At(lines, kRed), 3 * dart + 3);
    grid.finder.DestroySolution(&solution);
}
