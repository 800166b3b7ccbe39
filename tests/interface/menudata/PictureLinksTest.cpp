/*
 * Checks the texts, scales and element lists from which the menu builds a photo of a catch: the
 * angler, the region's picture and the fish. The fixture fills the global fish, map and profile
 * tables with a few entries and creates a profile manager for the career records and saved high
 * scores. Elements runs a provider and copies its list, and Taken copies a single text and frees
 * it. The cursors and indexes in g_GameData, g_GameState and the profile manager decide which
 * catch is shown, so the tests move them between calls.
 */
#include "interface/menudata/PictureLinks.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameState.h"
#include "game/module/profile/ProfileManager.h"
#include "game/play/fish/FishExtraInfo.h"

namespace {

// Takes over a text whose caller has to free it: the copy is made first, then the text is
// released. A null pointer becomes "(null)", since a std::string must not be built from null.
std::string Taken(char* text)
{
    const std::string out = text ? text : "(null)";
    if (text)
        cDebugSystem::SafeFree(text);
    return out;
}

// Species "lbass" (poses 80..120 in 4) and "gill" (no row); region "XY" of two
// sub-regions and "AB" of one; angler characters "pro" and one with the default model.
class PictureLinks : public ::testing::Test
{
protected:
    PictureLinks()
    {
        SetFishExtraInfoTable(m_Rows);
        g_GameData.m_pFishes = new cList<tFishStruct>(2, 2);
        for (const char* name : { "lbass", "gill" }) {
            tFishStruct species = {};
            std::strcpy(species.m_szName, name);
            g_GameData.m_pFishes->Add(species);
        }
        g_GameData.m_byMaps = 2;
        // Copies three bytes, the two letters and the terminating zero.
        std::memcpy(g_GameData.m_aMaps[0].m_szCode, "XY", 3);
        g_GameData.m_aMaps[0].m_bySubregions = 2;
        std::memcpy(g_GameData.m_aMaps[1].m_szCode, "AB", 3);
        g_GameData.m_aMaps[1].m_bySubregions = 1;
        g_GameData.m_byProfiles = 2;
        std::strcpy(g_GameData.m_aProfiles[0].m_szModel, "pro");
        g_GameData.m_cCurrentFish = 0;
        // Angler 1 has no model name set, so the record photo has to use the default model. The
        // high score test uses character 0, "pro", and can tell the two apart.
        g_GameState.m_cAnglerProfile = 1;
        g_pProfileManager = new cProfileManager;
    }
    ~PictureLinks() override
    {
        delete g_pProfileManager;
        g_pProfileManager = nullptr;
        delete g_GameData.m_pFishes;
        g_GameData.m_pFishes = nullptr;
        g_GameData.m_byMaps = g_GameData.m_byProfiles = 0;
        g_GameData.m_aProfiles[0].m_szModel[0] = 0;
        g_GameState.m_cAnglerProfile = 0;
        // Takes the rows out of the global table, because m_Rows ceases to exist with the fixture.
        SetFishExtraInfoTable({});
    }
    // A career record of the species: a capture in region 0, sub-region 1, of that size.
    void AddRecord(int species, float size)
    {
        tFishScore score = {};
        score.m_aCaptures[0].m_nSpecies = species;
        score.m_aCaptures[0].m_bySubregion = 1;
        score.m_aCaptures[0].m_fScale = size;
        // One capture is valid, the one in slot 0, so a capture cursor of 3 lies past it.
        score.m_byValid = 1;
        g_pProfileManager->m_FishScores.Add(score);
    }
    struct tElement
    {
        std::string name, pack, anim;
        float scale;
        int kind;
    };
    // Copies the texts before the list is cleared and writes null ones as "(null)". It also checks
    // for every element that the provider left task and shader at -1.
    static std::vector<tElement> Elements(void (*provider)(cList<tPictureElement>*))
    {
        cList<tPictureElement> list(4, 4);
        provider(&list);
        std::vector<tElement> out;
        for (int i = 0; i < list.GetCount(); ++i) {
            const tPictureElement& e = *list.GetAt(i);
            out.push_back({ e.m_pszName ? e.m_pszName : "(null)", e.m_pszPack ? e.m_pszPack : "(null)",
                            e.m_pszAnim ? e.m_pszAnim : "(null)", e.m_fScale, e.m_byKind });
            EXPECT_EQ(e.m_nTask, -1);
            EXPECT_EQ(e.m_nShader, -1);
        }
        ClearPictureElements(&list);
        return out;
    }
    // The default initialiser runs before the constructor body, so the rows are ready when the
    // body passes them on.
    const tFishExtraInfo m_Rows[1] = { { "lbass", 80, 120, 4 } };
};

} // namespace

