/*
 * Walks the lure colour table to check its codes, name lengths and the count of each type, then
 * looks codes up through the bait item.
 */
#include "game/base/data/LureColors.h"

#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "game/base/data/BaitItem.h"

TEST(LureColors, CodesAreShortCapitalsUniqueInAnyCase)
{
    std::set<std::string> seen;
    int perType[3] = {};
    for (const tLureColor& color : g_aLureColors) {
        const std::string code = color.m_pszCode;
        EXPECT_GE(code.size(), 1u) << code;
        EXPECT_LE(code.size(), 4u) << code;
        for (char c : code)
            EXPECT_TRUE(isupper(static_cast<unsigned char>(c))) << code;
        // Since the letters are all capitals, exact uniqueness also means uniqueness in any case,
        // which the caseless lookup needs.
        EXPECT_TRUE(seen.insert(code).second) << code << " twice";
        EXPECT_LE(strlen(color.m_pszName), 24u) << code;
        // Asserts, not expectations: the value indexes perType, which has three elements.
        ASSERT_GE(color.m_nAiType, 0) << code;
        ASSERT_LE(color.m_nAiType, 2) << code;
        ++perType[color.m_nAiType];
    }
    // Equals 14 + 30 + 23, so a new colour changes two of these numbers.
    EXPECT_EQ(seen.size(), 67u);
    EXPECT_EQ(perType[LURE_AI_NATURAL], 14);
    EXPECT_EQ(perType[LURE_AI_BRIGHT], 30);
    EXPECT_EQ(perType[LURE_AI_DARK], 23);
    // The sample lure's colour, found in any case.
    EXPECT_GE(cBaitItem::GetLureColorCode("s"), 0);
    EXPECT_EQ(cBaitItem::GetLureColorCode("cbk"), cBaitItem::GetLureColorCode("CBK"));
}
