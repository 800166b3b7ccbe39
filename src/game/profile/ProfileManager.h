#pragma once
// The career profile: scores, livewell, tackle, tournaments, maps, options, rankings, awards and unlocks.
// Stand-in until it lands: a manager with the empty operations of every manager.

#include "game/core/BaseManager.h"

class cProfileManager : public cBaseManager
{
};

// The one instance, from the game module's start to its end; null outside.
extern cProfileManager* g_pProfileManager;
