// "scripts/misc.lua": the built-in angler profiles.

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameState.h"
#include "game/module/DataScripts.h"
#include "game/module/ScriptArgs.h"

namespace {

using namespace script_args;

// RegisterProfile(name, model, sex)
int RegisterProfile(lua_State* L)
{
    guard(data_RegisterProfile);
    if (g_GameData.m_byProfiles >= MAX_PROFILES) {
        Printf(CH_MOD_GAME, "RegisterProfile: profile '%s' is refused: the table holds %d\n",
               Text(L, 1) ? Text(L, 1) : "", MAX_PROFILES);
        return 0;
    }
    // The slot is filled before the count takes it in, so a copy that raises an error on an
    // overlong text leaves the number of profiles as it was, and the next call starts on the same
    // slot.
    tProfileStruct& profile = g_GameData.m_aProfiles[g_GameData.m_byProfiles];
    Copy2StaticString(profile.m_szName, Text(L, 1), sizeof profile.m_szName);
    Copy2StaticString(profile.m_szModel, Text(L, 2), sizeof profile.m_szModel);
    // Nothing compares the number with the PROF_SEX constants: a missing argument reads as 0, and
    // 257 keeps its low eight bits and is stored as 1.
    profile.m_bySex = Byte(L, 3);
    // The first profile is the default one: its name is the player's.
    if (g_GameData.m_byProfiles == 0)
        Copy2StaticString(g_GameState.m_szPlayerName, profile.m_szName, sizeof g_GameState.m_szPlayerName);
    ++g_GameData.m_byProfiles;
    return 0;
    unguard;
}

} // namespace

void MiscLuaRegister(lua_State* L)
{
    guard(MiscLuaRegister);
    // Register takes the length of both tables from the array types, so a further native or
    // constant needs one more row and no count.
    static const tNative s_aNatives[] = {
        { "RegisterProfile", RegisterProfile },
    };
    static const tConstant s_aConstants[] = {
        { "PROF_SEX_M", PROF_SEX_M },
        { "PROF_SEX_F", PROF_SEX_F },
    };
    Register(L, s_aNatives, s_aConstants);
    unguard;
}
