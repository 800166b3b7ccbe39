/*
 * Drives rods, lures and lines through their ids, model names, locks, saved lock bytes and model
 * loading, using the four items the fixture builds. Their slots lie end to end in one global
 * numbering: R1 at 0 to 2, L1 at 3 to 10, N1 at 11 to 15, R2 at 16 and 17. Formatting and lock
 * queries take an index relative to the item, while parsing, adding and removing use the global
 * one, hence sums such as 3 + 6. Byte stream and model manager doubles record what the items write
 * and load. Adding a slot to the fixture shifts the global numbers after it.
 */
#include "game/base/data/GameItem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/Stream.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/ItemsFixture.h"

namespace {

using test::cItemsTest;

// Bytes in and out, a read past the end delivering nothing.
class cBytes : public cStream
{
public:
    explicit cBytes(std::vector<uint8_t> bytes = {}) : m_Bytes(std::move(bytes)) {}
    // Delivers one byte per call and refuses larger sizes, so a loader must read lock bytes
    // singly. At the end it returns 0 and leaves the destination as it was, which is how a short
    // block shows up in the load test.
    int InternalRead(int size, void* destination) override
    {
        if (size != 1 || m_nPos >= m_Bytes.size())
            return 0;
        *static_cast<uint8_t*>(destination) = m_Bytes[m_nPos++];
        return 1;
    }
    int InternalWrite(int size, const void* source) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(source);
        // Writes append at the end and do not move the read position, so saved bytes can be
        // compared as one vector in the order they were written.
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        return size;
    }
    std::vector<uint8_t> m_Bytes;
    size_t m_nPos = 0;
};

class cPlainModel : public cModel
{
};

// Makes a plain model of every file it is asked for, and remembers the names.
class cRecordingModels : public cModelManager
{
public:
    cModel* GetModel(const char* fileName, int flags) override
    {
        m_Loaded.push_back(fileName);
        // A new object per call makes a second load visible as a different pointer as well as a
        // longer name list. The manager keeps no pointer to what it hands out.
        return new cPlainModel;
    }
    std::vector<std::string> m_Loaded;
};

std::string IdOf(const cGameItem* item, int index)
{
    // Starting from an empty string keeps the result readable if the call writes nothing.
    char id[128] = "";
    item->FormatString(index, id, sizeof id);
    return id;
}

std::string ModelNameOf(const cGameItem* item, int index, float* scale = nullptr)
{
    char name[64] = "";
    float ignored;
    // The call is handed a place for the scale in either case; callers that do not ask for it get
    // theirs dropped into a local.
    item->GetModelName(index, name, sizeof name, scale ? scale : &ignored);
    return name;
}

} // namespace

// Fields are separated by underscores and counted from 0. An empty field counts as not found,
// whether it lies between two underscores, after the last one or in an empty text.
TEST(GameItem, GetOptionTakesOneFieldThatFits)
{
    const struct { const char* text; int k; int capacity; bool found; const char* field; } cases[] = {
        { "a_b", 1, 8, true, "b" },
        { "a_b", 0, 8, true, "a" },
        { "a_b", 2, 8, false, "" },
        { "a__b", 1, 8, false, "" },
        { "a_b_", 2, 8, false, "" },
        { "", 0, 8, false, "" },
        { "abcd_e", 0, 5, true, "abcd" },
        { "abcde_e", 0, 5, false, "" },   // too long for the output: no match
    };
    for (const auto& c : cases) {
        // The buffer is emptied for each case, so a failed lookup must leave it empty. The
        // capacity passed is the one of the case, not the 16 bytes really there: "abcd" needs 5
        // with its terminator and fits, "abcde" needs 6.
        char out[16] = "";
        EXPECT_EQ(cGameItem::GetOption(c.text, c.k, out, c.capacity), c.found) << c.text << " field " << c.k;
        EXPECT_STREQ(out, c.field) << c.text << " field " << c.k;
    }
}

