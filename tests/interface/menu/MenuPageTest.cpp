/*
 * Drives menu pages made by a small Lua script and checks what they do with messages. A test
 * fetches a page by name, adds string items to it and sends the open message, which puts the focus
 * on the first item that can take it. It then sends keys or mouse positions and compares the
 * focus, the return value and the log of the recording manager. Sounds and executed commands share
 * that one log, so its order shows which of the item and the page acted first.
 */
#include "interface/menu/MenuPage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menu/items/MenuItemString.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/RecordingMenus.h"

namespace {

using tLines = std::vector<std::string>;

using test::cRecordingMenus;

// Pages "main", "back" and "fore" made by a menu script in the manager's current menu.
class MenuPage : public ::testing::Test
{
protected:
    // The home directory has to be registered before InstallMenu, because the script is named by
    // its bare file name and lives in the temporary directory. The global manager is set first
    // too, so that it is in place while the script runs.
    MenuPage()
    {
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        InstallMenuHost();
        g_pMenuManager = &m_Menus;
        test::WriteFile(m_Home / "menu.lua",
                        "function LoadMenus()\n CreateMenu(\"main\")\n CreateMenu(\"back\")\n CreateMenu(\"fore\")\nend\n");
        m_Menus.InstallMenu("menu.lua");
    }
    // Runs before the members are destroyed, so the global pointer is cleared while m_Menus still
    // exists and never refers to a dead manager.
    ~MenuPage() override
    {
        g_pMenuManager = nullptr;
        SetMenuHost(nullptr);
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }
    // The result is dereferenced at once, so the name has to be one of the three pages the script
    // creates.
    cMenuPage& Page(const char* name) { return *static_cast<cMenuPage*>(m_Menus.GetMenu(name)); }
    // A focusable string item of that id with its jump table (left, right, up, down).
    cMenuBaseItem* Add(cMenuPage& page, const char* id, const char* up = nullptr, const char* down = nullptr)
    {
        cMenuBaseItem* item = page.CreateItem(MENU_STRING);
        item->SetBaseItemId(id);
        item->SetCanReceiveFocus(1);
        // Without an up or down target no jump table is set at all. Left and right are passed as
        // null, so those two keys never have a jump here.
        if (up || down)
            item->SetJumpTable(nullptr, nullptr, up, down);
        return item;
    }
    // Gives an empty string instead of null when nothing has the focus, so the result can go
    // straight into a string comparison.
    const char* Focused(cMenuPage& page)
    {
        const cMenuBaseItem* item = page.GetFocusedItem();
        return item ? item->GetId() : "";
    }

    test::cTempDir m_Home;
    cRecordingMenus m_Menus;
};

} // namespace

TEST_F(MenuPage, JumpTablesMoveTheFocusAndOtherKeysReachTheFocusedItem)
{
    cMenuPage& page = Page("main");
    cMenuBaseItem* ff = Add(page, "FF", nullptr, "SV");
    Add(page, "SV", "FF", nullptr);
    ff->SetCommand(ITEM_COMMAND_PRIM, "echo hi");
    page.SetCommand(MENU_COMMAND_DOWN, "down run");

    // Opening focuses FF and writes to the log as well, which is why the log is cleared before the
    // key under test.
    page.SendMessage(MENU_MESSAGE_OPEN, nullptr, nullptr);
    EXPECT_STREQ(Focused(page), "FF");
    m_Menus.m_Log.clear();
    EXPECT_EQ(page.SendMessage(MENU_MESSAGE_DOWN, nullptr, nullptr), 0);
    EXPECT_STREQ(Focused(page), "SV");
    // The focus sound of SV comes first and the page's own command second. The call still returns
    // 0, unlike the handled return key below.
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "sound 2", "exec down run +update" }));

    m_Menus.m_Log.clear();
    // Up follows the jump of SV back to FF. The page has no up command, so this key adds just the
    // focus sound before return runs FF's primary command.
    page.SendMessage(MENU_MESSAGE_UP, nullptr, nullptr);
    EXPECT_EQ(page.SendMessage(MENU_MESSAGE_RETURN, nullptr, nullptr), 1);
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "sound 2", "exec echo hi +update", "sound 0" }));
}

