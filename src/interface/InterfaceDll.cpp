#include "interface/InterfaceDll.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "interface/InterfaceModule.h"
#include "interface/hud/HudText.h"

// Stand-in until the interface module lands: menus and HUD are only flags that
// open and close, with the HUD's text queue; nothing is drawn and no key asks for
// the game menu.
namespace {

tInterfaceModuleTable s_InterfaceTable;
int s_bMainMenu = 0;
int s_bGameMenu = 0;
int s_bHud = 0;

void* MOD_GetCustomExport()
{
    return nullptr;
}

void LoadingScreen(int, const char*) {}
void DrawLoadingScreen() {}
void OpenMainMenu()
{
    s_bMainMenu = 1;
}
void UpdateMainMenu(float) {}
void DrawMainMenu() {}
void CloseMainMenu()
{
    s_bMainMenu = 0;
}
int IsMainMenuOpened()
{
    return s_bMainMenu;
}
void OpenGameMenu()
{
    s_bGameMenu = 1;
}
void UpdateGameMenu(float) {}
void DrawGameMenu() {}
void CloseGameMenu()
{
    s_bGameMenu = 0;
}
int IsGameMenuOpened()
{
    return s_bGameMenu;
}
int ToogleGameMenu()
{
    return 0;
}
void CreateHud()
{
    s_bHud = 1;
    if (!g_pHudText)
        g_pHudText = new cHudText;
}
void UpdateHud(tClientData*, float) {}
void DrawHud() {}
void DestroyHud()
{
    s_bHud = 0;
    delete g_pHudText;
    g_pHudText = nullptr;
}
int IsHudOpened()
{
    return s_bHud;
}
void ChatMessage(const char*, int) {}
void InterfaceSaveData() {}
void InterfaceRestoreData() {}

} // namespace

namespace InterfaceDll {

void InitInterfaceDll()
{
    guard(InterfaceDll::InitInterfaceDll);
    s_bMainMenu = s_bGameMenu = s_bHud = 0;
    unguard;
}

void DoneInterfaceDll()
{
    guard(InterfaceDll::DoneInterfaceDll);
    s_bMainMenu = s_bGameMenu = s_bHud = 0;
    delete g_pHudText;
    g_pHudText = nullptr;
    ReleaseInterfaceManagers();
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
tInterfaceModuleTable* GetInterfaceExports(const tEngineExports*)
{
    RegisterInterfaceHooks();
    s_InterfaceTable = tInterfaceModuleTable{};
    s_InterfaceTable.m_dwVersion = kInterfaceModuleVersion;
    s_InterfaceTable.InitInterfaceDll = InterfaceDll::InitInterfaceDll;
    s_InterfaceTable.DoneInterfaceDll = InterfaceDll::DoneInterfaceDll;
    s_InterfaceTable.GetModuleId = GetModuleId;
    s_InterfaceTable.TestFunction = InterfaceDll::TestFunction;
    s_InterfaceTable.MOD_GetCustomExport = MOD_GetCustomExport;
    s_InterfaceTable.MOD_LoadingScreen = LoadingScreen;
    s_InterfaceTable.MOD_DrawLoadingScreen = DrawLoadingScreen;
    s_InterfaceTable.MOD_OpenMainMenu = OpenMainMenu;
    s_InterfaceTable.MOD_UpdateMainMenu = UpdateMainMenu;
    s_InterfaceTable.MOD_DrawMainMenu = DrawMainMenu;
    s_InterfaceTable.MOD_CloseMainMenu = CloseMainMenu;
    s_InterfaceTable.MOD_IsMainMenuOpened = IsMainMenuOpened;
    s_InterfaceTable.MOD_OpenGameMenu = OpenGameMenu;
    s_InterfaceTable.MOD_UpdateGameMenu = UpdateGameMenu;
    s_InterfaceTable.MOD_DrawGameMenu = DrawGameMenu;
    s_InterfaceTable.MOD_CloseGameMenu = CloseGameMenu;
    s_InterfaceTable.MOD_IsGameMenuOpened = IsGameMenuOpened;
    s_InterfaceTable.ToogleGameMenu = ToogleGameMenu;
    s_InterfaceTable.MOD_CreateHud = CreateHud;
    s_InterfaceTable.MOD_UpdateHud = UpdateHud;
    s_InterfaceTable.MOD_DrawHud = DrawHud;
    s_InterfaceTable.MOD_DestroyHud = DestroyHud;
    s_InterfaceTable.MOD_IsHudOpened = IsHudOpened;
    s_InterfaceTable.MOD_ChatMessage = ChatMessage;
    s_InterfaceTable.MOD_InterfaceSaveData = InterfaceSaveData;
    s_InterfaceTable.MOD_InterfaceRestoreData = InterfaceRestoreData;
    return &s_InterfaceTable;
}