TEST_F(cItemsTest, RodIdsCountTheModelsOfAPower)
{
    // The last field is an ordinal within one power, not the model's index. R1 holds M, MH, M, so
    // index 2 is the second M and reads M_2, while MH at index 1 starts again at 1.
    EXPECT_EQ(IdOf(m_pR1, 0), "rod_R1_M_1");
    EXPECT_EQ(IdOf(m_pR1, 1), "rod_R1_MH_1");
    EXPECT_EQ(IdOf(m_pR1, 2), "rod_R1_M_2");
    // A model name carries a number when its power occurs more than once in the rod: M1 and M2,
    // but plain MH. R2 has a single M and so gets no number.
    EXPECT_EQ(ModelNameOf(m_pR1, 0), "R1_M1");
    EXPECT_EQ(ModelNameOf(m_pR1, 1), "R1_MH");
    EXPECT_EQ(ModelNameOf(m_pR1, 2), "R1_M2");
    EXPECT_EQ(ModelNameOf(m_pR2, 0), "R2_M");

    // Parsing ignores case and takes leading digits of the ordinal, so "2x" is 2. R1 starts at
    // global index 0, which makes global and relative results equal here.
    const struct { std::string id; int index; } cases[] = {
        { "ROD_r1_m_2", 2 },
        { "rod_R1_M_3", -1 },
        { "rod_R1_M", 0 },
        { "rod_R1_MH", 1 },
        { "rod_R1_M_0", 0 },              // 0 and words mean the first of the power
        { "rod_R1_M_x", 0 },
        { "rod_R1_M_2x", 2 },
        { "rod_R1_M_99999999999999999999", -1 },  // counts as 101
        { "rod_R1_Q_1", -1 },
        { "rod_R1", -1 },
        { "rod_R2_M", -1 },               // another item's id
        { "lure_R1_M", -1 },
        { "xrod_R1_M", -1 },
        { "", -1 },
        { "rod_R1_M_" + std::string(200, '1'), -1 },  // an oversize field is no match
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_pR1->ParseString(c.id.c_str()), c.index) << c.id;
    // R2 begins after 3 + 8 + 5 = 16 slots, and MH is its second model: 16 + 1 = 17.
    EXPECT_EQ(m_pR2->ParseString("rod_R2_MH"), 17);
}

