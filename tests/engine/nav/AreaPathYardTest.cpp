// The area finder's answers on the benchmark's yard judged against the plain
// search it ran before it was made fast: the same queuing, "no path" answers and
// budget per Update, and the same path or one of the same ends and length
// within 1e-3 of it.

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/area/AreaPathFinder.h"
#include "engine/nav/area/AreaPathSol.h"
#include "support/AreaSearchReference.h"
#include "tools/levelbuilder/AreaYard.h"

namespace {

// The yard and its finder are made once and shared by the tests of this suite. A test that changes
// the finder must therefore undo it or rely on SetUp to do so.
class AreaPathYard : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pYard = new tools::tAreaYard;
        s_pFinder = new cAreaPathFinder;
        std::string why;
        // If the yard can't be made, the reason is reported once here, and SetUp then skips the
        // tests because of the flag.
        s_bBuilt = tools::MakeAreaYard(*s_pYard, *s_pFinder, why);
        EXPECT_TRUE(s_bBuilt) << why;
    }
    static void TearDownTestSuite()
    {
        delete s_pFinder;
        delete s_pYard;
    }
    void SetUp() override
    {
        if (!s_bBuilt)
            GTEST_SKIP() << "no yard";
        // The budget is set anew before each test, because some tests lower it on the shared
        // finder and leave it so. Obstacles are not reset here.
        s_pFinder->MaxFrameNodes(cAreaPathFinder::DEFAULT_BUDGET);
    }

    // Every pair asked of both; the failures, a line each for the first few.
    static std::string JudgeAll(int* same, int* failed)
    {
        cAreaPathFinder& finder = *s_pFinder;
        // The reference is made on the same finder, after the calling test has set the budget and
        // any obstacles, so both searches answer for the same map.
        test::cAreaSearchReference reference(finder);
        cPathSolInterface* solution = finder.CreateSolution(-1);
        std::string report;
        *same = *failed = 0;
        for (size_t i = 0; i < s_pYard->pairs.size(); ++i) {
            const auto& [from, to] = s_pYard->pairs[i];
            const test::tAreaAnswer was = reference.Ask(from, to);
            const test::tAreaAnswer now = test::AskFinder(finder, solution, from, to);
            // The judge is given the budget in force, since it also checks how many nodes each
            // Update took and not just the path.
            const std::string why = test::JudgeAnswer(was, now, finder.m_nBudget);
            *same += test::SamePoints(now.m_Points, was.m_Points) && now.m_Taken == was.m_Taken;
            if (why.empty())
                continue;
            // Failures are all counted but just the first five are described, so the count can be
            // larger than the number of lines in the report.
            if (++*failed <= 5)
                report += "pair " + std::to_string(i) + ": " + why + "\n";
        }
        finder.DestroySolution(&solution);
        // After so many searches on one finder, a mark left behind by any of them would show here.
        EXPECT_TRUE(finder.MarksClear());
        return report;
    }

    static tools::tAreaYard* s_pYard;
    static cAreaPathFinder* s_pFinder;
    static bool s_bBuilt;
};

tools::tAreaYard* AreaPathYard::s_pYard = nullptr;
cAreaPathFinder* AreaPathYard::s_pFinder = nullptr;
bool AreaPathYard::s_bBuilt = false;

TEST_F(AreaPathYard, EveryPairIsAnsweredAsThePlainSearchAnswersIt)
{
    int same = 0, failed = 0;
    const std::string report = JudgeAll(&same, &failed);
    EXPECT_EQ(failed, 0) << report;
    // The number of answers identical point by point is recorded, not demanded: a different path
    // with the same ends and nearly the same length is accepted too.
    RecordProperty("same", same);
}

TEST_F(AreaPathYard, AroundBlockersAndADeflectorAFewNodesAnUpdate)
{
    // The small budget splits the searches over many updates, so the limit per Update is put to
    // the test as well as the paths.
    s_pFinder->MaxFrameNodes(97);
    const tools::tYardObstacles obstacles = tools::AddYardObstacles(*s_pFinder);
    int same = 0, failed = 0;
    const std::string report = JudgeAll(&same, &failed);
    // The obstacles come off before the result is checked, because the finder is shared and SetUp
    // does not remove them.
    tools::RemoveYardObstacles(*s_pFinder, obstacles);
    EXPECT_EQ(failed, 0) << report;
    RecordProperty("same", same);
}

