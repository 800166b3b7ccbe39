/*
 * Runs small Lua menu scripts through the menu bindings and inspects the pages and widgets they
 * build. The fixture sets up a file manager over a temporary directory, the menu host and a real
 * menu manager; Install writes a script there and loads it, and Page fetches the result by name.
 * In the scripts a setter acts on the item created last, so the order of the script lines decides
 * which widget is changed. Two tests need no fixture: one checks the number conversion alone, the
 * other the global names on a bare Lua state.
 */
#include "interface/menu/MenuLua.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/lua/LuaApi.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MenuItemString.h"
#include "interface/menu/widgets/MenuButton.h"
#include "interface/menu/widgets/MenuCustomList2.h"
#include "interface/menu/widgets/MenuEditBox.h"
#include "interface/menu/widgets/MenuFontTable.h"
#include "interface/menu/widgets/MenuItemPicture.h"
#include "interface/menu/widgets/MenuItemStaticPanel.h"
#include "interface/menu/widgets/MenuKeyCfg.h"
#include "support/Files.h"
#include "support/LogCapture.h"

namespace {

class MenuLua : public ::testing::Test
{
protected:
    MenuLua()
    {
        // The file manager comes first because the home directory is added to it, and scripts are
        // later found through that directory.
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        InstallMenuHost();
        g_pMenuManager = &m_Menus;
    }
    // Undoes the constructor in reverse. The members go after this body, m_Menus before m_Home, so
    // the directory outlasts both the file manager and the menus.
    ~MenuLua() override
    {
        g_pMenuManager = nullptr;
        SetMenuHost(nullptr);
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }
    // Wraps the body in the LoadMenus function. The file name is the same each time, so a second
    // call in one test replaces the first script.
    void Install(const std::string& body)
    {
        test::WriteFile(m_Home / "menu.lua", "function LoadMenus()\n" + body + "\nend\n");
        m_Menus.InstallMenu("menu.lua");
    }
    // Gives null both for an unknown name and for a menu that is not a cMenuPage, so the tests
    // assert on it before use.
    cMenuPage* Page(const char* name) { return dynamic_cast<cMenuPage*>(m_Menus.GetMenu(name)); }

    test::cTempDir m_Home;
    cMenuManager m_Menus;
};

} // namespace

// The value is cut toward zero to a 64-bit integer, of which the low 32 bits are kept. So
// 4294967297, which is 2^32 + 1, gives 1, and -2.9 becomes -2 and then 0xFFFFFFFE. Colours rely on
// this: 4278190335 is past the signed 32-bit range but must arrive as 0xFF0000FF. NaN and the
// infinities have no integer value and give 0.
TEST(MenuScriptNumbers, ConvertThroughSixtyFourBitsAndWrap)
{
    const struct { double value; uint32_t expected; } cases[] = {
        { 4278190335.0, 0xFF0000FFu }, { -1.0, 0xFFFFFFFFu }, { 2.9, 2u }, { -2.9, 0xFFFFFFFEu },
        { 4294967297.0, 1u }, { std::nan(""), 0u }, { std::numeric_limits<double>::infinity(), 0u },
        { -std::numeric_limits<double>::infinity(), 0u },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuScriptU32(c.value), c.expected) << c.value;
}

