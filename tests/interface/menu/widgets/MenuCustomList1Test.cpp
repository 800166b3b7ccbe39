/*
 * Checks a list whose rows lie side by side: the cells around the focus frame, the slide to the
 * next row, and when a move is refused or the focus may leave. The lists are local to each test,
 * and a recording menu manager stands in as g_pMenuManager, so a move can be judged by its return
 * value, the selection and the logged commands and sounds. Drawing is tested last, with a render
 * of its own.
 */
#include "interface/menu/widgets/MenuCustomList1.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/module/menu/MenuManager.h"
#include "interface/menu/MenuPage.h"
#include "support/RecordingMenus.h"
#include "support/RecordingRender.h"

namespace {

using tLines = std::vector<std::string>;

class MenuCustomList1 : public ::testing::Test
{
protected:
    // The global is set before a test creates its first list and cleared while m_Menus still
    // exists.
    MenuCustomList1() { g_pMenuManager = &m_Menus; }
    ~MenuCustomList1() override { g_pMenuManager = nullptr; }
    // Rows are appended to what the list already holds, so the count is the length only for a list
    // that was empty.
    void Fill(cMenuList& list, int count)
    {
        for (int i = 0; i < count; ++i)
            list.AddListItem(("row " + std::to_string(i)).c_str(), nullptr);
    }
    test::cRecordingMenus m_Menus;
};

} // namespace

TEST_F(MenuCustomList1, NeighboursFlankTheFocusFrame)
{
    const auto item = CreateMenuItem(MENU_CUSTOM_LIST1);
    EXPECT_EQ(item->GetTypeBits(), uint32_t(MENU_BASE_ITEM | MENU_STRING | MENU_LIST | MENU_CUSTOM_LIST1));
    cMenuCustomList1 list;
    EXPECT_EQ(list.GetSizeMax(), 3);
    list.SetPosition(0, 360, 646, 420);
    Fill(list, 3);
    const float w = list.CellWidth();
    EXPECT_FLOAT_EQ(w, 205.0f);
    // The three cells fill the 646 wide list but for 35 at each end: 205 + 166 + 205 = 576 = 646 -
    // 70. The middle one is the focus frame, so the width passed in shows only in its neighbours.
    const struct { int slot; float left, right; } cases[] = { { 0, 35, 240 }, { 1, 240, 406 }, { 2, 406, 611 } };
    for (const auto& c : cases) {
        float cell[4];
        list.GetPos(cell, c.slot, 0, w);
        EXPECT_FLOAT_EQ(cell[0], c.left) << c.slot;
        EXPECT_FLOAT_EQ(cell[2], c.right) << c.slot;
    }
    list.SetSizeMax(1);
    EXPECT_FLOAT_EQ(list.CellWidth(), 0.0f) << "no neighbours below two cells";
}

TEST_F(MenuCustomList1, MovesSlideRunTheirCommandAndStopAtTheEnds)
{
    cMenuCustomList1 list;
    Fill(list, 3);
    list.SetCommand(ITEM_COMMAND_RIGHT, "right %d");
    list.SetSelected(0);
    // The selection changes before the command runs, so %d becomes the new row, 1.
    EXPECT_EQ(list.OnRight(), 1);
    EXPECT_EQ(list.GetSelected(), 1);
    EXPECT_EQ(list.GetBlendDirection(), 1);
    EXPECT_EQ(list.GetPulsatingArrow(), 1);
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "exec right 1 +update", "sound -1", "sound 1" }));
    list.Update(0.1f);
    EXPECT_EQ(list.GetBlendDirection(), 1) << "still sliding";
    list.Update(0.1f);
    // A step of zero adds no time. It gives the list one more pass in which to end a slide whose
    // 0.2 s are used up.
    list.Update(0.0f);
    EXPECT_EQ(list.GetBlendDirection(), -1) << "the slide takes 0.2 s";

    list.SetCircular(0);
    list.SetSelected(0);
    m_Menus.m_Log.clear();
    // The result 1 means that the key was taken, not that the selection moved: it stays at 0 and
    // no slide begins.
    EXPECT_EQ(list.OnLeft(), 1);
    EXPECT_EQ(list.GetSelected(), 0);
    EXPECT_EQ(list.GetBlendDirection(), -1);
    EXPECT_TRUE(m_Menus.m_Log.empty()) << "the first row of a non-circular list: nothing runs";
    list.SetCircular(1);
    list.OnLeft();
    EXPECT_EQ(list.GetSelected(), 2) << "a circular one wraps";
}

