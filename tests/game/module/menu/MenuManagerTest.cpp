/*
 * Exercises the menu manager as a whole: the page stack, menus and text files kept by file name,
 * the queue of game menu scripts, sounds, local commands and the steps around entering and leaving
 * a game. Scripts are short strings given to a test host, and the pages built from them log each
 * message they receive, so a case compares logs and stack contents. Commands that pass through the
 * console are queued, so those cases call its Update before looking for the effect. Globals that a
 * case replaces are put back at its end, because later cases share them.
 */
#include "game/module/menu/MenuManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/AsyncReader.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/FileManager.h"
#include "engine/modules/ModuleTables.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/data/GameState.h"
#include "game/base/module/MapName.h"
#include "support/Files.h"
#include "support/MenuPages.h"
#include "support/RecordingSound.h"

namespace {

// Hands out prototype 10, 11, ... by load, and records the prototypes played and released.
class cMenuSounds : public test::cRecordingSndManager
{
public:
    // The name is stored before the number is worked out, so the first load gives 9 + 1 = 10.
    int LoadSound(const char* name) override
    {
        m_Loaded.push_back(name);
        return 9 + int(m_Loaded.size());
    }
    void ReleaseSound(int proto) override { m_Released.push_back(proto); }
    // Notes which prototype was asked for and returns -1, so no source is ever started.
    int NewSource(int proto) override
    {
        m_Played.push_back(proto);
        return -1;
    }
    std::vector<std::string> m_Loaded;
    std::vector<int> m_Played;
    std::vector<int> m_Released;
};

using tLines = std::vector<std::string>;

class MenuManager : public ::testing::Test
{
protected:
    MenuManager()
    {
        g_pMenuManager = &m_Menus;
        // Page names are separated by commas and a star marks a full-screen page. Their order
        // gives the page indices: main 0, dlg 1, SaveMenu 2, full 3, dlg2 4.
        m_Host.SetScript("main.lua", "main*,dlg,SaveMenu,full*,dlg2");
    }
    ~MenuManager() override { g_pMenuManager = nullptr; }

    // The cast relies on the test host building each page as a cTestPage; a name without a page
    // gives null.
    test::cTestPage* Page(const char* name) { return static_cast<test::cTestPage*>(m_Menus.GetMenu(name)); }

    test::cTestMenuHost m_Host;
    cMenuManager m_Menus;
};

} // namespace

TEST_F(MenuManager, InstallPushesTheFirstPageAndFullScreenPagesHideThoseBelow)
{
    m_Menus.InstallMenu("main.lua");
    ASSERT_EQ(m_Menus.GetCurrentMenu(), 0);
    EXPECT_EQ(m_Menus.GetPages(), tLines{ "main" });
    EXPECT_EQ(Page("main")->m_Log, (tLines{ "200", "links" }));
    // Names match in any case, so savemenu finds SaveMenu at index 2. The named slots are filled
    // from the same list, and a slot with no matching page holds -1.
    EXPECT_EQ(m_Menus.GetMenuIndex("savemenu"), 2);
    EXPECT_EQ(m_Menus.GetNamedMenu(cMenuManager::MENU_SAVE), 2);
    EXPECT_EQ(m_Menus.GetNamedMenu(cMenuManager::MENU_LOAD1), -1);
    EXPECT_EQ(m_Menus.GetMenuIndex(""), -1);
    EXPECT_EQ(m_Menus.GetMenuIndex(nullptr), -1);

    // The covered page is told with message 204, but since dlg is not full screen, main goes on
    // being updated and drawn beneath it.
    m_Menus.PushMenu("dlg");
    EXPECT_EQ(Page("main")->m_Log.back(), "204");
    // The order list is shared by the pages, so it is emptied before each pass that is measured.
    test::cTestPage::Order().clear();
    m_Menus.Update(0.1f);
    m_Menus.Draw();
    EXPECT_EQ(test::cTestPage::Order(), (tLines{ "update main", "update dlg", "draw main", "draw dlg" }));

    m_Menus.PushMenu("full");
    m_Menus.PushMenu("dlg2");
    test::cTestPage::Order().clear();
    m_Menus.Update(0.1f);
    m_Menus.Draw();
    EXPECT_EQ(test::cTestPage::Order(), (tLines{ "update full", "update dlg2", "draw full", "draw dlg2" }));
    // This is a position in the stack, not a page index: full lies third, at position 2, while its
    // page index is 3. Updates and draws start from there.
    EXPECT_EQ(m_Menus.GetLastFullscreen(), 2);

    // A page index outside the list, and a name no page has, push nothing.
    m_Menus.PushMenu(99);
    m_Menus.PushMenu(-1);
    m_Menus.PushMenu("nothing");
    // Main, dlg, full and dlg2 are still the only entries.
    EXPECT_EQ(m_Menus.GetStack().GetMenusInStack(), 4);
}

