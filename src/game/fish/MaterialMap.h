#pragma once
// The bottom material map: sand, mud, rocks, vegetation, structure, rapids and the like.
// Stand-in until it lands: a manager with the empty operations of every manager.

#include "game/core/BaseManager.h"

class cMaterialMap : public cBaseManager
{
};

// The one instance, from the game module's start to its end; null outside.
extern cMaterialMap* g_pMaterialMap;