TEST_F(MenuCustomList1, ASingleOrMissingRowRefusesTheMove)
{
    cMenuCustomList1 empty;
    EXPECT_EQ(empty.OnLeft(), 0);
    EXPECT_EQ(empty.OnRight(), 0);

    cMenuCustomList1 locked;
    locked.AddListItem("locked", "never");
    // A disabled row is the only one here, so the key is refused with 0, no arrow pulses and the
    // LEFT command stays unrun.
    locked.GetRows().GetAt(0)->m_nDisabled = 1;
    locked.SetCommand(ITEM_COMMAND_LEFT, "left");
    locked.SetSelected(0);
    EXPECT_EQ(locked.OnLeft(), 0);
    EXPECT_EQ(locked.GetPulsatingArrow(), 0);
    EXPECT_EQ(m_Menus.m_Log, tLines{ "sound 3" }) << "the error sound and nothing run";

    m_Menus.m_Log.clear();
    cMenuCustomList1 single;
    single.AddListItem("one", nullptr);
    // With one enabled row and a size max of 1 the key is accepted: the command runs and both
    // sounds play, though there is no other row to go to.
    single.SetSizeMax(1);
    single.SetCommand(ITEM_COMMAND_LEFT, "left");
    single.SetSelected(0);
    EXPECT_EQ(single.OnLeft(), 1);
    EXPECT_EQ(single.GetSelected(), 0);
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "exec left +update", "sound -1", "sound 1" }));
}

TEST_F(MenuCustomList1, OnlyANormalSelectorLetsTheFocusGoSideways)
{
    cMenuCustomList1 list;
    Fill(list, 3);
    // A central selector holds the focus on the first and last rows alike. A normal one lets it
    // out only past the end it stands on: left from row 0, right from row 2.
    const struct { uint8_t type; int selected; int left, right; } cases[] = {
        { CENTRAL_SEL, 0, 0, 0 }, { CENTRAL_SEL, 2, 0, 0 }, { NORMAL_SEL, 0, 1, 0 }, { NORMAL_SEL, 2, 0, 1 },
    };
    for (const auto& c : cases) {
        list.SetSelectionType(c.type);
        list.SetSelected(c.selected);
        EXPECT_EQ(list.CanLoseFocus(JUMP_LEFT), c.left) << int(c.type) << " " << c.selected;
        EXPECT_EQ(list.CanLoseFocus(JUMP_RIGHT), c.right) << int(c.type) << " " << c.selected;
        EXPECT_EQ(list.CanLoseFocus(JUMP_UP), 1);
    }
}

TEST_F(MenuCustomList1, DrawsNothingWithoutRowsOrNeighbourCells)
{
    test::cRecordingRender render(640, 480);
    test::cRenderScope scope(&render);
    struct cShaded : cMenuCustomList1
    {
        // The shader is there from the start, so an empty render can only come from missing rows
        // or cells.
        cShaded() { m_nShader = 4; }
    } list;
    list.Draw();
    EXPECT_TRUE(render.Quads2D().empty()) << "no rows";
    Fill(list, 3);
    list.SetSelected(1);
    // A size max of 1 makes the cell width 0, which stops the drawing even though three rows and a
    // selection exist.
    list.SetSizeMax(1);
    list.Draw();
    EXPECT_TRUE(render.Quads2D().empty()) << "size max 1: no cells to lay the rows in";
    list.SetSizeMax(3);
    list.Draw();
    EXPECT_FALSE(render.Quads2D().empty());
}
