#pragma once
// The game's effects: boat, angler, lure and fish effects, rain, ripples and light rays.
// Stand-in until it lands: a manager with the empty operations of every manager.

#include "game/core/BaseManager.h"

class cFishFxManager : public cBaseManager
{
public:
    // Opens every resource of the fish effects once, so that a map's file list names them.
    void DumpRes() {}
};

// The one instance, from the game module's start to its end; null outside.
extern cFishFxManager* g_pFishFxManager;
