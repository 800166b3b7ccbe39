/*
 * Checks the providers behind the award, largest-catch and species menus against game data and a
 * profile built in memory. The fixture lays down two species, one map and one tournament; a test
 * then adds awards or session scores to the scoped profile, sets its option and cursor fields and
 * calls the providers. Those take no selection argument but read it from the profile and
 * g_GameData, so the fields have to be set before the call. List providers also answer a row index
 * to select, with -2 for no selection.
 */
#include "interface/menudata/AwardLinks.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/ItemsFixture.h"
#include "game/base/data/LureColors.h"
#include "game/module/profile/ProfileFixture.h"
#include "support/LinkAnswers.h"

namespace {

using test::Taken;

std::vector<std::string> RowsOf(tRowsLink provider, int* result) { return test::RowTexts(provider, result); }

// Each slot pair is a count and a weight, in that order. Tournament -1 stands for a catch outside
// tournaments, and the zeroed record leaves region and sub-region at 0 until a test changes them.
tSessionScore Session(float weight, uint32_t count, std::vector<std::pair<uint32_t, float>> slots = {})
{
    tSessionScore s = {};
    s.m_nTournament = -1;
    s.m_fWeight = weight;
    s.m_dwCount = count;
    for (const auto& slot : slots) {
        s.m_adwCount[s.m_bySlots] = slot.first;
        s.m_afWeight[s.m_bySlots] = slot.second;
        // The species alternates with the slot index, so three slots hold types 0, 1 and 0. That
        // is why the third description of a three-slot session names the first species again.
        s.m_abyType[s.m_bySlots] = uint8_t(s.m_bySlots % 2);
        ++s.m_bySlots;
    }
    return s;
}

// The shared tackle, two species, a region of two sub-regions, a tournament and the career.
class AwardLinks : public test::cItemsTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next line renames m_pN1, one of the shared
        // tackle items.
        test::cItemsTest::SetUp();
        CopyString(&m_pN1->m_pszName, "Line One");
        g_GameData.m_pFishes = new cList<tFishStruct>(2, 2);
        for (const char* text : { "Largemouth Bass", "Bluegill" }) {
            tFishStruct species = {};
            strcpy(species.m_szName2, text);
            strcpy(species.m_szDisplayName, text);
            g_GameData.m_pFishes->Add(species);
        }
        g_GameData.m_byMaps = 1;
        strcpy(g_GameData.m_aMaps[0].m_szName, "Lake");
        // Only sub-region 1 gets a name, so a test must set m_bySubregion to 1 to read "North
        // Shore" back.
        g_GameData.m_aMaps[0].m_bySubregions = 2;
        strcpy(g_GameData.m_aMaps[0].m_aSubregions[1].m_szName, "North Shore");
        g_GameData.m_byTours = 1;
        // The id 6 differs from the table index 0, so a lookup that took the id for an index would
        // miss this entry.
        g_GameData.m_aTours[0].m_wId = 6;
        g_GameData.m_aTours[0].m_pszName = GetStringCopy("Bass Classic");
    }
    // An item award carries a cell for a model pointer and no picture cell; the other kinds carry
    // a picture cell holding -1 and no model cell. Each cell is its own heap allocation, so its
    // address does not depend on where the list keeps the award itself.
    void Award(uint32_t kind, uint32_t id)
    {
        const bool item = kind == AWARD_ITEM;
        m_Scope.m_Profile.m_Awards.Add({ kind, id, item ? nullptr : new int32_t(-1), item ? new cModel*(nullptr) : nullptr,
                                         nullptr, 0 });
    }
    // Runs an award provider, which must answer -2, and copies its rows out. Label and text are
    // joined into m_Texts before ClearAwardRows runs, so tests compare the strings there and use
    // the returned rows for kinds, numbers and pointer identity. m_Texts keeps growing over
    // several calls until a test clears it.
    std::vector<tMenuAwardRow> AwardRows(tAwardsLink provider)
    {
        cList<tMenuAwardRow> rows(4, 4);
        EXPECT_EQ(provider(&rows), -2);
        std::vector<tMenuAwardRow> out;
        for (int i = 0; i < rows.GetCount(); ++i) {
            out.push_back(*rows.GetAt(i));
            m_Texts.push_back(std::string(out.back().m_pszLabel) + out.back().m_pszText);
        }
        ClearAwardRows(&rows);
        return out;
    }
    // GoogleTest calls this before it destroys the fixture, so the awards are cleared while
    // m_Scope still exists.
    void TearDown() override { cProfileManager::ClearAwards(); }

    test::cProfileScope m_Scope;
    std::vector<std::string> m_Texts;
};

} // namespace