TEST_F(AreaPathYard, TheJudgeRefusesAPlantedWrongAnswer)
{
    // A long reached path of several points, over more than one Update on a small budget.
    const int budget = 40;
    s_pFinder->MaxFrameNodes(budget);
    test::cAreaSearchReference reference(*s_pFinder);
    test::tAreaAnswer was;
    // The plants below need room. With three points, point 1 is not the end of the path, and with
    // three updates, entry 1 of m_Taken is not the last one, which alone may fall short of the
    // budget.
    for (const auto& [from, to] : s_pYard->pairs) {
        was = reference.Ask(from, to);
        if (was.m_nReached && was.m_Points.size() >= 3 && was.m_Taken.size() >= 3 && test::PathLength(was.m_Points) > 20.0f)
            break;
    }
    ASSERT_GE(was.m_Taken.size(), 3u);
    // A kink in the first leg that makes the path 1 % longer.
    const auto longer = [&](test::tAreaAnswer& a) {
        const tVect3 p = a.m_Points[0], q = a.m_Points[1];
        const tVect3 leg(q.x - p.x, 0.0f, q.z - p.z);
        const float run = std::sqrt(leg.x * leg.x + leg.z * leg.z), grow = 0.01f * test::PathLength(a.m_Points);
        const float half = run / 2.0f, side = std::sqrt((half + grow / 2.0f) * (half + grow / 2.0f) - half * half);
        const tVect3 kink(p.x + leg.x / 2.0f - leg.z / run * side, (p.y + q.y) / 2.0f, p.z + leg.z / 2.0f + leg.x / run * side);
        // Points and kinds are parallel lists, so an insertion into one needs its match in the
        // other.
        a.m_Points.insert(a.m_Points.begin() + 1, kink);
        a.m_Kinds.insert(a.m_Kinds.begin() + 1, tAreaNode::KIND_WALK);
    };
    // Each case plants one change and says whether the judge should let it pass. The two that pass
    // guard against a judge that simply refuses everything that differs. A full Update takes
    // budget + 1 = 41 nodes, so 42 is over and 40 in the middle of the search is short.
    const struct
    {
        const char* m_pName;
        std::function<void(test::tAreaAnswer&)> m_Plant;
        bool m_bPasses;
    } cases[] = {
        { "as it was", [](test::tAreaAnswer&) {}, true },
        { "a point between two in line, the same length", [](test::tAreaAnswer& a) {
             const tVect3 p = a.m_Points[0], q = a.m_Points[1];
             a.m_Points.insert(a.m_Points.begin() + 1, tVect3((p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2));
             a.m_Kinds.insert(a.m_Kinds.begin() + 1, tAreaNode::KIND_WALK);
         }, true },
        { "a path 1 % longer", longer, false },
        { "the last point a cell away", [](test::tAreaAnswer& a) { a.m_Points.back().x += 0.5f; }, false },
        { "a point reached through a link", [](test::tAreaAnswer& a) { a.m_Kinds[1] = tAreaNode::KIND_LINK; }, false },
        { "no path", [](test::tAreaAnswer& a) {
             a.m_nState = cAreaPathSol::STATE_NONE;
             a.m_Points.clear();
             a.m_Kinds.clear();
         }, false },
        { "the goal not reached", [](test::tAreaAnswer& a) { a.m_nReached = 0; }, false },
        { "an Update over the budget", [&](test::tAreaAnswer& a) { a.m_Taken[0] = budget + 2; }, false },
        { "an Update short of it before the last", [&](test::tAreaAnswer& a) { a.m_Taken[1] = budget; }, false },
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so that one plant does not add to the next.
        test::tAreaAnswer now = was;
        c.m_Plant(now);
        EXPECT_EQ(test::JudgeAnswer(was, now, budget).empty(), c.m_bPasses) << c.m_pName;
    }
}

}  // namespace
