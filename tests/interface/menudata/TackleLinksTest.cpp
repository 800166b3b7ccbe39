/*
 * Checks the rows, selections and texts that the tackle menus show for rods, lures and lines. The
 * current items are indices in g_pGameDataManager, while the chosen model, colour, size or line
 * type is kept inside the item itself. A test sets both, locks some item states, calls a getter
 * and compares the rows together with the row to select. Building a list has side effects: it
 * takes the list's opened flag and may move a locked choice, so the tests set these again before
 * each case that depends on them.
 */
#include "interface/menudata/TackleLinks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/data/ItemsFixture.h"
#include "game/base/data/LureColors.h"
#include "interface/menu/widgets/MenuCustomList2.h"
#include "support/LinkAnswers.h"

namespace {

struct tRow
{
    std::string text;
    std::string argument;
    int disabled;
    // Lets whole vectors of rows be compared at once, so a wrong text, argument or disabled mark
    // fails the same check.
    bool operator==(const tRow&) const = default;
};

std::vector<tRow> RowsOf(tRowsLink provider, int* result = nullptr)
{
    std::vector<tRow> out;
    for (const test::tLinkRow& row : test::Rows(provider, result))
        out.push_back({ row.text, row.argument, row.disabled });
    return out;
}

// Asks the item for the id of one variant, so the tests check that a row carries the id of the
// right variant without fixing how ids are spelled. The buffer starts zeroed and reads as an empty
// string if nothing is written.
std::string Id(const cGameItem& item, int variant)
{
    char id[128] = {};
    item.FormatString(variant, id, sizeof id);
    return id;
}

void Lock(tItemState& state) { state.m_byLock = ITEM_LOCKED; }

// The shared tackle with short names; R2 and line N1 go first in their lists.
class TackleLinks : public test::cItemsTest
{
protected:
    // The base class has to run first, since it provides the items that are renamed here. R1, L1
    // and N1 then become the current rod, lure and line through their first indices.
    void SetUp() override
    {
        cItemsTest::SetUp();
        CopyString(&m_pR1->m_pszShortName, "Pro");
        CopyString(&m_pR2->m_pszShortName, "Light");
        CopyString(&m_pL1->m_pszShortName, "Minnow");
        CopyString(&m_pN1->m_pszShortName, "Mono");
        CopyString(&m_pR1->m_pszDescription, "a stiff rod");
        g_pGameDataManager->m_iCurRod = m_pR1->GetFirstIndex();
        g_pGameDataManager->m_iCurBait = m_pL1->GetFirstIndex();
        g_pGameDataManager->m_iCurLine = m_pN1->GetFirstIndex();
    }
};

} // namespace

