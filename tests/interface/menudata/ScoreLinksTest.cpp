/*
 * Exercises the getters behind the livewell, catch record, saved high score and ranking menus by
 * filling the global game data and profile by hand and comparing the texts, rows and pointers that
 * come back. The fixture builds a small world and a fresh profile manager for each test, and the
 * tests then add fish, captures or tournament results to it. What a getter shows depends on
 * cursors kept in g_pProfileManager and g_GameData, and some getters write a corrected cursor
 * back. The order of assignments and calls inside a test therefore matters.
 */
#include "interface/menudata/ScoreLinks.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/module/profile/ProfileManager.h"
#include "game/module/profile/ProfileRecords.h"
#include "support/GameDataWorld.h"
#include "support/LinkAnswers.h"

namespace {

using test::Taken;

// Joins a row's text and argument with "|", or gives the text alone when the argument reads
// "(null)". Livewell rows come out as "bass|0", score rows as plain "1 lb 8 oz".
std::vector<std::string> TextsOf(tRowsLink provider, int* result)
{
    std::vector<std::string> out;
    for (const test::tLinkRow& row : test::Rows(provider, result))
        out.push_back(row.argument == "(null)" ? row.text : row.text + "|" + row.argument);
    return out;
}

// Fields not set here stay zero, which the getters read as region 0, sub-region 0 ("Lake, Shore")
// and difficulty "EASY". The lure is -1 so that the lure getter has nothing to name.
tCaptureRecord Fish(int species, float weight, float length = 10.0f)
{
    tCaptureRecord record = {};
    record.m_nTournament = -1;
    record.m_nSpecies = species;
    record.m_nLure = -1;
    record.m_fWeight = weight;
    record.m_fLength = length;
    return record;
}

// Two species, "Largemouth Bass" (bass) and "Bluegill" (gill), one region of one
// sub-region, and the profile.
class ScoreLinks : public ::testing::Test
{
protected:
    // The order of the two AddSpecies calls fixes the species numbers used throughout: 0 is the
    // bass, 1 the bluegill. Shader 7 on the sub-region is the map picture a later test looks for.
    ScoreLinks()
    {
        g_GameData.m_pFishes = new cList<tFishStruct>(2, 2);
        AddSpecies("LMB", "bass", "Largemouth Bass");
        AddSpecies("BG", "gill", "Bluegill");
        g_GameData.m_byMaps = 1;
        strcpy(g_GameData.m_aMaps[0].m_szName, "Lake");
        g_GameData.m_aMaps[0].m_bySubregions = 1;
        strcpy(g_GameData.m_aMaps[0].m_aSubregions[0].m_szName, "Shore");
        g_GameData.m_aMaps[0].m_aSubregions[0].m_nShader = 7;
        g_pProfileManager = new cProfileManager;
    }
    ~ScoreLinks() override
    {
        // One test writes places into the global g_aCompetitors. The static reset runs here as
        // well so that the next test does not start with them.
        delete g_pProfileManager;
        g_pProfileManager = nullptr;
        cProfileManager::ResetGeneralRankings();
    }

    // The second name is what livewell rows show, and the display text is what the fish name
    // getters show above the weight. The copies are unbounded, so the arguments have to fit the
    // fields of tFishStruct.
    static void AddSpecies(const char* name, const char* name2, const char* text)
    {
        tFishStruct species = {};
        strcpy(species.m_szName, name);
        strcpy(species.m_szName2, name2);
        strcpy(species.m_szDisplayName, text);
        g_GameData.m_pFishes->Add(species);
    }

    // As a member it is built before the constructor's body fills g_GameData, and it is destroyed
    // after the destructor's body has deleted the profile manager.
    test::cGameDataWorld m_World;
};

} // namespace

