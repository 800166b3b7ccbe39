#pragma once
// The game's cameras: free, entity, fishing, bait and boat cameras.
// Stand-in until it lands: a manager with the empty operations of every manager.

#include "game/core/BaseManager.h"

class cCameraManager : public cBaseManager
{
};

// The one instance, from the game module's start to its end; null outside.
extern cCameraManager* g_pCameraManager;
