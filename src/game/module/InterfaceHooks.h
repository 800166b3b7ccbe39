#pragma once
// The interface module's operations that the game module's start-up, shutdown
// and console call. The interface builds on the game, so it hands them over
// when its table is taken, before the game module starts; until then (and in a
// program without the interface) every hook is skipped.

struct tInterfaceHooks
{
    void (*InitInterfaceManagers)();          // creates and starts the menu and scene managers
    void (*ReleaseInterfaceManagers)();
    void (*InterfaceAddConsoleCommands)();    // the interface's console commands and variables
    void (*InterfaceRemoveConsoleCommands)();
    void (*UpdateShadersParams)();            // hands the map name, weather, time and sky to the shader script
    void (*InitInterfaceData)();
    void (*InterfaceAfterFix)();              // AfterFix of the interface's managers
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
