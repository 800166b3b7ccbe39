// The AI manager's repulsor tests, nearest-first lists, paths around repulsors and
// routes over the kit's lake.

#include "game/play/fish/managers/AiManager.h"

#include <gtest/gtest.h>

#include "game/base/data/GameData.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "support/VectorExpect.h"
#include "support/fish/SpawnAttraction.h"
#include "support/fishkit/FishKit.h"

namespace {

// Puts a fixture-owned spawn manager behind the kit's AI manager. Tests fill repulsors and spawn
// points directly and then ask for lists, paths and routes.
class AiRoutes : public ::testing::Test
{
protected:
    AiRoutes()
    {
        g_pSpawnManager = &m_Spawn;
        test::AttractEverySpecies(m_Spawn);
    }
    ~AiRoutes() override { g_pSpawnManager = nullptr; }

    static cAiManager& Ai() { return *g_pAiManager; }
    static void Repulsor(float x, float z, float core, float outer = 20.0f)
    {
        // Centre, core radius, outer radius. The core blocks movement; the ring between the two
        // radii is reported separately and blocks no path here.
        Ai().m_Repulsors.Insert({ tVect3(x, 0.0f, z), core, outer });
    }
    tSpawnPoint& Point(const tVect3& at, uint8_t clients = 0, uint8_t flags = 0)
    {
        tSpawnPoint point{};
        point.m_vPos = at;
        point.m_nClientCount = clients;
        point.m_nFlags = flags;
        // Points get their index in the order they are added, and the last test looks them up by
        // it.
        return *m_Spawn.m_SpawnPoints.Insert(point);
    }

