// "scripts/tournaments.lua": the tournaments.

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/module/DataScripts.h"
#include "game/module/GameDataLoad.h"
#include "game/module/ScriptArgs.h"

namespace {

using namespace script_args;

// Set while the last tournament the script began was refused.
bool s_bTourRefused = false;

// The longest limit SetTimeLimit accepts; it also appears in the refusal's text.
constexpr int MAX_TIME_LIMIT_HOURS = 24;
// What the results may rank by, in any case; the places list formats each.
const char* const kScorings[] = { "weight", "length", "time", "points" };

// Null before the first tournament and after a refusal, so a setter called then does nothing
// instead of changing the tournament before it.
tTourStruct* CurrentTour()
{
    return LastRecord(g_GameData.m_aTours, g_GameData.m_byTours, MAX_TOURNAMENTS, s_bTourRefused);
}

// A damaged field refuses the tournament begun last: nothing of it is served, and its
// setters do nothing until the next one is begun.
void RefuseTour(lua_State* L, tTourStruct& tour, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The record must be the one begun last, as CurrentTour gives it, because taking it back only
// lowers the count. With five tournaments counted, refusing index 4 leaves four, and the next
// BeginTournament writes index 4 again.
void RefuseTour(lua_State* L, tTourStruct& tour, const char* format, ...)
{
    char why[256];
    va_list args;
    va_start(args, format);
    vsnprintf(why, sizeof why, format, args);
    va_end(args);
    // The id is logged before ClearTournament gets the record.
    Refuse(L, "tournament %d refused: %s", tour.m_wId, why);
    ClearTournament(tour);
    // The next tournament begun takes this slot: it must not inherit the livewell page.
    tour.m_byLivewell = 0;
    --g_GameData.m_byTours;
    s_bTourRefused = true;
}

// Searches the counted records only, so the id of a refused tournament is free again. The id is
// truncated as Word does on storing: 12.7 finds tournament 12.
const tTourStruct* TourOfId(double id)
{
    for (int i = 0; i < g_GameData.m_byTours && i < MAX_TOURNAMENTS; ++i)
        if (g_GameData.m_aTours[i].m_wId == std::trunc(id))
            return &g_GameData.m_aTours[i];
    return nullptr;
}

// BeginTournament(id, name, tag)
int BeginTournament(lua_State* L)
{
    guard(BeginTournament);
    // Each refusal in this function sets the flag, or the setters that follow in the script would
    // overwrite the last accepted tournament.
    if (g_GameData.m_byTours >= MAX_TOURNAMENTS) {
        Printf(CH_MOD_GAME, "BeginTournament: tournament %d is refused: the table holds %d\n", Int(L, 1),
               MAX_TOURNAMENTS);
        s_bTourRefused = true;
        return 0;
    }
    const double id = lua_tonumber(L, 1);
    const char* name = Text(L, 2) ? Text(L, 2) : "";
    // The range is that of the 16-bit m_wId: without the check, 65536 would be stored as 0 and
    // could pass for another tournament. It comes before the search for a duplicate, which can
    // then assume a storable number.
    if (!IntIn(id, 0, 0xFFFF)) {
        Refuse(L, "tournament '%s' refused: its id %.10g is not 0 to 65535", name, Shown(id));
        s_bTourRefused = true;
        return 0;
    }
    if (const tTourStruct* other = TourOfId(id)) {
        Refuse(L, "tournament '%s' refused: its id %.10g is taken by tournament '%s'", name, id,
               other->m_pszName ? other->m_pszName : "");
        s_bTourRefused = true;
        return 0;
    }
    tTourStruct& tour = g_GameData.m_aTours[g_GameData.m_byTours];
    // The fixed field first: an overlong tag leaves the record as it was.
    Copy2StaticString(tour.m_szTag, Text(L, 3), sizeof tour.m_szTag);
    tour.m_wId = Word(L, 1);
    // Frees a name the slot may still hold; a missing name leaves null, which the messages print
    // as an empty text.
    ReplaceText(&tour.m_pszName, Text(L, 2));
    // No picture is loaded for a record the script has just begun.
    tour.m_nShader = -1;
    // Counted last, so an error raised by the tag's copy does not add a half-filled tournament.
    ++g_GameData.m_byTours;
    s_bTourRefused = false;
    return 0;
    unguard;
}

// A repeated call replaces the earlier text, and a call without a text leaves the description
// null.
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
        // An index belongs to the name it was loaded for, so a new name starts again from -1.
        tour->m_nShader = -1;
    }
    return 0;
    unguard;
}