TEST_F(AwardLinks, TheAwardListShowsRegionsAndTackleWithTheirPicturesAndModels)
{
    // The tournament award sits at position 0 but makes no row in this list. The rows therefore
    // start with award 1, and row i belongs to award i + 1.
    Award(AWARD_TOURNAMENT, 6);
    Award(AWARD_REGION, 0);
    Award(AWARD_ITEM, uint32_t(m_pR1->GetFirstIndex() + 1));
    Award(AWARD_ITEM, uint32_t(m_pL1->GetFirstIndex()));
    Award(AWARD_ITEM, uint32_t(m_pN1->GetFirstIndex() + 2));
    // The offset picks a variant inside the line item: first index + 2 is the one shown as "8 lb".
    Award(AWARD_ITEM, 9000);                     // no item
    Award(AWARD_REGION, 40);                     // outside the table
    const std::vector<tMenuAwardRow> rows = AwardRows(GetAwardsList);
    const char* colour = nullptr;
    // The expected colour name is looked up by its code "S", so the test follows the table's
    // wording.
    for (const tLureColor& c : g_aLureColors)
        if (strcmp(c.m_pszCode, "S") == 0)
            colour = c.m_pszName;
    ASSERT_NE(colour, nullptr);
    // Seven awards give four rows: the tournament, the unknown item 9000 and region 40, beyond the
    // single map, are left out without an empty row.
    EXPECT_EQ(m_Texts, (std::vector<std::string>{ "New Region: Lake", "New Rod: Rod One\nMH 6 6\"",
                                                  std::string("New Lure: Lure One\n") + colour,
                                                  "New Line: Line One\n8 lb" }));
    ASSERT_EQ(rows.size(), 4u);
    const cList<tAward>& awards = m_Scope.m_Profile.m_Awards;
    EXPECT_EQ(rows[0].m_dwKind, AWARD_REGION);
    // Pointers are compared, not values: the row must refer to the award's own cell, so that a
    // picture loaded into the cell later is seen by both.
    EXPECT_EQ(rows[0].m_pnImage, awards.GetAt(1)->m_pnShader);
    EXPECT_EQ(rows[1].m_dwKind, AWARD_ITEM);
    EXPECT_EQ(rows[1].m_ppModel, awards.GetAt(2)->m_ppModel);
    // The rod is turned by 90 degrees, while the line below stays unturned and is shown at a
    // quarter of its size.
    EXPECT_EQ(rows[1].m_fModelAngle, 90.0f);
    EXPECT_EQ(rows[3].m_fModelScale, 0.25f);
    EXPECT_EQ(rows[3].m_fModelAngle, 0.0f);
    EXPECT_EQ(rows[3].m_pszText3, nullptr);

    // The cells stay where the rows point while the list grows.
    int32_t* cell = awards.GetAt(1)->m_pnShader;
    for (int i = 0; i < 40; ++i)
        Award(AWARD_TOURNAMENT, 6);
    EXPECT_EQ(awards.GetAt(1)->m_pnShader, cell);
}

TEST_F(AwardLinks, TheNextLevelAwardIsTheLastRegionOrTournament)
{
    // With no awards the provider still answers -2 and adds no row.
    AwardRows(GetNextLevelAward);
    EXPECT_TRUE(m_Texts.empty());
    Award(AWARD_TOURNAMENT, 6);
    Award(AWARD_REGION, 0);
    Award(AWARD_ITEM, uint32_t(m_pR1->GetFirstIndex()));
    AwardRows(GetNextLevelAward);
    // The item was added last, yet the region wins: items are passed over and the latest region or
    // tournament is taken.
    EXPECT_EQ(m_Texts, (std::vector<std::string>{ "New Region: Lake" }));
    m_Texts.clear();
    Award(AWARD_TOURNAMENT, 6);
    const std::vector<tMenuAwardRow> rows = AwardRows(GetNextLevelAward);
    EXPECT_EQ(m_Texts, (std::vector<std::string>{ "New Tournament: Bass Classic" }));
    // Position 3 is the tournament just added, after tournament, region and item; the equal award
    // at position 0 has a different cell.
    EXPECT_EQ(rows[0].m_pnImage, m_Scope.m_Profile.m_Awards.GetAt(3)->m_pnShader);
}

