#include "engine/modules/ModuleTables.h"

tEngineExports g_EngineTable;
tGameModuleTable g_GameTable;
tInterfaceModuleTable g_InterfaceTable;
