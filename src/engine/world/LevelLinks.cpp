/*
 * Forwards entity link calls to the level, sparing callers its full class header.
 */
#include "engine/world/LevelLinks.h"

#include "engine/world/bsp/BspTree.h"

void BspUpdateEntity(cBspTree& level, cObjEntity* entity)
{
    level.UpdateEntity(entity);
}

void BspClearEntity(cBspTree& level, cObjEntity* entity)
{
    level.ClearEntity(entity);
}
