/*
 * Gathers the map's fish repulsors and stores what spawn scripts and developer commands set for
 * the fish behaviour. Script data goes into lists: species parameters are found or made through
 * FishParams, while routine entries and temperature pairs go to the list element begun last, so
 * DailyRoutine or BeginTemperatureKey has to come first.
 */
#include "game/fish/AiManager.h"

#include <cstdio>

#include "engine/core/debug/DebugSystem.h"
#include "game/fish/PlaceEntities.h"
#include "game/world/ObjFishAttractor.h"

cAiManager* g_pAiManager = nullptr;
tFishRequests g_FishRequests;

void cAiManager::CollectRepulsors()
{
    guard(cAiManager::CollectRepulsors);
    // Emptied first, so entering another map does not keep the previous map's circles.
    m_Repulsors.clear();
    TakePlaceEntities<const cObjFishRepulsor>(cObjFishRepulsor::s_Replicator.m_pszLevelName,
                                              [this](const cObjFishRepulsor& repulsor) {
                                                  m_Repulsors.push_back({ repulsor.m_vPos.x, 0.0f, repulsor.m_vPos.z,
                                                                          repulsor.m_fRadiusMin,
                                                                          repulsor.m_fRadiusMax });
                                              });
    unguard;
}

void SetAllFishAnim(const char* animation)
{
    // Null is stored as an empty string, and a name longer than 63 characters is cut to fit with
    // its terminator.
    snprintf(g_FishRequests.m_szAnimation, sizeof g_FishRequests.m_szAnimation, "%s", animation ? animation : "");
}

void BringFish(const char* species)
{
    snprintf(g_FishRequests.m_szBroughtFish, sizeof g_FishRequests.m_szBroughtFish, "%s", species ? species : "");
}

tFishParams& cAiManager::FishParams(int32_t species)
{
    for (tFishParams& params : m_FishParams)
        if (params.m_nSpecies == species)
            return params;
    // Adding an entry may move the vector's storage, so a reference from an earlier call must not
    // be kept across a call for a new species.
    m_FishParams.push_back({ species });
    return m_FishParams.back();
}

void cAiManager::SetFishParam_BiteTime(int32_t species, float a, float b, float c)
{
    tFishParams& params = FishParams(species);
    params.m_bBite = true;
    params.m_afBite[0] = a;
    params.m_afBite[1] = b;
    params.m_afBite[2] = c;
}

void cAiManager::SetFishParam_Fight(int32_t species, float a, float b, float c, float d, float e)
{
    tFishParams& params = FishParams(species);
    params.m_bFight = true;
    const float values[5] = { a, b, c, d, e };
    for (int i = 0; i < 5; ++i)
        params.m_afFight[i] = values[i];
}

void cAiManager::AddFishRoutine(int32_t minute, int32_t routine, int32_t value)
{
    if (!m_Routines.empty())
        m_Routines.back().m_Entries.push_back({ minute, uint8_t(routine), uint8_t(value) });
}

void cAiManager::SetTemperature(int32_t a, int32_t b)
{
    if (m_TemperatureKeys.empty())
        return;
    tTemperatureKey& key = m_TemperatureKeys.back();
    // This bound keeps the write below inside m_abyPairs: with three pairs held, a fourth is
    // dropped.
    if (key.m_nPairs >= tTemperatureKey::MAX_PAIRS)
        return;
    key.m_abyPairs[key.m_nPairs][0] = uint8_t(a);
    key.m_abyPairs[key.m_nPairs][1] = uint8_t(b);
    ++key.m_nPairs;
}
