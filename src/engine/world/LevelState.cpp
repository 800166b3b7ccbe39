#include "engine/world/LevelState.h"

#include "engine/world/bsp/BspTree.h"

void BspAdvanceTime(cBspTree& level, float dt)
{
    level.AdvanceTime(dt);
}

const char* BspEntityText(const cBspTree& level)
{
    return level.GetEntityText();
}

const char* BspFileName(const cBspTree& level)
{
    return level.GetFileName();
}

void BspSetPortalState(cBspTree& level, int portal, int open)
{
    level.SetPortalState(portal, open);
}

cPathFinderInterface* BspPathFinder(const cBspTree& level)
{
    return level.m_pPathFinder;
}

cObjEntity* BspDirLight(const cBspTree& level)
{
    return level.m_pDirLight;
}

void BspSetDirLight(cBspTree& level, cObjEntity* light)
{
    level.m_pDirLight = light;
}

cTerrain* BspTerrain(const cBspTree& level)
{
    return level.GetLightTerrain();
}