TEST(LargestCaptureTexts, PoundsOuncesAndCounts)
{
    // The fraction of a pound is turned into sixteenths: 3.25 gives 3 lbs and 0.25 x 16 = 4 oz.
    // Without ounces the plain form keeps a blank after the unit and the combined form does not.
    // Below 2 pounds the unit is singular, also for 0.
    const struct { float weight; bool combined; const char* text; } cases[] = {
        { 3.0f, false, "3 lbs " }, { 3.25f, false, "3 lbs 4 oz" }, { 1.5f, false, "1 lb 8 oz" },
        { 3.0f, true, "3 lbs" },   { 3.25f, true, "3 lbs 4 oz" },  { 1.5f, true, "1 lb 8 oz" },
        { 0.5f, true, "0 lb 8 oz" },
    };
    char text[LARGE_CAPTURE_TEXT_SIZE];
    for (const auto& c : cases) {
        FormatLargestCapture(text, sizeof text, Session(c.weight, 4), true, c.combined);
        EXPECT_STREQ(text, c.text) << c.weight << " " << c.combined;
    }
    // With the fourth argument false the text is the number of fish, and the weight 3.25 plays no
    // part.
    FormatLargestCapture(text, sizeof text, Session(3.25f, 4), false, false);
    EXPECT_STREQ(text, "4");
}

TEST_F(AwardLinks, LargestCatchesDescribeTheirSpeciesAreaAndTournament)
{
    cProfileManager& profile = m_Scope.m_Profile;
    int result = 0;
    EXPECT_TRUE(RowsOf(GetLargestCaptureList, &result).empty());
    EXPECT_EQ(result, -2);
    EXPECT_EQ(Taken(GetLargeCaptureDescription1()), "(null)");

    // Slot 1 has a count of 0 on purpose, between two filled slots, to tell an empty slot from a
    // missing session.
    tSessionScore first = Session(3.25f, 3, { { 2, 2.5f }, { 0, 0.0f }, { 1, 0.5f } });
    first.m_nTournament = 6;
    first.m_bySubregion = 1;
    profile.m_LargestByWeight.Add(first);
    profile.m_LargestByWeight.Add(Session(1.0f, 1, { { 1, 1.0f } }));
    // Option 1 reads the list ordered by weight, option 0 the one by number, which is used at the
    // end of the test.
    profile.m_cLargestCatchOption = 1;
    profile.m_cLargestCatchCursor = -3;
    EXPECT_EQ(RowsOf(GetLargestCaptureOptionList, &result), (std::vector<std::string>{ "Largest Weight Caught" }));
    EXPECT_EQ(RowsOf(GetLargestCaptureList, &result), (std::vector<std::string>{ "3 lbs 4 oz", "1 lb " }));
    // Slot 0 holds 2 fish of type 0 weighing 2.5 pounds, hence 2 lbs and 0.5 x 16 = 8 oz.
    EXPECT_EQ(Taken(GetLargeCaptureDescription1()), "2 x Largemouth Bass\nweight 2 lbs 8 oz");
    EXPECT_EQ(profile.m_cLargestCatchCursor, 0) << "the cursor is clamped into the list and kept";
    EXPECT_EQ(Taken(GetLargeCaptureDescription2()), "") << "no fish";
    // Below one pound the description drops the pounds altogether, unlike the combined list text
    // "0 lb 8 oz".
    EXPECT_EQ(Taken(GetLargeCaptureDescription3()), "1 x Largemouth Bass\nweight 8 oz");
    // The longest species name a table holds keeps its weight line.
    const std::string longest(FISH_DISPLAY_NAME_SIZE - 1, 'n');
    // This refers to the live table entry, so the old name is kept and put back for the checks
    // that follow.
    tFishStruct& named = *g_GameData.m_pFishes->GetAt(0);
    const std::string kept = named.m_szDisplayName;
    strcpy(named.m_szDisplayName, longest.c_str());
    EXPECT_EQ(Taken(GetLargeCaptureDescription1()), "2 x " + longest + "\nweight 2 lbs 8 oz");
    strcpy(named.m_szDisplayName, kept.c_str());
    EXPECT_EQ(GetLargeCaptureTournamentImage(), &g_GameData.m_aTours[0].m_nShader);
    EXPECT_STREQ(GetLargeCaptureAreaName(), "North Shore");

    // Indexes from a damaged save name nothing.
    tSessionScore& damaged = *profile.m_LargestByWeight.GetAt(0);
    // Type 77 exceeds the two species and region 12 the single map; both must end in an empty
    // answer, not in a read past the tables.
    damaged.m_abyType[0] = 77;
    damaged.m_byRegion = 12;
    damaged.m_nTournament = 0;
    EXPECT_EQ(Taken(GetLargeCaptureDescription1()), "(null)");
    EXPECT_EQ(GetLargeCaptureAreaName(), nullptr);
    EXPECT_EQ(GetLargeCaptureTournamentImage(), nullptr) << "id 0 names no tournament, though empty slots hold it";

    profile.m_cLargestCatchOption = 0;
    profile.m_LargestByNumber.Add(Session(1.0f, 7));
    EXPECT_EQ(RowsOf(GetLargestCaptureList, &result), (std::vector<std::string>{ "7" }));
    EXPECT_EQ(RowsOf(GetLargestCaptureOptionList, &result), (std::vector<std::string>{ "Most Fish Caught" }));
}