TEST(MenuLuaNames, EveryNameIsAFunctionOrANumber)
{
    lua_State* L = lua_open();
    RegisterMenusLua(L);
    for (const char* f : { "RegisterFont", "RegisterSound", "CreateMenu", "AddForeMenu", "AddBackMenu", "SetFlag",
                           "ResetFlag", "SetMenuCommand", "CreateItem", "SetItemPosition", "SetMapping", "SetColor",
                           "SetRotAngle", "SetShader", "SetItemID", "SetJumpTable", "Link", "CanReceiveFocus",
                           "AddAnimKey", "SetCurrAnim", "SetDisabledCmd", "SetString", "SetStringAlign",
                           "SetColorString", "SetScale", "SetFormat", "SetSplit", "SetFocusColor", "SetCommand",
                           "AddMenuItem", "AddMenuItemString", "AddListItem", "SetSpecialColors", "SetFocusLine",
                           "SetSelectionType", "SetCircular", "SetSizeMax", "SetTitlePos", "ShowFocusedItem",
                           "StandardScrollValue", "AddImage", "SetImageDir", "AddModel3D", "SetModelScale",
                           "SetRotation", "SetRotationAngle", "SetScrollSpeed", "SetAlphaDist", "SetScrollType",
                           "SetTextFileToScroll", "SetLinesNumber", "GetGameType", "GetTournamentId", "GetFFMap",
                           "GetMap", "PrecacheScrollingFiles", "PrecacheTextFile", "CanBoot", "LoadingScreen",
                           "MenuExec", "SetMusic", "BoatControl", "SetKey" }) {
        lua_getglobal(L, f);
        EXPECT_TRUE(lua_isfunction(L, -1)) << f;
        // Each lookup pushes one value, so each is popped again to keep the stack level.
        lua_pop(L, 1);
    }
    const struct { const char* name; double value; } numbers[] = {
        { "TEXT_ALIGN_TOP_RIGHT", 6 }, { "MENU_ITEM_EDITBOX", 65536 }, { "LINK_MOUSE_SPEED", 154 },
        { "GAME_TYPE_TOURNAMENT", 2 }, { "MENU_PAGE_FULLSCREEN", 1 }, { "HIDE_FOCUS", 2 }, { "SCROLL_LEFT", 4 },
        { "MAP_ROT_270", 3 }, { "MENU_COMMAND_ON_CANCEL", 11 }, { "ITEM_COMMAND_MAX", 14 }, { "LINK_PROFILES", 1 },
        { "LINK_LINE_TOUR", 101 }, { "NORMAL_SEL", 1 }, { "FONT_MOD", 0 }, { "LINK_SAVE_STATUS", 137 },
    };
    for (const auto& n : numbers) {
        lua_getglobal(L, n.name);
        // Needed beside the value check: a missing name is nil, which lua_tonumber reads as 0, and
        // FONT_MOD is expected to be 0.
        EXPECT_TRUE(lua_isnumber(L, -1)) << n.name;
        EXPECT_EQ(lua_tonumber(L, -1), n.value) << n.name;
        lua_pop(L, 1);
    }
    lua_close(L);
}

TEST_F(MenuLua, ScriptsBuildPagesAndTextItems)
{
    test::cLogCapture log;
    // Besides valid calls the script makes some that do not suit the current item, such as list
    // and key entries on a text item or a string on a base item. They must not stop the script,
    // which the item count of 3 proves.
    Install(R"(
    CreateMenu("main")
    AddBackMenu("nowhere")
    SetMenuCommand(MENU_COMMAND_ON_OPEN, "open")
    SetMenuCommand(17, "bad")
    CreateItem(MENU_STRING)
    SetItemID("FF")
    SetItemPosition(10, 20, 110, 40)
    CanReceiveFocus(TRUE)
    SetJumpTable("UNUSED", "UNUSED", "UNUSED", "SV")
    SetCommand(ITEM_COMMAND_PRIM, "echo hi")
    SetColor(4278190335)
    SetColorString(-1)
    SetString("Fish")
    SetStringAlign(TEXT_ALIGN_TOP_RIGHT)
    SetScale(0.5)
    SetFormat("[%s]")
    SetSplit(SPLIT)
    AddListItem("a", "b")
    SetKey("a", "b", 1)
    CreateItem(MENU_BASE_ITEM)
    SetString("ignored")
    SetItemID("SV")
    CreateItem(MENU_BUTTON)
)");
    cMenuPage* page = Page("main");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetItemCount(), 3);
    auto* ff = dynamic_cast<cMenuItemString*>(page->GetItem(0));
    ASSERT_NE(ff, nullptr);
    EXPECT_STREQ(ff->GetId(), "FF");
    // The third argument is stored as given, not added to the left edge of 10.
    EXPECT_EQ(ff->GetRect()[2], 110.0f);
    EXPECT_EQ(ff->GetFlags(), uint32_t(ITEM_FLAG_FOCUSABLE | ITEM_FLAG_FOCUSED)) << "the started menu focuses it";
    // The fourth jump name is the one for down, and it names the item created next.
    EXPECT_STREQ((*ff->GetJump())[JUMP_DOWN], "SV");
    EXPECT_STREQ(ff->GetCommand(ITEM_COMMAND_PRIM), "echo hi");
    // The script passed -1, which wraps to all bits set.
    EXPECT_EQ(ff->GetColorString(), 0xFFFFFFFFu);
    EXPECT_STREQ(ff->GetString(), "Fish");
    EXPECT_EQ(ff->GetStringAlign(), 6u);
    EXPECT_EQ(ff->GetScale(), 0.5f);
    EXPECT_STREQ(ff->GetFormat(), "[%s]");
    EXPECT_EQ(ff->GetSplit(), 1);
    EXPECT_STREQ(page->GetCommand(MENU_COMMAND_ON_OPEN), "open");
    EXPECT_EQ(dynamic_cast<cMenuItemString*>(page->GetItem(1)), nullptr);
    EXPECT_NE(dynamic_cast<cMenuItemString*>(page->GetItem(2)), nullptr) << "a button is a text item";
    // The bad slot costs one log line; the rest of the script still runs.
    EXPECT_TRUE(log.Has("no command slot 17")) << log.Get();
}

