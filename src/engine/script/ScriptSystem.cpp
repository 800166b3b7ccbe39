#include "engine/script/ScriptSystem.h"

#include "engine/core/debug/DebugSystem.h"

cVMachine* g_pVMachine = nullptr;
int32_t trace_script = 1;

// Stand-in until the script system's lifecycle lands: it only keeps its shutdown record.
void DoneScript() {}

void InitScript()
{
    guard(InitScript);
    static tShutdownRecord record = { DoneScript, "DoneScript", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    unguard;
}
