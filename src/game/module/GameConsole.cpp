#include "game/module/GameConsole.h"

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "game/module/GameModule.h"
#include "game/module/InterfaceHooks.h"

namespace {

void StartSPGame(const char* map)
{
    StartGame(1, map);
}

void StartMPGame(const char* map)
{
    StartGame(2, map);
}

const char* const kCommands[] = { "StartSPGame", "StartMPGame", "FixMemory", "RestartGame", "QuitGame",
                                  "ter_mipmapkbias" };

} // namespace

void GameAddConsoleCommands()
{
    guard(GameAddConsoleCommands);
    if (cConsole* console = g_pConsole) {
        console->AddStaticFuncf(0, "StartSPGame", StartSPGame, CVAR_STRING);
        console->AddStaticFuncf(0, "StartMPGame", StartMPGame, CVAR_STRING);
        console->AddStaticFuncf(0, "FixMemory", MOD_FixMemory);
        console->AddStaticFuncf(0, "RestartGame", RestartGame);
        console->AddStaticFuncf(0, "QuitGame", QuitGame);
        console->AddStaticFuncf(0, "ter_mipmapkbias", SetTerrainMipMapKBias, CVAR_FLOAT);
    }
    CallInterfaceAddConsoleCommands();
    unguard;
}

void GameRemoveConsoleCommands()
{
    guard(GameRemoveConsoleCommands);
    if (g_pConsole)
        for (const char* name : kCommands)
            g_pConsole->RemoveSlot(name);
    CallInterfaceRemoveConsoleCommands();
    unguard;
}
