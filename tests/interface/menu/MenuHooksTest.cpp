/*
 * Calls the hooks that open, close, update and draw the main and game menus, and checks what they
 * do to the engine around them. Recording managers and small lambdas append each call as a string
 * to one shared list, so a test can compare both the calls and their order. The fixture points the
 * engine's global pointers and export table at its own members and static data, and detaches them
 * in its destructor. Each test then reads back the call list, the recorded sound pauses, word 0 of
 * the server's data block and the hooks' open state.
 */
#include "interface/menu/MenuHooks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleView.h"
#include "engine/core/system/CmdLine.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/module/server/GameServer.h"
#include "game/module/world/ScrGameWorld.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fx/FFManager.h"
#include "support/GameDataWorld.h"
#include "support/InterfaceFakes.h"
#include "support/MenuPages.h"
#include "support/RecordingSound.h"
#include "support/ScriptReset.h"

namespace {

using test::InterfaceCalls;
using test::NoteCall;

// The tests read word 0: 1 while the game is paused, 0 while it runs. It lives at namespace scope
// because the lambda that returns it captures nothing.
int32_t s_aServerData[9];
// The index is the entity slot, with slot 0 left null. The pointers are not owned: they name
// members of the running fixture, so the list has to be emptied before that fixture goes.
std::vector<cObjEntity*> s_Entities;

// The menus over recording managers and sound, the server's game-data block, a console
// with a view, a command line, and the game server with client 0's angler (slot 1) and
// boat (slot 2). The game module's shader update is noted as "FixMemory's shaders".
class MenuHooks : public ::testing::Test
{
protected:
    explicit MenuHooks(const char* commandLine = "")
    {
        InterfaceCalls().clear();
        // A fresh state makes the next main menu opening count as the first one, which the test of
        // later openings relies on.
        g_MenuHooks = tMenuHookState{};
        g_pMenuManager = &m_Menus;
        g_pSceneManager = &m_Scene;
        g_pSndManager = &m_Sound;
        g_pFFManager = &m_FF;
        // Of the globals replaced here, only the command line is put back afterwards; the other
        // pointers are set to null.
        m_pPreviousCmdLine = g_pCmdLine;
        g_pCmdLine = new cCmdLine(commandLine);
        g_pConsole = new cConsole;
        g_pConsole->PreallocView();
        // The block is static and keeps the words of the test before, so a pause left there would
        // otherwise show up here.
        for (int32_t& word : s_aServerData)
            word = 0;
        g_EngineTable.EngSvGetGameData = [] { return s_aServerData; };
        g_EngineTable.MenuDrawLoadingScreen = [](int on, const char* name) {
            NoteCall("loading " + std::to_string(on) + " " + name);
        };
        tInterfaceHooks hooks = {};
        hooks.UpdateShadersParams = [] { NoteCall("FixMemory's shaders"); };
        SetInterfaceHooks(&hooks);
        g_pGameServer = new cGameServer;
        m_Angler.m_nClientId = 0;
        m_Boat.m_nClientId = 0;
        s_Entities = { nullptr, &m_Angler, &m_Boat };
        // The sign is tested before the cast, since a negative slot turned into size_t would be
        // huge. With three entries, slots 0 to 2 read the list, while -1 and 3 give null.
        g_EngineTable.EngSvGet = [](int slot) {
            return slot >= 0 && size_t(slot) < s_Entities.size() ? s_Entities[size_t(slot)] : nullptr;
        };
        // The client has to be added before its structure is filled in. The entity numbers 1 and 2
        // are the slots of m_Angler and m_Boat in s_Entities.
        g_pGameServer->AddClient(0);
        g_pGameServer->GetClientStruct(0)->m_nPlayerEnt = 1;
        g_pGameServer->GetClientStruct(0)->m_nBoatEnt = 2;
    }
    // The game server is deleted while the entity list and the engine table are still in place.
    // The members, angler and boat included, are destroyed only after this body, when the globals
    // no longer point at them.
    ~MenuHooks() override
    {
        delete g_pGameServer;
        g_pGameServer = nullptr;
        s_Entities.clear();
        SetInterfaceHooks(nullptr);
        g_EngineTable = tEngineExports{};
        delete g_pConsole;
        g_pConsole = nullptr;
        delete g_pCmdLine;
        g_pCmdLine = m_pPreviousCmdLine;
        g_pMenuManager = nullptr;
        g_pSceneManager = nullptr;
        g_pSndManager = nullptr;
        g_pFFManager = nullptr;
        g_pMenuAsyncReader = nullptr;
        g_MenuHooks = tMenuHookState{};
        // Only a test that brought up the script system has one to release.
        if (g_pClassManager)
            test::ReleaseScriptSystem();
    }

