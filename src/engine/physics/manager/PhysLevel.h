#pragma once
// What the body layer asks of the loaded level, filled by a higher area that sees
// the level and the entities. Without a registration, or while no level is loaded,
// there is no water anywhere.

#include <cstdint>

#include "engine/core/math/AABB.h"

class cObjEntity;
class cPhysBspQuery;

struct tPhysLevel
{
    int (*IsLoaded)();                                              // 1 while a level is loaded
    int (*EntInWater)(cObjEntity* entity, const tAABB& box, float* level); // 0, 1 or 2 as the level answers
    void (*AddDebugAABB)(const tAABB& box, uint32_t colour);
    const char* (*EntityName)(cObjEntity* entity);                  // the class's level name
    cPhysBspQuery* (*Bsp)();                                        // the box tests' view; null without a level
};

// The table must live as long as the program; null takes it away.
void RegisterPhysLevel(const tPhysLevel* level);
const tPhysLevel* GetPhysLevel();
