/*
 * Checks the game data manager: numbering of items and their sub-items, selection and stepping,
 * lookup of regions, tournaments and fish, and the loading of menu models. The item tests share a
 * fixture with two rods, a lure and a line, whose sub-items are numbered in one row across the
 * whole list. A current index such as m_iCurBait is a position in that row, while m_iSelItem is a
 * position in the item list. The other tests build their own world and fill the global game data
 * themselves.
 */
#include "game/base/data/GameDataManager.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/ByteStream.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/data/ItemsFixture.h"

namespace {

using test::cItemsTest;

class cPlainModel : public cModel
{
};

class cPlainModels : public cModelManager
{
public:
    cModel* GetModel(const char* fileName, int flags) override { return new cPlainModel; }
};

} // namespace

TEST_F(cItemsTest, SubitemsAreNumberedOverAllItems)
{
    cGameDataManager& data = *g_pGameDataManager;
    // R1 has 3 sub-items, L1 has 8, N1 has 5 and R2 has 2. Each item starts where the one before
    // ends, at 0, 3, 11 and 16, and the total is 18.
    EXPECT_EQ(m_pR1->GetFirstIndex(), 0);
    EXPECT_EQ(m_pL1->GetFirstIndex(), 3);
    EXPECT_EQ(m_pN1->GetFirstIndex(), 11);
    EXPECT_EQ(m_pR2->GetFirstIndex(), 16);
    EXPECT_EQ(data.AllSubitemsNumber(), 18);
    // The cast chooses the lookup by number over the one by name. Index 10 is the last of L1, 17
    // the last of R2, and 18 is past the end.
    EXPECT_EQ(data.GetGameItem(uint16_t(10)), m_pL1);
    EXPECT_EQ(data.GetGameItem(uint16_t(17)), m_pR2);
    EXPECT_EQ(data.GetGameItem(uint16_t(18)), nullptr);

    int listIndex = 0;
    EXPECT_EQ(data.GetGameItem("n1", &listIndex), m_pN1);
    // This is the place in the item list, not the sub-item number; N1 is third there but starts at
    // sub-item 11.
    EXPECT_EQ(listIndex, 2);
    EXPECT_EQ(data.GetGameItem("none", &listIndex), nullptr);
    EXPECT_EQ(listIndex, -1);

    EXPECT_EQ(data.GetItemAbsIndex("line_N1_6 lb"), 12);
    EXPECT_EQ(data.GetItemAbsIndex("rod_R2_M"), 16);
    EXPECT_EQ(data.GetItemAbsIndex("rod_R3_M"), -1);
    char name[64] = "";
    data.GetItemNameByIdx(9, name, sizeof name, cGameDataManager::SHORT_NAME);
    // Index 9 is sub-item 6 of L1. With four aspects to each size, 6 = 1 * 4 + 2, so it has size 1
    // and aspect 2.
    EXPECT_STREQ(name, "lure_L1_B_m");
    data.GetItemNameByIdx(2, name, sizeof name);
    EXPECT_STREQ(name, "rod_Rod One_M_2");
    // An index outside the row leaves the buffer as it was.
    strcpy(name, "keep");
    data.GetItemNameByIdx(18, name, sizeof name);
    data.GetItemNameByIdx(-1, name, sizeof name);
    EXPECT_STREQ(name, "keep");
}

TEST_F(cItemsTest, SearchesByTypeStopAtTheEnds)
{
    cGameDataManager& data = *g_pGameDataManager;
    data.m_iCurRod = 0;
    // Mode 0 asks for the current item, 1 the first, 2 the last, 3 the next and 4 the previous.
    // Running off the end leaves 18 as the index and off the start -1, while the unknown mode 7
    // changes nothing. Each row starts from the index the row before it left, so their order
    // matters.
    const struct { int mode; const cGameItem* item; int index; } steps[] = {
        { 3, m_pR2, 16 },
        { 3, nullptr, 18 },
        { 0, nullptr, 18 },
        { 1, m_pR1, 0 },
        { 4, nullptr, -1 },
        { 7, nullptr, -1 },
        { 2, m_pR2, 16 },
        { 4, m_pR1, 0 },
    };
    for (const auto& step : steps) {
        EXPECT_EQ(data.NextRod(step.mode), step.item) << "mode " << step.mode;
        EXPECT_EQ(data.m_iCurRod, step.index) << "mode " << step.mode;
    }
    data.m_iCurLine = -1;
    EXPECT_EQ(data.NextLine(1), m_pN1);
    EXPECT_EQ(data.m_iCurLine, 11);
    EXPECT_EQ(data.NextLine(3), nullptr);
    // Index 5 lies inside L1, which covers 3 to 10, so the current lure is found from any of its
    // sub-items.
    data.m_iCurBait = 5;
    EXPECT_EQ(data.NextBait(0), m_pL1);
    EXPECT_EQ(data.NextBait(4), nullptr);
}

