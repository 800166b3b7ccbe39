/*
 * Builds the module's table of functions for the engine. GetGameExports checks the engine's table
 * and fills the slots, and through them the engine later reaches InitGame and ReleaseGame.
 */
#include "game/module/GameDll.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "game/module/GameCallbacks.h"
#include "game/module/GameModule.h"

namespace {

// Static, so the pointer GetGameExports returns stays valid after the call.
tGameModuleTable s_GameTable;

} // namespace

namespace GameDll {

int InitGameDll()
{
    guard(GameDll::InitGameDll);
    InitGame();
    return 1;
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
tGameModuleTable* GetGameExports(const tEngineExports* engine)
{
    // A refused engine gets null, and the table is left as it was.
    if (!ModuleTakesEngine(engine, "game"))
        return nullptr;
    // Emptied first, so a slot that nothing below fills is null, on a repeated call too.
    s_GameTable = tGameModuleTable{};
    s_GameTable.m_dwVersion = kGameModuleVersion;
    s_GameTable.InitGameDll = GameDll::InitGameDll;
    s_GameTable.DoneGameDll = GameDll::DoneGameDll;
    s_GameTable.GetModuleId = GetModuleId;
    s_GameTable.TestFunction = GameDll::TestFunction;
    FillGameCallbacks(&s_GameTable);
    return &s_GameTable;
}
