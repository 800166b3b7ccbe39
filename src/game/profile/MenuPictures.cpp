/*
 * Walks the maps, tournaments and tips in the game data and hands each shader field to
 * SafeDeleteShader.
 */
#include "game/profile/MenuPictures.h"

#include "engine/core/debug/DebugSystem.h"
#include "game/data/GameData.h"
#include "game/module/ModHelpers.h"

void ClearMapsShaders()
{
    guard(ClearMapsShaders);
    // Both the stored count and the fixed maximum bound the loop, so a count above the maximum
    // cannot run past it.
    for (int i = 0; i < g_GameData.m_byMaps && i < MAX_REGIONS; ++i) {
        tMapStruct& region = g_GameData.m_aMaps[i];
        for (int j = 0; j < region.m_bySubregions && j < MAX_SUBREGIONS; ++j)
            SafeDeleteShader(&region.m_aSubregions[j].m_nShader);
    }
    unguard;
}

void ClearTournamentsMapShaders()
{
    guard(ClearTournamentsMapShaders);
    for (int i = 0; i < g_GameData.m_byTours && i < MAX_TOURNAMENTS; ++i)
        SafeDeleteShader(&g_GameData.m_aTours[i].m_nShader);
    unguard;
}

void ClearFishGuideTipsShaders()
{
    guard(ClearFishGuideTipsShaders);
    // The tips are held through a pointer, and without them there is nothing to release.
    if (!g_GameData.m_pTips)
        return;
    for (int i = 0; i < g_GameData.m_pTips->GetCount(); ++i)
        SafeDeleteShader(&g_GameData.m_pTips->GetAt(i)->m_nShader);
    unguard;
}

void LoadMapShaders() {}
void LoadTournamentsShaders() {}
void LoadTackleGuideShaders() {}
