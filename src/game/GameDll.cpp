#include "game/GameDll.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/CmdLine.h"
#include "engine/modules/ModuleTables.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/ScriptSystem.h"
#include "game/GameCallbacks.h"
#include "game/core/ModChannels.h"
#include "game/data/GameData.h"
#include "game/data/GameDataManager.h"
#include "game/data/GameState.h"
#include "game/module/GameDataLoad.h"

namespace {

tGameModuleTable s_GameTable;

// Stand-in until the game module's start-up and release land: the module's
// channels, the game data manager and the game data from their scripts, and
// the class export file, now that the file manager exists.
int InitGame()
{
    ZeroGameData();
    ZeroGameState();
    OpenModDebugChannels();
    g_pGameDataManager = new cGameDataManager;
    g_pGameDataManager->Init();
    LoadStaticGameData();
    LoadGameData();
    if (g_pClassManager && CmdHasOption("-exp"))
        g_pClassManager->ExportClasses(kScriptExportFile);
    return 1;
}
void ReleaseGame()
{
    ReleaseGameData();
    ReleaseStaticGameData();
    if (g_pGameDataManager) {
        g_pGameDataManager->Release();
        delete g_pGameDataManager;
        g_pGameDataManager = nullptr;
    }
}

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
