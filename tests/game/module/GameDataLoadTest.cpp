/*
 * Loads game scripts into the game's global tables and checks what arrives there, what a repeated
 * load leaves, and what a clear or a module shutdown takes away. Each case first builds a
 * cGameDataWorld, which supplies the game directory and the log that is searched for complaints.
 * CopySampleScripts fills that directory and ExpectSampleData holds the expected values for the
 * cases that load the samples; the last case writes a small maps.lua of its own instead.
 */
#include "game/module/GameDataLoad.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "engine/modules/ModuleTables.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameState.h"
#include "game/module/GameDll.h"
#include "support/GameDataWorld.h"

namespace {

namespace fs = std::filesystem;

// The sample game directory's data scripts, as the source tree holds them.
fs::path ContentScripts()
{
    return fs::path(TOLVAR_SOURCE_DIR) / "content" / "src" / "scripts";
}

// A game directory holding copies of the sample scripts.
void CopySampleScripts(test::cGameDataWorld& world)
{
    // The path is joined without a separator, so Home() has to end in one. The copy comes before
    // Remount so that the scripts are in place when the directory is mounted again.
    fs::copy(ContentScripts(), world.Home() + "scripts", fs::copy_options::recursive);
    world.Remount();
}

// An ASSERT in here returns from this helper alone, and the calling case goes on. The values
// mirror the sample scripts, so a change to those has to be followed here.
void ExpectSampleData()
{
    cGameDataManager& data = *g_pGameDataManager;
    EXPECT_EQ(data.AllSubitemsNumber(), 3);
    EXPECT_EQ(data.GetItemAbsIndex("rod_SportM_mh"), 0);
    EXPECT_EQ(data.GetItemAbsIndex("lure_f_s"), 1);
    EXPECT_EQ(data.GetItemAbsIndex("line_Finesse_4 lb"), 2);

    int listIndex = -1;
    const cBaitItem* lure = static_cast<const cBaitItem*>(data.GetGameItem("f", &listIndex));
    ASSERT_NE(lure, nullptr);
    EXPECT_EQ(listIndex, 1);
    EXPECT_FLOAT_EQ(lure->m_aDims[0].m_fLength, 0.0508f);
    EXPECT_FLOAT_EQ(lure->m_aDims[0].m_fWeight, 0.007075f);
    EXPECT_FLOAT_EQ(lure->m_fRunningDepth, 4 * 0.3048f);

    const int bass = data.GetFishIndex("lbass");
    ASSERT_EQ(bass, 0);
    const tFishStruct* fish = data.GetFishStruct(bass);
    ASSERT_EQ(fish->m_cLureCount, 1);
    EXPECT_EQ(fish->m_aLures[0].m_byAppeal, 80);
    EXPECT_EQ(fish->m_aLures[0].m_byItem, 1);
    EXPECT_EQ(fish->m_abyLureSizes[0], 3);
    EXPECT_EQ(fish->m_abyLureSizes[1], 8);
    EXPECT_EQ(fish->m_abyLureSizes[2], 15);
    EXPECT_EQ(data.GetFishIndex("sunfish"), 1);

    int region = -1;
    const tMapStruct* map = data.GetMapStruct("sl", &region);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_bySubregions, 1);

    int tour = -1;
    const tTourStruct* cup = data.GetTourStruct(1, &tour);
    ASSERT_NE(cup, nullptr);
    EXPECT_STREQ(cup->m_pszName, "Sample Cup");
    EXPECT_STREQ(cup->m_szTag, "cup1");
    EXPECT_STREQ(cup->m_szMap, "sl");
    EXPECT_FLOAT_EQ(data.GetTournamentTime(1), 3600.0f);
    EXPECT_EQ(cup->m_wStartTime, 480);
    // Compares pointers, not contents: the tournament's map code must lead to the same region
    // record that "sl" gave above.
    EXPECT_EQ(data.GetMapStruct(cup->m_szMap, nullptr), map);

    ASSERT_EQ(g_GameData.m_byProfiles, 1);
    EXPECT_STREQ(g_GameData.m_aProfiles[0].m_szName, "Angler");
    EXPECT_STREQ(g_GameData.m_aProfiles[0].m_szModel, "adultMale");
    EXPECT_STREQ(g_GameState.m_szPlayerName, "Angler");

    // The second tournament waits locked for a good place in the first.
    const tTourStruct* classic = data.GetTourStruct(2, nullptr);
    ASSERT_NE(classic, nullptr);
    EXPECT_EQ(classic->m_byFlags, LOCK_MAP_FLAG);
    EXPECT_STREQ(classic->m_szMap, "sl");

