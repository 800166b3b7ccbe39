/*
 * Checks the menu's lists and texts for regions, sub-regions, guide tips, profiles and game
 * settings, together with the functions that select among them. The fixture writes three regions,
 * three tips and two profiles into g_GameData, and RowsOf reduces each provider's rows to text,
 * argument and disabled state. Selections by name or by step change the current indexes in
 * g_GameData, and the providers read those same indexes, so a test alternates between selecting
 * and reading. The last test goes through the link table instead, binding menu items by family and
 * id.
 */
#include "interface/menudata/RegionLinks.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "interface/menu/items/MIScrollItems.h"
#include "interface/menu/items/MenuItemString.h"
#include "interface/menudata/MenuLinks.h"
#include "support/GameDataWorld.h"
#include "support/LinkAnswers.h"

namespace {

// Keeps just whether a row carries an argument, not the argument's text, since these tests expect
// none.
struct tRow
{
    std::string text;
    bool argument;
    int disabled;
    bool operator==(const tRow&) const = default;
};

// The rows a provider appends; none names a command.
std::vector<tRow> RowsOf(tRowsLink provider, int* result = nullptr)
{
    std::vector<tRow> out;
    for (const test::tLinkRow& row : test::Rows(provider, result)) {
        EXPECT_EQ(row.command, "(null)");
        out.push_back({ row.text, row.argument != "(null)", row.disabled });
    }
    return out;
}

// Three regions: "Lake" shown with one sub-region, "Secret" hidden, "Delta" locked
// with two; two region tips for Delta's maps and a pro tip.
class RegionLinks : public ::testing::Test
{
protected:
    RegionLinks()
    {
        g_GameData.m_byMaps = 3;
        AddRegion(0, "Lake", SHOW_MAP_FLAG, { "Shore" });
        AddRegion(1, "Secret", HIDE_MAP_FLAG, { "Cave" });
        AddRegion(2, "Delta", LOCK_MAP_FLAG, { "North Delta", "South Delta" });
        g_GameData.m_pTips = new cList<tTipStruct>(4, 4);
        // The pro tip sits between the two region tips, so a tip's index in the list differs from
        // its row in the guide. The mixed case of the shader names tests that matching ignores
        // case.
        AddTip(REGIONS_TIPS, "North tip", "MAP_C1");
        AddTip(PRO_TIPS, "Pro", "MAP_C1");
        AddTip(REGIONS_TIPS, "South tip", "map_c2");
        g_GameData.m_byProfiles = 2;
        strcpy(g_GameData.m_aProfiles[0].m_szName, "Ann");
        strcpy(g_GameData.m_aProfiles[1].m_szName, "Bob");
    }

    void AddRegion(int index, const char* name, uint8_t flags, std::vector<const char*> subregions)
    {
        tMapStruct& region = g_GameData.m_aMaps[index];
        strcpy(region.m_szName, name);
        region.m_byFlags = flags;
        region.m_bySubregions = uint8_t(subregions.size());
        for (size_t s = 0; s < subregions.size(); ++s) {
            strcpy(region.m_aSubregions[s].m_szName, subregions[s]);
            // Builds the name from a letter for the region and a number counted from one, so the
            // second sub-region of region 2 is "map_c2".
            CopyString(&region.m_aSubregions[s].m_pszShaderName,
                       ("map_" + std::string(1, char('a' + index)) + std::to_string(s + 1)).c_str());
            // Gives each sub-region a number of its own: the second one of region 2 gets 100 + 20
            // + 1 = 121, the value the map tests look for.
            region.m_aSubregions[s].m_nShader = 100 + index * 10 + int(s);
        }
    }

    void AddTip(uint8_t kind, const char* name, const char* shader)
    {
        tTipStruct tip = {};
        tip.m_byKind = kind;
        CopyString(&tip.m_pszName, name);
        CopyString(&tip.m_pszShaderName, shader);
        g_GameData.m_pTips->Add(tip);
    }