TEST_F(MenuPage, AJumpToAnUnfocusableOrMissingItemKeepsTheFocusAndStillRunsThePageCommand)
{
    cMenuPage& page = Page("main");
    // Up names an item that does not exist, down names NF, which exists but gives up its focus
    // ability below.
    cMenuBaseItem* ff = Add(page, "FF", "XX", "NF");
    ff->SetCommand(ITEM_COMMAND_DOWN, "item down");
    ff->SetCommand(ITEM_COMMAND_LEFT, "item left");
    Add(page, "NF")->SetCanReceiveFocus(0);
    page.SetCommand(MENU_COMMAND_DOWN, "page down");
    page.SetCommand(MENU_COMMAND_UP, "page up");
    page.SendMessage(MENU_MESSAGE_OPEN, nullptr, nullptr);
    m_Menus.m_Log.clear();

    page.SendMessage(MENU_MESSAGE_DOWN, nullptr, nullptr);
    page.SendMessage(MENU_MESSAGE_UP, nullptr, nullptr);
    EXPECT_STREQ(Focused(page), "FF");
    // No focus sound appears, since the focus stayed put. The item's own down command is absent
    // too: a jump field claims the key even when the jump fails.
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "exec page down +update", "exec page up +update" }));

    // Without a jump field the key reaches the item.
    m_Menus.m_Log.clear();
    page.SendMessage(MENU_MESSAGE_LEFT, nullptr, nullptr);
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "exec item left +update", "sound 1" }));
}

TEST_F(MenuPage, WithoutFocusableItemsADirectionKeyReachesNoItem)
{
    cMenuPage& page = Page("main");
    Add(page, "AA")->SetCanReceiveFocus(0);
    page.GetLastItem()->SetCommand(ITEM_COMMAND_DOWN, "item down");
    page.SendMessage(MENU_MESSAGE_OPEN, nullptr, nullptr);
    // An index of -1 means that no item has the focus.
    EXPECT_EQ(page.GetFocusedIndex(), -1);
    page.SendMessage(MENU_MESSAGE_DOWN, nullptr, nullptr);
    EXPECT_EQ(page.GetFocusedIndex(), -1);
    // The log was not cleared after opening, so this also shows that opening a page without a
    // focusable item plays no focus sound.
    EXPECT_TRUE(m_Menus.m_Log.empty());
}

TEST_F(MenuPage, TheMouseTakesTheLastFocusableItemUnderThePointer)
{
    cMenuPage& page = Page("main");
    for (const char* id : { "A", "B", "C" }) {
        cMenuBaseItem* item = Add(page, id);
        // All three items cover the same area, so the order in which they were added decides
        // between them.
        item->SetPosition(0, 0, 100, 100);
        item->SetCommand(ITEM_COMMAND_PRIM, (std::string("go ") + id).c_str());
    }
    // C was added last and would win at the shared point. Once it cannot take the focus, B is the
    // last candidate left.
    page.GetLastItem()->SetCanReceiveFocus(0);
    float x = 50, y = 50;
    EXPECT_EQ(page.SendMessage(MENU_MESSAGE_MOUSE_CLICK, &x, &y), 1);
    EXPECT_STREQ(Focused(page), "B");
    // The page was never opened, so the click itself moves the focus to B, heard as the first
    // sound, and then runs B's command.
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "sound 2", "exec go B +update", "sound 0" }));
    x = 150;
    EXPECT_EQ(page.SendMessage(MENU_MESSAGE_MOUSE_MOVE, &x, &y), 0) << "nothing under the pointer";
}

TEST_F(MenuPage, ReopeningFocusesTheFirstItemReturningRestoresTheSavedOne)
{
    cMenuPage& page = Page("main");
    Add(page, "AA", nullptr, "BB");
    Add(page, "BB", "AA", nullptr);
    page.SendMessage(MENU_MESSAGE_OPEN, nullptr, nullptr);
    page.SendMessage(MENU_MESSAGE_DOWN, nullptr, nullptr);
    page.SendMessage(MENU_MESSAGE_LOSE_FOCUS, nullptr, nullptr);
    // Losing the focus clears both the index and the flag on the item, but the page remembers the
    // index, so gaining it again returns to BB and not to AA.
    EXPECT_EQ(page.GetFocusedIndex(), -1);
    EXPECT_EQ(page.GetItem(1)->GetFlags() & ITEM_FLAG_FOCUSED, 0u);
    page.SendMessage(MENU_MESSAGE_GAIN_FOCUS, nullptr, nullptr);
    EXPECT_STREQ(Focused(page), "BB");

    page.SendMessage(MENU_MESSAGE_CLOSE, nullptr, nullptr);
    // Closing drops the remembered index. That is why the next opening starts at AA although BB
    // was focused last.
    EXPECT_EQ(page.GetSavedFocus(), -1);
    page.SendMessage(MENU_MESSAGE_OPEN, nullptr, nullptr);
    EXPECT_STREQ(Focused(page), "AA");
}

