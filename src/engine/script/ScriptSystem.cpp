#include "engine/script/ScriptSystem.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ClassManager.h"

cVMachine* g_pVMachine = nullptr;
int32_t trace_script = 1;

// Stand-in until the script system's lifecycle lands: it keeps its shutdown
// record and the class manager, and makes no machine.
void DoneScript()
{
    guard(DoneScript);
    delete g_pClassManager;
    g_pClassManager = nullptr;
    unguard;
}

void InitScript()
{
    guard(InitScript);
    if (!g_pClassManager)
        g_pClassManager = new cClassManager;
    static tShutdownRecord record = { DoneScript, "DoneScript", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    unguard;
}
