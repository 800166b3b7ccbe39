/*
 * Drives one search to its end in a bounded loop and destroys the solution before returning. A
 * grid search may have written *end even when the result is 0, so callers must go by the count.
 */
#include "tools/levelbuilder/PathProbe.h"

#include "engine/nav/PathFinderInterface.h"
#include "engine/nav/grid/PathGrid.h"

namespace tools {

namespace {

constexpr int kMaxSteps = 1000;

}  // namespace

int ProbePath(cPathFinderInterface& finder, const tVect3& from, const tVect3& to, tVect3* end)
{
    cPathSolInterface* solution = finder.CreateSolution(-1);
    if (!solution)
        return 0;
    int points = 0;
    int more = finder.FindSolution(&from, &to, solution);
    if (finder.GetType() == cPathFinderInterface::KIND_GRID) {
        for (int step = 0; more && step < kMaxSteps; ++step) {
            const int count = solution->GetNodeCount();
            if (count > 0) {
                solution->GetNode(end, count - 1);
                // A later stretch starts on the point where the last one ended, so stretches of 5
                // and 4 nodes count 5 + 3 = 8.
                points += points ? count - 1 : count;
            }
            cPathGrid::NewTick();
            more = solution->ContinueSolution();
        }
        // Still unfinished after kMaxSteps, so the points gathered so far do not count.
        if (more)
            points = 0;
    } else {
        for (int step = 0; more && !solution->Completed() && step < kMaxSteps; ++step)
            finder.Update();
        points = more && solution->Completed() ? solution->GetNodeCount() : 0;
        if (points > 0)
            solution->GetNode(end, points - 1);
    }
    finder.DestroySolution(&solution);
    return points;
}

}  // namespace tools
