/*
 * Walks a fixed table of ids and names, adds each channel to the debug system and then opens it
 * with OUT_ALL; a further channel needs both its enum id and a row in the table.
 */
#include "game/base/core/ModChannels.h"

#include "engine/core/debug/DebugSystem.h"

void OpenModDebugChannels()
{
    guard(OpenModDebugChannels);
    static const struct { int m_nId; const char* m_pszName; } s_aChannels[] = {
        { CH_MOD_HUD, "MOD_HUD" },   { CH_MOD_OBJECTS, "MOD_OBJECTS" }, { CH_MOD_GAME, "MOD_GAME" },
        { CH_MOD_MANAGERS, "MOD_MANAGERS" }, { CH_MOD_AI, "MOD_AI" }, { CH_MOD_MENU, "MOD_MENU" },
        { CH_MOD_FX, "MOD_FX" },
    };
    for (const auto& channel : s_aChannels) {
        cDebugSystem::AddChannel(channel.m_nId, channel.m_pszName);
        cDebugSystem::OpenChannel(channel.m_nId, OUT_ALL);
    }
    unguard;
}
