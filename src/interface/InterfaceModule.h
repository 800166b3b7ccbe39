#pragma once
// The interface module's start-up and shutdown, its managers and its option variables
// saved between runs (the shader script's level parameters: menudata/RenderOptions.h).
//
// - The game module's start makes the menu and scene managers (InitInterfaceManagers)
//   and registers the interface's console commands, which end by linking the saved
//   options (LinkSaveVars) and reading the key bindings; then the engine calls
//   InitInterface. ReleaseInterface releases and deletes the managers; the game
//   module's end then removes the commands, unlinking the options before the key
//   bindings are saved.
// - The four options are byte console variables of range 0 to 1 that the console
//   configuration keeps: "mod_dof", "mod_advsky", "mod_rays", "mod_dirt". Each starts
//   at 1; a value saved by an earlier run wins, also over InitInterface.

#include <cstdint>

class cStream;

// The interface table's init and done entries.
void InitInterface();
void ReleaseInterface();

void InitInterfaceManagers();
void ReleaseInterfaceManagers();
void InitInterfaceData();
void ReleaseInterfaceData();
// AfterFix of the menu manager, then of the scene manager.
void InterfaceAfterFix();
// The managers write themselves into the stream and are deleted; then made again and
// read back. A null stream is neither written nor read.
void MOD_InterfaceSaveData(cStream* stream);
void MOD_InterfaceRestoreData(cStream* stream);

void LinkSaveVars();
void UnlinkSaveVars();
// The menus' console commands (InterfaceConsole.cpp), with the saved options and the key
// bindings: registered, then linked and read; removed, then unlinked and written.
void InterfaceAddConsoleCommands();
void InterfaceRemoveConsoleCommands();

// Hands the operations above to the game module.
void RegisterInterfaceHooks();
