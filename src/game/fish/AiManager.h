#pragma once
// The fish behaviour's manager: attractors, repulsors, lures, routines, temperature and jumps.
// Stand-in until it lands: a manager with the empty operations of every manager.

#include "game/core/BaseManager.h"

class cAiManager : public cBaseManager
{
};

// The one instance, from the game module's start to its end; null outside.
extern cAiManager* g_pAiManager;
