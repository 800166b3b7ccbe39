/*
 * Checks the scrolling list: filling its rows by script or provider, keeping the selection valid,
 * and running commands for the selected row. UpdateLink empties and refills a linked list, and the
 * provider's return value either names the new selection or leaves the old one. Commands and
 * sounds end up in the recording manager's log, whose entries show the order in which they ran. A
 * selection may lie past the rows, and such an index counts as no row until something clamps it.
 */
#include "interface/menu/widgets/MenuList.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/base/data/GameSettings.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menu/MenuPage.h"
#include "support/RecordingMenus.h"

namespace {

using tLines = std::vector<std::string>;

// The rows a provider stand-in answers, and what it answers.
int g_nProviderRows = 0;
// An index to select, or -2 to leave the selection as it is.
int g_nProviderAnswer = -2;
int CountedRows(cList<tMenuListRow>* rows)
{
    // Only row 1 gets an argument of its own, so the tests can tell a row's argument from its
    // text.
    for (int i = 0; i < g_nProviderRows; ++i)
        AddMenuRow(rows, ("row " + std::to_string(i)).c_str(), i == 1 ? "second" : nullptr, 0);
    return g_nProviderAnswer;
}

// A list whose provider is the stand-in above.
class cProviderList : public cMenuList
{
public:
    cProviderList()
    {
        m_byLinkId = 200;
        m_byLinkKind = LINK_KIND_ROWS;
        m_pfnLink = reinterpret_cast<tLinkProvider>(CountedRows);
    }
};

class MenuList : public ::testing::Test
{
protected:
    // The list reaches the manager through the global pointer, so it is set before a test makes a
    // list and cleared afterwards.
    MenuList() { g_pMenuManager = &m_Menus; }
    ~MenuList() override { g_pMenuManager = nullptr; }
    // Rows are appended, not replaced, so two calls add up.
    void Fill(cMenuList& list, int count)
    {
        for (int i = 0; i < count; ++i)
            list.AddListItem(("row " + std::to_string(i)).c_str(), nullptr);
    }
    test::cRecordingMenus m_Menus;
};

} // namespace

TEST_F(MenuList, StartsAsAnEmptyCircularListOfTheStringItem)
{
    cMenuList list;
    EXPECT_EQ(list.GetTypeBits(), uint32_t(MENU_BASE_ITEM | MENU_STRING | MENU_LIST));
    EXPECT_EQ(list.GetSelected(), -1);
    EXPECT_EQ(list.GetCircular(), 1u);
    EXPECT_EQ(list.GetDisabledColor(), 0xFF74792Fu);
    EXPECT_EQ(list.GetCommandArgument('s'), nullptr);
    list.OnOpen();
    EXPECT_EQ(list.GetSelected(), -1) << "no rows: no selection";
    list.SetCommand(ITEM_COMMAND_PRIM, "go");
    list.OnReturn();
    EXPECT_TRUE(m_Menus.m_Log.empty()) << "an empty list runs nothing";
    EXPECT_EQ(CreateMenuItem(MENU_LIST)->GetTypeBits(), uint32_t(MENU_BASE_ITEM)) << "a bare list is a base item";
}

TEST_F(MenuList, RefreshKeepsOrTakesTheProvidersSelection)
{
    cProviderList list;
    g_nProviderRows = 5;
    g_nProviderAnswer = 3;
    list.UpdateLink();
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetSelected(), 3);
    g_nProviderAnswer = -2;
    list.UpdateLink();
    EXPECT_EQ(list.GetCount(), 5) << "the rows are refilled, not added";
    EXPECT_EQ(list.GetSelected(), 3) << "-2 keeps the selection";

    // Two rows remain while the selection is 3. Without focus it stays 3; with focus it is clamped
    // to 2 - 1 = 1, and with no rows at all it becomes -1.
    g_nProviderRows = 2;
    list.UpdateLink();
    EXPECT_EQ(list.GetSelected(), 3) << "an unfocused list keeps a selection past its rows";
    EXPECT_EQ(list.GetCommandArgument('d'), nullptr) << "which counts as none";
    list.GainFocus();
    list.UpdateLink();
    EXPECT_EQ(list.GetSelected(), 1) << "a focused one clamps it to the last row";
    g_nProviderRows = 0;
    list.UpdateLink();
    EXPECT_EQ(list.GetSelected(), -1);
}

