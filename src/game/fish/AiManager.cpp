#include "game/fish/AiManager.h"

#include <cstdio>

#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "game/world/ObjFishAttractor.h"

cAiManager* g_pAiManager = nullptr;
tFishRequests g_FishRequests;

void cAiManager::CollectRepulsors()
{
    guard(cAiManager::CollectRepulsors);
    m_Repulsors.clear();
    if (!g_EngineTable.EngSvGetEntityCount || !g_EngineTable.EngSvGet)
        return;
    const int count = g_EngineTable.EngSvGetEntityCount();
    for (int i = 0; i < count; ++i) {
        cObjEntity* entity = g_EngineTable.EngSvGet(i);
        if (!entity || (entity->m_nEntityFlags & cObjEntity::ENTITY_REMOVE) ||
            !entity->IsEntityKindOf(cObjFishRepulsor::s_Replicator.m_pszLevelName))
            continue;
        const auto* repulsor = static_cast<const cObjFishRepulsor*>(entity);
        m_Repulsors.push_back(
            { repulsor->m_vPos.x, 0.0f, repulsor->m_vPos.z, repulsor->m_fRadiusMin, repulsor->m_fRadiusMax });
        entity->m_nEntityFlags |= cObjEntity::ENTITY_REMOVE;
    }
    unguard;
}

void SetAllFishAnim(const char* animation)
{
    snprintf(g_FishRequests.m_szAnimation, sizeof g_FishRequests.m_szAnimation, "%s", animation ? animation : "");
}

void BringFish(const char* species)
{
    snprintf(g_FishRequests.m_szBroughtFish, sizeof g_FishRequests.m_szBroughtFish, "%s", species ? species : "");
}
