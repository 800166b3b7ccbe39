/*
 * Keeps one file-local copy of the hook table and forwards calls through it, so callers need not
 * test for a missing hook. Being static, the table starts zeroed, and calls made before
 * SetInterfaceHooks do nothing.
 */
#include "game/module/InterfaceHooks.h"

namespace {

tInterfaceHooks s_Hooks;

void Call(void (*hook)())
{
    if (hook)
        hook();
}

} // namespace

void SetInterfaceHooks(const tInterfaceHooks* hooks)
{
    s_Hooks = hooks ? *hooks : tInterfaceHooks{};
}

const tInterfaceHooks& GetInterfaceHooks()
{
    // A reference to the live table, not a snapshot: a later SetInterfaceHooks changes what its
    // holder reads.
    return s_Hooks;
}

void CallInitInterfaceManagers() { Call(s_Hooks.InitInterfaceManagers); }
void CallReleaseInterfaceManagers() { Call(s_Hooks.ReleaseInterfaceManagers); }
void CallInterfaceAddConsoleCommands() { Call(s_Hooks.InterfaceAddConsoleCommands); }
void CallInterfaceRemoveConsoleCommands() { Call(s_Hooks.InterfaceRemoveConsoleCommands); }
void CallUpdateShadersParams() { Call(s_Hooks.UpdateShadersParams); }
void CallInitInterfaceData() { Call(s_Hooks.InitInterfaceData); }
void CallInterfaceAfterFix() { Call(s_Hooks.InterfaceAfterFix); }
