#pragma once
// The level's area path finder with its grid. Stand-in until navigation lands:
// it counts its after-load, reset and update steps and the debug views it is asked for.

#include <cstdint>

#include "engine/core/math/AABB.h"

class cBspTree;

class cAreaPathFinder
{
public:
    virtual ~cAreaPathFinder() = default;

    // After the level has loaded.
    virtual void AfterLoad(cBspTree* level) { ++m_nAfterLoads; }
    // The run-time state back to that after loading, for a restart of the same map.
    virtual void Reset() { ++m_nResets; }
    // The work of one world update.
    virtual void Update() { ++m_nUpdates; }
    // Draws the debug view of the grid inside the box, seen from the position, in the mode.
    virtual void DrawDebug(const tAABB& box, const tVect3& position, int mode) { ++m_nDebugDraws; }

    int32_t m_nAfterLoads = 0;
    int32_t m_nResets = 0;
    int32_t m_nUpdates = 0;
    int32_t m_nDebugDraws = 0;
};