TEST_F(MenuManager, BackCancelAndCloseSendThePagesTheirMessages)
{
    m_Menus.InstallMenu("main.lua");
    m_Menus.PushMenu("dlg");
    // The same page may be on the stack more than once; both entries share one page object and so
    // one log.
    m_Menus.PushMenu("dlg");
    m_Menus.PushMenu("SaveMenu");
    // A page that handles its close itself stays.
    Page("SaveMenu")->m_nHandled = MENU_MESSAGE_CLOSE;
    m_Menus.BackMenu();
    EXPECT_EQ(m_Menus.GetPages(), (tLines{ "main", "dlg", "dlg", "SaveMenu" }));
    // Back sent the close message 201, which the page handled. Now it handles the cancel message
    // instead, so cancelling must not go on to close it.
    Page("SaveMenu")->m_nHandled = MENU_MESSAGE_ON_CANCEL;
    m_Menus.CancelMenu();
    EXPECT_EQ(m_Menus.GetPages(), (tLines{ "main", "dlg", "dlg", "SaveMenu" }));
    Page("SaveMenu")->m_nHandled = -1;
    m_Menus.CancelMenu();
    EXPECT_EQ(m_Menus.GetPages(), (tLines{ "main", "dlg", "dlg" }));
    // After the two opening entries come 201 from the back, 202 from the handled cancel, then 202
    // and 201 from the last cancel: unhandled, it falls through to a close, which removes the
    // page.
    EXPECT_EQ(Page("SaveMenu")->m_Log, (tLines{ "200", "links", "201", "202", "202", "201" }));
    EXPECT_EQ(Page("dlg")->m_Log.back(), "links");
    // The uncovered page gets 203 first and its links afterwards.
    EXPECT_EQ(*(Page("dlg")->m_Log.end() - 2), "203");

    // CloseMenu takes the lower entry, without messages.
    m_Menus.PushMenu("SaveMenu");
    // The log length is taken after the push, which may itself send dlg a message, so any growth
    // would come from CloseMenu alone.
    const size_t logged = Page("dlg")->m_Log.size();
    m_Menus.CloseMenu("dlg");
    EXPECT_EQ(m_Menus.GetPages(), (tLines{ "main", "dlg", "SaveMenu" }));
    EXPECT_EQ(Page("dlg")->m_Log.size(), logged);
    m_Menus.CloseMenu("nothing");
    m_Menus.PopMenu();
    // With SaveMenu popped, dlg is on top and receives the message.
    m_Menus.SendIntToMessage("btn", 7, 3);
    EXPECT_EQ(Page("dlg")->m_Log.back(), "btn 7");
    EXPECT_EQ(m_Menus.SendMessage(-1, 1, nullptr, nullptr), 0);
    // Both sends return 0, for a bad index and for a message the page does not handle; only the
    // log shows that this one arrived.
    EXPECT_EQ(m_Menus.SendMessage("dlg", 9, nullptr, nullptr), 0);
    EXPECT_EQ(Page("dlg")->m_Log.back(), "9");

    m_Menus.CloseGameMenu();
    EXPECT_TRUE(m_Menus.GetPages().empty());
    // On an empty stack, back and cancel must do nothing; the top index stays -1 and the top page
    // null.
    m_Menus.BackMenu();
    m_Menus.CancelMenu();
    EXPECT_EQ(m_Menus.GetTopMenu(), -1);
    EXPECT_EQ(m_Menus.GetTopMenu2(), nullptr);
}