    test::cFishKit m_Kit;
    cSpawnManager m_Spawn;
};

TEST_F(AiRoutes, TheFirstListedRepulsorThatReachesAPointDecides)
{
    Repulsor(0.0f, 0.0f, 5.0f);
    // The core's edge counts as inside: 5 gives 1. At 12 the point is between 5 and 20 and gives
    // 2, and at 25 nothing reaches it.
    const struct { float x; int answer; int index; float radius; } cases[] = {
        { 3.0f, 1, 0, 5.0f }, { 5.0f, 1, 0, 5.0f }, { 12.0f, 2, 0, 20.0f }, { 25.0f, 0, -1, 0.0f } };
    for (const auto& c : cases) {
        // Starts at a wrong value to show that a miss writes -1 and 0 instead of leaving the
        // outputs alone.
        int index = 7;
        float radius = 7.0f;
        // The depth of -30 makes no difference; a repulsor acts like an upright column.
        EXPECT_EQ(Ai().IsPosInRepulsor(tVect3(c.x, -30.0f, 0.0f), &index, &radius), c.answer) << c.x;
        EXPECT_EQ(index, c.index) << c.x;
        EXPECT_EQ(radius, c.radius) << c.x;
    }
    // The point x = 12 is 2 from this centre, inside its core, but 12 from the first, inside its
    // outer radius. List order wins over the stronger answer.
    Repulsor(14.0f, 0.0f, 5.0f);
    int index = -1;
    float radius = 0.0f;
    EXPECT_EQ(Ai().IsPosInRepulsor(tVect3(12.0f, 0.0f, 0.0f), &index, &radius), 2) << "not the second's core";
    EXPECT_EQ(index, 0);

    tVect3 out;
    // The offset (0.6, 0.8) has length 1, so reaching the core's edge multiplies it by 5. The
    // height is set to 0, while a point outside keeps its own.
    Ai().OutOfRepulsor(&out, tVect3(0.6f, -2.0f, 0.8f));
    test::ExpectNear(out, tVect3(3.0f, 0.0f, 4.0f), "onto the core's edge, at height 0", 1e-5f);
    Ai().OutOfRepulsor(&out, tVect3(60.0f, -2.0f, 0.0f));
    test::ExpectNear(out, tVect3(60.0f, -2.0f, 0.0f), "outside: unchanged", 0.0f);
}

TEST_F(AiRoutes, NearestFirstListsSortCopies)
{
    // The centres are 30, 10 and 20 away, and the core radii 1, 2 and 3 serve as labels to tell
    // them apart in the sorted copy.
    Repulsor(30.0f, 0.0f, 1.0f);
    Repulsor(-10.0f, 0.0f, 2.0f);
    Repulsor(0.0f, 20.0f, 3.0f);
    tRepulsor near[3];
    ASSERT_EQ(Ai().GetNearRepulsors(tVect3(0.0f, -40.0f, 0.0f), near, 2), 2);
    EXPECT_EQ(near[0].m_fRadiusMin, 2.0f) << "horizontal distances";
    EXPECT_EQ(near[1].m_fRadiusMin, 3.0f);
    EXPECT_EQ(Ai().m_Repulsors.GetAt(0)->m_fRadiusMin, 1.0f) << "the list keeps its order";

    Point(tVect3(5.0f, 0.0f, 0.0f));
    Point(tVect3(30.0f, 0.0f, 0.0f), 1);
    Point(tVect3(10.0f, 0.0f, 0.0f), 2, tSpawnPoint::FLAG_TROPHY);
    Point(tVect3(20.0f, 0.0f, 0.0f), 0, tSpawnPoint::FLAG_TROPHY);
    tSpawnPoint points[4];
    ASSERT_EQ(Ai().GetNearAttractors(g_vZero, points, 4, 0), 4);
    // The point at 5 is nearest but held by nobody, so it comes after both held ones. Having two
    // clients rather than one gives no rank; between 10 and 30 distance decides.
    EXPECT_EQ(points[0].m_vPos.x, 10.0f) << "held points first, the nearer first";
    EXPECT_EQ(points[1].m_vPos.x, 30.0f);
    // The last argument, 1, puts the trophy flag ahead of being held: the unheld trophy point at
    // 20 precedes the held one at 30.
    ASSERT_EQ(Ai().GetNearAttractors(g_vZero, points, 2, 1), 2);
    EXPECT_EQ(points[0].m_vPos.x, 10.0f) << "trophy points first";
    EXPECT_EQ(points[1].m_vPos.x, 20.0f);
}

TEST_F(AiRoutes, PathsStepOutOfACoreAndAroundARepulsor)
{
    Repulsor(0.0f, 0.0f, 5.0f);
    tVect3 path[3];
    // The start is 2 from the centre, inside the core of 5, so the first step goes straight out to
    // the edge.
    ASSERT_EQ(Ai().GetPathSolutionSimple(tVect3(0.0f, -2.0f, 2.0f), tVect3(0.0f, -2.0f, 40.0f), path), 2);
    test::ExpectNear(path[0], tVect3(0.0f, 0.0f, 5.0f), "out of the core first", 1e-5f);
    test::ExpectNear(path[1], tVect3(0.0f, -2.0f, 40.0f), "then the target", 0.0f);

    // Past the repulsor: the corner where the tangents from both ends meet, then the end.
    ASSERT_EQ(Ai().GetPathSolutionSimple(tVect3(-10.0f, 0.0f, 1.0f), tVect3(10.0f, 0.0f, 1.0f), path), 2);
    // From (-10, 1) the centre is 10.05 away and lies 5.71 degrees down; the tangent opens asin(5
    // / 10.05) = 29.84 degrees from that. This leaves 24.13 degrees up, and 1 + 10 * tan(24.13) =
    // 5.4785 at x = 0.
    test::ExpectNear(path[0], tVect3(0.0f, 0.0f, 5.478531f), "the corner", 1e-3f);
    test::ExpectNear(path[1], tVect3(10.0f, 0.0f, 1.0f), "the end", 0.0f);
    EXPECT_EQ(Ai().GetPathSolutionComplex(tVect3(-10.0f, -1.0f, 1.0f), tVect3(10.0f, -3.0f, 1.0f), path), 2);
    EXPECT_NEAR(path[0].y, -2.0f, 1e-5f) << "halfway in height for ends equally far";

    // The line passes 10 from the centre, inside the outer radius of 20 but clear of the core, and
    // no detour is made.
    ASSERT_EQ(Ai().GetPathSolutionSimple(tVect3(-10.0f, 0.0f, 10.0f), tVect3(10.0f, 0.0f, 10.0f), path), 1);
    test::ExpectNear(path[0], tVect3(10.0f, 0.0f, 10.0f), "clear of the core", 0.0f);
    ASSERT_EQ(Ai().GetPathSolutionSimple(tVect3(-10.0f, 0.0f, 1.0f), tVect3(2.0f, 0.0f, 0.0f), path), 1);
    test::ExpectNear(path[0], tVect3(2.0f, 0.0f, 0.0f), "a target in the core is gone to straight", 0.0f);
    // The simple path still returns one straight step for this target, while this one returns 0
    // and gives no path, so callers must handle an empty result.
    EXPECT_EQ(Ai().GetPathSolutionComplex(tVect3(-10.0f, 0.0f, 1.0f), tVect3(2.0f, 0.0f, 0.0f), path), 0)
        << "no tangents from inside";
    // False goes with a line that crosses the core: this one passes 1 from the centre.
    EXPECT_FALSE(Ai().CheckRepulsorIntersect(tVect3(-10.0f, 0.0f, 1.0f), tVect3(10.0f, 0.0f, 1.0f),
                                              *Ai().m_Repulsors.GetAt(0)));
}

TEST_F(AiRoutes, RoutesStepOverWallsAndStopShortOfRepulsors)
{
    tVect3 route[5];
    const tVect3 from(0.0f, -3.0f, 0.0f), target(20.0f, -3.0f, 0.0f);
    ASSERT_EQ(Ai().GetRoute(from, target, route, 5), 1);
    test::ExpectNear(route[0], target, "straight to the target", 0.0f);
    EXPECT_EQ(Ai().GetRoute2(from, target, route, 5), 1);

    m_Kit.SetWall(10.0f);
    ASSERT_EQ(Ai().GetRoute(from, target, route, 5), 2);
    // The straight line hits the wall at (10, -3, 0), and the step is placed 1 higher.
    test::ExpectNear(route[0], tVect3(10.0f, -2.0f, 0.0f), "the hit raised by 1", 1e-3f);
    test::ExpectNear(route[1], target, "then the target", 0.0f);
    EXPECT_EQ(Ai().GetRoute2(from, target, route, 5), 1) << "the level is solid beyond the wall";
    // The hit at -0.2 would rise to 0.8 and is held at -0.5. With room for one point, the route
    // ends at the wall, so a full array does not prove that the target was reached.
    ASSERT_EQ(Ai().GetRoute(tVect3(0.0f, -0.2f, 0.0f), tVect3(20.0f, -0.2f, 0.0f), route, 1), 1);
    EXPECT_NEAR(route[0].y, -0.5f, 1e-5f) << "no higher than 0.5 under the surface";
    EXPECT_NEAR(route[0].x, 10.0f, 1e-3f) << "max reached: the last point is no target";
    // Taken away so that the refusals below are due to the repulsor.
    m_Kit.RemoveWall();

    Repulsor(20.0f, 1.0f, 5.0f);
    // The line along z = 0 passes 1 from the centre at (20, 1), well inside the core of 5.
    EXPECT_EQ(Ai().GetRoute2(from, tVect3(40.0f, -3.0f, 0.0f), route, 5), 0) << "crosses the core";
    // The target is about 2.2 from the centre. GetRoute2 returns 0 in both cases and offers no
    // partial route.
    EXPECT_EQ(Ai().GetRoute2(from, tVect3(18.0f, -3.0f, 0.0f), route, 5), 0) << "ends in the core";
    EXPECT_EQ(Ai().GetRoute2(from, tVect3(0.0f, -3.0f, 20.0f), route, 5), 1);
}

TEST_F(AiRoutes, MoveSolutionsAreHeldPointsReachableOutsideEveryCore)
{
    Point(tVect3(0.0f, -3.0f, -30.0f), 1);
    Point(tVect3(30.0f, -3.0f, 0.0f), 1);   // behind the repulsor
    Point(tVect3(0.0f, -20.0f, 30.0f), 1);  // under the ground
    // Sits between the start and the point at x = 30, which leaves the point at z = -30 as the
    // single answer.
    Repulsor(15.0f, 0.0f, 5.0f);
    tSpawnPoint out[5];
    ASSERT_EQ(Ai().GetMoveSolutions(tVect3(0.0f, -3.0f, 0.0f), out, 5, 0), 1);
    EXPECT_EQ(out[0].m_vPos.z, -30.0f) << "the line test takes the whole line";
    // Point 1 passes this check although the repulsor hides it, so GetMoveSolutions must test the
    // repulsors apart from it. Point 2 fails for lying under the ground.
    EXPECT_TRUE(Ai().CheckSolution(tVect3(0.0f, -3.0f, 0.0f), *m_Spawn.GetPoint(1))) << "the terrain is not in the way";
    EXPECT_FALSE(Ai().CheckSolution(tVect3(0.0f, -3.0f, 0.0f), *m_Spawn.GetPoint(2)));

    // Ordered by the species' attraction, the lower first (15 degrees suit it fully).
    float* temperature = g_GameData.m_pFishes->GetAt(test::cFishKit::LBASS)->m_afTemp;
    temperature[0] = 15.0f;
    temperature[1] = temperature[2] = 0.0f;
    m_Spawn.GetPoint(0)->m_fAttraction = 1.0f;
    Point(tVect3(-5.0f, -3.0f, -30.0f), 1).m_fAttraction = 0.4f;
    // The point with 0.4 comes before the one with 1.0, so a caller who wants the most attractive
    // place has to take the last entry, not the first.
    ASSERT_EQ(Ai().GetMoveSolutionsAttrSort(test::cFishKit::LBASS, tVect3(0.0f, -3.0f, 0.0f), out, 5, 0), 2);
    EXPECT_EQ(out[0].m_vPos.x, -5.0f);
    EXPECT_EQ(out[1].m_vPos.x, 0.0f);
}

} // namespace
