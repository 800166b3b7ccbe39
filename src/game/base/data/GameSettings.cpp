/*
 * Holds the settings record, resets it and turns the selected table index into an id.
 */
#include "game/base/data/GameSettings.h"

#include "game/base/data/GameData.h"

tGameSettings g_GameSettings;

void ZeroGameSettings()
{
    tGameSettings fresh;
    // A fresh record has these three at 1; copying keeps a configured 0.
    fresh.m_byDof = g_GameSettings.m_byDof;
    fresh.m_byRays = g_GameSettings.m_byRays;
    fresh.m_byDirt = g_GameSettings.m_byDirt;
    g_GameSettings = fresh;
}

int32_t GetSelectedTournamentId()
{
    const int index = g_GameSettings.m_bySelectedTour;
    if (index >= g_GameData.m_byTours || index >= MAX_TOURNAMENTS)
        return -1;
    return g_GameData.m_aTours[index].m_wId;
}
