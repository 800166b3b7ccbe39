#pragma once
// The menu's 3D scene and its camera.
// Stand-in until it lands: a manager with the empty operations of every manager.

#include "game/core/BaseManager.h"

class cSceneManager : public cBaseManager
{
};

// The one instance, from InitInterfaceManagers to ReleaseInterfaceManagers; null outside.
extern cSceneManager* g_pSceneManager;
