/*
 * Checks a list whose rows run downwards, with the selected one held in the middle slot when the
 * selector is central. Make builds each list on the fixture's page, in a box of five slots of 40,
 * and the recording menu manager logs what moves and clicks set off. The later tests count the
 * list's sprites and measure the line drawn to the focused row; they use small subclasses that set
 * a shader handle, without which the list draws nothing.
 */
#include "interface/menu/widgets/MenuCustomList2.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "game/module/menu/MenuManager.h"
#include "interface/menu/MenuPage.h"
#include "support/RecordingMenus.h"
#include "support/RecordingRender.h"

namespace {

using tLines = std::vector<std::string>;

class MenuCustomList2 : public ::testing::Test
{
protected:
    // The page and its lists are made while this global is being set up, and it is cleared before
    // m_Menus is destroyed.
    MenuCustomList2() { g_pMenuManager = &m_Menus; }
    ~MenuCustomList2() override { g_pMenuManager = nullptr; }
    // A list of rows on a page, at 100..400 across and 100..300 down (rows 40 high).
    cMenuCustomList2& Make(int rows, uint32_t circular, uint8_t type)
    {
        // Every call adds a further list to the same page, so a test may hold several at once and
        // the earlier references stay in use.
        auto* list = static_cast<cMenuCustomList2*>(m_Page.CreateItem(MENU_CUSTOM_LIST2));
        for (int i = 0; i < rows; ++i)
            list->AddListItem(("row " + std::to_string(i)).c_str(), nullptr);
        list->SetPosition(100, 100, 400, 300);
        list->SetCircular(circular);
        list->SetSelectionType(type);
        // Selected last, when the rows it counts through are already there.
        list->SetSelected(0);
        return *list;
    }
    test::cRecordingMenus m_Menus;
    cMenuPage m_Page{ "p" };
};

} // namespace

TEST_F(MenuCustomList2, ACircularListKeepsTheFocusUpAndDown)
{
    // A circular list has no end to leave by, so it holds the focus on each row tried. Otherwise
    // up leaves from row 0, down from row 2, and the middle row holds it both ways.
    const struct { uint32_t circular; int selected; int up, down; } cases[] = {
        { 1, 0, 0, 0 }, { 1, 2, 0, 0 }, { 0, 0, 1, 0 }, { 0, 2, 0, 1 }, { 0, 1, 0, 0 },
    };
    for (const auto& c : cases) {
        cMenuCustomList2& list = Make(3, c.circular, CENTRAL_SEL);
        list.SetSelected(c.selected);
        EXPECT_EQ(list.CanLoseFocus(JUMP_UP), c.up) << c.circular << " " << c.selected;
        EXPECT_EQ(list.CanLoseFocus(JUMP_DOWN), c.down) << c.circular << " " << c.selected;
        EXPECT_EQ(list.CanLoseFocus(JUMP_LEFT), 1);
        // A direction the list does not know is refused.
        EXPECT_EQ(list.CanLoseFocus(7), 0);
    }
}

TEST_F(MenuCustomList2, MovesWrapOrStopAtTheEnds)
{
    cMenuCustomList2& list = Make(3, 1, CENTRAL_SEL);
    list.SetCommand(ITEM_COMMAND_UP, "up %d");
    // Up from row 0 wraps to row 2, and %d receives that new selection.
    EXPECT_EQ(list.OnUp(), 1);
    EXPECT_EQ(list.GetSelected(), 2);
    EXPECT_EQ(list.GetPulsatingArrow(), 2);
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "exec up 2 +update", "sound -1", "sound 1" }));

    cMenuCustomList2& flat = Make(3, 0, CENTRAL_SEL);
    flat.SetCommand(ITEM_COMMAND_UP, "up");
    m_Menus.m_Log.clear();
    flat.OnUp();
    EXPECT_EQ(flat.GetSelected(), -1) << "without the focus past the first row is none";
    flat.GainFocus();
    // Cleared after GainFocus, so that only the key press below can fill the log.
    m_Menus.m_Log.clear();
    flat.SetSelected(0);
    flat.OnUp();
    EXPECT_EQ(flat.GetSelected(), 0) << "with the focus it stays on the first row";
    EXPECT_TRUE(m_Menus.m_Log.empty()) << "no command, no sound";
    flat.SetSelected(2);
    flat.OnDown();
    EXPECT_EQ(flat.GetSelected(), 2);
    // The command step returns 0 when the move before it left the selection where it was.
    EXPECT_EQ(flat.OnDownCmd(), 0) << "the selection stayed";
}