TEST_F(MenuList, ASelectionChangedByARefreshRunsTheFocusCommand)
{
    cProviderList list;
    list.SetCommand(ITEM_COMMAND_ON_FOCUS, "focus %d");
    g_nProviderRows = 3;
    g_nProviderAnswer = 2;
    list.UpdateLink();
    // The first refresh moves the selection from -1 to 2 and runs the command. The second answers
    // 2 again, so the log keeps a single entry.
    list.UpdateLink();
    EXPECT_EQ(m_Menus.m_Log, tLines{ "exec focus 2 +update" }) << "only when the selection moves";
}

TEST_F(MenuList, UnlinkedAndWeatherListsKeepTheScriptsRows)
{
    cMenuList list;
    Fill(list, 3);
    list.UpdateLink();
    EXPECT_EQ(list.GetCount(), 3);
    g_GameSettings.m_byWeather = 2;
    // Link itself reads the weather into the selection, and the UpdateLink after it must not clear
    // the three scripted rows.
    list.Link(LINK_WEATHER);
    list.UpdateLink();
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetSelected(), 2) << "the weather is the selection";
    g_GameSettings.m_byWeather = 0;
    list.Link(LINK_WEATHER);
    EXPECT_EQ(list.GetSelected(), 0) << "taken again at each link";
}

TEST_F(MenuList, ReturnRunsTheRowCommandThenTheListsOrOnlyTheDisabledCommand)
{
    cMenuList list;
    list.AddListItem("open", "row %d");
    list.AddListItem("locked", "never");
    // The flag is set on the row directly, which turns Return on row 1 into the disabled command
    // alone.
    list.GetRows().GetAt(1)->m_nDisabled = 1;
    list.SetCommand(ITEM_COMMAND_PRIM, "pick %s");
    list.SetDisabledCmd("locked %s");
    list.OnOpen();
    list.OnReturn();
    // Row 0 runs its own command with %d as 0, then the list's with %s as the row's text, since it
    // has no argument. Each command is followed by its sound.
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "exec row 0 +update", "sound 0", "exec pick open +update", "sound 0" }));
    m_Menus.m_Log.clear();
    list.SetSelected(1);
    list.OnReturn();
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "exec locked %s +update", "sound 0" })) << "run as written";
    m_Menus.m_Log.clear();
    // Index 5 of two rows finds no row, so no row command runs and %s is replaced by nothing,
    // which leaves the two spaces in the log.
    list.SetSelected(5);
    list.OnReturn();
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "exec pick  +update", "sound 0" })) << "past the rows: no row command";
}

TEST_F(MenuList, ArgumentsAreTheIndexAndTheRowsArgumentOrText)
{
    cProviderList list;
    g_nProviderRows = 3;
    g_nProviderAnswer = 2;
    list.UpdateLink();
    // The caller owns the returned text, so it is copied into a string before being freed.
    const auto take = [&](char letter) {
        char* text = list.GetCommandArgument(letter);
        std::string copy = text ? text : "(null)";
        cDebugSystem::SafeFree(text);
        return copy;
    };
    EXPECT_EQ(take('d'), "2");
    EXPECT_EQ(take('s'), "row 2");
    EXPECT_EQ(take('x'), "(null)");
    list.SetSelected(1);
    EXPECT_EQ(take('s'), "second");
}

