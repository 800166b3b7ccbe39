/*
 * Finds the path finder anew at each removal and resets the id even when there is none to tell.
 */
#include "common/objects/PathBlocker.h"

#include "engine/nav/PathFinderInterface.h"
#include "engine/world/LevelState.h"

cPathFinderInterface* LevelPathFinder()
{
    return g_pLevel ? BspPathFinder(*g_pLevel) : nullptr;
}

void RemovePathBlocker(int32_t& id)
{
    if (id == -1)
        return;
    if (cPathFinderInterface* finder = LevelPathFinder())
        finder->RemoveBlocker(id);
    id = -1;
}
