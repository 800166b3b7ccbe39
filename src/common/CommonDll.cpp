#include "common/CommonDll.h"

#include "engine/core/debug/DebugSystem.h"

namespace CommonDll {

// The module's objects come with the common world objects; nothing to release yet.
void DoneCommonDll() {}

void InitCommonDll()
{
    guard(CommonDll::InitCommonDll);
    static tShutdownRecord record = { DoneCommonDll, "DoneCommonDll", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    Printf(CH_SYSTEM, "InitCommonDll Ok\n");
    unguard;
}

// Stand-in until the common world objects land: they bring the console variables
// "noClip" and "godMode"; the module reads the engine through the shared table.
void AddConsoleVars(const tEngineExports* engine) {}

} // namespace CommonDll