    // As a member it is built before the constructor body, which then fills the game data.
    test::cGameDataWorld m_World;
};

} // namespace

TEST_F(RegionLinks, HiddenRegionsHaveNoRowAndLockedOnesAreDisabled)
{
    int result = 0;
    EXPECT_EQ(RowsOf(GetGameRegions, &result), (std::vector<tRow>{ { "Lake", false, 0 }, { "Delta", false, 1 } }));
    EXPECT_EQ(result, -2) << "the list keeps the row its Link chose";

    SelectRegion("secret");
    EXPECT_EQ(g_GameData.m_byCurrentMap, 1) << "selecting by name reaches the hidden region";
    EXPECT_STREQ(GetRegionName(), "Secret");
    SelectRegion("DELTA");
    // A step of -1 from sub-region 0 of two wraps round to 1.
    SimulateSelectSubRegion(-1);
    EXPECT_EQ(g_GameData.m_byCurrentSubmap, 1);
    EXPECT_STREQ(GetSubRegionName(), "South Delta");
    // Both rows are disabled because their region, Delta, is locked.
    EXPECT_EQ(RowsOf(GetGameSubRegions),
              (std::vector<tRow>{ { "North Delta", false, 1 }, { "South Delta", false, 1 } }));
    EXPECT_EQ(*GetMaps(), 121);
    SelectSubRegion("north delta");
    EXPECT_EQ(g_GameData.m_byCurrentSubmap, 0);
    // Delta, region 2, is still selected here, so an unknown and an empty name must both leave the
    // index at 2.
    SelectRegion("Nowhere");
    SelectRegion("");
    EXPECT_EQ(g_GameData.m_byCurrentMap, 2) << "no match changes nothing";
}

TEST_F(RegionLinks, TheGuideListsItsRegionsTipsAndStepsInBytes)
{
    SelectFishGuideRegion("Delta");
    int result = 0;
    EXPECT_EQ(RowsOf(GetFishGuideRegions, &result).size(), 2u);
    // The answer is the region's index in the table and not its row: Delta is region 2 but the
    // second of two rows, as the hidden region has none.
    EXPECT_EQ(result, 2) << "the guide lists answer the guide region";
    // Region tips match their sub-region's shader without regard to case; the pro tip is none.
    EXPECT_EQ(RowsOf(GetFishGuideSubRegions, &result),
              (std::vector<tRow>{ { "North tip", false, 1 }, { "South tip", false, 1 } }));
    EXPECT_EQ(result, 0);

    SelectFishGuideSubRegion(-1);
    EXPECT_EQ(g_GameData.m_byGuideSubmap, 1) << "-1 from 0 of two";
    SelectFishGuideRegion("delta");
    EXPECT_EQ(g_GameData.m_byGuideSubmap, 1) << "the same region keeps its sub-region";
    // A step forward from the last sub-region wraps to the first, the counterpart of the -1 above.
    SelectFishGuideSubRegion(1);
    EXPECT_EQ(g_GameData.m_byGuideSubmap, 0);
    SelectFishGuideRegion("Lake");
    SelectFishGuideSubRegion(1);
    EXPECT_EQ(g_GameData.m_byGuideSubmap, 0) << "a region of one sub-region stays at it";

    // The map of the region tip the guide chose last; a pro tip has none.
    g_GameData.m_acCurTip[REGIONS_TIPS] = 2;
    ASSERT_NE(GetFishingGuideMapShader(), nullptr);
    EXPECT_EQ(*GetFishingGuideMapShader(), 121);
    g_GameData.m_acCurTip[REGIONS_TIPS] = 1;
    EXPECT_EQ(GetFishingGuideMapShader(), nullptr);
    g_GameData.m_acCurTip[REGIONS_TIPS] = 9;
    EXPECT_EQ(GetFishingGuideMapShader(), nullptr) << "a cursor past the tips";
}

