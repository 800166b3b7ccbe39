#pragma once
// The tables a career is read against, for the profile's tests and its fuzz target:
// a rod, a lure and a line of one sub-item each, one tournament, one region, and the
// player "Al", added to fresh game-data tables.

#include <cstring>

#include "game/base/core/StrFuncs.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameState.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/RodItem.h"

namespace test {

inline void AddCareerTables()
{
    cRodItem* rod = static_cast<cRodItem*>(AddGameItem(ITEM_TYPE_ROD));
    CopyString(&rod->m_pszBaseName, "R");
    rod->AddModel(3, 6, 0);
    cBaitItem* lure = static_cast<cBaitItem*>(AddGameItem(ITEM_TYPE_BAIT));
    CopyString(&lure->m_pszBaseName, "L");
    lure->AddBaitDim("s", 1.0f);
    lure->AddBaitAspect("S");
    cLineItem* line = static_cast<cLineItem*>(AddGameItem(ITEM_TYPE_LINE));
    CopyString(&line->m_pszBaseName, "N");
    line->SetBreakingWeight("4 lb");
    g_GameData.m_byTours = 1;
    g_GameData.m_aTours[0].m_wId = 1;
    g_GameData.m_byMaps = 1;
    strcpy(g_GameState.m_szPlayerName, "Al");
}

} // namespace test