TEST(FishWeightText, ReadsAsPoundsAndOunces)
{
    // The fraction of a pound counts in sixteenths: 2.1875 is 2 lbs and 0.1875 * 16 = 3 oz. A part
    // that is zero is dropped, except that a weight of 0 still reads "0 oz", and a name goes on a
    // line of its own above the weight.
    const struct { float pounds; const char* name; const char* text; } cases[] = {
        { 2.0f, nullptr, "2 lbs" },     { 2.1875f, nullptr, "2 lbs 3 oz" }, { 1.5f, nullptr, "1 lb 8 oz" },
        { 1.0f, nullptr, "1 lb" },      { 0.75f, nullptr, "12 oz" },        { 0.0f, nullptr, "0 oz" },
        { 2.1875f, "Largemouth Bass", "Largemouth Bass\n2 lbs 3 oz" },      { 1.0f, "Bluegill", "Bluegill\n1 lb" },
        { 0.5f, "Bluegill", "Bluegill\n8 oz" },
    };
    for (const auto& c : cases) {
        char text[SCORE_TEXT_SIZE];
        FormatFishWeight(text, sizeof text, c.pounds, c.name);
        EXPECT_STREQ(text, c.text) << c.pounds;
    }
}

TEST_F(ScoreLinks, TheSelectedLivewellFishFallsBackToTheFirst)
{
    for (const tCaptureRecord& fish : { Fish(0, 2.1875f, 15.25f), Fish(1, 0.75f, -1.0f), Fish(1, 1.5f, 0.0f) })
        g_pProfileManager->m_Livewell.Add(fish);
    // Index 5 is past the three fish. Reading the name writes 0 back, so the getters that follow
    // describe the first fish, of 2.1875 lbs.
    g_pProfileManager->m_nCurrentLivewellFish = 5;
    EXPECT_EQ(Taken(GetCurrLivewellFishName()), "Largemouth Bass\n2 lbs 3 oz");
    EXPECT_EQ(g_pProfileManager->m_nCurrentLivewellFish, 0);
    EXPECT_EQ(Taken(GetCurrLivewellFishregion()), "Lake, Shore");
    EXPECT_EQ(Taken(GetCurrLivewellFishLength()), "15.25\"");
    EXPECT_EQ(Taken(GetCurrLivewellFishDiff()), "EASY");
    EXPECT_EQ(Taken(GetCurrLivewellFishLure()), "(null)") << "no lure";
    EXPECT_EQ(Taken(GetCapturedFishName()), "Bluegill\n1 lb 8 oz") << "the last fish caught";

    // The second fish has the length -1, which gives no text, while the third has 0, which is a
    // length and reads 0.00.
    g_pProfileManager->m_nCurrentLivewellFish = 1;
    EXPECT_EQ(Taken(GetCurrLivewellFishLength()), "(null)") << "-1 is no length";
    g_pProfileManager->m_nCurrentLivewellFish = 2;
    EXPECT_EQ(Taken(GetCurrLivewellFishLength()), "0.00\"");
    int result = 0;
    // Each row's argument is the fish's index in the livewell, which tells the two bluegills
    // apart. The result is the selected row, here the cursor's 2.
    EXPECT_EQ(TextsOf(GetLivewellFishList, &result), (std::vector<std::string>{ "bass|0", "gill|1", "gill|2" }));
    EXPECT_EQ(result, 2);

    // Records from a damaged save: a species and a region outside their tables.
    g_pProfileManager->m_Livewell.GetAt(2)->m_nSpecies = 9;
    g_pProfileManager->m_Livewell.GetAt(2)->m_byRegion = 40;
    g_pProfileManager->m_Livewell.GetAt(2)->m_byDifficulty = 255;
    EXPECT_EQ(Taken(GetCurrLivewellFishName()), "(null)");
    EXPECT_EQ(GetLivewellFishModel(), nullptr);
    EXPECT_EQ(Taken(GetCurrLivewellFishregion()), "(null)");
    EXPECT_EQ(Taken(GetCurrLivewellFishDiff()), "(null)");

    // The cursor still stood at 2 before the livewell was emptied; after the getters have run it
    // is expected at 0.
    g_pProfileManager->m_Livewell.Reset();
    EXPECT_EQ(Taken(GetCurrLivewellFishName()), "Your livewell is empty.") << "the empty bag's page says so";
    EXPECT_EQ(Taken(GetCurrLivewellFishLength()), "(null)");
    EXPECT_EQ(GetLivewellFishModel(), nullptr);
    EXPECT_EQ(g_pProfileManager->m_nCurrentLivewellFish, 0);
}

