/*
 * Builds a repeatable scene with its finder, and adds and removes obstacles on it. MakeAreaYard
 * appends triangles to the scene, casts its floors, builds the finder and draws the pairs from
 * those same floors, so yard.scene must come in empty. AddYardObstacles returns the ids that
 * RemoveYardObstacles needs to undo it on the same finder.
 */
#include "tools/levelbuilder/AreaYard.h"

#include <cmath>
#include <random>

#include "engine/nav/area/AreaPathFinder.h"

namespace tools {

bool MakeAreaYard(tAreaYard& yard, cAreaPathFinder& finder, std::string& why)
{
    constexpr int cells = tAreaYard::CELLS;
    constexpr float cell = tAreaYard::CELL;
    const float size = cells * cell;
    cTriangleLevel& scene = yard.scene;
    scene.Floor(-1.0f, -1.0f, size + 1.0f, size + 1.0f, 0.0f);
    // The quarter offsets keep the sides off the cell points, which fall on multiples of 0.5; the
    // underside leaves 2.75 of room over the ground.
    scene.Box(tVect3(24.25f, 2.75f, 24.25f), tVect3(40.25f, 3.0f, 40.25f));
    // Rises 0.3 a metre, so 0.15 from one cell to the next, within the step of 0.4.
    scene.Ramp(14.25f, 30.25f, 24.25f, 34.25f, 0.0f, 3.0f);
    // Boxes and pairs draw from this one sequence, so an added or moved draw changes all that
    // follow.
    std::mt19937 random(20261229u);
    for (int i = 0; i < 40; ++i) {
        const float x = float(random() % 600) / 10.0f, z = float(random() % 600) / 10.0f;
        const float w = 1.0f + float(random() % 20) / 10.0f, d = 1.0f + float(random() % 20) / 10.0f;
        scene.Box(tVect3(x, 0.0f, z), tVect3(x + w, 1.2f, z + d));
    }
    tAreaPlan& plan = yard.plan;
    plan.m_Bounds = tAABB(0.0f, -1.0f, 0.0f, size, 10.0f, size);
    plan.m_fCellSize = cell;
    plan.m_nSide = 16;
    plan.m_nCellsX = plan.m_nRows = cells;
    plan.m_fMaxStep = tAreaYard::MAX_STEP;
    plan.m_fAgentHeight = tAreaYard::AGENT_HEIGHT;
    const tAreaFloors floors = CastFloors(scene, plan);
    if (!BuildAreaPath(floors, plan, finder, why))
        return false;
    // Ends on floors of the ground and of the deck, away from the boxes' tops.
    std::vector<tVect3> points;
    // Box tops lie at 1.2, between the two limits, and so does the middle of the ramp.
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
            for (const float y : floors.At(x, z))
                if (y < 0.1f || y > 2.9f)
                    points.push_back(tVect3(float(x) * cell, y, float(z) * cell));
    yard.pairs.clear();
    while (int(yard.pairs.size()) < tAreaYard::PAIRS) {
        const tVect3& a = points[random() % points.size()];
        const tVect3& b = points[random() % points.size()];
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) > 4.0f)
            yard.pairs.push_back({ a, b });
    }
    return true;
}

tYardObstacles AddYardObstacles(cAreaPathFinder& finder)
{
    const tAABB boxes[] = { tAABB(10.0f, -0.5f, 10.0f, 14.0f, 2.0f, 11.0f), tAABB(30.0f, 2.5f, 30.0f, 31.0f, 4.0f, 36.0f),
                            tAABB(45.0f, -0.5f, 20.0f, 46.0f, 2.0f, 50.0f) };
    tYardObstacles obstacles{};
    for (int i = 0; i < 3; ++i)
        obstacles.m_anBlockers[i] = finder.AddBlocker(&boxes[i]);
    const tVect3 centre(20.0f, 0.0f, 40.0f);
    obstacles.m_nDeflector = finder.AddDeflector(&centre, 4.0f, 2.0f);
    return obstacles;
}

void RemoveYardObstacles(cAreaPathFinder& finder, const tYardObstacles& obstacles)
{
    finder.RemoveDeflector(obstacles.m_nDeflector);
    for (const int id : obstacles.m_anBlockers)
        finder.RemoveBlocker(id);
}

}  // namespace tools