TEST_F(MenuPage, PageEventsRunTheirCommandsInOrder)
{
    cMenuPage& page = Page("main");
    cMenuBaseItem* item = Add(page, "AA");
    item->SetCommand(ITEM_COMMAND_ON_FOCUS, "item focus");
    item->SetCommand(ITEM_COMMAND_CANCEL, "item cancel");
    const struct { int slot; const char* text; } commands[] = {
        { MENU_COMMAND_ON_OPEN, "open" },   { MENU_COMMAND_ON_CLOSE, "close" },  { MENU_COMMAND_ON_CANCEL, "cancel" },
        { MENU_COMMAND_GAIN_FOCUS, "gain" }, { MENU_COMMAND_LOST_FOCUS, "lost" }, { MENU_COMMAND_START, "start" },
    };
    for (const auto& c : commands)
        page.SetCommand(c.slot, c.text);
    for (int message : { MENU_MESSAGE_OPEN, MENU_MESSAGE_ON_CANCEL, MENU_MESSAGE_LOSE_FOCUS, MENU_MESSAGE_GAIN_FOCUS,
                         MENU_MESSAGE_CLOSE, MENU_MESSAGE_START })
        page.SendMessage(message, nullptr, nullptr);
    // On opening, the page command runs before the item gets the focus; on regaining the focus,
    // the item's command runs before the page's gain command. Cancel goes to the focused item
    // first and to the page after it. The start command is set and its message sent, yet the
    // expected log has no line for it.
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "exec open +update", "sound 2", "exec item focus +update", "sound -1",
                                      "exec item cancel +update", "sound -1", "exec cancel +update",
                                      "exec lost +update", "sound 2", "exec item focus +update", "sound -1",
                                      "exec gain +update", "exec close +update" }));
}

TEST_F(MenuPage, SlotsOutsideTheTableAndRelationsClosingACycleAreRefused)
{
    test::cLogCapture log;
    cMenuPage& page = Page("main");
    page.SetCommand(17, "x");
    page.SetCommand(-1, "x");
    EXPECT_EQ(log.Count("no command slot"), 2) << log.Get();

    EXPECT_EQ(page.AddBackMenu("back"), 1);
    EXPECT_EQ(Page("back").AddForeMenu("fore"), 1);
    EXPECT_EQ(page.AddBackMenu("nowhere"), 0);
    // The chain already runs from main to back to fore, so a link from fore to main would close it
    // into a loop.
    EXPECT_EQ(Page("fore").AddBackMenu("main"), 0);
    // The shortest loop, a page related to itself.
    EXPECT_EQ(page.AddForeMenu("main"), 0);
    EXPECT_EQ(log.Count("refused"), 2) << log.Get();
    EXPECT_TRUE(log.Has("Menu page 'fore': back page 'main' refused")) << log.Get();

    // Drawing and updating main must travel along the relations: fore is two steps away, through
    // back, and is drawn exactly once.
    page.Draw();
    page.Update(0.1f);
    EXPECT_EQ(Page("fore").GetDraws(), 1);
    EXPECT_EQ(Page("back").GetUpdates(), 1);
}

TEST_F(MenuPage, TypeValuesMakeTheirClassesAndNamedMessagesReachOneOrAllItems)
{
    cMenuPage& page = Page("main");
    EXPECT_EQ(page.SendMessage("AA", MENU_MESSAGE_LINKED_TEXT, nullptr, nullptr), 0) << "no items";
    const struct { int type; uint32_t bits; } cases[] = {
        { MENU_STRING, MENU_BASE_ITEM | MENU_STRING }, { MENU_LIST, MENU_BASE_ITEM }, { 12345, MENU_BASE_ITEM },
    };
    // A string item carries its own bit beside the base bit. The list type and the unknown number
    // 12345 both give an item with the base bit alone.
    for (const auto& c : cases)
        EXPECT_EQ(page.CreateItem(c.type)->GetTypeBits(), c.bits) << c.type;
    page.GetItem(0)->SetBaseItemId("AA");
    char text[] = "hello";
    // The id was set as "AA", so finding it as "aa" shows that ids are matched without regard to
    // case.
    EXPECT_EQ(page.SendMessage("aa", MENU_MESSAGE_LINKED_TEXT, text, nullptr), 1);
    EXPECT_STREQ(static_cast<cMenuItemString*>(page.GetItem(0))->GetString(), "hello");
    EXPECT_EQ(page.SendMessage("ZZ", MENU_MESSAGE_LINKED_TEXT, text, nullptr), 0);
    EXPECT_EQ(page.PageAnimsOver(), 1);
}
