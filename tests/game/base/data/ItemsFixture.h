#pragma once
// The tackle the item and manager tests share, made as the item script makes
// it: rod R1 (models M, MH, M), lure L1 (2 sizes by 4 colours), line N1
// (5 types), rod R2 (2 models), in that order.

#include <gtest/gtest.h>

#include "game/base/core/StrFuncs.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/RodItem.h"
#include "support/GameDataWorld.h"

namespace test {

constexpr int RT_M = 3;
constexpr int RT_MH = 4;

class cItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pR1 = static_cast<cRodItem*>(AddGameItem(ITEM_TYPE_ROD));
        CopyString(&m_pR1->m_pszBaseName, "R1");
        CopyString(&m_pR1->m_pszName, "Rod One");
        m_pR1->AddModel(RT_M, 6, 0);
        m_pR1->AddModel(RT_MH, 6, 6);
        m_pR1->AddModel(RT_M, 7, 0);

        m_pL1 = static_cast<cBaitItem*>(AddGameItem(ITEM_TYPE_BAIT));
        CopyString(&m_pL1->m_pszBaseName, "L1");
        CopyString(&m_pL1->m_pszName, "Lure One");
        m_pL1->AddBaitDim("s", 1.0f);
        m_pL1->AddBaitDim("m", 1.5f);
        for (const char* code : { "S", "C", "B", "W" })
            m_pL1->AddBaitAspect(code);

        m_pN1 = static_cast<cLineItem*>(AddGameItem(ITEM_TYPE_LINE));
        CopyString(&m_pN1->m_pszBaseName, "N1");
        for (const char* type : { "4 lb", "6 lb", "8 lb", "10 lb", "12 lb" })
            m_pN1->SetBreakingWeight(type);

        m_pR2 = static_cast<cRodItem*>(AddGameItem(ITEM_TYPE_ROD));
        CopyString(&m_pR2->m_pszBaseName, "R2");
        m_pR2->AddModel(RT_M, 6, 0);
        m_pR2->AddModel(RT_MH, 7, 0);
    }

    cGameDataWorld m_World;
    cRodItem* m_pR1 = nullptr;
    cBaitItem* m_pL1 = nullptr;
    cLineItem* m_pN1 = nullptr;
    cRodItem* m_pR2 = nullptr;
};

} // namespace test
