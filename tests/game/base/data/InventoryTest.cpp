/*
 * Checks the inventory calls that find an item by its id text or cover all items at once, and then
 * the list of owned item indexes with its history. The id calls change lock states inside the
 * shared items, whereas an inventory object keeps global indexes and looks the item up from them.
 */
#include "game/base/data/Inventory.h"

#include <gtest/gtest.h>

#include "game/base/data/GameDataManager.h"
#include "game/base/data/ItemsFixture.h"

namespace {

class Inventory : public test::cItemsTest
{
protected:
    void SetUp() override
    {
        cItemsTest::SetUp();
        // Everything starts locked, so a slot found open was opened by the test itself.
        for (cGameItem* item : { static_cast<cGameItem*>(m_pR1), static_cast<cGameItem*>(m_pL1),
                                 static_cast<cGameItem*>(m_pN1), static_cast<cGameItem*>(m_pR2) })
            item->Lock();
    }
    // Lure L1's slot of a colour and a size (4 colours by 2 sizes).
    static int LureSlot(int colour, int size) { return colour + 4 * size; }
};

TEST_F(Inventory, IdsOpenUpAndLockTheSubItemTheyName)
{
    m_pL1->m_cCurDim = 1;
    // No size in the id, so current size 1 applies: colour 1 opens at slot 1 + 4 * 1 = 5 and slot
    // 1 stays shut.
    InventoryAddItem("lure_L1_C");
    EXPECT_FALSE(m_pL1->IsGameSubitemLocked(LureSlot(1, 1))) << "the current size";
    EXPECT_TRUE(m_pL1->IsGameSubitemLocked(LureSlot(1, 0)));

    InventoryAddItem("lure_L1_W_s");
    EXPECT_FALSE(m_pL1->IsGameSubitemLocked(LureSlot(3, 0)));
    InventoryRemoveItem("lure_L1_W_s");
    EXPECT_TRUE(m_pL1->IsGameSubitemLocked(LureSlot(3, 0)));

    InventoryAddItem("line_N1_8 lb");
    InventoryAddItem("rod_R2_MH");
    EXPECT_FALSE(m_pN1->IsGameSubitemLocked(2));
    EXPECT_FALSE(m_pR2->IsGameSubitemLocked(1));
    // R2 has a single MH, so ordinal 2 matches no model and the open first one must not be taken
    // instead.
    InventoryRemoveItem("rod_R2_MH_2");
    EXPECT_FALSE(m_pR2->IsGameSubitemLocked(1)) << "an ordinal without a model";

    // Names of nothing change nothing.
    for (const char* id : { "rod_R2_M_9", "lure_XX_C", "", "nonsense" })
        InventoryAddItem(id);
    // A null id is ignored here, unlike in an item's own Unlock, which makes the whole item
    // available.
    InventoryAddItem(nullptr);
    EXPECT_TRUE(m_pR2->IsGameSubitemLocked(0));
    EXPECT_TRUE(m_pR1->IsGameItemLocked());
}

TEST_F(Inventory, ResetAndMakeAllAvailableCoverEveryItem)
{
    // Uses are counted on two kinds of item, to show that the reset reaches beyond one kind.
    m_pR1->Use(m_pR1->GetFirstIndex() + 1);
    m_pL1->Use(m_pL1->GetFirstIndex() + 5);
    InventoryReset();
    EXPECT_EQ(m_pR1->GetInventoryState(1)->m_byUseCount, 0);
    EXPECT_EQ(m_pL1->GetInventoryState(5)->m_byUseCount, 0);

    InventoryMakeAllAvail();
    for (const cGameItem* item : { static_cast<cGameItem*>(m_pR1), static_cast<cGameItem*>(m_pL1),
                                   static_cast<cGameItem*>(m_pN1), static_cast<cGameItem*>(m_pR2) })
        for (int slot = 0; slot < item->GetSubitemsNr(); ++slot)
            EXPECT_FALSE(item->IsGameSubitemLocked(slot)) << item->GetBaseName() << " " << slot;
}

TEST_F(Inventory, OwnedItemsKeepTheirOrderAndDuplicates)
{
    cInventory inventory;
    // Global index 3 + 2 = 5, colour 2 at size 0.
    const uint16_t lure = uint16_t(m_pL1->GetFirstIndex() + 2);
    // Adding returns the position in the list. The same index may be added twice, and a search
    // finds the first of them.
    EXPECT_EQ(inventory.AddItem(7), 0);
    EXPECT_EQ(inventory.AddItem(lure), 1);
    EXPECT_EQ(inventory.AddItem(lure), 2);
    EXPECT_EQ(inventory.SearchItem(lure), 1);
    EXPECT_EQ(inventory.SearchItem(99), -1);
    EXPECT_EQ(inventory.GetItem(lure), m_pL1);
    // The index is valid and belongs to the lure, but it was not added, so the lookup answers
    // null.
    EXPECT_EQ(inventory.GetItem(uint16_t(m_pL1->GetFirstIndex())), nullptr) << "not owned";
    EXPECT_EQ(inventory.GetItemModel(lure), nullptr);
    EXPECT_EQ(inventory.GetItemShader(lure), -1);

    // Filled with other values first, so that the defaults for an item without history, 0xFFFF and
    // two zeros, are seen to be written.
    tInventoryHistory record = { 1, 2, 3 };
    EXPECT_EQ(inventory.GetHistoryItem(&record, lure), &record);
    EXPECT_EQ(record.m_wItem, 0xFFFF);
    EXPECT_EQ(record.m_byValue1, 0);
    EXPECT_EQ(record.m_byValue2, 0);
    inventory.m_History.Add({ lure, 4, 5 });
    inventory.GetHistoryItem(&record, lure);
    EXPECT_EQ(record.m_byValue1, 4);
    // The static search returns a position in the history list, 0 for its single record.
    EXPECT_EQ(cInventory::SearchItem(inventory.m_History, lure), 0);
}

} // namespace