TEST_F(TackleLinks, TheItemListsFindTheCurrentItemAndLeaveItsIndex)
{
    g_pGameDataManager->m_iCurRod = m_pR2->GetFirstIndex();
    int result = 0;
    // With the flag raised the list reports the row of the current rod, here 1 for R2. The call
    // lowers the flag, so the next one without it returns -2.
    g_bRodListOpened = 1;
    EXPECT_EQ(RowsOf(GetRods, &result), (std::vector<tRow>{ { "Pro", "R1", 0 }, { "Light", "R2", 0 } }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_pGameDataManager->m_iCurRod, m_pR2->GetFirstIndex()) << "the search's moves are undone";
    EXPECT_EQ(g_bRodListOpened, 0u) << "the list took its flag";
    RowsOf(GetRods, &result);
    EXPECT_EQ(result, -2) << "a list refreshed after its opening keeps its row";

    // A current rod whose item is locked: the tournament list leaves it out.
    for (tItemState& state : m_pR2->m_aStates)
        Lock(state);
    g_bRodListOpened = 1;
    EXPECT_EQ(RowsOf(GetRodsTour, &result), (std::vector<tRow>{ { "Pro", "R1", 0 } }));
    EXPECT_EQ(result, -2);
    g_pGameDataManager->m_iCurRod = -1;
    g_bRodListOpened = 1;
    EXPECT_EQ(RowsOf(GetRods, &result).size(), 2u);
    EXPECT_EQ(result, -2) << "no row holds a current rod of -1";
    // Without a current rod the getters still answer: no property rows, no text, type 0 and no
    // model.
    EXPECT_EQ(RowsOf(GetRodProperties, &result).size(), 0u);
    EXPECT_EQ(test::Taken(GetRodNameAndType()), "(null)");
    EXPECT_EQ(GetRodType(), 0);
    EXPECT_EQ(GetMenuCurrRodModel(), nullptr);
}

TEST_F(TackleLinks, AnOpenedListStartsAtTheCurrentItemAndARefreshKeepsThePlayersRow)
{
    // A second lure and line, current with the second rod: each list's current row is 1.
    auto* lure = static_cast<cBaitItem*>(AddGameItem(ITEM_TYPE_BAIT));
    lure->AddBaitDim("s", 1.0f);
    lure->AddBaitAspect("S");
    auto* line = static_cast<cLineItem*>(AddGameItem(ITEM_TYPE_LINE));
    line->SetBreakingWeight("4 lb");
    g_pGameDataManager->m_iCurRod = m_pR2->GetFirstIndex();
    g_pGameDataManager->m_iCurBait = lure->GetFirstIndex();
    g_pGameDataManager->m_iCurLine = line->GetFirstIndex();
    for (uint8_t link : { LINK_ROD, LINK_ROD_TOUR, LINK_LURE, LINK_LURE_TOUR, LINK_LINE, LINK_LINE_TOUR }) {
        cMenuCustomList2 list;
        list.Link(link);
        list.GainFocus();
        list.OnOpen();
        EXPECT_EQ(list.GetSelected(), 1) << int(link);
        int first = 0;
        // Moves the selection from the current item's row 1 to row 0, as a player would.
        // UpdateLink then refills the list and must not pull the selection back to 1.
        list.ProcessMessage(601, &first, &first);
        list.UpdateLink();
        EXPECT_EQ(list.GetSelected(), 0) << int(link) << ": the refresh moved the player's row";
        list.OnClose();
    }
    // The sum is 0 when each list has taken its own flag on opening; a flag left over would make
    // the next refresh jump to the current item.
    EXPECT_EQ(g_bRodListOpened + g_bLureListOpened + g_bLineListOpened, 0u);
}

TEST_F(TackleLinks, ALockedChoiceMovesToTheFirstOpenOneWhenTheItemIsOpen)
{
    // Models 0 and 1 are locked and the choice is 1. Just building the rod list moves the choice
    // to 2, the first open model.
    m_pR1->m_cCurModel = 1;
    Lock(m_pR1->m_aStates[0]);
    Lock(m_pR1->m_aStates[1]);
    RowsOf(GetRods);
    EXPECT_EQ(m_pR1->m_cCurModel, 2);

    // A locked lure keeps its locked colour.
    for (int a = 0; a < 4; ++a)
        Lock(m_pL1->m_aStates[a]);
    m_pL1->m_cCurAspect = 3;
    RowsOf(GetLures);
    EXPECT_EQ(m_pL1->m_cCurAspect, 3);
    EXPECT_EQ(test::Taken(LureClassLocked()), "Locked");
    EXPECT_EQ(test::Taken(LureLocked()), "Locked");
    EXPECT_EQ(test::Taken(RodClassLocked()), "(null)");
    EXPECT_EQ(test::Taken(RodLocked()), "(null)");

    // The choice is put back on the locked model 1. The tournament list holds just the open model
    // 2, and it does not move the choice, so no row matches.
    int result = 0;
    m_pR1->m_cCurModel = 1;
    EXPECT_EQ(RowsOf(GetRodPropertiesTour, &result).size(), 1u);
    EXPECT_EQ(result, -2) << "the current model is locked: the list keeps its selection";
}

TEST_F(TackleLinks, PropertyRowsCarryTheirTextsIdsAndLocks)
{
    Lock(m_pR1->m_aStates[2]);
    // Unlike the tournament list, this one keeps the locked third model and marks its row as
    // disabled.
    EXPECT_EQ(RowsOf(GetRodProperties), (std::vector<tRow>{ { "M 6'0\"", Id(*m_pR1, 0), 0 },
                                                            { "MH 6'6\"", Id(*m_pR1, 1), 0 },
                                                            { "M 7'0\"", Id(*m_pR1, 2), 1 } }));
    m_pR1->m_cCurModel = 1;
    EXPECT_EQ(test::Taken(GetRodNameAndType()), "Pro\nMH 6'6\"");
    EXPECT_STREQ(GetRodName(), "Pro");
    EXPECT_STREQ(GetRodDescription(), "a stiff rod");

    int result = 0;
    // None of the five line types is locked, so the row to select equals the type, 3.
    m_pN1->m_cCurType = 3;
    EXPECT_EQ(RowsOf(GetLinePropertiesTour, &result).size(), 5u);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(test::Taken(GetLineNameAndType()), "Mono\n10 lb");
    EXPECT_EQ(GetLineType(), 3);

    // Four colours at a third size: variants 8 to 11.
    m_pL1->AddBaitDim("l", 2.5f);
    // The variant number is size * colours + colour: with size 2 and four colours, 2 * 4 + 0 = 8
    // up to 2 * 4 + 3 = 11.
    m_pL1->m_cCurDim = 2;
    m_pL1->m_cCurAspect = 1;
    // Locking state 1 disables colour 1 at the third size too, which is why the row of variant 9
    // is expected as disabled. The tournament list leaves that row out and has three.
    Lock(m_pL1->m_aStates[1]);
    std::vector<tRow> expected;
    for (int a = 0; a < 4; ++a)
        expected.push_back({ g_aLureColors[m_pL1->m_aAspects[a].m_byColor].m_pszName, Id(*m_pL1, 8 + a), a == 1 });
    EXPECT_EQ(RowsOf(GetLureProps), expected);
    EXPECT_EQ(Id(*m_pL1, 8).back(), 'l') << "the ids are those of the large size";
    EXPECT_EQ(RowsOf(GetLurePropsTour, &result).size(), 3u);
    EXPECT_EQ(RowsOf(GetLureDims), (std::vector<tRow>{ { "l", "(null)", 0 } }));
    EXPECT_EQ(test::Taken(GetCurrLureName()),
              std::string("Minnow\n") + g_aLureColors[m_pL1->m_aAspects[1].m_byColor].m_pszName);
    // The current scale follows the chosen size "l" of 2.5; the other two calls give the ends of
    // the range over the lure's sizes.
    EXPECT_FLOAT_EQ(GetCurrLureModelScale(), 2.5f);
    EXPECT_FLOAT_EQ(GetCurrLureModelSmallestScale(), 1.0f);
    EXPECT_FLOAT_EQ(GetCurrLureModelLargestScale(), 2.5f);

}

TEST_F(TackleLinks, ARodPastTheItemCountHasNoDescriptionButAName)
{
    // Rod R2's first index (16) is not below the four items of the list.
    g_pGameDataManager->m_iCurRod = m_pR2->GetFirstIndex();
    // The rod is given a description so that the null below comes from its index and not from a
    // missing text.
    CopyString(&m_pR2->m_pszDescription, "light rod");
    EXPECT_EQ(GetRodDescription(), nullptr);
    EXPECT_STREQ(GetRodName(), "Light");
}
