#pragma once
// The area finder's yard: 64 x 64 m of ground in cells of 0.5 m, a deck 3 m up
// with a ramp up to it from the west and room to walk under it, and 40 boxes too
// high to step onto; 1,000 start and goal pairs drawn with a fixed seed among the
// cells that hold floors of the ground or the deck, more than 4 m apart. The area
// path benchmark times requests over it and the search's tests judge answers on it.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/AABB.h"
#include "tools/levelbuilder/AreaPathBuilder.h"

class cAreaPathFinder;

namespace tools {

struct tAreaYard
{
    static constexpr int CELLS = 128;
    static constexpr float CELL = 0.5f;
    static constexpr int PAIRS = 1000;
    static constexpr float AGENT_HEIGHT = 1.8f;
    static constexpr float MAX_STEP = 0.4f;

    cTriangleLevel scene;
    tAreaPlan plan;
    std::vector<std::pair<tVect3, tVect3>> pairs;
};

// The yard's level, plan and pairs, and the finder built over it; false with the reason.
bool MakeAreaYard(tAreaYard& yard, cAreaPathFinder& finder, std::string& why);

// What the yard's second round of requests meets: three blockers (one across the
// deck) and a deflector beside the ramp's foot. Answers the blockers' ids and the deflector's.
struct tYardObstacles
{
    int m_anBlockers[3];
    int m_nDeflector;
};
tYardObstacles AddYardObstacles(cAreaPathFinder& finder);
void RemoveYardObstacles(cAreaPathFinder& finder, const tYardObstacles& obstacles);

}  // namespace tools