int SetTournamentMap(lua_State* L)
{
    guard(SetTournamentMap);
    if (tTourStruct* tour = CurrentTour()) {
        // Tested before the copy because an overlong text there raises an error that ends the
        // whole script; this way only the one tournament is lost.
        if (!Fits(Text(L, 1), sizeof tour->m_szMap))
            RefuseTour(L, *tour, "its map '%s' is longer than %d characters", Text(L, 1),
                       int(sizeof tour->m_szMap) - 1);
        else
            Copy2StaticString(tour->m_szMap, Text(L, 1), sizeof tour->m_szMap);
    }
    return 0;
    unguard;
}

int SetTimeLimit(lua_State* L)
{
    guard(SetTournamentTimeLimit);
    if (tTourStruct* tour = CurrentTour()) {
        const double hours = lua_tonumber(L, 1);
        // The truncated value decides: 0.5 becomes 0 and is refused, 24.9 is kept as 24. A missing
        // argument reads as 0 and is refused too.
        if (!IntIn(hours, 1, MAX_TIME_LIMIT_HOURS))
            RefuseTour(L, *tour, "its time limit %.10g is not 1 to %d hours", Shown(hours), MAX_TIME_LIMIT_HOURS);
        else
            tour->m_wTimeLimit = Word(L, 1);
    }
    return 0;
    unguard;
}

// SetStartTime(hour, minute): minutes after midnight.
int SetStartTime(lua_State* L)
{
    guard(SetTournamentStartTime);
    if (tTourStruct* tour = CurrentTour()) {
        const double hour = lua_tonumber(L, 1), minute = lua_tonumber(L, 2);
        // Both parts are checked before they are joined: 13 and 45 give 13 * 60 + 45 = 825, and
        // the largest result, 23:59, is 1439, well inside 16 bits. An hour of 24 is refused.
        if (!IntIn(hour, 0, 23) || !IntIn(minute, 0, 59))
            RefuseTour(L, *tour, "its start %.10g:%.10g is no time of day (0:0 to 23:59)", Shown(hour), Shown(minute));
        else
            tour->m_wStartTime = static_cast<uint16_t>(Int(L, 1) * 60 + Int(L, 2));
    }
    return 0;
    unguard;
}

// SetScoring(type): what the results rank by and show.
int SetScoring(lua_State* L)
{
    guard(SetTournamentScoring);
    if (tTourStruct* tour = CurrentTour()) {
        // A missing argument becomes an empty text, which matches no scoring and so refuses the
        // tournament.
        const char* scoring = Text(L, 1) ? Text(L, 1) : "";
        bool known = false;
        // The comparison ignores case, but the text is stored as the script wrote it, so readers
        // of m_szScoring must ignore case too.
        for (const char* kind : kScorings)
            known = known || strcasecmp(scoring, kind) == 0;
        if (!known)
            RefuseTour(L, *tour, "its scoring '%s' is none of WEIGHT, LENGTH, TIME and POINTS", scoring);
        else
            Copy2StaticString(tour->m_szScoring, scoring, sizeof tour->m_szScoring);
    }
    return 0;
    unguard;
}

// SetFlags(flags, livewell variant)
int SetTournamentFlags(lua_State* L)
{
    guard(SetTournamentFlags);
    if (tTourStruct* tour = CurrentTour()) {
        // Neither number is checked or refused: each keeps its low eight bits, and a missing
        // livewell variant is 0.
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
    // The flag is static and outlives the Lua state; cleared here, a refusal from an earlier run
    // cannot affect this one.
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
    // The flag constants come from the table in ScriptArgs.h, which keeps their names the same in
    // the regions script.
    Register(L, s_aNatives, MAP_FLAG_CONSTANTS);
    unguard;
}
