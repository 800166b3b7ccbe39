#pragma once
// The interface module's operations that the game module's start-up, shutdown
// and console call. The interface builds on the game, so it hands them over
// when its table is taken, before the game module starts; until then (and in a
// program without the interface) every hook is skipped.

class cBaseManager;

struct tInterfaceHooks
{
    void (*InitInterfaceManagers)();          // creates and starts the menu and scene managers
    void (*ReleaseInterfaceManagers)();
    void (*InterfaceAddConsoleCommands)();    // the interface's console commands and variables
    void (*InterfaceRemoveConsoleCommands)();
    void (*UpdateShadersParams)();            // hands the map name, weather, time and sky to the shader script
    void (*InitInterfaceData)();
    void (*InterfaceAfterFix)();              // AfterFix of the interface's managers
    // The interface's managers as the game's phases reach them; null while they do not exist.
    cBaseManager* (*GetMenuManager)();
    cBaseManager* (*GetSceneManager)();
    void (*SetScript2Load)(const char* file); // the menu script the menu manager opens next
    // The HUD text's PushText, skipped while no HUD text exists.
    void (*PushHudText)(const char* text, int a, int position, float seconds, int icon, int flags);
};

// The hooks are copied; null forgets them.
void SetInterfaceHooks(const tInterfaceHooks* hooks);
// The hooks set, each null when not given.
const tInterfaceHooks& GetInterfaceHooks();

// Each runs its hook when one is set.
void CallInitInterfaceManagers();
void CallReleaseInterfaceManagers();
void CallInterfaceAddConsoleCommands();
void CallInterfaceRemoveConsoleCommands();
void CallUpdateShadersParams();
void CallInitInterfaceData();
void CallInterfaceAfterFix();
// Null without the hook.
cBaseManager* CallGetMenuManager();
cBaseManager* CallGetSceneManager();
void CallSetScript2Load(const char* file);
void CallPushHudText(const char* text, int a, int position, float seconds, int icon, int flags);
