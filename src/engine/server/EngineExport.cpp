#include "engine/core/app/IoTool.h"
#include "engine/core/app/LoadingScreen.h"
#include "engine/core/app/WorldLoad.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/server/ModuleTables.h"

tEngineExports g_EngineTable;
tGameModuleTable g_GameTable;
tInterfaceModuleTable g_InterfaceTable;

namespace {

void EngFixMemory()
{
    FixMemory();
}

} // namespace

// Stand-in until the local server lands: the engine's own services are filled;
// the server and client entries and the two message streams come with the
// server and stay null until then.
void EngineExport(tEngineExports* table)
{
    guard(EngineExport);
    *table = tEngineExports{};
    table->m_dwVersion = 0x0101;
    table->MenuDrawLoadingScreen = MenuDrawLoadingScreen;
    table->EngFixMemory = EngFixMemory;
    table->PlayInGameMovie = EngIoToolPlayMovieInGame;
    table->EngPrecacheMultiFile = LoadMultiFile;
    g_EngineTable = *table;
    unguard;
}