TEST_F(ScoreLinks, ALongSpeciesTextIsCutToTheTextsSize)
{
    // The 63 characters of the name use up the whole text, so the line break and "2 lbs 3 oz" are
    // cut off entirely.
    memset(g_GameData.m_pFishes->GetAt(0)->m_szDisplayName, 'x', 63);
    g_GameData.m_pFishes->GetAt(0)->m_szDisplayName[63] = 0;
    g_pProfileManager->m_Livewell.Add(Fish(0, 2.1875f));
    const std::string text = Taken(GetCapturedFishName());
    EXPECT_EQ(text, std::string(63, 'x'));
}

TEST_F(ScoreLinks, TheRecordsOfTheMenuSpeciesAndTheirCursor)
{
    tFishScore score = {};
    score.m_aCaptures[0] = Fish(1, 1.5f);
    score.m_aCaptures[1] = Fish(1, 1.0f);
    score.m_aCaptures[1].m_nTournament = 3;
    // Two captures count as valid, which makes the cursor 4 set below too large, and building the
    // list moves it to 0.
    score.m_byValid = 2;
    g_pProfileManager->m_FishScores.Add(score);

    int result = 0;
    g_GameData.m_cCurrentFish = 0;
    EXPECT_EQ(TextsOf(GetHighestScoresFishList, &result), (std::vector<std::string>{}))
            << "the bass has no record";
    g_GameData.m_cCurrentFish = 1;
    g_pProfileManager->m_cSelectedCapture = 4;
    EXPECT_EQ(TextsOf(GetHighestScoresFishList, &result), (std::vector<std::string>{ "1 lb 8 oz", "1 lb" }));
    EXPECT_EQ(Taken(GetHighestScoreFishRegion()), "Lake, Shore");
    EXPECT_EQ(g_pProfileManager->m_cSelectedCapture, 0) << "a cursor past the captures";

    // Free fishing shows the map even of a tournament catch; tournaments their picture.
    g_pProfileManager->m_cSelectedCapture = 1;
    g_GameSettings.m_byGameType = GAME_TYPE_FREE;
    ASSERT_NE(GetHighestScoresRegionShaderImageIdx(), nullptr);
    EXPECT_EQ(*GetHighestScoresRegionShaderImageIdx(), 7);
    // The capture holds the tournament's id, not its index: id 3 is found in slot 0, whose picture
    // is 12.
    g_GameData.m_byTours = 1;
    g_GameData.m_aTours[0].m_wId = 3;
    g_GameData.m_aTours[0].m_nShader = 12;
    g_GameSettings.m_byGameType = GAME_TYPE_TOURNAMENT;
    ASSERT_NE(GetHighestScoresRegionShaderImageIdx(), nullptr);
    EXPECT_EQ(*GetHighestScoresRegionShaderImageIdx(), 12);
    g_GameSettings.m_byGameType = GAME_TYPE_NONE;
    EXPECT_EQ(GetHighestScoresRegionShaderImageIdx(), nullptr);

    g_GameData.m_cCurrentFish = -3;
    TextsOf(GetHighestScoresFishList, &result);
    EXPECT_EQ(g_GameData.m_cCurrentFish, 0) << "a species outside the list becomes the first";
}

