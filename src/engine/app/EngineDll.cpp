/*
 * Registers two shutdown functions with the debug system: one writes a log line, the other does
 * nothing.
 */
#include "engine/app/EngineDll.h"

#include "engine/core/debug/DebugSystem.h"

namespace EngineDll {

void DoneEngineDll()
{
    guard(EngineDll::DoneEngineDll);
    Printf(CH_SYSTEM, "DoneEngineDll Ok\n");
    unguard;
}

void InitEngineDll()
{
    guard(EngineDll::InitEngineDll);
    // Static, so the address handed to the registration stays valid after this returns.
    static tShutdownRecord record = { DoneEngineDll, "DoneEngineDll", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    Printf(CH_SYSTEM, "InitEngineDll Ok\n");
    unguard;
}

} // namespace EngineDll

namespace {
void DoneCOM() {}
}

void InitCOM()
{
    guard(InitCOM);
    static tShutdownRecord record = { DoneCOM, "DoneCOM", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    unguard;
}
