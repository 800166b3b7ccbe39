/*
 * Keeps the current and last map names in the shared game data, and remembers one region choice
 * across a hidden region's map. Both setters go through StoreMapName, which checks the name before
 * it touches the buffer. The region half pairs KeepChosenRegion, called as a map starts, with
 * RestoreChosenRegion, which writes the choice back once.
 */
#include "game/base/module/MapName.h"

#include <cctype>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"

namespace {

int StoreMapName(char* buffer, const char* name, const char* setter)
{
    if (name && *name && !IsMapName(name)) {
        Printf(CH_MOD_GAME, "%s: map name '%s' refused: a map name is 1 to %d letters, digits or underscores\n",
               setter, name, MAP_NAME_MAX);
        return 0;
    }
    Copy2StaticString(buffer, name, MAP_NAME_SIZE);
    return 1;
}

} // namespace

bool IsMapName(const char* name)
{
    if (!name || !*name)
        return false;
    int length = 0;
    for (; name[length]; ++length) {
        const unsigned char c = static_cast<unsigned char>(name[length]);
        // The length test refuses a sixth character at index 5, so an overlong name is not scanned
        // further. Bytes from 0x80 up are refused before isalnum, whose answer for them depends on
        // the locale.
        if (length == MAP_NAME_MAX || c >= 0x80 || !(isalnum(c) || c == '_'))
            return false;
    }
    return true;
}

int SetMapName(const char* name)
{
    guard(SetMapName);
    return StoreMapName(g_GameData.m_szMapName, name, "SetMapName");
    unguard;
}

int SetLastMapName(const char* name)
{
    guard(SetLastMapName);
    return StoreMapName(g_GameData.m_szLastMapName, name, "SetLastMapName");
    unguard;
}

const char* GetMapName()
{
    return g_GameData.m_szMapName;
}

const char* GetLastMapName()
{
    return g_GameData.m_szLastMapName;
}

bool OnTutorialMap()
{
    return strcasecmp(GetMapName(), kTutorialMapName) == 0;
}

namespace {
// The region and stretch chosen before a hidden region's map started.
struct
{
    uint8_t m_byRegion, m_byStretch;
    bool m_bKept;
} s_Chosen{};
} // namespace

void KeepChosenRegion(uint8_t region, uint8_t stretch, bool hidden)
{
    // After (2, 1, hidden), a call with (7, 0, hidden) still leaves 2 and 1 kept.
    if (hidden && !s_Chosen.m_bKept)
        s_Chosen = { region, stretch, true };
    else if (!hidden)
        s_Chosen.m_bKept = false;
}

void RestoreChosenRegion()
{
    if (!s_Chosen.m_bKept)
        return;
    g_GameData.m_byCurrentMap = s_Chosen.m_byRegion;
    g_GameData.m_byCurrentSubmap = s_Chosen.m_byStretch;
    s_Chosen.m_bKept = false;
}
