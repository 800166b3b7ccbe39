#pragma once
// The force-feedback effects of the game devices.
// Stand-in until it lands: a manager with the empty operations of every manager.

#include "game/core/BaseManager.h"

class cFFManager : public cBaseManager
{
};

// The one instance, from the game module's start to its end; null outside.
extern cFFManager* g_pFFManager;