TEST_F(cItemsTest, SelectionSetsTheCurrentItemOrItsSubitem)
{
    cGameDataManager& data = *g_pGameDataManager;
    // An item id sets both the place in the list, 1, and the current lure index, 3, the first
    // sub-item of L1.
    data.SelectItemAbs("L1");
    EXPECT_EQ(data.m_iSelItem, 1);
    EXPECT_EQ(data.m_iCurBait, 3);

    data.m_iCurBait = 0;
    data.SelectItemAbs("lure_L1_B_m");
    EXPECT_EQ(m_pL1->m_cCurDim, 1);
    EXPECT_EQ(m_pL1->m_cCurAspect, 2);
    EXPECT_EQ(data.m_iCurBait, 0) << "a sub-item id leaves the current index alone";

    data.SelectItem("R2");
    // SelectItem sets the place in the list alone and leaves the current rod at -1. An unknown id
    // changes nothing.
    EXPECT_EQ(data.m_iSelItem, 3);
    EXPECT_EQ(data.m_iCurRod, -1);
    data.SelectItem("nothing");
    EXPECT_EQ(data.m_iSelItem, 3);

    // The property is looked up in the current line, so its index has to be set first. An unknown
    // strength keeps the type already chosen.
    data.m_iCurLine = 11;
    data.SelectLineProps("line_N1_12 lb");
    EXPECT_EQ(m_pN1->m_cCurType, 4);
    data.SelectLineProps("line_N1_99 lb");
    EXPECT_EQ(m_pN1->m_cCurType, 4);
    data.m_iCurBait = 3;
    data.SelectLureProps("lure_L1_W_s");
    EXPECT_EQ(m_pL1->m_cCurAspect, 3);
    EXPECT_EQ(m_pL1->m_cCurDim, 0);
}

TEST_F(cItemsTest, SteppingClampsAndThePreviousRodWraps)
{
    cGameDataManager& data = *g_pGameDataManager;
    data.m_iCurRod = 0;
    data.SelectPrevRodProps();
    // R1 has models 0 to 2: going back from 0 wraps to 2, while going forward from 2 stays there.
    EXPECT_EQ(m_pR1->m_cCurModel, 2);
    data.SelectNextRodProps();
    EXPECT_EQ(m_pR1->m_cCurModel, 2);

    data.m_iCurBait = 3;
    data.SelectPrevLureDim();
    // Lure sizes do not wrap in either direction; they stop at 0 and at 1.
    EXPECT_EQ(m_pL1->m_cCurDim, 0);
    data.SelectNextLureDim();
    data.SelectNextLureDim();
    EXPECT_EQ(m_pL1->m_cCurDim, 1);

    // Without a current item nothing moves.
    data.m_iCurRod = -1;
    data.SelectNextRodProps();
    data.m_iCurRod = 3;   // a lure's index: no rod is stepped through it
    data.SelectNextRodProps();
    EXPECT_EQ(m_pL1->m_cCurDim, 1);
    EXPECT_EQ(m_pR1->m_cCurModel, 2);
}