TEST_F(MenuManager, PrecachedMenusAndTheGameMenusQueue)
{
    m_Host.SetScript("a.lua", "a1,a2");
    m_Host.SetScript("b.lua", "b1*");
    m_Menus.PrecacheMenu("a.lua");
    m_Menus.PrecacheMenu("A.LUA");
    m_Menus.PrecacheMenu("missing.lua");
    EXPECT_EQ(m_Menus.GetPrecachedMenuCount(), 1) << "one menu a file; a failed script leaves none";
    EXPECT_EQ(m_Menus.FindPrecachedMenu("a.Lua"), 0);
    EXPECT_EQ(m_Menus.GetList(), nullptr) << "precached, not current";

    // Opening the game menu takes one script from the front of this queue. Repeats are kept: b, a,
    // a leaves a, a after the first opening and a single a after the second.
    m_Menus.SetScript2Load("b.lua");
    m_Menus.SetScript2Load("a.lua");
    m_Menus.SetScript2Load("a.lua");
    m_Menus.OpenGameMenu();
    EXPECT_EQ(m_Menus.GetPages(), tLines{ "b1" });
    EXPECT_EQ(m_Menus.GetBufferedScripts(), (tLines{ "a.lua", "a.lua" }));
    m_Menus.CloseGameMenu();
    m_Menus.OpenGameMenu();
    EXPECT_EQ(m_Menus.GetPages(), tLines{ "a1" });
    // a.lua was precached already and is used again, so only b.lua has been added.
    EXPECT_EQ(m_Menus.GetPrecachedMenuCount(), 2);
    EXPECT_EQ(m_Menus.GetBufferedScripts(), tLines{ "a.lua" });

    // A menu that fails leaves no current menu and every named index at -1.
    m_Menus.CloseMainMenu();
    // A failed load must not leave the earlier menu's pages or named indices in use, as they would
    // refer to a menu that is no longer current.
    m_Menus.InstallMenu("missing.lua");
    EXPECT_EQ(m_Menus.GetCurrentMenu(), -1);
    EXPECT_TRUE(m_Menus.GetPages().empty());
    for (int i = 0; i < cMenuManager::MENU_NAMED_COUNT; ++i)
        EXPECT_EQ(m_Menus.GetNamedMenu(i), -1) << cMenuManager::kNamedMenus[i];
    // Without a load running, no page can be added.
    EXPECT_EQ(m_Menus.AddMenuPage("x"), nullptr);
    EXPECT_EQ(m_Menus.GetLastEditingMenu(), nullptr);
}

TEST_F(MenuManager, TextFilesArePrecachedOnceAndMissingOnesSkipped)
{
    test::cTempDir home;
    test::WriteFile(home / "guide.txt", "line one\nline two");
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory(home.Path().c_str(), 0);
    m_Menus.PrecacheTextFile("guide.txt");
    m_Menus.PrecacheTextFile("GUIDE.TXT");
    m_Menus.PrecacheTextFile("missing.txt");
    m_Menus.PrecacheTextFile("");
    // Index 0 is found whatever the case of the name, and the second call added no entry of its
    // own.
    EXPECT_EQ(m_Menus.IsFilePrecached("Guide.txt"), 0);
    EXPECT_EQ(m_Menus.IsFilePrecached("missing.txt"), -1);
    EXPECT_STREQ(m_Menus.GetPrecachedText("guide.txt"), "line one\nline two");
    m_Menus.ClearPrecachedTextFiles();
    EXPECT_EQ(m_Menus.IsFilePrecached("guide.txt"), -1);
    // Deleted before the temporary directory goes out of scope, since the manager has it as its
    // home directory.
    delete g_pFileManager;
    g_pFileManager = nullptr;
}

TEST_F(MenuManager, TheBatchRunnerAndTheChunksLiveFromInitToRelease)
{
    EXPECT_EQ(m_Menus.GetBatch(), nullptr);
    m_Menus.Init();
    ASSERT_NE(m_Menus.GetBatch(), nullptr);
    // A restart must leave a batch runner in place, not merely drop the old one.
    m_Menus.SystemRestartInit();
    EXPECT_NE(m_Menus.GetBatch(), nullptr);
    cByteStream body(64);
    body.InternalWrite(3, "abc");
    m_Menus.SaveChunck(body, 4, 1);
    EXPECT_TRUE(m_Menus.VerifyChunck(4, 1));
    // Release undoes both: the runner is gone and looking up chunk 4 gives -1.
    m_Menus.Release();
    EXPECT_EQ(m_Menus.GetBatch(), nullptr);
    EXPECT_EQ(m_Menus.GetChunck(4), -1);
}

