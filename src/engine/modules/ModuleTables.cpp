/*
 * Holds the engine's export table and its copies of the two module tables, and decides whether a
 * module accepts an engine table: null passes, a different major version is logged and refused.
 */
#include "engine/modules/ModuleTables.h"

#include "engine/core/debug/DebugSystem.h"

tEngineExports g_EngineTable;
tGameModuleTable g_GameTable;
tInterfaceModuleTable g_InterfaceTable;

bool ModuleTakesEngine(const tEngineExports* engine, const char* module)
{
    if (!engine || ModuleVersionBinds(engine->m_dwVersion, kEngineExportsVersion))
        return true;
    Printf(CH_SYSTEM, "engine exports version %d.%d refused: the %s module binds version %d.x\n",
           ModuleMajorVersion(engine->m_dwVersion), ModuleMinorVersion(engine->m_dwVersion), module,
           ModuleMajorVersion(kEngineExportsVersion));
    return false;
}
