#pragma once
// The level's links of an entity, for code that moves or removes entities and
// asks the level nothing else; on the side last selected with SetBspSide.

#include "engine/world/Level.h"

class cObjEntity;

// Re-links the entity after its bounds changed.
void BspUpdateEntity(cBspTree& level, cObjEntity* entity);
// Takes the entity out of every list.
void BspClearEntity(cBspTree& level, cObjEntity* entity);