TEST_F(cItemsTest, LureIdsNameColourAndSize)
{
    // 2 sizes times 4 colours. A slot is colour + 4 * size, so slot 6 splits into size 6 / 4 = 1
    // and colour 6 % 4 = 2.
    EXPECT_EQ(m_pL1->GetSubitemsNr(), 8);
    // Dimension-major: relative index 6 is size 1, colour 2.
    EXPECT_EQ(IdOf(m_pL1, 6), "lure_L1_B_m");
    char name[64] = "";
    m_pL1->FormatLongString(6, name, sizeof name);
    EXPECT_STREQ(name, "Lure One Black m");
    float scale = 0.0f;
    // The model name leaves the size out: sizes of one colour share a model and differ by the
    // scale, here the 1.5 given to size "m".
    EXPECT_EQ(ModelNameOf(m_pL1, 6, &scale), "L1_B");
    EXPECT_FLOAT_EQ(scale, 1.5f);

    // The expected values are written as L1's first global index, 3, plus the slot. W in size s is
    // colour 3 of size 0, so 3 + 3.
    const struct { const char* id; int index; } cases[] = {
        { "lure_L1_B_m", 3 + 6 },
        { "LURE_l1_b_M", 3 + 6 },
        { "lure_L1_W_s", 3 + 3 },
        { "lure_L1_C", 3 + 1 },           // the current size, 0
        { "lure_L1_Y_s", -1 },            // a colour of the table the lure has not
        { "lure_L1_ZZZZ_s", -1 },
        { "lure_L1_S_xl", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_pL1->ParseString(c.id), c.index) << c.id;
    // An id without a size follows the lure's current size, so the same text now means slot 1 + 4
    // * 1 = 5. Code that keeps such an id has to expect its meaning to move with this field.
    m_pL1->m_cCurDim = 1;
    EXPECT_EQ(m_pL1->ParseString("lure_L1_C"), 3 + 5);
}

TEST_F(cItemsTest, LineIdsNameTheType)
{
    EXPECT_EQ(IdOf(m_pN1, 3), "line_N1_10 lb");
    // The type's text is the last field, blank included, and is compared without regard to case.
    EXPECT_EQ(m_pN1->ParseString("line_n1_10 LB"), 11 + 3);
    EXPECT_EQ(m_pN1->ParseString("line_N1_20 lb"), -1);
    // This two-argument form fills in the type added last, relative index 4, rather than adding
    // one. The three getters take the global index and all answer the first argument.
    m_pN1->SetBreakingWeight(9.5f, 2.0f);
    EXPECT_FLOAT_EQ(m_pN1->GetBreakingWeight(11 + 4), 9.5f);
    EXPECT_FLOAT_EQ(m_pN1->GetSpeedFactor(11 + 4), 9.5f);
    EXPECT_FLOAT_EQ(m_pN1->GetLaunchFactor(11 + 4), 9.5f);
    // Global index 16 is one past the line's five types and belongs to R2, so the line answers 0
    // for it.
    EXPECT_FLOAT_EQ(m_pN1->GetBreakingWeight(11 + 5), 0.0f);
}

TEST_F(cItemsTest, FormattingOutsideTheItemOrPastTheBufferWritesNothingWrong)
{
    // The text in the buffer is a marker: an id too long for 8 bytes raises an error and leaves
    // the marker alone.
    char id[8] = "keep";
    EXPECT_TRUE(test::RaisesError([&] { m_pR1->FormatString(0, id, sizeof id); }));  // "rod_R1_M_1" needs 11
    EXPECT_STREQ(id, "keep");
    // Index 3 is one past R1's three models. Unlike an id that is too long, an index out of range
    // raises nothing and leaves an empty string.
    m_pR1->FormatString(3, id, sizeof id);
    EXPECT_STREQ(id, "");
    m_pL1->FormatString(8, id, sizeof id);
    EXPECT_STREQ(id, "");
}

TEST_F(cItemsTest, UnlockListsTheSlotsItOpens)
{
    m_pR1->MakeAllAvailable();
    // Slot 1 stays open, so unlocking the whole rod should report two slots and not three.
    m_pR1->RemoveInventoryItem(0);
    m_pR1->RemoveInventoryItem(2);
    int indexes[256] = {};
    // A start value no real count can have shows that the call wrote the count.
    int count = -1;
    // An id naming just the item matches all its models. This dry run reports the count that the
    // real unlock below repeats.
    EXPECT_TRUE(m_pR1->TestUnlock("rod_R1", indexes, &count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(m_pR1->IsGameSubitemLocked(0)) << "TestUnlock changes nothing";

    EXPECT_TRUE(m_pR1->Unlock("rod_R1", indexes, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(indexes[0], 0);
    EXPECT_EQ(indexes[1], 2);
    // The result says whether the id matched, not whether something opened: a second unlock still
    // answers true, with a count of 0.
    EXPECT_TRUE(m_pR1->Unlock("rod_R1", indexes, &count));
    EXPECT_EQ(count, 0);

    // Ids of other items change nothing and leave the count alone.
    m_pR2->Lock();
    count = 7;
    EXPECT_FALSE(m_pR2->Unlock("rod_R1", indexes, &count));
    EXPECT_FALSE(m_pR2->Unlock("lure_R2", indexes, &count));
    EXPECT_EQ(count, 7);
    // One model by its power and ordinal, one lure colour, one line type.
    EXPECT_TRUE(m_pR2->Unlock("rod_R2_MH", indexes, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(indexes[0], 17);
    EXPECT_TRUE(m_pR2->IsGameSubitemLocked(0));

    m_pL1->Lock();
    EXPECT_TRUE(m_pL1->IsGameItemLocked());
    // A colour id without a size reports one slot, the colour's at size 0: 3 + 2. That one is
    // enough to make the lure count as open.
    EXPECT_TRUE(m_pL1->Unlock("lure_L1_B", indexes, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(indexes[0], 3 + 2);
    EXPECT_FALSE(m_pL1->IsGameItemLocked());

    m_pN1->Lock();
    // Both outputs may be null when the caller does not want the list.
    EXPECT_TRUE(m_pN1->Unlock("line_N1_8 lb", nullptr, nullptr));
    EXPECT_FALSE(m_pN1->IsGameSubitemLocked(2));
    EXPECT_TRUE(m_pN1->IsGameSubitemLocked(3));

    // A null id makes the whole item available and answers false.
    EXPECT_FALSE(m_pN1->Unlock(nullptr, nullptr, nullptr));
    EXPECT_FALSE(m_pN1->IsGameSubitemLocked(3));
}

TEST_F(cItemsTest, ALureLocksPerColour)
{
    m_pL1->MakeAllAvailable();
    // Closes global slots 3 to 6, the four colours at size 0, and leaves relative slots 4 to 7
    // open.
    for (int aspect = 0; aspect < 4; ++aspect)
        m_pL1->RemoveInventoryItem(3 + aspect);
    // The slots of the second size do not count.
    EXPECT_TRUE(m_pL1->IsGameItemLocked());
    // Closes colour 1 at the second size and opens it at the first, which shows again that size 0
    // decides.
    m_pL1->RemoveInventoryItem(3 + 5);
    m_pL1->AddItemToInventory(3 + 1);
    EXPECT_FALSE(m_pL1->IsGameItemLocked());

    m_pL1->Use(6);
    m_pL1->Use(6);
    EXPECT_EQ(m_pL1->GetInventoryState(6)->m_byUseCount, 2);
    m_pL1->ResetInventoryState();
    EXPECT_EQ(m_pL1->GetInventoryState(6)->m_byUseCount, 0);
}

TEST_F(cItemsTest, LockBytesSaveAndLoadInSlotOrder)
{
    m_pL1->MakeAllAvailable();
    m_pL1->RemoveInventoryItem(3 + 1);
    cBytes out;
    m_pL1->Save(out);
    // One byte per slot, 0 for available and 2 for locked. Global index 4 is relative slot 1, so
    // the second byte holds the 2.
    EXPECT_EQ(out.m_Bytes, (std::vector<uint8_t>{ 0, 2, 0, 0, 0, 0, 0, 0 }));

    // A short block leaves the bytes it does not deliver at 255, which counts as available.
    cBytes in({ 2, 2, 0, 2, 0 });
    m_pL1->Load(in);
    const uint8_t expected[8] = { 2, 2, 0, 2, 0, 255, 255, 255 };
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(m_pL1->m_aStates[slot].m_byLock, expected[slot]) << "slot " << slot;
    EXPECT_FALSE(m_pL1->IsGameSubitemLocked(7));
    // Unlock still opens a slot that holds a damaged value.
    int indexes[256];
    int count = 0;
    // Slot 2 was loaded as open. With 255 in it, the four colour slots hold 2, 2, 255, 2 and all
    // four are reported as opened; counting locked ones alone would give 3.
    m_pL1->m_aStates[2].m_byLock = 255;
    m_pL1->Unlock("lure_L1", indexes, &count);
    EXPECT_EQ(count, 4);

    cBytes rod;
    m_pR1->Save(rod);
    // The saved size follows the item's own slot count, here three models, with no header around
    // it.
    EXPECT_EQ(rod.m_Bytes.size(), 3u);
}

TEST_F(cItemsTest, AddersRefuseWhatTheTablesCannotHold)
{
    cRodItem* rod = static_cast<cRodItem*>(AddGameItem(ITEM_TYPE_ROD));
    // The remainder keeps the power within 0 to 6, since 7 has no word and would be refused for
    // that reason instead of a full table.
    for (int i = 0; i < cRodItem::MAX_MODELS; ++i)
        EXPECT_TRUE(rod->AddModel(i % 7, 6, 0));
    EXPECT_FALSE(rod->AddModel(0, 6, 0));
    EXPECT_EQ(rod->GetModelCount(), cRodItem::MAX_MODELS);
    cRodItem* other = static_cast<cRodItem*>(AddGameItem(ITEM_TYPE_ROD));
    EXPECT_FALSE(other->AddModel(7, 6, 0)) << "a power with no word";

    cBaitItem* lure = static_cast<cBaitItem*>(AddGameItem(ITEM_TYPE_BAIT));
    for (int i = 0; i < cBaitItem::MAX_DIMS; ++i)
        EXPECT_TRUE(lure->AddBaitDim("d", 1.0f));
    EXPECT_FALSE(lure->AddBaitDim("d", 1.0f));
    for (int i = 0; i < cBaitItem::MAX_ASPECTS; ++i)
        EXPECT_TRUE(lure->AddBaitAspect("S"));
    EXPECT_FALSE(lure->AddBaitAspect("S"));
    // Both tables are full, so this is the largest slot count a lure reaches; it equals the size
    // of the index arrays the unlock tests pass.
    EXPECT_EQ(lure->GetSubitemsNr(), 256);

    cLineItem* line = static_cast<cLineItem*>(AddGameItem(ITEM_TYPE_LINE));
    // The one-argument form adds a type. Equal names are accepted, and so are equal sizes and
    // colours above.
    for (int i = 0; i < cLineItem::MAX_TYPES; ++i)
        EXPECT_TRUE(line->SetBreakingWeight("t"));
    EXPECT_FALSE(line->SetBreakingWeight("t"));
    // The five refusals are the extra rod model, the power without a word, the extra size, the
    // extra colour and the extra line type.
    EXPECT_EQ(m_World.m_Log.Count("is refused"), 5);

    // A size name of 8 characters does not fit; the size is not added.
    cBaitItem* named = static_cast<cBaitItem*>(AddGameItem(ITEM_TYPE_BAIT));
    // Eight characters and a terminator need 9 bytes. The copy fails before the size is counted,
    // so the table stays empty.
    EXPECT_TRUE(test::RaisesError([&] { named->AddBaitDim("12345678", 1.0f); }));
    EXPECT_EQ(named->m_wDims, 0);
}

TEST_F(cItemsTest, LureSizesAndColoursTakeTheirDefaults)
{
    cBaitItem* lure = static_cast<cBaitItem*>(AddGameItem(ITEM_TYPE_BAIT));
    EXPECT_FLOAT_EQ(lure->m_fRunningDepth, -1.0f);
    EXPECT_FLOAT_EQ(lure->m_fBaseLen, 0.05f);
    // A scale of 0 becomes 1, so the model keeps its size; a negative scale is stored unchanged.
    lure->AddBaitDim("a", 0.0f);
    lure->AddBaitDim("b", -2.0f);
    EXPECT_FLOAT_EQ(lure->GetModelScale(0), 1.0f);
    EXPECT_FLOAT_EQ(lure->GetModelScale(1), -2.0f);
    // Adding falls back to colour 0 for a code it cannot find, while the lookup itself answers -1.
    // Callers that must tell the two apart have to use the lookup.
    lure->AddBaitAspect("nothing");
    EXPECT_EQ(lure->m_aAspects[0].m_byColor, 0) << "an unknown code takes the first colour";
    EXPECT_EQ(cBaitItem::GetLureColorCode("nothing"), -1);
    EXPECT_EQ(cBaitItem::GetLureColorCode("s"), 0);
}

TEST_F(cItemsTest, ModelsLoadIntoTheirSlotsThroughTheReader)
{
    cRecordingModels models;
    cMenuAsyncReader reader;
    // The items reach both objects through globals. They are locals of this test, so the pointers
    // are cleared at its end.
    g_pModelManager = &models;
    g_pMenuAsyncReader = &reader;

    // The menu form first: the slot they share keeps the menu model.
    cModel** slot = m_pR1->GetRodMenuModel3D(1);
    ASSERT_NE(*slot, nullptr) << "without a pack the model loads at once";
    EXPECT_EQ(models.m_Loaded.back(), "Objects/Items/Rod/R1/m_R1_MH.skin");
    // The plain form finds the slot filled and hands it back, so no second model replaces the menu
    // one.
    EXPECT_EQ(m_pR1->GetRodModel3D(1), slot);
    EXPECT_EQ(reader.GetUsedModelSlots(), 0);
    const size_t loads = models.m_Loaded.size();
    // Index 3 is one past R1's models: the answer is null and no file is asked for.
    EXPECT_EQ(m_pR1->GetRodMenuModel3D(3), nullptr);
    EXPECT_EQ(models.m_Loaded.size(), loads) << "a loaded slot loads nothing again";

    // The index is relative: colour 2 is B, the code in the file name. A line has one file for all
    // its types, named by the item alone.
    m_pL1->GetLureModel3D(2);
    EXPECT_EQ(models.m_Loaded.back(), "Objects/Items/Lure/L1/L1_B.skin");
    m_pN1->GetLineModel3D(0);
    EXPECT_EQ(models.m_Loaded.back(), "Objects/Items/Line/N1/N1.skin");

    char text[128] = "";
    // The manager takes a global index and finds the item itself: 1 is R1's MH in its menu form, 3
    // + 6 is L1 in colour B.
    g_pGameDataManager->GetItemModelName(1, text, sizeof text);
    EXPECT_STREQ(text, "Objects/Items/Rod/R1/m_R1_MH.skin");
    g_pGameDataManager->GetItemMtpName(3 + 6, text, sizeof text);
    EXPECT_STREQ(text, "L1_B");

    // Empties the slots of all item kinds; the rod's and the line's stand for them here.
    g_pGameDataManager->RemoveModels();
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(m_pN1->m_aTypes[0].m_pModel, nullptr);

    // The pack lists load every model once under each of its names.
    models.m_Loaded.clear();
    m_pR2->BuildMtps();
    EXPECT_EQ(models.m_Loaded, (std::vector<std::string>{ "Objects/Items/Rod/R2/R2_M.skin", "Objects/Items/Rod/R2/m_R2_M.skin",
                                                          "Objects/Items/Rod/R2/R2_MH.skin", "Objects/Items/Rod/R2/m_R2_MH.skin" }));
    // Building the lists leaves the slots empty, so a later getter still has to load its model.
    EXPECT_EQ(m_pR2->m_aModels[0].m_pModel, nullptr);

    g_pMenuAsyncReader = nullptr;
    g_pModelManager = nullptr;
}