TEST_F(MenuList, MoveSoundMessagesTellWhetherAMoveWouldChangeTheList)
{
    // Without wrapping, Down on row 2 of 3 and Left on row 0 cannot move, so the flag is 0.
    // Wrapping makes the moves at the ends count, but a single row has nowhere to go even then.
    const struct { int rows; int sizeMax; uint32_t circular; int selected; int message; uint32_t flag; } cases[] = {
        { 3, 3, 0, 2, MENU_MESSAGE_SOUND_DOWN, 0 },  { 3, 3, 0, 2, MENU_MESSAGE_SOUND_UP, 1 },
        { 3, 3, 0, 0, MENU_MESSAGE_SOUND_LEFT, 0 },  { 3, 3, 0, 0, MENU_MESSAGE_SOUND_RIGHT, 1 },
        { 3, 3, 1, 2, MENU_MESSAGE_SOUND_DOWN, 1 },  { 3, 3, 1, 0, MENU_MESSAGE_SOUND_UP, 1 },
        { 1, 3, 1, 0, MENU_MESSAGE_SOUND_DOWN, 0 },  { 1, 3, 1, 0, MENU_MESSAGE_SOUND_LEFT, 0 },
    };
    for (const auto& c : cases) {
        cMenuList list;
        Fill(list, c.rows);
        list.SetSizeMax(c.sizeMax);
        list.SetCircular(c.circular);
        list.SetSelected(c.selected);
        EXPECT_EQ(list.ProcessMessage(c.message, nullptr, nullptr), 1);
        EXPECT_EQ(list.GetPlayMoveSound(), c.flag) << c.message << " rows " << c.rows << " circular " << c.circular;
    }
}

TEST_F(MenuList, FocusMessagesClampAndPulsationMessagesPickTheArrow)
{
    cMenuList list;
    // The message carries the index by pointer. With no rows, 9 must end as -1 and not as row 0.
    int index = 9;
    list.ProcessMessage(MENU_MESSAGE_FORCE_FOCUS, &index, nullptr);
    EXPECT_EQ(list.GetSelected(), -1) << "no rows";
    Fill(list, 1);
    int kind = 4;
    list.SetSelected(5);
    list.ProcessMessage(MENU_MESSAGE_FOCUS_ITEM, &kind, nullptr);
    EXPECT_EQ(list.GetSelected(), 5) << "a single row: nothing";
    // Two more rows make three, so the selection of 5 is now clamped to 2.
    Fill(list, 2);
    list.ProcessMessage(MENU_MESSAGE_FOCUS_ITEM, &kind, nullptr);
    EXPECT_EQ(list.GetSelected(), 2) << "kind 4 only clamps";
    // A negative index is clamped to the first row.
    index = -4;
    list.ProcessMessage(MENU_MESSAGE_FORCE_FOCUS, &index, nullptr);
    EXPECT_EQ(list.GetSelected(), 0);
    list.ProcessMessage(MENU_MESSAGE_PULSATE_UP, nullptr, nullptr);
    EXPECT_EQ(list.GetPulsatingArrow(), 2);
    list.ProcessMessage(MENU_MESSAGE_PULSATE_LEFT, nullptr, nullptr);
    EXPECT_EQ(list.GetPulsatingArrow(), 0);
}

TEST_F(MenuList, CloseDropsTheSelectionAndRunsTheLostFocusCommand)
{
    cMenuList list;
    Fill(list, 2);
    list.SetCommand(ITEM_COMMAND_OPEN, "opened");
    list.SetCommand(ITEM_COMMAND_LOST_FOCUS, "closed %d");
    list.OnOpen();
    EXPECT_EQ(list.GetSelected(), 0);
    // The selection is dropped before the command is expanded, so %d has no value and the log
    // shows "closed" with an empty argument.
    list.OnClose();
    EXPECT_EQ(list.GetSelected(), -1);
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "exec opened +update", "sound -1", "exec closed  +update", "sound -1" }));
}

TEST_F(MenuList, ARowCommandThatDoesNotFitIsNotRunCut)
{
    cMenuList list;
    // The argument of 300 characters makes the expanded command too long. It is dropped as a
    // whole, and only the sound of Return is logged.
    list.AddListItem(std::string(300, 'x').c_str(), "say %s");
    list.OnOpen();
    list.OnReturn();
    EXPECT_EQ(m_Menus.m_Log, tLines{ "sound 0" }) << "refused whole, never run cut";
}