    // Every kind of tip, each with its text in its kind's folder.
    ASSERT_NE(g_GameData.m_pTips, nullptr);
    // Indexed by a tip's kind, which is why the loop asserts that the kind is below 4 before it
    // writes. An entry still false after the loop means that no tip of that kind was loaded.
    bool kinds[4] = {};
    for (int i = 0; i < g_GameData.m_pTips->GetCount(); ++i) {
        const tTipStruct& tip = *g_GameData.m_pTips->GetAt(i);
        ASSERT_LT(tip.m_byKind, 4);
        kinds[tip.m_byKind] = true;
        const std::string text = std::string("scripts/Guide/") + tip.m_pszFolder + "/" + tip.m_pszFileName;
        EXPECT_TRUE(g_pFileManager->FileExists(text.c_str())) << text;
    }
    for (const int kind : { PRO_TIPS, TACKLE_TIPS, GAME_FISHES_TIPS, REGIONS_TIPS })
        EXPECT_TRUE(kinds[kind]) << "no tip of kind " << kind;
}

} // namespace

TEST(GameDataLoad, TheModuleStartLoadsTheSampleScripts)
{
    test::cGameDataWorld world;
    CopySampleScripts(world);
    // The module's start makes its own manager.
    delete g_pGameDataManager;
    // Set to null after the delete, so the manager found after InitGameDll must be one the module
    // made.
    g_pGameDataManager = nullptr;

    tGameModuleTable* table = GetGameExports(nullptr);
    ASSERT_EQ(table->InitGameDll(), 1);
    ASSERT_NE(g_pGameDataManager, nullptr);
    ExpectSampleData();
    EXPECT_EQ(world.m_Log.Count("script '"), 0) << world.m_Log.Get();
    EXPECT_EQ(world.m_Log.Count("is refused"), 0) << world.m_Log.Get();

    table->DoneGameDll();
    EXPECT_EQ(g_pGameDataManager, nullptr);
    EXPECT_EQ(g_GameData.m_pItems, nullptr);
    EXPECT_EQ(g_GameData.m_pFishes, nullptr);
    EXPECT_EQ(g_GameData.m_pTips, nullptr);
    EXPECT_EQ(g_GameData.m_byMaps, 0);
    EXPECT_EQ(g_GameData.m_byTours, 0);
    EXPECT_EQ(g_GameData.m_byProfiles, 1) << "the profiles stay until the module ends";
}

// A load that added to the earlier one would leave 6 items instead of 3, and the absolute indices
// in ExpectSampleData would no longer cover the total.
TEST(GameDataLoad, LoadingTwiceLeavesOneCopy)
{
    test::cGameDataWorld world;
    CopySampleScripts(world);
    LoadGameData();
    LoadGameData();
    LoadStaticGameData();
    ExpectSampleData();
    EXPECT_EQ(g_GameData.m_pFishes->GetCount(), 4) << "the lake's two species and the river's two";
    EXPECT_EQ(g_GameData.m_pItems->GetCount(), 3);
}

TEST(GameDataLoad, ClearingKeepsTheRegionFlagsAndNothingElse)
{
    test::cGameDataWorld world;
    ReleaseGameData();   // never loaded: nothing to do
    world.Write("scripts/maps.lua", "BeginRegionSetup('Lake', 'lk')\nSetFlags(LOCK_MAP_FLAG)\n"
                                    "SetRegionDescription('deep')\nBeginSubregionSetup('North')\nSetShaderName('n')\n");
    LoadGameMaps();
    ASSERT_EQ(g_GameData.m_byMaps, 1);
    g_GameData.m_aMaps[0].m_aSubregions[0].m_nShader = 5;   // a picture the menus loaded
    ClearGameMaps();
    EXPECT_EQ(g_GameData.m_byMaps, 0);
    // The slot is read although the count is now 0, because m_aMaps keeps its storage. The
    // region's flags and the subregion's picture number are the values expected to outlast the
    // clear.
    const tMapStruct& region = g_GameData.m_aMaps[0];
    EXPECT_EQ(region.m_byFlags, LOCK_MAP_FLAG);
    EXPECT_STREQ(region.m_szName, "");
    EXPECT_EQ(region.m_pszDescription, nullptr);
    EXPECT_EQ(region.m_bySubregions, 0);
    EXPECT_EQ(region.m_aSubregions[0].m_pszShaderName, nullptr);
    EXPECT_EQ(region.m_aSubregions[0].m_nShader, 5) << "the menus release their pictures";

    // The missing scripts leave their tables empty, and nothing is logged as failed.
    world.m_Log.Clear();
    // Only maps.lua was written in this case, so the loads run with the other scripts absent. The
    // region count comes back as 1 because the clear had set it to 0.
    LoadStaticGameData();
    LoadGameData();
    EXPECT_EQ(g_GameData.m_pItems, nullptr);
    EXPECT_EQ(g_GameData.m_byMaps, 1) << "maps.lua is still there";
    EXPECT_EQ(world.m_Log.Count("failed"), 0);
}
