#pragma once
// The running level's clock, entity text, zone portals and the objects it holds
// for others (path finder, directional light), for code that asks nothing else.

#include "engine/world/Level.h"

class cObjEntity;
class cPathFinderInterface;
class cTerrain;

// Advances the level clock (and the grass's) by dt seconds.
void BspAdvanceTime(cBspTree& level, float dt);
// The level's entity text, a Lua chunk, and the path that names it in messages.
const char* BspEntityText(const cBspTree& level);
const char* BspFileName(const cBspTree& level);
// Opens (non-zero) or closes a zone portal; an index outside the level is ignored with a line.
void BspSetPortalState(cBspTree& level, int portal, int open);
// The level's path finder, null when its file held none.
cPathFinderInterface* BspPathFinder(const cBspTree& level);
// The directional light entity registered with the level, or null.
cObjEntity* BspDirLight(const cBspTree& level);
void BspSetDirLight(cBspTree& level, cObjEntity* light);
// The terrain the level's lights and ground queries use, or null.
cTerrain* BspTerrain(const cBspTree& level);
