#include "game/GameDll.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/server/ModuleTables.h"

namespace {

tGameModuleTable s_GameTable;

// Stand-in until the game module lands: the cameras stay where the engine put them.
void UpdateNonClientCamera(cObjEntity*, cCamera*, float) {}
void UpdateObserverCamera(cCamera*, float) {}
void UpdateClientCamera(cObjEntity*, cCamera*, float) {}

} // namespace

namespace GameDll {

// Stand-in until the game module lands: its managers, data and rules come with it.
int InitGameDll()
{
    guard(GameDll::InitGameDll);
    return 1;
    unguard;
}

void DoneGameDll()
{
    guard(GameDll::DoneGameDll);
    Printf(CH_SYSTEM, "DoneGameDll Ok\n");
    unguard;
}

void TestFunction()
{
    guard(GameDll::TestFunction);
    Printf(CH_SYSTEM, "Game DLL is Ok\n");
    unguard;
}

} // namespace GameDll

// Stand-in until the game module lands: the entries the engine calls without a
// test are filled; the server's callbacks come with the game's rules.
tGameModuleTable* GetGameExports(const tEngineExports*)
{
    s_GameTable = tGameModuleTable{};
    s_GameTable.m_dwVersion = 0x0100;
    s_GameTable.InitGameDll = GameDll::InitGameDll;
    s_GameTable.DoneGameDll = GameDll::DoneGameDll;
    s_GameTable.GetModuleId = GetModuleId;
    s_GameTable.TestFunction = GameDll::TestFunction;
    s_GameTable.MOD_ClUpdateNonClientCamera = UpdateNonClientCamera;
    s_GameTable.MOD_ClUpdateObserverCamera = UpdateObserverCamera;
    s_GameTable.MOD_ClUpdateClientCamera = UpdateClientCamera;
    return &s_GameTable;
}
