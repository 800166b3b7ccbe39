#pragma once
// Fish spawning around the players.
// Stand-in until it lands: a manager with the empty operations of every manager.

#include "game/core/BaseManager.h"

class cSpawnManager : public cBaseManager
{
};

// The one instance, from the game module's start to its end; null outside.
extern cSpawnManager* g_pSpawnManager;