TEST_F(cItemsTest, TheSavedItemBringsItsBackupBack)
{
    cGameDataManager& data = *g_pGameDataManager;
    data.m_iCurBait = 3;
    // The saved index belongs to another item, so the requested value is used.
    data.m_iSavedBait = 16;
    data.SetCurLureAspect(3);
    EXPECT_EQ(m_pL1->m_cCurAspect, 3);
    EXPECT_EQ(m_pL1->m_cCurDim, 1) << "3 clamped to 2 sizes";

    data.m_iSavedBait = 3;
    data.m_byBackupLureAspect = 1;
    data.m_byBackupLureDim = 0;
    // Saved and current lure are now the same, so the backup values win over the requested 3.
    data.SetCurLureAspect(3);
    EXPECT_EQ(m_pL1->m_cCurAspect, 1);
    EXPECT_EQ(m_pL1->m_cCurDim, 0);

    data.m_iCurRod = 0;
    data.m_iSavedRod = -1;
    data.SetCurRodModel(9);
    // No rod is saved, so the request counts, and 9 is limited to the last model, 2.
    EXPECT_EQ(m_pR1->m_cCurModel, 2);
    data.m_iCurLine = 11;
    data.m_iSavedLine = 11;
    data.m_byBackupLineType = 3;
    data.SetCurLineType(0);
    EXPECT_EQ(m_pN1->m_cCurType, 3);
}

TEST(GameDataManager, RegionsAndTournamentsByCodeAndId)
{
    test::cGameDataWorld world;
    cGameDataManager& data = *g_pGameDataManager;
    strcpy(g_GameData.m_aMaps[0].m_szCode, "bl");
    strcpy(g_GameData.m_aMaps[1].m_szCode, "sl");
    g_GameData.m_byMaps = 2;
    // The code has to stand at the start of the map name, in either letter case, and more may
    // follow: "SL2" matches "sl". "xsl" has it too late and "s" is too short.
    const struct { const char* map; int index; } maps[] = {
        { "SL2", 1 }, { "bl", 0 }, { "xsl", -1 }, { "s", -1 },
    };
    for (const auto& c : maps) {
        int index = 99;
        const tMapStruct* region = data.GetMapStruct(c.map, &index);
        EXPECT_EQ(index, c.index) << c.map;
        EXPECT_EQ(region, c.index < 0 ? nullptr : &g_GameData.m_aMaps[c.index]) << c.map;
    }
    int untouched = 99;
    EXPECT_EQ(data.GetMapStruct("", &untouched), nullptr);
    EXPECT_EQ(data.GetMapStruct(nullptr, &untouched), nullptr);
    // An empty or null name returns before the index is written, whereas an unknown name sets it
    // to -1.
    EXPECT_EQ(untouched, 99);

    g_GameData.m_aTours[0].m_wId = 7;
    g_GameData.m_aTours[0].m_wTimeLimit = 2;
    g_GameData.m_byTours = 1;
    int index = 99;
    EXPECT_EQ(data.GetTourStruct(7, &index), &g_GameData.m_aTours[0]);
    EXPECT_EQ(index, 0);
    // Cut to 16 bits, 0x10007 would be 7 and match the tournament above; the whole value is
    // compared, so it does not.
    EXPECT_EQ(data.GetTourStruct(0x10007, &index), nullptr) << "the id compares as an unsigned value";
    EXPECT_EQ(index, -1);
    // The limit is held in hours and returned in seconds: 2 * 3600 = 7200. An unknown id gives -1.
    EXPECT_FLOAT_EQ(data.GetTournamentTime(7), 7200.0f);
    EXPECT_FLOAT_EQ(data.GetTournamentTime(8), -1.0f);
    // The game data is global, so the counts are set back to keep these entries out of later
    // tests.
    g_GameData.m_byMaps = 0;
    g_GameData.m_byTours = 0;
}

TEST(GameDataManager, WithoutSpeciesEveryLookupIsEmpty)
{
    test::cGameDataWorld world;
    cGameDataManager& data = *g_pGameDataManager;
    EXPECT_EQ(data.GetFishIndex("lbass"), -1);
    EXPECT_EQ(data.GetFishModel(0), nullptr);
    EXPECT_FALSE(data.HasModel(0));
    RemoveFishModels();
    EXPECT_EQ(data.AllSubitemsNumber(), 0);
    EXPECT_EQ(data.NextRod(1), nullptr);
    // With no sub-items the row has length 0, so the search ends at 0, which is also its end
    // position.
    EXPECT_EQ(data.m_iCurRod, 0);
}

