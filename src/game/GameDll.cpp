#include "game/GameDll.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/CmdLine.h"
#include "engine/modules/ModuleTables.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/ScriptSystem.h"
#include "game/GameCallbacks.h"

namespace {

tGameModuleTable s_GameTable;

// Stand-in until the game module's start-up and release land: it only
// writes the class export file, now that the file manager exists.
int InitGame()
{
    if (g_pClassManager && CmdHasOption("-exp"))
        g_pClassManager->ExportClasses(kScriptExportFile);
    return 1;
}
void ReleaseGame() {}

} // namespace

namespace GameDll {

int InitGameDll()
{
    guard(GameDll::InitGameDll);
    return InitGame();
    unguard;
}

void DoneGameDll()
{
    guard(GameDll::DoneGameDll);
    Printf(CH_SYSTEM, "DoneGameDll Ok\n");
    ReleaseGame();
    unguard;
}

void TestFunction()
{
    guard(GameDll::TestFunction);
    Printf(CH_SYSTEM, "Game DLL is Ok\n");
    unguard;
}

} // namespace GameDll

// The engine table is not kept: the module calls the engine through the shared copy.
tGameModuleTable* GetGameExports(const tEngineExports*)
{
    s_GameTable = tGameModuleTable{};
    s_GameTable.m_dwVersion = kGameModuleVersion;
    s_GameTable.InitGameDll = GameDll::InitGameDll;
    s_GameTable.DoneGameDll = GameDll::DoneGameDll;
    s_GameTable.GetModuleId = GetModuleId;
    s_GameTable.TestFunction = GameDll::TestFunction;
    FillGameCallbacks(&s_GameTable);
    return &s_GameTable;
}
