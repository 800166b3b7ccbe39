#include "game/fish/AiManager.h"

#include <cstdio>

cAiManager* g_pAiManager = nullptr;
tFishRequests g_FishRequests;

void SetAllFishAnim(const char* animation)
{
    snprintf(g_FishRequests.m_szAnimation, sizeof g_FishRequests.m_szAnimation, "%s", animation ? animation : "");
}

void BringFish(const char* species)
{
    snprintf(g_FishRequests.m_szBroughtFish, sizeof g_FishRequests.m_szBroughtFish, "%s", species ? species : "");
}