TEST_F(ScoreLinks, SavedHighScoresShowNothingForACursorPastTheirEntries)
{
    int result = 0;
    EXPECT_EQ(TextsOf(GetHSFishList, &result).size(), 0u);
    // With no high score list yet there are no rows, and -2 reports that there is no row to
    // select.
    EXPECT_EQ(result, -2);
    g_pProfileManager->m_pSavedHighScores = new cList<tSavedHighScore>(2, 2);
    tSavedHighScore record = {};
    record.m_dwFishType = 0;
    record.m_dwCount = 200;    // more than the ten entries a record holds
    strcpy(record.m_aEntries[9].m_szName, "Zoe");
    record.m_aEntries[9].m_Capture = Fish(0, 3.0f);
    g_pProfileManager->m_pSavedHighScores->Add(record);
    g_GameData.m_cCurrentFish = 0;
    EXPECT_EQ(TextsOf(GetHSFishList, &result).size(), 10u);
    // Entry 9 is the last one, so a count of 200 is cut to ten rows. The cursors 10 and -1, just
    // outside on either side, give a null name and no text.
    g_pProfileManager->m_cSelectedHighScore = 9;
    EXPECT_STREQ(GetHSProfileName(), "Zoe");
    EXPECT_EQ(Taken(GetHSFishRegion()), "Lake, Shore");
    g_pProfileManager->m_cSelectedHighScore = 10;
    EXPECT_EQ(GetHSProfileName(), nullptr);
    g_pProfileManager->m_cSelectedHighScore = -1;
    EXPECT_EQ(Taken(GetHSFishLure()), "(null)");
}

TEST_F(ScoreLinks, TheBoardAndTheGeneralRankingWithTies)
{
    g_pProfileManager->m_Board.Add({ "Al", 9.5f });
    g_pProfileManager->m_Board.Add({ nullptr, 7.0f });
    cList<tBoardRow> rows(4, 4);
    // The result is the index of the player's row, which is recognised by its null name: row 1,
    // place 2.
    EXPECT_EQ(GetTournamentPlacesList(&rows), 1);
    ASSERT_EQ(rows.GetCount(), 2);
    EXPECT_STREQ(rows.GetAt(0)->m_pszName, "Al");
    EXPECT_EQ(rows.GetAt(1)->m_pszName, nullptr) << "the player's row has no name";
    EXPECT_EQ(rows.GetAt(1)->m_nPlace, 2);
    // The same list is filled again below, so its rows have to be cleared between the calls.
    ClearBoardRows(&rows);

    // Without a result of the player the ranking is empty.
    cProfileManager::ResetGeneralRankings();
    EXPECT_EQ(GetTournamentGeneralScores(&rows), -2);
    EXPECT_EQ(rows.GetCount(), 0);

    // Two competitors with the same total, the player first with a total of 1.
    g_aCompetitors[4].m_abyBestPlace[0] = 2;
    g_aCompetitors[7].m_abyBestPlace[0] = 2;
    g_pProfileManager->m_PlayedTours.Add({ 1, 1, 0.0f });
    EXPECT_EQ(GetTournamentGeneralScores(&rows), 0) << "the player leads";
    ASSERT_EQ(rows.GetCount(), COMPETITOR_COUNT + 1);
    // Tied rows share a place and the next row takes its own position: rows 1 and 2 are both at 2,
    // so row 3 is at 4 and place 3 is not given.
    const int places[] = { 1, 2, 2, 4 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows.GetAt(i)->m_nPlace, places[i]) << i;
    EXPECT_EQ(rows.GetAt(0)->m_pszName, nullptr);
    // Of the two tied competitors the one with the lower index, 4, is listed before 7.
    EXPECT_STREQ(rows.GetAt(1)->m_pszName, g_aCompetitors[4].m_pszName);
    // A single best place of 2 is worth COMPETITOR_COUNT + 1 - 2, so a better place brings more.
    EXPECT_FLOAT_EQ(rows.GetAt(1)->m_fValue, float(COMPETITOR_COUNT + 1 - 2));
    ClearBoardRows(&rows);

    // The player behind: the two tied competitors share place 1, the next is 3.
    g_pProfileManager->m_PlayedTours.GetAt(0)->m_nPlace = 30;
    // The player's row is not known beforehand here, so it is looked up through the returned index
    // and confirmed by its null name.
    const int player = GetTournamentGeneralScores(&rows);
    EXPECT_EQ(rows.GetAt(player)->m_pszName, nullptr);
    const int ahead[] = { 1, 1, 3 };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows.GetAt(i)->m_nPlace, ahead[i]) << i;
    ClearBoardRows(&rows);
}
