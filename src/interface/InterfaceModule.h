#pragma once
// The interface module's start-up pieces that the game module calls through its
// hooks: the menu and scene managers, the interface data, the shader script's
// level parameters and the interface's console commands. Stand-ins until the
// interface module lands: the managers are made and deleted, the key bindings
// restored and saved with the console commands, and the rest does nothing yet.

void InitInterfaceManagers();
void ReleaseInterfaceManagers();
void InitInterfaceData();
void InterfaceAfterFix();
void UpdateShadersParams();
void InterfaceAddConsoleCommands();
void InterfaceRemoveConsoleCommands();
// Non-zero when the water pipeline supports refraction and it is on. Stand-in until the
// post effects land: 0, no refraction.
int Support_Refraction();

// Hands the operations above to the game module.
void RegisterInterfaceHooks();
