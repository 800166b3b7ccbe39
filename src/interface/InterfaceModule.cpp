#include "interface/InterfaceModule.h"

#include "game/module/InterfaceHooks.h"

void InitInterfaceManagers() {}
void ReleaseInterfaceManagers() {}
void InitInterfaceData() {}
void InterfaceAfterFix() {}
void UpdateShadersParams() {}
void InterfaceAddConsoleCommands() {}
void InterfaceRemoveConsoleCommands() {}

void RegisterInterfaceHooks()
{
    const tInterfaceHooks hooks = { InitInterfaceManagers,       ReleaseInterfaceManagers, InterfaceAddConsoleCommands,
                                    InterfaceRemoveConsoleCommands, UpdateShadersParams,  InitInterfaceData,
                                    InterfaceAfterFix };
    SetInterfaceHooks(&hooks);
}