TEST_F(MenuLua, ScriptsSetUpButtonsPanelsAndLists)
{
    Install(R"(
    CreateMenu("main")
    CreateItem(MENU_BUTTON)
    SetFocusColor(4278255360)
    CreateItem(MENU_STATIC_PANEL)
    AddMenuItemString(0, 0, 10, 10, 1.5, 4294967295, "Label")
    AddMenuItem(0, 0, 10, 10, 0, 0, 1, 1)
    CreateItem(MENU_CUSTOM_LIST2)
    AddListItem("North", "go north")
    AddListItem("South")
    SetCircular(NOT_CIRCULAR)
    SetSizeMax(4)
    SetSelectionType(NORMAL_SEL)
    SetTitlePos(1, 2, 3, 4)
    SetFocusColor(1)
)");
    cMenuPage* page = Page("main");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetItemCount(), 3);
    auto* button = dynamic_cast<cMenuButton*>(page->GetItem(0));
    ASSERT_NE(button, nullptr);
    // 4278255360 from the script is this value in hexadecimal.
    EXPECT_EQ(button->GetFocusColor(), 0xFF00FF00u);
    auto* panel = dynamic_cast<cMenuItemStaticPanel*>(page->GetItem(1));
    ASSERT_NE(panel, nullptr);
    // Text labels and pictures share one list in the order they were added, so the label is entry
    // 0.
    ASSERT_EQ(panel->GetEntryCount(), 2);
    EXPECT_STREQ(panel->GetEntry(0)->m_pszText, "Label");
    EXPECT_FLOAT_EQ(panel->GetEntry(0)->m_fScale, 1.5f);
    auto* list = dynamic_cast<cMenuCustomList2*>(page->GetItem(2));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_STREQ(list->GetRow(0)->m_pszCommand, "go north");
    // A row added without a second argument has a null command, not an empty string.
    EXPECT_EQ(list->GetRow(1)->m_pszCommand, nullptr);
    EXPECT_EQ(list->GetCircular(), 0u);
    EXPECT_EQ(list->GetSizeMax(), 4);
    EXPECT_EQ(list->GetSelectionType(), NORMAL_SEL);
    EXPECT_FLOAT_EQ(list->GetTitle()[3], 4.0f);
}

// The id buffer holds 4 characters with the terminator, so "ABCD" is one too long while the
// two-letter ids of the other tests fit. The error ends the script, and the log names the binding
// it came from.
TEST_F(MenuLua, AnErrorInABindingCarriesItsNameOutOfTheScriptAndTheMenusGoOn)
{
    test::cLogCapture log;
    Install(R"(
    CreateMenu("main")
    CreateItem(MENU_STRING)
    SetItemID("ABCD")
)");
    EXPECT_TRUE(log.Has("Source String 2 Long in function Copy2StaticString - maxLength = 4; string for copy: ABCD"))
        << log.Get();
    EXPECT_TRUE(log.Has("<-Lua_SetBaseItemId")) << log.Get();
    // The failed script is given up; the next one runs.
    Install("CreateMenu(\"next\")");
    // The page exists only if the failed script left the menu manager able to load another.
    EXPECT_NE(Page("next"), nullptr);
}

TEST_F(MenuLua, NaNAndInfiniteGeometryIsRefusedWithALine)
{
    test::cLogCapture log;
    // Valid calls come first, so that a refused one can be seen to leave the earlier value. In Lua
    // 0/0 is NaN and 1/0 infinite, while 1e39 is finite as a double but beyond the float maximum
    // of about 3.4e38.
    Install(R"(
    CreateMenu("main")
    CreateItem(MENU_STRING)
    SetItemPosition(10, 20, 110, 40)
    SetScale(2)
    SetScale(0/0)
    SetItemPosition(0, 1/0, 5, 5)
    AddAnimKey(0, 0, 1, 2, 3, -1/0)
    SetScale(1e39)
)");
    cMenuPage* page = Page("main");
    ASSERT_NE(page, nullptr);
    const auto* item = dynamic_cast<const cMenuItemString*>(page->GetItem(0));
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->GetScale(), 2.0f) << "past the float range is infinite too";
    // Only the second argument was infinite; the 20 from the earlier call is still there.
    EXPECT_FLOAT_EQ(item->GetRect()[1], 20.0f);
    // The refused key was the only one, so the item has no animation at all.
    EXPECT_EQ(item->GetAnims(), nullptr);
    // Arguments are counted from 1, so the -1/0 that ends the AddAnimKey call is number 6.
    for (const char* line : { "Menu script: SetScale: argument 1 is not a finite number; refused",
                              "Menu script: SetItemPosition: argument 2 is not a finite number; refused",
                              "Menu script: AddAnimKey: argument 6 is not a finite number; refused" })
        EXPECT_TRUE(log.Has(line)) << line << "\n" << log.Get();
}