TEST_F(MenuManager, SoundsRegisterOnceAndAPendingErrorPlaysSoundThreeOnce)
{
    cMenuSounds sounds;
    cSndManagerBase* previous = g_pSndManager;
    g_pSndManager = &sounds;
    // The second sound for id 0 is refused because the slot is taken, and id 5 is out of range;
    // neither is even loaded. The rest get numbers in load order, not by id: push 10, error 11,
    // scroll 12, focus 13, back 14.
    const struct { int id; const char* name; } registrations[] = {
        { 0, "push" }, { 3, "error" }, { 0, "again" }, { 1, "scroll" }, { 2, "focus" }, { 4, "back" }, { 5, "sixth" },
    };
    for (const auto& r : registrations)
        m_Menus.RegisterSound(r.id, r.name);
    EXPECT_EQ(sounds.m_Loaded, (tLines{ "push", "error", "scroll", "focus", "back" }));
    EXPECT_EQ(m_Menus.GetSoundCount(), 5);
    m_Menus.PlaySound(0);
    // The pending error replaces only the next sound: the first PlaySound(4) plays 11, the second
    // plays its own 14. Id 9 has no sound and plays nothing.
    m_Menus.SetPendingErrorSound();
    m_Menus.PlaySound(4);
    m_Menus.PlaySound(4);
    m_Menus.PlaySound(9);
    EXPECT_EQ(sounds.m_Played, (std::vector<int>{ 10, 11, 14 }));
    m_Menus.ClearSounds();
    // Sounds are released in the order they were registered, not by id.
    EXPECT_EQ(sounds.m_Released, (std::vector<int>{ 10, 11, 12, 13, 14 }));
    EXPECT_EQ(m_Menus.GetSoundCount(), 0);
    // The recording manager lives on this function's stack, so the global must stop pointing at it
    // before the case returns.
    g_pSndManager = previous;
}

TEST_F(MenuManager, AnAttachedScriptAddsItsPagesToTheCurrentMenu)
{
    m_Host.SetScript("more.lua", "LoadMenu1,extra");
    m_Menus.AttachScriptMenu("more.lua"); // no current menu: precached on its own
    EXPECT_EQ(m_Menus.GetPrecachedMenuCount(), 1);
    EXPECT_EQ(m_Menus.GetCurrentMenu(), -1);
    m_Menus.ClearPrecachedMenus();
    m_Menus.InstallMenu("main.lua");
    EXPECT_EQ(m_Menus.GetNamedMenu(cMenuManager::MENU_LOAD1), -1);
    // With a menu current, the pages go to the end of its list: main.lua has indices 0 to 4, so
    // LoadMenu1 becomes 5 and extra 6. The named slots are looked up again, and neither the menu
    // count nor the stack changes.
    m_Menus.AttachScriptMenu("more.lua");
    EXPECT_EQ(m_Menus.GetPrecachedMenuCount(), 1);
    EXPECT_EQ(m_Menus.GetMenuIndex("extra"), 6);
    EXPECT_EQ(m_Menus.GetNamedMenu(cMenuManager::MENU_LOAD1), 5);
    EXPECT_EQ(m_Menus.GetPages(), tLines{ "main" });
}

namespace {

// Counts the client messages the local commands send.
class cLocalMenus : public cMenuManager
{
public:
    void SendAddInLivewell(const char* species, float weight, uint8_t ask) override
    {
        m_Sent.push_back(std::string(species) + " " + std::to_string(int(weight)) + " " + std::to_string(ask));
    }
    void SendGuideOn(int32_t on) override { m_Sent.push_back("guide " + std::to_string(on)); }
    std::vector<std::string> m_Sent;
};

int s_nUpdates = 0;
std::vector<std::string> s_Console;
void CountUpdate() { ++s_nUpdates; }
void Record(const char* line) { s_Console.push_back(line); }
// Console commands are plain functions without an object, so Local finds the menus under test
// through this pointer.
cMenuManager* s_pLocalMenus = nullptr;
// The module glue's console command.
void Local(const char* line) { s_pLocalMenus->MenuLocalExec(line); }

} // namespace

