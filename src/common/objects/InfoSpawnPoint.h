#pragma once
// A place where a client's player entity starts: its position and angles.

#include "common/objects/ObjBaseEntity.h"

class cInfoSpawnPoint : public cObjBaseEntity
{
    DECLARE_ENTITY_CLASS()
};