TEST_F(MenuLua, NumbersConvertThroughOneCheckedStepAndTypesMakeTheirWidgets)
{
    Install(R"(
    CreateMenu("main")
    CreateItem(MENU_BASE_ITEM)
    SetRotAngle(257)
    CanReceiveFocus(TRUE)
    CanReceiveFocus(2)
    SetColor(4285823279)
    CreateItem(16)
    CreateItem(16384)
    CreateItem(MENU_FONT_TABLE)
    SetString("ABC")
    SetLinesNumber(259)
    SetKey("ignored", "forward", 0)
    CreateItem(MENU_ITEM_KEY_CFG)
    SetKey("Forward", "FORWARD", 1)
    SetLinesNumber(3)
    CreateItem(MENU_ITEM_EDITBOX)
    SetCommand(ITEM_COMMAND_PRIM, "SetPlayerName %s")
)");
    cMenuPage* page = Page("main");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetItemCount(), 6);
    const cMenuBaseItem* first = page->GetItem(0);
    // The angle is kept in a byte: 257 - 256 = 1.
    EXPECT_EQ(first->GetRotAngle(), 1);
    // TRUE made the item focusable and the following 2 took that away again, so 2 does not count
    // as true.
    EXPECT_EQ(first->GetFlags() & ITEM_FLAG_FOCUSABLE, 0u);
    EXPECT_EQ(first->GetColor(), 0xFF74792Fu);
    // The bare type number 16 yields an item with the base item's type bits, and 16384 below
    // yields a picture.
    EXPECT_EQ(page->GetItem(1)->GetTypeBits(), uint32_t(MENU_BASE_ITEM));
    EXPECT_NE(dynamic_cast<cMenuItemPicture*>(page->GetItem(2)), nullptr);
    auto* table = dynamic_cast<cMenuFontTable*>(page->GetItem(3));
    ASSERT_NE(table, nullptr);
    // 259 - 256 = 3.
    EXPECT_EQ(table->GetLinesNumber(), 3) << "a byte";
    auto* key = dynamic_cast<cMenuKeyCfg*>(page->GetItem(4));
    ASSERT_NE(key, nullptr);
    // SetLinesNumber came after SetKey on this item and leaves the label as it was.
    EXPECT_STREQ(key->GetLabel(), "Forward");
    EXPECT_NE(dynamic_cast<cMenuEditBox*>(page->GetItem(5)), nullptr);
}

TEST_F(MenuLua, ScrollingFilesArePrecachedByTournamentThenSubRegion)
{
    // The game data is global, so the whole structure is copied and put back as soon as the script
    // has run.
    const tGameData saved = g_GameData;
    g_GameData.m_byTours = 1;
    g_GameData.m_aTours[0].m_wId = 7;
    g_GameData.m_byMaps = 2;
    Copy2StaticString(g_GameData.m_aMaps[0].m_szCode, "LK", REGION_CODE_SIZE);
    g_GameData.m_aMaps[0].m_bySubregions = 2;
    Copy2StaticString(g_GameData.m_aMaps[1].m_szCode, "RV", REGION_CODE_SIZE);
    g_GameData.m_aMaps[1].m_bySubregions = 1;
    g_GameData.m_pTips = nullptr;
    // Listed in the expected order: tournament id 7 gives info_7, the map LK with two sub-regions
    // gives the numbered LK1 and LK2, and RV with a single one gets no number.
    const char* files[] = { "scripts/Load_des/info_7.txt", "scripts/Load_des/Loading_LK1.txt",
                            "scripts/Load_des/Loading_LK2.txt", "scripts/Load_des/Loading_RV.txt" };
    for (const char* file : files)
        test::WriteFile(m_Home / file, "text");
    Install("PrecacheScrollingFiles()");
    g_GameData = saved;
    // IsFilePrecached returns the file's place in the order of loading, so this checks the
    // sequence as well as the presence.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_Menus.IsFilePrecached(files[i]), i) << files[i];
    // A negative result means not precached. A map with two sub-regions has no entry under its
    // plain code.
    EXPECT_LT(m_Menus.IsFilePrecached("scripts/Load_des/Loading_LK.txt"), 0);
}