TEST(MenuLocalCommands, RunByNameInAnyCaseThenTheMenuUpdates)
{
    cConsole console;
    cConsole* previous = g_pConsole;
    g_pConsole = &console;
    console.AddStaticFunc("updatemenu", &CountUpdate);
    console.AddStaticFunc("echo", &Record, 7);
    s_nUpdates = 0;
    s_Console.clear();
    cLocalMenus menus;
    s_pLocalMenus = &menus;
    console.AddStaticFunc("local", &Local, 7);

    // The local command itself takes effect at once, before any console update; only the
    // updatemenu that follows it waits in the console.
    menus.MenuExec("local blockinput", true);
    EXPECT_TRUE(menus.IsInputBlocked());
    EXPECT_EQ(s_nUpdates, 0) << "queued";
    console.Update();
    EXPECT_EQ(s_nUpdates, 1);
    menus.MenuRealExec("LOCAL UnblockInput", false);
    EXPECT_FALSE(menus.IsInputBlocked());

    // An unknown name and an empty one send nothing to the client and never turn up in the echo
    // record.
    menus.MenuExec("local Nope", false);
    menus.MenuExec("local ", false);
    menus.MenuExec("echo x", false);
    console.Update();
    EXPECT_EQ(s_Console, std::vector<std::string>{ "x" }) << "the rest goes to the console";
    EXPECT_TRUE(menus.m_Sent.empty());

    menus.MenuExec("local BulkAdd", false);
    // All hundred messages are sent inside the one call, with no console update needed.
    ASSERT_EQ(menus.m_Sent.size(), 100u);
    EXPECT_EQ(menus.m_Sent.front(), "lbass 4000 0");
    menus.m_Sent.clear();
    menus.MenuLocalExec("throwguide");
    EXPECT_EQ(menus.m_Sent, std::vector<std::string>{ "guide 0" });

    // The fade start blocks the keys until its end command frees them: the fade
    // advances on drawn frames only.
    menus.MenuLocalExec("fadestart");
    EXPECT_TRUE(menus.IsInputBlocked());
    // Three seconds of updates alone must not end the fade. Only after DrawFade and a further
    // console update are the keys free again.
    menus.Update(3.0f);
    console.Update();
    EXPECT_TRUE(menus.IsInputBlocked());
    menus.DrawFade();
    console.Update();
    EXPECT_FALSE(menus.IsInputBlocked());
    g_pConsole = previous;
}

// The entry points keep nothing of what they were handed, however many messages come.
TEST_F(MenuManager, MessagesLeaveNothingBehind)
{
    m_Menus.InstallMenu("main.lua");
    test::cTestPage* page = Page("main");
    ASSERT_NE(page, nullptr);
    // Four messages go out per call, so 25,000 calls make 100,000. The page's log is cleared each
    // time, or its own growth would be counted as memory kept.
    auto send = [&] {
        m_Menus.SendIntToMessage("page", 1, 2);
        m_Menus.SendMessageText("page", 3, "hello");
        m_Menus.MenuScrExec("Resume");
        m_Menus.MenuLocalExec("UnblockInput");
        page->m_Log.clear();
    };
    // One round before measuring lets buffers that are allocated once and then reused, such as the
    // log's, reach their size.
    send();
    const bool counting = cDebugSystem::m_bCounting;
    cDebugSystem::m_bCounting = true;
    const int32_t before = cDebugSystem::m_nTotalMem;
    // New calls less delete calls gives the blocks still alive; it is checked beside the byte
    // total, so a kept block shows in the count as well.
    const int32_t live = cDebugSystem::m_nNewCalls - cDebugSystem::m_nDeleteCalls;
    for (int i = 0; i < 25000; ++i)
        send();
    // Both readings are taken before the checks, since the test library may allocate memory of its
    // own.
    const int32_t after = cDebugSystem::m_nTotalMem;
    const int32_t liveAfter = cDebugSystem::m_nNewCalls - cDebugSystem::m_nDeleteCalls;
    cDebugSystem::m_bCounting = counting;
    EXPECT_EQ(after, before) << "bytes kept by 100,000 messages";
    EXPECT_EQ(liveAfter, live) << "blocks kept by 100,000 messages";
}

namespace {

std::vector<std::string> s_Screens;
// A null menu name is recorded as empty text, because a std::string cannot be built from null.
void RecordScreen(int on, const char* menu) { s_Screens.push_back(std::to_string(on) + " " + (menu ? menu : "")); }

} // namespace