TEST_F(AwardLinks, CombinedCatchesNameTheirPlayerOnlyInsideTheList)
{
    cProfileManager& profile = m_Scope.m_Profile;
    profile.m_pSavedByNumber = new cList<tSavedSessionScore>(4, 4);
    for (const char* name : { "Al", "Bo" }) {
        tSavedSessionScore record = {};
        strcpy(record.m_szName, name);
        record.m_Score = Session(2.0f, 5, { { 5, 2.0f } });
        profile.m_pSavedByNumber->Add(record);
    }
    int result = 0;
    profile.m_cLargestCatchCursor = 1;
    // The combined list shows counts here, and its answer is the cursor's row.
    EXPECT_EQ(RowsOf(GetHSLargeCaptureList, &result), (std::vector<std::string>{ "5", "5" }));
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(GetHSCapturePlayer(), "Bo");
    EXPECT_EQ(Taken(GetHSCaptureDescription1()), "5 x Largemouth Bass\nweight 2 lbs");
    // 2 is the first index past the two records and -1 lies before them; the getters answer null
    // for these.
    for (int cursor : { 2, 3, -1 }) {
        profile.m_cLargestCatchCursor = int8_t(cursor);
        EXPECT_EQ(GetHSCapturePlayer(), nullptr) << cursor;
        EXPECT_EQ(GetHSCaptureAreaName(), nullptr) << cursor;
    }
}

TEST_F(AwardLinks, SpeciesListsSelectTheCurrentMenuSpecies)
{
    cProfileManager& profile = m_Scope.m_Profile;
    profile.AddScore(test::cProfileScope::Fish(1, 2.0f));
    g_GameData.m_cCurrentFish = 1;
    int result = 0;
    EXPECT_EQ(RowsOf(GetHighScoresFishSpecies, &result), (std::vector<std::string>{ "Bluegill" }));
    // The answer is the row, not the species: species 1 stands in row 0 because species 0 has no
    // record.
    EXPECT_EQ(result, 0);
    g_GameData.m_cCurrentFish = 0;
    RowsOf(GetHighScoresFishSpecies, &result);
    EXPECT_EQ(result, -2) << "the current species has no record";
    EXPECT_TRUE(RowsOf(GetHSFishSpecies, &result).empty()) << "no saved high scores";
}