TEST_F(PictureLinks, ThePoseFollowsTheSize)
{
    // The size is multiplied by 65 and placed in the species' range. For 1.5 that is 97.5, which
    // falls in the second of four steps of 10 between 80 and 120, so pose 2. Sizes below the
    // range, even negative ones, get the first pose, and sizes above it the last.
    const struct { float value; int pose; } cases[] = {
        { 1.5f, 2 }, { 80.0f / 65.0f, 1 }, { 120.0f / 65.0f, 4 }, { 0.5f, 1 }, { 3.0f, 4 }, { -1.0f, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFishAnim("lbass", c.value), c.pose) << c.value;
    EXPECT_EQ(GetFishAnim("gill", 1.5f), -1);
    EXPECT_EQ(GetFishAnim("LBASS", 1.5f), 2) << "the species without regard to case";
}

TEST_F(PictureLinks, TheRecordPhotoIsTheAnglerTheRegionAndTheFish)
{
    AddRecord(0, 1.5f);
    const auto elements = Elements(GetRecordsPicture);
    // Stops the test when the count is wrong, because the lines below index the elements directly.
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].name, "Objects/Humans/adultMale/adultMale.skin,menu.ap") << "the player's default model";
    EXPECT_EQ(elements[0].pack, "adultMale");
    // The angler and the fish use the same animation name, and its 2 is the pose for the record's
    // size of 1.5.
    EXPECT_EQ(elements[0].anim, "lbass_foto_2");
    EXPECT_FLOAT_EQ(elements[0].scale, 0.02f);
    EXPECT_EQ(elements[0].kind, tPictureElement::MODEL);
    EXPECT_EQ(elements[1].name, "XY2_pic") << "sub-region 1 of a region of two";
    EXPECT_EQ(elements[1].pack, "XY2_pic");
    EXPECT_EQ(elements[1].kind, tPictureElement::IMAGE);
    EXPECT_EQ(elements[2].name, "Objects/menu/mfish/mlbass/mlbass.skin");
    EXPECT_EQ(elements[2].pack, "mfish_lbass");
    EXPECT_EQ(elements[2].anim, "lbass_foto_2");
    EXPECT_FLOAT_EQ(elements[2].scale, 1.5f * 0.65f);
}

TEST_F(PictureLinks, ARegionOfOneSubregionHasNoNumber)
{
    tCaptureRecord capture = {};
    // Region 1 has a single sub-region, so its name goes without a number. Region 0 has two, and
    // its sub-region 0 is written as 1.
    capture.m_byRegion = 1;
    EXPECT_EQ(Taken(RegionPictureName(capture)), "AB_pic");
    capture.m_byRegion = 0;
    capture.m_bySubregion = 0;
    EXPECT_EQ(Taken(RegionPictureName(capture)), "XY1_pic");
    capture.m_byRegion = 5;
    EXPECT_EQ(Taken(RegionPictureName(capture)), "(null)") << "a region outside the table";
}

TEST_F(PictureLinks, MissingDataGivesNamelessTextsAndAnEmptyPhoto)
{
    // Species 1 is "gill", which has a record but no row in the pose table. The pose is then -1,
    // and the name ends without a number.
    g_GameData.m_cCurrentFish = 1;
    AddRecord(1, 1.5f);
    EXPECT_EQ(Taken(GetFishAnimName(1)), "gill_foto") << "a species without poses";
    g_pProfileManager->m_cSelectedCapture = 3;
    EXPECT_EQ(Taken(GetRecordsAreaImageShaderName()), "(null)") << "a cursor past the valid captures";
    EXPECT_FLOAT_EQ(GetRecordsFishModelScale(), -1.0f);

    // Nothing to show: no element, so that the photo is not loading for ever.
    EXPECT_TRUE(Elements(GetHSPicture).empty()) << "no saved high scores";
    EXPECT_TRUE(Elements(GetRecordsPicture).empty()) << "no record at the cursor";
    g_pProfileManager->m_cSelectedCapture = 0;
    // Back to species 0, which has no record in this test, while the capture cursor is valid
    // again. The empty photo is therefore due to the species.
    g_GameData.m_cCurrentFish = 0;
    EXPECT_TRUE(Elements(GetRecordsPicture).empty()) << "a species without a record";
    g_GameData.m_cCurrentFish = 1;

    auto* saved = new cList<tSavedHighScore>(1, 1);
    tSavedHighScore list = {};
    list.m_dwFishType = 1;
    list.m_dwCount = 1;
    list.m_aEntries[0].m_byCharacter = 0;
    list.m_aEntries[0].m_Capture.m_byRegion = 1;
    list.m_aEntries[0].m_Capture.m_fScale = 1.0f;
    saved->Add(list);
    g_pProfileManager->m_pSavedHighScores = saved;
    // The high score photo lists the region first and the angler second, while the record photo
    // begins with the angler.
    const auto hs = Elements(GetHSPicture);
    EXPECT_EQ(hs[0].name, "AB_pic");
    EXPECT_EQ(hs[1].name, "Objects/Humans/pro/pro.skin,menu.ap") << "the angler who made the catch";
    EXPECT_EQ(hs[2].anim, "gill_foto");
    // The list has one entry, so index 1 is the first one past its count.
    g_pProfileManager->m_cSelectedHighScore = 1;
    EXPECT_EQ(Taken(GetHSHumanModelName()), "(null)") << "past the entries";
}
