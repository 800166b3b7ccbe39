#pragma once
// What the tests of the game's server set up alike: the world script class among the
// script classes a test set aside, and the game server with the data and camera
// managers it reaches.

#include "engine/script/classes/ClassManager.h"
#include "game/base/data/GameDataManager.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/server/GameServer.h"
#include "game/module/world/ScrGameWorld.h"
#include "support/script/ProbeClass.h"

namespace test {

// Exported and marked imported, as a map's world script imports it.
inline void AddWorldScriptClass(cScriptClassesAside& classes)
{
    cClassReplicator* world = classes.AddClass("cScrGameWorld", sizeof(cScrGameWorld),
                                               []() -> cBaseClass* { return new cScrGameWorld; });
    g_pClassManager->ExportClasses(nullptr, 0);
    world->m_pExport->m_iImportTag |= 1;
}

inline void MakeGameManagers()
{
    g_pGameServer = new cGameServer;
    g_pGameDataManager = new cGameDataManager;
    g_pCameraManager = new cCameraManager;
}

inline void DeleteGameManagers()
{
    delete g_pGameServer;
    g_pGameServer = nullptr;
    delete g_pGameDataManager;
    g_pGameDataManager = nullptr;
    delete g_pCameraManager;
    g_pCameraManager = nullptr;
}

} // namespace test