TEST_F(MenuCustomList2, ClicksOnTheArrowsMoveAndOnEmptyRowsDoNothing)
{
    cMenuCustomList2& list = Make(3, 0, CENTRAL_SEL);
    list.SetCommand(ITEM_COMMAND_PRIM, "pick %d");
    // The point lies in the scroll column at the list's left edge, in its lowest 40, where the
    // down arrow is.
    EXPECT_EQ(list.OnMouseClick(110, 290), 1) << "the down arrow";
    EXPECT_EQ(list.GetSelected(), 1);
    m_Menus.m_Log.clear();
    list.SetSelected(0);
    // Row 0 is selected and sits in slot 2, from 180 to 220. The slots at 110 and 150 would belong
    // to entries -2 and -1, which do not exist.
    EXPECT_EQ(list.OnMouseClick(200, 110), 0) << "row 0 lies above the first entry";
    EXPECT_EQ(list.OnMouseClick(200, 150), 0);
    EXPECT_TRUE(m_Menus.m_Log.empty()) << "nothing runs, nothing plays";
    EXPECT_EQ(list.GetSelected(), 0);
    // The slot is (210 - 100) / 40 = 2, rounded down, so the click hits the selected row and runs
    // its command with the row's index.
    list.OnMouseClick(200, 210);   // row 2, the middle one
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "exec pick 0 +update", "sound 0" }));
    m_Menus.m_Log.clear();
    // At y 250 the slot is 3, one below the middle, so the selection goes from 0 to 1. The PRIM
    // command does not run for a row that was not yet selected.
    list.OnMouseClick(200, 290 - 40);   // row 3: one down
    EXPECT_EQ(list.GetSelected(), 1);
    EXPECT_EQ(m_Menus.m_Log, tLines{ "sound 1" }) << "one scroll sound after the moves";
}

TEST_F(MenuCustomList2, DrawsItsRowsOnlyWithAShader)
{
    test::cRecordingRender render(640, 480);
    test::cRenderScope scope(&render);
    cMenuCustomList2& list = Make(4, 0, NORMAL_SEL);
    list.Draw();
    EXPECT_TRUE(render.Quads2D().empty()) << "no shader";
    struct cShaded : cMenuCustomList2
    {
        // Make gives a list without a shader; this one has a handle from the start, so the next
        // empty draw is down to the missing rows.
        cShaded() { m_nShader = 2; }
    } shaded;
    shaded.SetPosition(100, 100, 400, 300);
    shaded.Draw();
    EXPECT_TRUE(render.Quads2D().empty()) << "no rows";
    for (int i = 0; i < 4; ++i)
        shaded.AddListItem("r", nullptr);
    shaded.SetSelected(0);
    shaded.Draw();
    // The column, two arrows and five row backgrounds, the fifth without a row.
    render.Quads2D();
    size_t vertices = 0;
    // Summed over all batches, so the count does not depend on how the sprites are grouped.
    for (const test::tBatch& batch : render.m_Batches)
        vertices += test::cRecordingRender::ColourVertices(batch).size();
    EXPECT_EQ(vertices, 8u * 6u) << "two triangles a sprite";
}

namespace {

// A list whose shader is the handle given, so that it draws.
class cShadedList : public cMenuCustomList2
{
public:
    explicit cShadedList(int handle) { m_nShader = handle; }
};

} // namespace

// The focused row's line: from a little left of the list to it, then from the scroll column
// to the row; never across the screen from its left edge.
TEST(MenuCustomList2Line, ReachesALittleLeftOfTheList)
{
    test::cRecordingRender render{ 640, 480 };
    test::cRenderScope scope{ &render };
    // The line starts 24 left of the list: 100 - 24 = 76. For a list at 10 that would be -14, so
    // it is held at the screen edge, 0.
    const struct { int left; int from; } cases[] = { { 100, 76 }, { 10, 0 } };
    for (const auto& c : cases) {
        cShadedList list(3);
        for (const char* text : { "a", "b", "c" })
            list.AddListItem(text, nullptr);
        list.SetPosition(float(c.left), 100, float(c.left + 300), 300);
        list.SetSizeMax(3);
        list.SetFocusLine(1);
        list.SetSelected(1);
        list.Draw();
        // The sprites of the line's mapping, each two triangles whose first vertex is its top
        // left and whose second is its top right.
        render.Quads2D();
        std::vector<std::pair<int, int>> lines;
        for (const test::tBatch& batch : render.m_Batches) {
            const auto v = test::cRecordingRender::ColourVertices(batch);
            for (size_t first = 0; first + 6 <= v.size(); first += 6) {
                // The first vertex's horizontal texture coordinate tells the line's sprites from
                // the rest of the list, so this range must follow the line's mapping.
                if (v[first].m_afUV[0] < 0.979f || v[first].m_afUV[0] > 0.98f)
                    continue;
                float topLeft[2], topRight[2];
                render.ToScreen(v[first], topLeft);
                render.ToScreen(v[first + 1], topRight);
                // Rounded to the nearest pixel first, as a plain cast would turn 75.99 into 75.
                lines.emplace_back(int(std::lround(topLeft[0])), int(std::lround(topRight[0])));
            }
        }
        render.m_Batches.clear();
        // For the list at 100 this is 76 to 100 and 126 to 136: the gap of 26 between the pieces
        // is the scroll column. For the list at 10 it is 0 to 10 and 36 to 46.
        const std::vector<std::pair<int, int>> expected = { { c.from, c.left }, { c.left + 26, c.left + 36 } };
        EXPECT_EQ(lines, expected) << "a list at " << c.left;
    }
}