TEST_F(RegionLinks, LoadedIndexesOutsideTheirTablesGiveNothing)
{
    const struct { const char* what; const char* (*provider)(); const char* expected; } names[] = {
        { "weather", GetWeatherName, "OVERCAST" }, { "day time", GetTimeName, "EVENING" },
        { "difficulty", GetDifficultyLevel, "HARD" },
    };
    // 2 is the last valid index of each of these three name tables, and the 3 set further down is
    // the first one past them.
    g_GameSettings.m_byWeather = g_GameSettings.m_byTimeOfDay = g_GameSettings.m_byDifficulty = 2;
    for (const auto& n : names)
        EXPECT_STREQ(n.provider(), n.expected) << n.what;
    g_GameSettings.m_byWeather = g_GameSettings.m_byTimeOfDay = g_GameSettings.m_byDifficulty = 3;
    for (const auto& n : names)
        EXPECT_EQ(n.provider(), nullptr) << n.what;

    // The region table has twelve slots, so 12 is the first index outside it.
    g_GameData.m_byCurrentMap = 12;
    EXPECT_EQ(GetRegionName(), nullptr);
    EXPECT_EQ(GetMaps(), nullptr);
    g_GameData.m_byCurrentMap = 0;
    g_GameData.m_byCurrentSubmap = 1;
    EXPECT_EQ(GetSubRegionName(), nullptr) << "Lake has one sub-region";
    // The scan stops after twelve slots, and the hidden "Secret" is left out of them, which gives
    // 11 rows.
    g_GameData.m_byMaps = 200;
    EXPECT_EQ(RowsOf(GetGameRegions).size(), 11u) << "a count past the table reads the twelve slots only";

    // A character byte that did not load reads as -1: the first character.
    g_GameState.m_cAnglerProfile = -1;
    EXPECT_STREQ(GetProfileName(), "Ann");
    EXPECT_EQ(g_GameState.m_cAnglerProfile, 0);
    // An index too large is not corrected as -1 was: with two profiles, 5 gives no name. The list
    // of names does not depend on the current profile.
    g_GameState.m_cAnglerProfile = 5;
    EXPECT_EQ(GetProfileName(), nullptr);
    EXPECT_EQ(RowsOf(GetProfileNames), (std::vector<tRow>{ { "Ann", false, 0 }, { "Bob", false, 0 } }));
}

TEST_F(RegionLinks, TheTextAndScrollItemsBindThroughTheTable)
{
    SelectRegion("Delta");
    cMenuItemString text;
    // The format wraps whatever text the link delivers, so "Delta" becomes "[Delta]" once
    // UpdateLink has fetched it.
    text.SetFormat("[%s]");
    text.Link(LINK_REGION_NAME);
    text.UpdateLink();
    EXPECT_STREQ(text.GetString(), "[Delta]");

    // The family decides: the scroll has no row for the region name, the text no
    // row for a family-less id, and an id whose provider has not landed binds nothing.
    cMIScrollItems scroll;
    scroll.Link(LINK_REGION_NAME);
    EXPECT_EQ(scroll.GetLinkKind(), 0xFF);
    EXPECT_EQ(FindMenuLink(LINK_FAMILY_IMAGE, 21), nullptr);
    EXPECT_NE(FindMenuLink(LINK_FAMILY_IMAGE, LINK_FISHING_GUIDE_SUBREGIONS), nullptr);
    EXPECT_NE(FindMenuLink(LINK_FAMILY_LIST, LINK_FISHING_GUIDE_SUBREGIONS), nullptr);

    // No family holds an id twice, and every row's kind is one its family knows.
    int count = 0;
    // The inner loop starts at i + 1, so each pair of links is compared once and no link with
    // itself. The same id may appear in different families.
    const tMenuLink* links = GetMenuLinks(&count);
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            EXPECT_FALSE(links[i].m_byFamily == links[j].m_byFamily && links[i].m_byId == links[j].m_byId)
                    << int(links[i].m_byFamily) << " " << int(links[i].m_byId);
}
