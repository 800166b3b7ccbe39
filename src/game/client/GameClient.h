#pragma once
// The fishing game's client half: the level's look and ambience, the camera at the water surface and the
// game messages it receives.
// Stand-in until it lands: a manager with the empty operations of every manager, and the calls
// the module makes of it.

#include "game/core/BaseManager.h"

class cGameClient : public cBaseManager
{
public:
    // Non-zero when the name denotes one of the game's maps under another spelling, which
    // GetMapName then gives; 0 here: every name stands as given.
    virtual int ParseMapName(const char* name) { return 0; }
    // The map the name denotes; with null the client's own choice of map, empty here.
    virtual const char* GetMapName(const char* name) { return ""; }
};

// The one instance, from the game module's start to its end; null outside.
extern cGameClient* g_pGameClient;