TEST(GameDataManager, ALifecycleLeavesTheSelectionAsItWas)
{
    // Calls each lifecycle step through the base class on a manager of its own, apart from the
    // global one.
    test::cGameDataWorld world;
    cGameDataManager manager;
    cBaseManager& base = manager;
    cByteStream stream;
    base.Init();
    base.Update(0.1f);
    base.Draw();
    base.Precache("menu");
    base.InitGame();
    base.EnterGame();
    base.Restart();
    base.LeaveGame();
    base.StopGame();
    base.DumpInstance(stream);
    base.SystemRestartInit();
    base.RestoreInstance(stream);
    base.AfterFix();
    base.Release();
    // The dump wrote nothing, so saved data holds no part of this manager's selection.
    EXPECT_EQ(stream.GetSize(), 0);
    const int32_t indexes[] = { manager.m_iCurBait, manager.m_iCurRod, manager.m_iCurLine, manager.m_iSelItem,
                                manager.m_iSavedRod, manager.m_iSavedBait, manager.m_iSavedLine };
    for (int32_t index : indexes)
        EXPECT_EQ(index, -1);
    EXPECT_EQ(manager.m_byBackupRodModel + manager.m_byBackupLureAspect + manager.m_byBackupLineType +
                  manager.m_byBackupLureDim, 0);
}

TEST(GameDataManager, ASpeciesMenuModelLoadsOnceAndGoesWithItsRecord)
{
    test::cGameDataWorld world;
    cPlainModels models;
    cMenuAsyncReader reader;
    g_pModelManager = &models;
    g_pMenuAsyncReader = &reader;
    cGameDataManager& data = *g_pGameDataManager;
    g_GameData.m_pFishes = new cList<tFishStruct>(24, 16);
    tFishStruct fish = {};
    strcpy(fish.m_szName, "lbass");
    g_GameData.m_pFishes->Insert(fish);
    // The same variable is reused for the second record. Index 0 still gives the path of "lbass"
    // below, so the list keeps a copy.
    strcpy(fish.m_szName, "pike");
    g_GameData.m_pFishes->Insert(fish);
    // Only "lbass" gets files, one for its normal model and one for the menu; "pike" has neither,
    // and index 2 has no record.
    world.Write("Objects/Fish/lbass/lbass.skin", "model");
    world.Write("Objects/menu/mfish/mlbass/mlbass.skin", "model");

    char path[64];
    data.GetFishModelPath(0, path, sizeof path);
    EXPECT_STREQ(path, "Objects/Fish/lbass/lbass.skin");
    EXPECT_TRUE(data.HasModel(0));
    EXPECT_FALSE(data.HasModel(1));
    EXPECT_FALSE(data.HasModel(2));
    EXPECT_EQ(data.GetFishModel(1), nullptr) << "no menu model file: nothing queued";
    EXPECT_EQ(reader.GetUsedModelSlots(), 0);

    // Without a pack the model loads from its own files at once.
    cModel** slot = data.GetFishModel(0);
    // The result is the address of the record's own pointer, not a model, so a caller can hold it
    // while a load is still waiting.
    ASSERT_EQ(slot, &g_GameData.m_pFishes->GetAt(0)->m_pMenuModel);
    EXPECT_NE(*slot, nullptr);
    EXPECT_EQ(data.GetFishModel(0), slot);
    EXPECT_EQ(reader.GetUsedModelSlots(), 0);
    // Sets the pointer back to null, so the next request has to load again, this time through the
    // pack.
    RemoveFishModels();
    EXPECT_EQ(*slot, nullptr);

    // A load still waiting for its pack when the records go is dropped with them.
    world.Write("zmtp/mfish_lbass.mtp", "pack");
    data.GetFishModel(0);
    ASSERT_EQ(reader.GetUsedModelSlots(), 1);
    EXPECT_STREQ(reader.GetCurrentTask().m_pszName, "mfish_lbass");
    EXPECT_STREQ(reader.GetModelSlot(0).m_pszModel, "Objects/menu/mfish/mlbass/mlbass.skin");
    // The waiting load would write into a record that is going away, so its slot has to be given
    // up along with the records.
    ClearGameFishes();
    EXPECT_EQ(reader.GetUsedModelSlots(), 0);
    // Both globals point to local objects of this test and must be reset before those are
    // destroyed.
    g_pMenuAsyncReader = nullptr;
    g_pModelManager = nullptr;
}
