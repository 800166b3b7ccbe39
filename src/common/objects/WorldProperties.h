#pragma once
// The level's world settings; its script object is the map's world script, which
// the game's events run in.

#include "common/objects/ObjScriptedEntity.h"

class cWorldProperties : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
};
