#pragma once
// The running level's clock, entity text, zone portals and the objects it holds
// for others (path finder, directional light), for code that asks nothing else.
// Each is the cBspTree member or field of the same name, inline: the terrain, the
// light and the path finder are asked for on per-frame paths.

#include "engine/world/bsp/BspTree.h"

// Advances the level clock (and the grass's) by dt seconds.
inline void BspAdvanceTime(cBspTree& level, float dt)
{
    level.AdvanceTime(dt);
}

// The level's entity text, a Lua chunk, and the path that names it in messages.
inline const char* BspEntityText(const cBspTree& level)
{
    return level.GetEntityText();
}

inline const char* BspFileName(const cBspTree& level)
{
    return level.GetFileName();
}

// Opens (non-zero) or closes a zone portal; an index outside the level is ignored with a line.
inline void BspSetPortalState(cBspTree& level, int portal, int open)
{
    level.SetPortalState(portal, open);
}

// The level's path finder, null when its file held none.
inline cPathFinderInterface* BspPathFinder(const cBspTree& level)
{
    return level.m_pPathFinder;
}

// The directional light entity registered with the level, or null.
inline cObjEntity* BspDirLight(const cBspTree& level)
{
    return level.m_pDirLight;
}

inline void BspSetDirLight(cBspTree& level, cObjEntity* light)
{
    level.m_pDirLight = light;
}

// The terrain the level's lights and ground queries use, or null.
inline cTerrain* BspTerrain(const cBspTree& level)
{
    return level.GetLightTerrain();
}
