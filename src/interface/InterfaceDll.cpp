/*
 * Hands the engine the interface module's table of entry points and, on the way, registers the
 * interface hooks that the game module calls. GetInterfaceExports does both in one call; the
 * engine later starts and ends the module through InitInterfaceDll and DoneInterfaceDll, which
 * pass on to InterfaceModule.cpp. Most slots point straight at the menu, HUD and loading screen
 * functions, and a few at small wrappers here.
 */
#include "interface/InterfaceDll.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "interface/InterfaceModule.h"
#include "interface/LoadingScreen.h"
#include "interface/hud/HudHooks.h"
#include "interface/menu/MenuHooks.h"

namespace {

tInterfaceModuleTable s_InterfaceTable;

void* MOD_GetCustomExport()
{
    // The answer is null at every call, so a caller has to test it before use.
    return nullptr;
}

// The engine's slot takes no answer.
void DrawLoadingScreen()
{
    MOD_DrawLoadingScreen();
}

} // namespace

namespace InterfaceDll {

void InitInterfaceDll()
{
    guard(InterfaceDll::InitInterfaceDll);
    // This does not create the menu and scene managers; they come from the InitInterfaceManagers
    // hook or from MOD_InterfaceRestoreData.
    InitInterface();
    unguard;
}

void DoneInterfaceDll()
{
    guard(InterfaceDll::DoneInterfaceDll);
    // Managers that still exist are deleted here too, so it does not matter whether the release
    // hook ran before.
    ReleaseInterface();
    unguard;
}

void TestFunction()
{
    guard(InterfaceDll::TestFunction);
    Printf(CH_SYSTEM, "Interface DLL is Ok\n");
    unguard;
}

} // namespace InterfaceDll

// The engine table is not kept: the module calls the engine through the shared copy.
// The game module starts after this: it gets the interface's hooks here.
tInterfaceModuleTable* GetInterfaceExports(const tEngineExports* engine)
{
    // A refused engine table ends the call before the hooks are registered or the table is
    // touched.
    if (!ModuleTakesEngine(engine, "interface"))
        return nullptr;
    RegisterInterfaceHooks();
    // Clearing first leaves null in any slot that is not assigned below, also when the function is
    // called again.
    s_InterfaceTable = tInterfaceModuleTable{};
    s_InterfaceTable.m_dwVersion = kInterfaceModuleVersion;
    s_InterfaceTable.InitInterfaceDll = InterfaceDll::InitInterfaceDll;
    s_InterfaceTable.DoneInterfaceDll = InterfaceDll::DoneInterfaceDll;
    s_InterfaceTable.GetModuleId = GetModuleId;
    s_InterfaceTable.TestFunction = InterfaceDll::TestFunction;
    s_InterfaceTable.MOD_GetCustomExport = MOD_GetCustomExport;
    s_InterfaceTable.MOD_LoadingScreen = MOD_LoadingScreen;
    s_InterfaceTable.MOD_DrawLoadingScreen = DrawLoadingScreen;
    s_InterfaceTable.MOD_OpenMainMenu = MOD_OpenMainMenu;
    s_InterfaceTable.MOD_UpdateMainMenu = MOD_UpdateMainMenu;
    s_InterfaceTable.MOD_DrawMainMenu = MOD_DrawMainMenu;
    s_InterfaceTable.MOD_CloseMainMenu = MOD_CloseMainMenu;
    s_InterfaceTable.MOD_IsMainMenuOpened = MOD_IsMainMenuOpened;
    s_InterfaceTable.MOD_OpenGameMenu = MOD_OpenGameMenu;
    s_InterfaceTable.MOD_UpdateGameMenu = MOD_UpdateGameMenu;
    s_InterfaceTable.MOD_DrawGameMenu = MOD_DrawGameMenu;
    s_InterfaceTable.MOD_CloseGameMenu = MOD_CloseGameMenu;
    s_InterfaceTable.MOD_IsGameMenuOpened = MOD_IsGameMenuOpened;
    s_InterfaceTable.ToogleGameMenu = ToogleGameMenu;
    s_InterfaceTable.MOD_CreateHud = MOD_CreateHud;
    s_InterfaceTable.MOD_UpdateHud = MOD_UpdateHud;
    s_InterfaceTable.MOD_DrawHud = MOD_DrawHud;
    s_InterfaceTable.MOD_DestroyHud = MOD_DestroyHud;
    s_InterfaceTable.MOD_IsHudOpened = MOD_IsHudOpened;
    s_InterfaceTable.MOD_ChatMessage = MOD_ChatMessage;
    s_InterfaceTable.MOD_InterfaceSaveData = MOD_InterfaceSaveData;
    s_InterfaceTable.MOD_InterfaceRestoreData = MOD_InterfaceRestoreData;
    // The table has static storage: the caller must not free it, and a later call refills the same
    // one.
    return &s_InterfaceTable;
}