    // The calls of one kind ("menu ", "scene " ...), in order.
    static std::vector<std::string> CallsOf(const std::string& kind)
    {
        // Keeps a call when it starts with the given text. The trailing space in a kind such as
        // "menu " ends the word, so a longer first word does not match; a call shorter than the
        // kind never matches.
        std::vector<std::string> kept;
        for (const std::string& call : InterfaceCalls())
            if (call.compare(0, kind.size(), kind) == 0)
                kept.push_back(call);
        return kept;
    }
    // Needs the view that the constructor preallocates.
    static void SetConsoleOpen(bool open)
    {
        if (open)
            g_pConsole->GetView()->Open();
        else
            g_pConsole->GetView()->Close();
    }

    // Declared first, so it is built before the managers and entities below and destroyed after
    // them.
    test::cGameDataWorld m_Data;
    test::cRecordingMenuManager m_Menus;
    test::cRecordingSceneManager m_Scene;
    test::cRecordingSndManager m_Sound;
    cFFManager m_FF;
    cObjPlayer m_Angler;
    cObjBaseBoat m_Boat;
    cCmdLine* m_pPreviousCmdLine = nullptr;
};

TEST_F(MenuHooks, TheGameMenuPausesTheGameAndItsSoundWhileItIsOpen)
{
    g_GameState.m_byVibration = 1;
    m_FF.SetCurrentLureProps(0.5f, 3, 2.0f, 0);
    MOD_OpenGameMenu();
    EXPECT_EQ(s_aServerData[0], 1);
    // The recorder keeps the argument of each pause call: 1 pauses the sounds, 0 resumes them.
    EXPECT_EQ(m_Sound.m_Pauses, std::vector<int>{ 1 });
    EXPECT_EQ(MOD_IsGameMenuOpened(), 1);
    EXPECT_EQ(m_FF.m_byState, cFFManager::FF_STOPPED) << "the force feedback stops";
    EXPECT_TRUE(m_Menus.IsGameMenuOpen());
    MOD_CloseGameMenu();
    EXPECT_EQ(s_aServerData[0], 0);
    EXPECT_EQ(m_Sound.m_Pauses, (std::vector<int>{ 1, 0 }));
    EXPECT_EQ(MOD_IsGameMenuOpened(), 0);
    EXPECT_FALSE(m_Menus.IsGameMenuOpen());
}

// Closing the menu normally returns word 0 to 0. At the two named tutorial levels it stays 1, yet
// the sounds get their resume call at every level listed, so game pause and sound pause are
// checked apart.
TEST_F(MenuHooks, ATutorialDemonstrationStaysPausedAfterTheGameMenuCloses)
{
    cScrGameWorld world;
    g_pGameServer->m_pWorldScript = &world;
    const struct { int32_t level; int32_t paused; } cases[] = {
        { 0, 0 }, { 3, 0 }, { cScrGameWorld::TUT_LEVEL_STICK, 1 }, { cScrGameWorld::TUT_LEVEL_TENSION, 1 },
    };
    for (const auto& c : cases) {
        world.m_nTutorialLevel = c.level;
        // The recorder accumulates, so without this the second case would see { 1, 0, 1, 0 }.
        m_Sound.m_Pauses.clear();
        MOD_OpenGameMenu();
        MOD_CloseGameMenu();
        EXPECT_EQ(s_aServerData[0], c.paused) << "tutorial level " << c.level;
        EXPECT_EQ(m_Sound.m_Pauses, (std::vector<int>{ 1, 0 })) << "the sounds resume at level " << c.level;
    }
    // The script world is a local of this test, so the server must let go of it before it is
    // destroyed.
    g_pGameServer->m_pWorldScript = nullptr;
}

// Closing an open menu marks these action bits as already down in the previous actions, so a
// button still held is no fresh press. Closing a menu that was not open must leave the bits alone,
// hence the first call.
TEST_F(MenuHooks, ButtonsHeldWhenTheGameMenuClosesAreNoNewPress)
{
    MOD_CloseGameMenu();
    EXPECT_EQ(m_Angler.m_dwPrevActions, 0u) << "the menu was not open";
    MOD_OpenGameMenu();
    MOD_CloseGameMenu();
    // Together 0x70100 for the angler; the boat gets 0x40100, without the 0x10000 and 0x20000
    // bits.
    EXPECT_EQ(m_Angler.m_dwPrevActions, 0x100u | 0x10000u | 0x20000u | 0x40000u);
    EXPECT_EQ(m_Boat.m_dwPrevActions, 0x100u | 0x40000u);
    EXPECT_TRUE(m_Angler.m_dwPrevActions & 0x40000u) << "toggle_pos";
}

TEST_F(MenuHooks, TheConsolesGameMenuOpensWithoutPausing)
{
    test::cTestMenuHost host;
    // The starred page is the one that is open once the script is installed; "options" is only
    // opened by name further down.
    host.SetScript("scripts/pause.lua", "pause*,options");
    m_Menus.SetScript2Load("scripts/pause.lua");
    OpenGameMenuPage(nullptr);
    EXPECT_EQ(MOD_IsGameMenuOpened(), 1);
    EXPECT_EQ(s_aServerData[0], 0);
    EXPECT_TRUE(m_Sound.m_Pauses.empty());
    EXPECT_EQ(m_Menus.GetPages(), std::vector<std::string>{ "pause" }) << "the queued script, installed";
    OpenGameMenuPage("options");
    EXPECT_EQ(m_Menus.GetPages(), (std::vector<std::string>{ "pause", "options" }));
}

TEST_F(MenuHooks, WhileTheConsoleIsOpenNeitherMenuUpdatesButBothDraw)
{
    MOD_OpenMainMenu();
    OpenGameMenuPage(nullptr);
    // The two time steps differ so that the recorded strings tell which hook made which update.
    // The main menu's hooks run the scene and then the menu manager, the game menu's hooks the
    // menu manager alone.
    for (bool open : { false, true }) {
        SetConsoleOpen(open);
        InterfaceCalls().clear();
        MOD_UpdateMainMenu(0.5f);
        MOD_UpdateGameMenu(0.25f);
        MOD_DrawMainMenu();
        MOD_DrawGameMenu();
        const std::vector<std::string> expected =
            open ? std::vector<std::string>{ "scene Draw", "menu Draw", "menu Draw" }
                 : std::vector<std::string>{ "scene Update 0.500000", "menu Update 0.500000", "menu Update 0.250000",
                                             "scene Draw", "menu Draw", "menu Draw" };
        EXPECT_EQ(InterfaceCalls(), expected) << "console open " << open;
    }
    // The console is closed first, so that the empty list below is owed to the closed menus and
    // not to an open console.
    SetConsoleOpen(false);
    MOD_CloseMainMenu();
    MOD_CloseGameMenu();
    InterfaceCalls().clear();
    MOD_UpdateMainMenu(0.5f);
    MOD_UpdateGameMenu(0.5f);
    MOD_DrawMainMenu();
    MOD_DrawGameMenu();
    EXPECT_TRUE(InterfaceCalls().empty()) << "closed menus neither update nor draw";
}

TEST_F(MenuHooks, OnlyALaterMainMenuOpeningFixesMemoryAndClearsTheStartRequest)
{
    g_GameState.m_dwFlags = GAME_STATE_START_REQUESTED;
    MOD_OpenMainMenu();
    EXPECT_EQ(g_GameState.m_dwFlags, uint32_t(GAME_STATE_START_REQUESTED)) << "first opening";
    EXPECT_TRUE(CallsOf("FixMemory").empty()) << "first opening";
    EXPECT_EQ(CallsOf("menu "), (std::vector<std::string>{ "menu OpenMainMenu scripts/mainmenu.lua" }));
    EXPECT_EQ(CallsOf("scene "), (std::vector<std::string>{ "scene OpenMainMenu" }));
    EXPECT_EQ(CallsOf("loading "), (std::vector<std::string>{ "loading 1 menu" }));
    MOD_CloseMainMenu();
    for (int opening = 2; opening <= 3; ++opening) {
        // The fishing flag is set beside the start request to show that a later opening clears
        // that one bit and keeps the other.
        g_GameState.m_dwFlags = GAME_STATE_START_REQUESTED | GAME_STATE_FISHING;
        InterfaceCalls().clear();
        MOD_OpenMainMenu();
        EXPECT_EQ(g_GameState.m_dwFlags, uint32_t(GAME_STATE_FISHING)) << "opening " << opening;
        EXPECT_EQ(CallsOf("FixMemory"), std::vector<std::string>{ "FixMemory's shaders" }) << "opening " << opening;
        MOD_CloseMainMenu();
    }
}

TEST_F(MenuHooks, OpeningTheOpenMainMenuKeepsTheMapNameButOpensTheMainPageAgain)
{
    MOD_OpenMainMenu();
    EXPECT_STREQ(GetMapName(), "menu");
    // A marker name: had the second opening set the map name again, it would read "menu".
    SetMapName("t1");
    InterfaceCalls().clear();
    MOD_OpenMainMenu();
    EXPECT_STREQ(GetMapName(), "t1");
    EXPECT_EQ(CallsOf("loading "), (std::vector<std::string>{ "loading 1 menu" }));
    EXPECT_EQ(CallsOf("menu "), (std::vector<std::string>{ "menu OpenMainMenu scripts/mainmenu.lua" }));
    EXPECT_TRUE(m_Menus.GetPages().empty()) << "no such script";
    test::cTestMenuHost host;
    host.SetScript("scripts/mainmenu.lua", "main*,credits");
    MOD_OpenMainMenu();
    OpenMainMenuPage("credits");
    EXPECT_EQ(m_Menus.GetPages(), (std::vector<std::string>{ "main", "credits" }));
}

// Over a game map the main menu is not opened over the game: the game is left, and the
// application's return to the menus opens it as at start. A named page still opens.
TEST_F(MenuHooks, TheMainMenuOverAGameMapLeavesTheGame)
{
    g_pConsole->AddStaticFunc("closegamemenu", +[] { NoteCall("console closegamemenu"); });
    g_pConsole->AddStaticFunc("cl_disconnect", +[] { NoteCall("console cl_disconnect"); });
    g_pConsole->AddStaticFunc("sv_stop", +[] { NoteCall("console sv_stop"); });
    g_GameState.m_dwFlags = GAME_STATE_MAP_LOADED;
    OpenMainMenuPage("");
    // The commands are noted by the time the console has updated; the list below also fixes their
    // order, with the game menu closed before the disconnect and the server stop.
    g_pConsole->Update();
    EXPECT_EQ(MOD_IsMainMenuOpened(), 0);
    EXPECT_TRUE(CallsOf("menu ").empty());
    EXPECT_EQ(CallsOf("console "),
              (std::vector<std::string>{ "console closegamemenu", "console cl_disconnect", "console sv_stop" }));
    OpenMainMenuPage("credits");
    EXPECT_EQ(MOD_IsMainMenuOpened(), 1);
    // The fixture does not reset g_GameState, so the flag would carry over into later tests.
    g_GameState.m_dwFlags = 0;
}

TEST_F(MenuHooks, BothCloseHooksReleaseTheMenusLoadsAndPicturesAlsoWhenClosed)
{
    // The pack exists, so the load waits for the loader.
    m_Data.Write("zmtp/m.mtp", "pack");
    cMenuAsyncReader reader;
    g_pMenuAsyncReader = &reader;
    cModel* slot = nullptr;
    // Each round queues a new load and marks the tour again, so the second hook is not credited
    // with what the first released.
    for (void (*closeHook)() : { MOD_CloseMainMenu, MOD_CloseGameMenu }) {
        const int task = reader.ReadAsyncModel("m", "objects/m.skin", &slot, 0, nullptr);
        ASSERT_TRUE(reader.HasTask(task));
        g_GameData.m_byTours = 1;
        g_GameData.m_aTours[0].m_nShader = 123;   // no such shader: only the mark is cleared
        closeHook();
        EXPECT_FALSE(reader.HasTask(task));
        EXPECT_EQ(reader.GetUsedModelSlots(), 0);
        // Only the main menu's hook resets the tour picture to -1; the game menu's hook leaves the
        // 123.
        EXPECT_EQ(g_GameData.m_aTours[0].m_nShader, closeHook == MOD_CloseMainMenu ? -1 : 123);
    }
    EXPECT_TRUE(CallsOf("menu CloseMainMenu").empty()) << "the main menu was not open";
}

// "-testmenu <file>" names the main page script; as the last token it names none.
TEST(MainMenuPage, TheCommandLineMayNameTheMainPage)
{
    // The third case shows that the option is found behind another one and without regard to case.
    const struct { const char* line; const char* script; } cases[] = {
        { "", "scripts/mainmenu.lua" },
        { "-testmenu scripts/test.lua", "scripts/test.lua" },
        { "-x -TESTMENU other.lua", "other.lua" },
        { "-testmenu", "scripts/mainmenu.lua" },
    };
    cCmdLine* previous = g_pCmdLine;
    for (const auto& c : cases) {
        test::cRecordingMenuManager menus;
        g_pMenuManager = &menus;
        g_pCmdLine = new cCmdLine(c.line);
        // Nothing closes the menu between the cases, so from the second case on this call meets an
        // open menu and must still take the script from the new command line.
        OpenMainMenuPage(nullptr);
        EXPECT_EQ(menus.GetMainScript(), c.script) << c.line;
        EXPECT_EQ(MOD_IsMainMenuOpened(), 1);
        delete g_pCmdLine;
        g_pMenuManager = nullptr;
    }
    g_pCmdLine = previous;
    // The last case leaves the main menu marked as open.
    g_MenuHooks = tMenuHookState{};
}

} // namespace