// The return to the main menu shows the menu's loading screen, then has the console
// close the main menu and open it again; the title event waits for the next Init.
TEST_F(MenuManager, ForceOpenMainMenuReopensTheMainMenuThroughTheConsole)
{
    cConsole console;
    cConsole* previous = g_pConsole;
    g_pConsole = &console;
    s_Console.clear();
    // The unary plus turns the lambda into a plain function pointer, the form the other commands
    // are registered in.
    console.AddStaticFunc("closemainmenu", +[] { s_Console.push_back("closemainmenu"); });
    console.AddStaticFunc("mainmenu", &Record, 7);
    const auto screen = g_EngineTable.MenuDrawLoadingScreen;
    g_EngineTable.MenuDrawLoadingScreen = &RecordScreen;
    s_Screens.clear();

    m_Menus.MenuExec("local forceopenmainmenu", false);
    // The screen is shown during the call itself, while the two console commands only run at the
    // next update, the close ahead of the open.
    EXPECT_EQ(s_Screens, tLines{ "1 menu" });
    EXPECT_TRUE(s_Console.empty()) << "queued";
    console.Update();
    EXPECT_EQ(s_Console, (tLines{ "closemainmenu", "" })) << "the main menu's own page, none named";

    g_EngineTable.MenuDrawLoadingScreen = screen;
    g_pConsole = previous;
}

// The menu map is the main menu's scene: entering it asks for the main page, and an open
// main menu keeps its pages and stack when a map is left under it; the game's menus go.
TEST_F(MenuManager, TheMenuMapComesWithTheMainPage)
{
    cConsole console;
    cConsole* previous = g_pConsole;
    g_pConsole = &console;
    s_Console.clear();
    console.AddStaticFunc("mainmenu", &Record, 7);
    m_Host.SetScript("game.lua", "pause");
    // Kept as a string of its own, since SetMapName below changes the current name before this one
    // is put back.
    const std::string map = GetMapName();

    m_Menus.OpenMainMenu("main.lua");
    m_Menus.PushMenu("dlg");
    m_Menus.PrecacheMenu("game.lua");
    // Two menus are loaded here, main.lua and game.lua. Leaving drops only the second, so one
    // remains, with both of its pages still on the stack.
    m_Menus.LeaveGame();
    EXPECT_EQ(m_Menus.GetPages(), (tLines{ "main", "dlg" }));
    EXPECT_EQ(m_Menus.GetPrecachedMenuCount(), 1);
    SetMapName("menu");
    m_Menus.EnterGame();
    console.Update();
    EXPECT_EQ(s_Console, tLines{ "" }) << "the main menu's own page";

    // The same call with the main menu closed: game.lua is now the installed menu, and being
    // current does not save it.
    m_Menus.CloseMainMenu();
    m_Menus.InstallMenu("game.lua");
    m_Menus.LeaveGame();
    EXPECT_EQ(m_Menus.GetPrecachedMenuCount(), 0) << "without the main menu every menu goes";
    SetMapName(map.c_str());
    g_pConsole = previous;
}

// The loader's buffer follows whether a game was started from the menus, not whether
// the in-game menu is open.
TEST_F(MenuManager, AfterFixSizesTheLoaderByAStartedGame)
{
    // A full copy, because the loop overwrites the whole flags word and not just one bit.
    const tGameState before = g_GameState;
    const struct
    {
        bool started;
        bool gameMenu;
        // The expected capacity in bytes: 614400 is 600 KB and 2097152 is 2 MB. The four rows pair
        // both values of each flag, so the size can be seen to follow started alone.
        uint32_t size;
    } cases[] = { { true, false, 614400 }, { true, true, 614400 }, { false, true, 2097152 }, { false, false, 2097152 } };
    for (const auto& c : cases) {
        g_GameState.m_dwFlags = c.started ? uint32_t(GAME_STATE_START_REQUESTED) : 0u;
        if (c.gameMenu)
            m_Menus.OpenGameMenu();
        // Called again for each row on the same manager, so a reader left from the row before must
        // end up with the new size: the third row has to grow from 600 KB to 2 MB.
        m_Menus.AfterFix();
        ASSERT_NE(m_Menus.GetAsyncReader(), nullptr);
        ASSERT_NE(m_Menus.GetAsyncReader()->GetReader(), nullptr);
        EXPECT_EQ(m_Menus.GetAsyncReader()->GetReader()->GetCapacity(), c.size) << c.started << c.gameMenu;
        // Closed again so that the next row starts without a game menu open.
        if (c.gameMenu)
            m_Menus.CloseGameMenu();
    }
    g_GameState = before;
}
