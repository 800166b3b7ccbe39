// "scripts/tournaments.lua": the tournaments.

#include <cstdint>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/module/DataScripts.h"
#include "game/module/ScriptArgs.h"

namespace {

using namespace script_args;

// Set while the last tournament the script began was refused.
bool s_bTourRefused = false;

tTourStruct* CurrentTour()
{
    return LastRecord(g_GameData.m_aTours, g_GameData.m_byTours, MAX_TOURNAMENTS, s_bTourRefused);
}

// BeginTournament(id, name, tag)
int BeginTournament(lua_State* L)
{
    guard(BeginTournament);
    if (g_GameData.m_byTours >= MAX_TOURNAMENTS) {
        Printf(CH_MOD_GAME, "BeginTournament: tournament %d is refused: the table holds %d\n", Int(L, 1),
               MAX_TOURNAMENTS);
        s_bTourRefused = true;
        return 0;
    }
    tTourStruct& tour = g_GameData.m_aTours[g_GameData.m_byTours];
    // The fixed field first: an overlong tag leaves the record as it was.
    Copy2StaticString(tour.m_szTag, Text(L, 3), sizeof tour.m_szTag);
    tour.m_wId = Word(L, 1);
    ReplaceText(&tour.m_pszName, Text(L, 2));
    // No picture is loaded for a record the script has just begun.
    tour.m_nShader = -1;
    ++g_GameData.m_byTours;
    s_bTourRefused = false;
    return 0;
    unguard;
}

int SetDescription(lua_State* L)
{
    guard(SetTournamentDescription);
    if (tTourStruct* tour = CurrentTour())
        ReplaceText(&tour->m_pszDescription, Text(L, 1));
    return 0;
    unguard;
}

int SetTournamentShader(lua_State* L)
{
    guard(SetTournamentShader);
    if (tTourStruct* tour = CurrentTour()) {
        Copy2StaticString(tour->m_szShaderName, Text(L, 1), sizeof tour->m_szShaderName);
        tour->m_nShader = -1;
    }
    return 0;
    unguard;
}

int SetTournamentMap(lua_State* L)
{
    guard(SetTournamentMap);
    if (tTourStruct* tour = CurrentTour())
        Copy2StaticString(tour->m_szMap, Text(L, 1), sizeof tour->m_szMap);
    return 0;
    unguard;
}

int SetTimeLimit(lua_State* L)
{
    guard(SetTournamentTimeLimit);
    if (tTourStruct* tour = CurrentTour())
        tour->m_wTimeLimit = Word(L, 1);
    return 0;
    unguard;
}

// SetStartTime(hour, minute): minutes after midnight.
int SetStartTime(lua_State* L)
{
    guard(SetTournamentStartTime);
    if (tTourStruct* tour = CurrentTour()) {
        const int64_t minutes = static_cast<int64_t>(Int(L, 1)) * 60 + Int(L, 2);
        tour->m_wStartTime = static_cast<uint16_t>(static_cast<uint64_t>(minutes) & 0xFFFFu);
    }
    return 0;
    unguard;
}

// SetScoring(type): what the results rank by and show.
int SetScoring(lua_State* L)
{
    guard(SetTournamentScoring);
    if (tTourStruct* tour = CurrentTour())
        Copy2StaticString(tour->m_szScoring, Text(L, 1), sizeof tour->m_szScoring);
    return 0;
    unguard;
}

// SetFlags(flags, livewell variant)
int SetTournamentFlags(lua_State* L)
{
    guard(SetTournamentFlags);
    if (tTourStruct* tour = CurrentTour()) {
        tour->m_byFlags = Byte(L, 1);
        tour->m_byLivewell = Byte(L, 2);
    }
    return 0;
    unguard;
}

} // namespace

void RegisterTournamentsLua(lua_State* L)
{
    guard(RegisterTournamentsLua);
    s_bTourRefused = false;
    static const tNative s_aNatives[] = {
        { "BeginTournament", BeginTournament },
        { "SetDescription", SetDescription },
        { "SetTournamentShader", SetTournamentShader },
        { "SetTournamentMap", SetTournamentMap },
        { "SetTimeLimit", SetTimeLimit },
        { "SetStartTime", SetStartTime },
        { "SetFlags", SetTournamentFlags },
        { "SetScoring", SetScoring },
    };
    Register(L, s_aNatives, MAP_FLAG_CONSTANTS);
    unguard;
}
