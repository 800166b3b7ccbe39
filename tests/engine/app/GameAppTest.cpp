/*
 * Drives a real cGameApp through frames, input, start and release, and judges it by what it leaves
 * behind: recorded module calls and tick steps, log text, sound listener data and global state.
 * The fixture builds the application on top of a test world and test modules, and the tests then
 * call HostFrame, MainLoop, UpdateInput or InitApp directly. Much of the state is global, such as
 * g_bDedicated, frameTime and the two module tables, so tests that change these put them back at
 * their end. Tests that bind modules themselves first tear down the application the fixture made.
 */
#include "engine/app/GameApp.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/app/LoadingScreen.h"
#include "engine/core/console/ConsoleView.h"
#include "engine/core/system/CmdLine.h"
#include "engine/modules/ModuleTables.h"
#include "engine/modules/ModuleTables.h"
#include "engine/server/GameManagerSp.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/window/ConsoleKeys.h"
#include "support/AppWorld.h"
#include "support/Raises.h"
#include "support/RecordingSound.h"
#include "support/RunAsProgram.h"
#include "support/server/TestModules.h"

namespace {

// Shared by the tests that register Probe, so it is cleared before the commands under test run;
// otherwise the calls of an earlier case would count.
std::vector<std::string> s_ProbeCalls;
// Stands in for a console command with one string argument. It keeps the argument and not the
// command name, so "probe abc" is recorded as "abc".
void Probe(const char* text)
{
    s_ProbeCalls.push_back(text);
}

class GameAppTest : public ::testing::Test
{
protected:
    // m_World and m_Modules are already constructed when this body runs, so the application starts
    // with both in place. They are destroyed after the destructor body, so they also outlive it.
    GameAppTest()
    {
        InputInit(nullptr, nullptr, 0);
        test::InstallRecordingSound();
        m_pApp = new cGameApp;
    }
    // The game manager goes before the application. Both deletes also work after a test has called
    // Done: that leaves g_pGameManager null, and deleting null does nothing. frameTime is global
    // and the tick test scales it, so it returns to 1 here.
    ~GameAppTest() override
    {
        delete g_pGameManager;
        g_pGameManager = nullptr;
        delete m_pApp;
        frameTime = 1.0f;
    }

    // The local client in a started game.
    static void JoinGame()
    {
        // The order matters: the server has to listen and be in the started state before the
        // client joins, and the check confirms that the join took effect. A failed ASSERT returns
        // from this helper only, so the calling test goes on.
        g_pSpServer->StartListen(1, "", 0);
        g_pSpServer->SetState(cSpServer::Server_GameStarted);
        g_pSpServer->ClJoin();
        ASSERT_EQ(g_pGameManager->ClGetState(), cGameManagerSp::CLIENT_INGAME);
    }

    // Frames of the same length; the number of them that ran a tick.
    int RunFrames(float deltaMs, int frames)
    {
        // The modules record one step per tick, so the growth of m_Steps is the number of ticks.
        // Steps from before the call stay in the list and are left out by the subtraction.
        const size_t before = m_Modules.m_Steps.size();
        for (int i = 0; i < frames; ++i)
            m_pApp->HostFrame(deltaMs);
        return int(m_Modules.m_Steps.size() - before);
    }

    test::cAppWorld m_World;
    test::cTestModules m_Modules;
    cGameApp* m_pApp;
};

} // namespace

// Frame time gathers until one tick interval is full, and the tick then gets all of it. With 2 ms
// frames at sv_fps 100 the interval is 10 ms, so 20 frames (40 ms) give 4 ticks of 0.010 s. A 20
// ms frame is longer than the interval but still gives a single tick, with a step of 0.020 s,
// instead of two short ones.
TEST_F(GameAppTest, TicksAtMostSvFpsTimesASecondWithTheGatheredStep)
{
    const struct
    {
        float deltaMs;
        const char* svFps;
        float scale;
        int frames;
        int ticks;
        float step;
    } cases[] = {
        { 2.0f, "100", 1.0f, 20, 4, 0.010f },
        { 2.0f, "50", 1.0f, 20, 2, 0.020f },
        { 20.0f, "100", 1.0f, 5, 5, 0.020f },
        // The scale changes the step, not the rate.
        { 2.0f, "100", 0.5f, 20, 4, 0.005f },
    };
    for (const auto& c : cases) {
        g_pConsole->RealExec(StaticPrintf("sv_fps %s", c.svFps));
        // Here frameTime is a factor on the step: 10 ms gathered at 0.5 reaches the modules as
        // 0.005 s, while the tick count stays at 4.
        frameTime = c.scale;
        m_Modules.m_Steps.clear();
        EXPECT_EQ(RunFrames(c.deltaMs, c.frames), c.ticks) << c.deltaMs << " ms at " << c.svFps;
        for (float step : m_Modules.m_Steps)
            EXPECT_NEAR(step, c.step, 1e-4) << c.deltaMs << " ms at " << c.svFps;
        // The frames of each case add up to whole ticks, so nothing may be left over. A remainder
        // would also shift the ticks of the next case.
        EXPECT_EQ(m_pApp->GetTickTime(), 0.0f);
    }
}

// A frame is cut to one second at the top, and a negative one becomes 10 ms. Game time adds the
// clamped values and not the raw ones, so it runs 1.0, 1.010, 1.026 over the three cases.
TEST_F(GameAppTest, FrameTimeIsClamped)
{
    const struct
    {
        float deltaMs;
        float seconds;
        bool clockReadAgain;
    } cases[] = {
        { 5000.0f, 1.0f, true },
        { -30.0f, 0.010f, true }, // the clock wrapped
        { 16.0f, 0.016f, false },
    };
    float gameTime = 0.0f;
    for (const auto& c : cases) {
        // Moves the clock before each case, so that a clock read again gives a different value
        // from the stored one and the two outcomes can be told apart.
        test::FakeNow() += 7;
        const int32_t frameMs = m_pApp->GetFrameMs();
        m_pApp->UpdateTime(c.deltaMs);
        gameTime += c.seconds;
        EXPECT_NEAR(m_pApp->GetFrameTime(), c.seconds, 1e-6) << c.deltaMs;
        EXPECT_NEAR(m_pApp->GetGameTime(), gameTime, 1e-5) << c.deltaMs;
        // Read again, so that the skipped interval does not reach the next frame.
        EXPECT_EQ(m_pApp->GetFrameMs(), c.clockReadAgain ? int32_t(test::FakeNow() - 100000) : frameMs) << c.deltaMs;
    }
}

TEST_F(GameAppTest, MainLoopTakesTheClockAndEndsForGood)
{
    // MainLoop measures the frame itself: 40 ms on the clock since the last reading must come out
    // as 0.040 s.
    test::FakeNow() += 40;
    EXPECT_EQ(m_pApp->MainLoop(), 1);
    EXPECT_NEAR(m_pApp->GetFrameTime(), 0.040f, 1e-6);

    g_pInput->PutKey(KEY_F11, KEYEVENT_PRESS);
    EXPECT_EQ(m_pApp->MainLoop(), 0);
    // The second call comes with the key released. It still returns 0, which shows that the end is
    // remembered and does not depend on the key being held.
    g_pInput->PutKey(KEY_F11, KEYEVENT_RELEASE);
    EXPECT_EQ(m_pApp->MainLoop(), 0);
    EXPECT_TRUE(m_pApp->IsQuitLoop());

    // A window close ends it as well.
    delete g_pGameManager;
    // The quit state of the first application would hide the effect of OnClose, so a new one is
    // made. The game manager is deleted first, in the same order as in the fixture's destructor.
    delete m_pApp;
    m_pApp = new cGameApp;
    m_pApp->OnClose();
    EXPECT_EQ(m_pApp->MainLoop(), 0);
}

TEST_F(GameAppTest, StatisticsLineOnceTheTicksMakeASecond)
{
    // 150 frames of 10 ms make 1.5 s, enough for one line and too short for a second. The half
    // second left over puts the next lines near the middle of the later runs, away from their
    // edges.
    RunFrames(10.0f, 150);
    // Has to be an ASSERT: the parsing below starts at the position of "fn=", which exists only if
    // the line was logged.
    ASSERT_EQ(m_World.m_Log.Count("fn="), 1);
    int frame = 0, fps = 0;
    const std::string& log = m_World.m_Log.Get();
    ASSERT_EQ(sscanf(log.c_str() + log.find("fn="), "fn=%d, fps=%d;", &frame, &fps), 2);
    // The frame that prints is not counted in its own line.
    EXPECT_EQ(fps, frame - 1);
    // One second is 100 frames of 10 ms; a frame either way is allowed because the sum of float
    // steps may reach the second slightly early or late.
    EXPECT_GE(frame, 99);
    EXPECT_LE(frame, 101);

    // The terminal shows it only while con_showstats asks; the log always has it.
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    m_pApp->RegisterConsole();
    // Each run of 101 frames covers 1.01 s and so holds one line. The log count must be 1 in both
    // runs, while the terminal text follows the switch.
    for (const int shown : { 0, 1 }) {
        g_pConsole->RealExec(shown ? "con_showstats 1" : "con_showstats 0");
        m_World.m_Log.Clear();
        // Output is captured only around the frames, and the capture is ended before the checks,
        // so that their failure messages are not swallowed.
        testing::internal::CaptureStdout();
        RunFrames(10.0f, 101);
        const std::string terminal = testing::internal::GetCapturedStdout();
        EXPECT_EQ(m_World.m_Log.Count("fn="), 1) << shown;
        EXPECT_EQ(terminal.find("fn=") != std::string::npos, bool(shown)) << terminal;
    }
    m_pApp->DoneConsole();
}

// Two things lead back to the menu: a server error, and a local client that is no longer in a
// game. The second logs no error. A dedicated server opens no menu in either state, and the last
// row shows that its game menu flag stays as it was.
TEST_F(GameAppTest, ErrorsAndLostConnectionsReturnToTheMainMenu)
{
    const struct
    {
        const char* name;
        int error;
        int inGame;
        int dedicated;
        int menuOpened;
        const char* logged;
    } cases[] = {
        { "server error", cSpServer::ERROR_LOAD_MAP, 1, 0, 1, "ERROR : SERVER ERROR: 'Unable to load map'\n" },
        { "client left", cSpServer::ERROR_NONE, 0, 0, 1, "" },
        { "dedicated", cSpServer::ERROR_LOAD_MAP, 0, 1, 0, "" },
    };
    for (const auto& c : cases) {
        // Starts every case from a stopped server; JoinGame then decides whether the client is in
        // a game, and without it the client counts as having left.
        g_pSpServer->StopServer();
        if (c.inGame)
            JoinGame();
        m_Modules.m_Calls.clear();
        m_Modules.m_bMainMenu = 0;
        // The game menu is marked open and the input mode set to 0 below, both the opposite of
        // what the return to the menu leaves, so the checks can't pass on values that were already
        // there.
        m_Modules.m_bGameMenu = 1;
        g_bDedicated = c.dedicated;
        g_pSpServer->SetError(c.error);
        g_pInput->SetMode(0);
        m_World.m_Log.Clear();
        RunFrames(20.0f, 1);
        EXPECT_EQ(m_Modules.Count("MOD_OpenMainMenu"), c.menuOpened) << c.name;
        // Only whether the HUD was destroyed is compared, so more than one call is accepted.
        EXPECT_EQ(m_Modules.Count("MOD_DestroyHud") > 0, c.menuOpened == 1) << c.name;
        EXPECT_EQ(m_Modules.m_bGameMenu, c.menuOpened ? 0 : 1) << c.name;
        EXPECT_EQ(m_World.m_Log.Has("ERROR : "), c.logged[0] != '\0') << c.name;
        if (c.logged[0]) {
            EXPECT_TRUE(m_World.m_Log.Has(c.logged)) << c.name;
        }
        if (c.menuOpened) {
            EXPECT_EQ(g_pInput->GetMode(), 1) << c.name;
            EXPECT_EQ(g_pGameManager->ClGetState(), cGameManagerSp::CLIENT_NOTJOINED) << c.name;
            EXPECT_EQ(g_pSpServer->GetState(), cSpServer::Server_NotStarted) << c.name;
        }
    }
    g_bDedicated = 0;
}

TEST_F(GameAppTest, ADedicatedServerStopsTheGameItsClientLeftAndHandsItWhatWasSentLast)
{
    // No front end: the game stops as on the way there, the client reads the last
    // message then, and no menu opens.
    g_bDedicated = 1;
    JoinGame();
    std::vector<int> parsed;
    // The handler records the id of each server message the client reads. Returning 1 reports the
    // message as handled.
    m_Modules.m_ClParse = [&](int id, cByteStream*) {
        parsed.push_back(id);
        return 1;
    };
    // The id is written as 8 bits between StartMessage and EndMessage, so the message is complete
    // but still unread when the client disconnects.
    g_pSpServer->StartMessage(0);
    g_pSpServer->GetSvStmOut()->WriteBitInt(201, 8);
    g_pSpServer->EndMessage(0, 0, 1);
    m_Modules.m_Calls.clear();
    g_pConsole->Exec("cl_disconnect", 0);
    RunFrames(20.0f, 1);
    // Exactly one 201 is expected: an empty list would mean the game stopped before the client
    // read its stream, and two would mean the message was read twice.
    EXPECT_EQ(parsed, std::vector<int>{ 201 });
    EXPECT_EQ(g_pSpServer->GetState(), cSpServer::Server_NotStarted);
    EXPECT_EQ(m_Modules.Count("MOD_OpenMainMenu"), 0);
    // Idle frames after it stop nothing more.
    RunFrames(20.0f, 3);
    EXPECT_EQ(parsed, std::vector<int>{ 201 });
    g_bDedicated = 0;
}

// The toggle opens the game menu only in a game with no menu up, and closes it if it is already
// open. An open main menu blocks both, and without the toggle nothing happens.
TEST_F(GameAppTest, GameMenuKeyOpensInAGameAndCloses)
{
    const struct
    {
        int mainMenu, gameMenu, inGame, toggle;
        int opened, closed;
    } cases[] = {
        { 0, 0, 1, 1, 1, 0 },
        { 0, 0, 0, 1, 0, 0 }, // not in a game
        { 0, 1, 1, 1, 0, 1 },
        { 1, 0, 1, 1, 0, 0 }, // the main menu has the keys
        { 0, 0, 1, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        g_pSpServer->StopServer();
        if (c.inGame)
            JoinGame();
        m_Modules.m_Calls.clear();
        m_Modules.m_bMainMenu = c.mainMenu;
        m_Modules.m_bGameMenu = c.gameMenu;
        m_Modules.m_bToggle = c.toggle;
        // Calls the input step alone, because a whole frame would also run the return to the main
        // menu for the cases without a client in a game.
        m_pApp->UpdateInput();
        EXPECT_EQ(m_Modules.Count("MOD_OpenGameMenu"), c.opened) << c.mainMenu << c.gameMenu << c.inGame << c.toggle;
        EXPECT_EQ(m_Modules.Count("MOD_CloseGameMenu"), c.closed) << c.mainMenu << c.gameMenu << c.inGame << c.toggle;
    }
}

TEST_F(GameAppTest, DeveloperKeysActOncePerPress)
{
    const struct
    {
        int code;
        int32_t* value;
    } keys[] = {
        { KEY_NUMPAD4, &g_bLevelDrawTerrain },
        { KEY_NUMPAD5, &g_bLevelDrawSky },
        { KEY_NUMPAD6, &g_bDrawTerrainGrass },
    };
    // The two arrays are read together, tick by tick: held is the key state and toggles the number
    // of flips so far. With a start value of 1 the switch must read 0, 0, 0, 1: holding the key
    // adds no flip, and a new press after a release does.
    const int held[] = { 1, 1, 0, 1 };
    const int toggles[] = { 1, 1, 1, 2 };
    for (const auto& key : keys) {
        // A switch set from a draw-options word holds its bit, which counts as on; the key turns it to 0 or 1.
        const int32_t original = *key.value;
        // Reduces any nonzero value to 1, so that !start and start are the only two values the
        // checks have to know.
        const int32_t start = original != 0;
        *key.value = start;
        for (size_t tick = 0; tick < sizeof(held) / sizeof(held[0]); ++tick) {
            g_pInput->PressKey(key.code, held[tick]);
            m_pApp->UpdateInput();
            EXPECT_EQ(*key.value, toggles[tick] % 2 ? !start : start) << key.code << " tick " << tick;
        }
        // The release needs an update of its own, so that the key is seen as up before the next
        // key is tested.
        g_pInput->PressKey(key.code, 0);
        m_pApp->UpdateInput();
        *key.value = original;
    }
}

// Keys arrive one character at a time and build a line, which a newline or a carriage return ends.
// Backspace removes the last character, so "abx\bc" becomes "abc".
TEST_F(GameAppTest, DedicatedServerRunsTheTypedLineAsOneCommand)
{
    // Longer than both limits involved: the typed line keeps its first 250 characters, and even
    // those are too long for a queued command, so Probe isn't called at all.
    const std::string longLine = "probe " + std::string(300, 'x') + "\n";
    const struct
    {
        std::string typed;
        std::vector<std::string> calls;
        const char* logged;
    } cases[] = {
        { "probe abc\n", { "abc" }, "" },
        { "probe abx\bc\r", { "abc" }, "" },
        { "\b\bprobe q\n", { "q" }, "" },        // backspace on an empty line does nothing
        { longLine, {}, "command buffer overflow" }, // longer than a queued command: refused whole
    };
    g_bDedicated = 1;
    g_pConsole->AddStaticFunc("probe", &Probe, CVAR_STRING);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The read end of the pipe takes the place of standard input; whatever is written to the other
    // end counts as typed.
    platform::SetConsoleKeyInput(fds[0]);
    for (const auto& c : cases) {
        s_ProbeCalls.clear();
        // Cleared at the start of a case and not at its end, so the log of the last case, the long
        // line, is still there for the check after the loop.
        m_World.m_Log.Clear();
        ASSERT_EQ(write(fds[1], c.typed.data(), c.typed.size()), ssize_t(c.typed.size()));
        m_pApp->UpdateInput();
        EXPECT_EQ(s_ProbeCalls, c.calls) << c.typed;
        if (c.logged[0]) {
            EXPECT_TRUE(m_World.m_Log.Has(c.logged)) << c.typed;
        }
    }
    // The line kept 250 characters; the rest was dropped as it was typed.
    EXPECT_TRUE(m_World.m_Log.Has("ignored : 'probe " + std::string(250 - 6, 'x') + "'"));
    // The pipe is detached before its ends are closed, so the console input never refers to a
    // closed descriptor, whose number the system may hand out again.
    platform::SetConsoleKeyInput(-1);
    close(fds[0]);
    close(fds[1]);
    g_bDedicated = 0;
}

// A frame takes from standard input only the lines its queue holds; the rest wait there.
TEST_F(GameAppTest, DedicatedServerLeavesTheLinesBeyondTheQueueForTheNextFrame)
{
    g_bDedicated = 1;
    g_pConsole->AddStaticFunc("probe", &Probe, CVAR_STRING);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    platform::SetConsoleKeyInput(fds[0]);
    std::string typed;
    std::vector<std::string> expected;
    // 40 lines must exceed one queue but fit into two, since the second update is expected to
    // finish them. The test therefore needs kQueueSize to lie between 20 and 39.
    for (int i = 0; i < 40; ++i) {
        typed += "probe " + std::to_string(i) + "\n";
        expected.push_back(std::to_string(i));
    }
    ASSERT_EQ(write(fds[1], typed.data(), typed.size()), ssize_t(typed.size()));
    s_ProbeCalls.clear();
    m_pApp->UpdateInput();
    EXPECT_EQ(s_ProbeCalls, std::vector<std::string>(expected.begin(), expected.begin() + cConsole::kQueueSize));
    EXPECT_TRUE(platform::ConsoleKeyHit()); // the rest is still unread
    m_pApp->UpdateInput();
    EXPECT_EQ(s_ProbeCalls, expected);
    EXPECT_FALSE(platform::ConsoleKeyHit());
    // Lines beyond the queue must wait unread; reading them all at once would have refused some
    // with an overflow message.
    EXPECT_FALSE(m_World.m_Log.Has("overflow"));
    platform::SetConsoleKeyInput(-1);
    close(fds[0]);
    close(fds[1]);
    g_bDedicated = 0;
}

// A frame copies the camera position to the listener and refreshes the sound once. While the
// loading screen is up it does neither, so z stays 3 although the camera has moved to 6, and the
// refresh count stays 1.
TEST_F(GameAppTest, SoundListenerFollowsTheCameraExceptDuringTheLoadingScreen)
{
    m_pApp->InitSoundManager();
    ASSERT_NE(g_nAppListener, -1);
    m_pApp->GetCamera().SetPosition(tVect3(1.0f, 2.0f, 3.0f));
    RunFrames(20.0f, 1);
    const test::cRecordingSndManager::tListener* listener = test::RecordedSound().GetListener(g_nAppListener);
    ASSERT_NE(listener, nullptr);
    EXPECT_FLOAT_EQ(listener->m_vPosition.z, 3.0f);
    EXPECT_EQ(test::RecordedSound().m_nRefreshes, 1);
    // The frame must give the BSP user back when it ends, so that later queries do not run under
    // the user it had set.
    EXPECT_EQ(BspCurrentUser(), BSP_USER_ANONYMOUS);

    g_bLoadingScreen = 1;
    m_pApp->GetCamera().SetPosition(tVect3(4.0f, 5.0f, 6.0f));
    RunFrames(20.0f, 1);
    g_bLoadingScreen = 0;
    EXPECT_FLOAT_EQ(listener->m_vPosition.z, 3.0f);
    EXPECT_EQ(test::RecordedSound().m_nRefreshes, 1);
    // The listener id is global and must not reach the next test, whose sound manager is a new
    // one.
    g_nAppListener = -1;
}

namespace {

// The test modules as an executable hands their entries to the application.
tGameModuleTable s_BoundGame;
tInterfaceModuleTable s_BoundInterface;
// Returns the address of a static table, so the pointer stays valid after the call, and a test can
// change the contents before each bind.
tGameModuleTable* TestGameExports(const tEngineExports*) { return &s_BoundGame; }
tInterfaceModuleTable* TestInterfaceExports(const tEngineExports*) { return &s_BoundInterface; }

} // namespace

// Follows the tables through a whole life: emptied here, filled by InitApp from the handed
// entries, and zeroed again by Done.
TEST_F(GameAppTest, ModulesAreBoundThroughTheHandedEntriesLoggedAndReleased)
{
    delete g_pGameManager;
    g_pGameManager = nullptr;
    delete m_pApp;
    // The fixture's tables are wiped first; otherwise the comparison with s_Bound tables further
    // down could succeed without any binding.
    g_GameTable = tGameModuleTable{};
    g_InterfaceTable = tInterfaceModuleTable{};
    s_BoundGame = test::cTestModules::GameTable();
    s_BoundInterface = test::cTestModules::InterfaceTable();
    // The entries must be in the descriptor before InitApp runs, because the binding takes the
    // modules from there.
    g_AppDescriptor.m_Modules.m_pfnGetGameExports = TestGameExports;
    g_AppDescriptor.m_Modules.m_pfnGetInterfaceExports = TestInterfaceExports;
    m_pApp = new cGameApp;
    m_Modules.m_Calls.clear();

    // InitApp installs its own print hook. The earlier one is saved so that it can be put back
    // after the start and again after Done.
    const tPrintHook capture = cDebugSystem::m_pfnPrintHook;
    m_pApp->InitApp(nullptr, nullptr, "", platform::SW_SHOWNORMAL, 0);
    m_pApp->InitApp();
    EXPECT_EQ(cDebugSystem::m_pfnPrintHook, &cGameApp::s_Log2Console);
    cDebugSystem::m_pfnPrintHook = capture;

    // From the hook on, the log reaches the console view.
    std::string log;
    for (const tConsoleLine* line = g_pConsole->GetView()->GetFirstLine(); line; line = line->m_pNext)
        log += line->m_pText;
    const size_t game = log.find("'GameDll' game version 1.0\n");
    const size_t ui = log.find("'InterfaceDll' interface version 1.0\n");
    // Only the second position needs an ASSERT. If the game line were missing, its position would
    // be npos, the largest value, and the comparison below would fail by itself.
    ASSERT_NE(ui, std::string::npos);
    EXPECT_LT(game, ui);
    // The game is initialised before the interface, but the test functions are called the other
    // way round.
    const std::vector<std::string> order = { "InitGameDll", "InitInterfaceDll", "Interface TestFunction",
                                             "Game TestFunction" };
    EXPECT_EQ(m_Modules.CallsOf(order), order);
    EXPECT_TRUE(m_World.m_Log.Has("Application 'Orvane Engine' started\n"));
    EXPECT_EQ(memcmp(&g_GameTable, &s_BoundGame, sizeof(g_GameTable)), 0);
    EXPECT_EQ(memcmp(&g_InterfaceTable, &s_BoundInterface, sizeof(g_InterfaceTable)), 0);
    EXPECT_EQ(g_EngineTable.m_dwVersion, kEngineExportsVersion);
    EXPECT_NE(g_EngineTable.MenuDrawLoadingScreen, nullptr);

    // Done zeroes both tables, so no entry point of a released module can be called through them.
    // They are filled again at the end of the test, as the fixture had them.
    m_pApp->Done();
    cDebugSystem::m_pfnPrintHook = capture;
    const tGameModuleTable zeroGame{};
    const tInterfaceModuleTable zeroInterface{};
    EXPECT_EQ(memcmp(&g_GameTable, &zeroGame, sizeof(zeroGame)), 0);
    EXPECT_EQ(memcmp(&g_InterfaceTable, &zeroInterface, sizeof(zeroInterface)), 0);
    EXPECT_EQ(g_pGameManager, nullptr);
    EXPECT_EQ(g_hMainWnd, nullptr);
    g_AppDescriptor.m_Modules = tModuleEntries{};
    g_GameTable = test::cTestModules::GameTable();
    g_InterfaceTable = test::cTestModules::InterfaceTable();
}

// A value of the command line is put into a console line only when it can stand as one
// argument there: "t1;Exit" would run Exit as a second command.
TEST_F(GameAppTest, CommandLineValuesThatWouldHideACommandAreRefused)
{
    delete g_pGameManager;
    g_pGameManager = nullptr;
    delete m_pApp;
    s_BoundGame = test::cTestModules::GameTable();
    s_BoundInterface = test::cTestModules::InterfaceTable();
    g_AppDescriptor.m_Modules.m_pfnGetGameExports = TestGameExports;
    g_AppDescriptor.m_Modules.m_pfnGetInterfaceExports = TestInterfaceExports;
    m_pApp = new cGameApp;
    // The command line has to be in place before InitApp. Two values carry a hidden second
    // command, one behind a semicolon and one behind a line end; "plain" is the control that must
    // pass.
    CmdInit("-spmap \"t1;Exit\" -map plain -join \"host\nExit\"");
    const tPrintHook capture = cDebugSystem::m_pfnPrintHook;
    m_pApp->InitApp(nullptr, nullptr, "", platform::SW_SHOWNORMAL, 0);
    // With Probe behind both commands, a line that gets through leaves its argument in
    // s_ProbeCalls and starts no map or connection.
    ASSERT_NE(g_pConsole->AddStaticFunc("map", &Probe, CVAR_STRING), nullptr);
    ASSERT_NE(g_pConsole->AddStaticFunc("cl_join", &Probe, CVAR_STRING), nullptr);
    s_ProbeCalls.clear();
    m_pApp->InitApp();
    cDebugSystem::m_pfnPrintHook = capture;
    // Runs the lines the start left in the console queue; before this a missing call would prove
    // nothing.
    g_pConsole->Update();

    // From InitApp on, the log reaches the console view.
    std::string log;
    for (const tConsoleLine* line = g_pConsole->GetView()->GetFirstLine(); line; line = line->m_pNext)
        log += line->m_pText;
    EXPECT_NE(log.find("-spmap 't1;Exit' refused: a ';', quote or line end may not be part of it\n"),
              std::string::npos) << log;
    // The log shows the line end inside the value as the two characters \n, so the refusal stays
    // on one line.
    EXPECT_NE(log.find("-join 'host\\nExit' refused"), std::string::npos) << log;
    EXPECT_EQ(s_ProbeCalls, std::vector<std::string>{ "plain" }); // a plain value is taken
    bool quit = false;
    platform::tMessage message;
    // Peeking leaves the message in the queue and GetMessage takes it out, which is what lets the
    // loop end. The flag keeps a quit seen at any point while the queue is emptied.
    while (platform::PeekMessage(&message)) {
        quit = quit || message.m_nMessage == platform::WM_QUIT;
        platform::GetMessage(&message);
    }
    EXPECT_FALSE(quit) << "Exit ran";

    CmdDone();
    m_pApp->Done();
    cDebugSystem::m_pfnPrintHook = capture;
    g_AppDescriptor.m_Modules = tModuleEntries{};
    g_GameTable = test::cTestModules::GameTable();
    g_InterfaceTable = test::cTestModules::InterfaceTable();
}

namespace {

// An entry that exists but yields no table, a different case from a null entry, with its own
// message.
tGameModuleTable* NoTableExports(const tEngineExports*) { return nullptr; }

// The application whose binding a child process runs as the program would.
cGameApp* s_pBindingApp = nullptr;
// Plain functions without arguments, because the case table and the helpers take a bare function
// pointer that can't carry an object. s_pBindingApp must therefore be set before either one is
// called.
void BindGame() { s_pBindingApp->InitGameDll(); }
void BindInterface() { s_pBindingApp->InitInterfaceDll(); }

} // namespace

// A refusal ends the start as any error does: the forced exit, exit code 1.
TEST_F(GameAppTest, AMissingModuleOrAnotherMajorIsRefusedAndAMinorIsBound)
{
    const struct
    {
        void (*bind)();
        tGetGameExports gameEntry;
        uint32_t version;
        const char* message;
        bool refused;
    } cases[] = {
        { BindGame, nullptr, kGameModuleVersion, "'GameDll' is not part of the program\n", true },
        { BindGame, NoTableExports, kGameModuleVersion, "'GameDll' handed out no table\n", true },
        { BindGame, TestGameExports, 0x0200, "'GameDll' game version 2.0 refused: the engine binds version 1.x\n",
          true },
        { BindGame, TestGameExports, 0x0001, "'GameDll' game version 0.1 refused: the engine binds version 1.x\n",
          true },
        { BindGame, TestGameExports, kGameModuleVersion + 0x0001, "'GameDll' game version 1.1\n", false },
        { BindInterface, TestGameExports, 0x0203,
          "'InterfaceDll' interface version 2.3 refused: the engine binds version 1.x\n", true },
        { BindInterface, TestGameExports, kInterfaceModuleVersion + 0x0002, "'InterfaceDll' interface version 1.2\n",
          false },
    };
    s_pBindingApp = m_pApp;
    for (const auto& c : cases) {
        // Both tables are rebuilt for each row, then given the row's version; the bind function of
        // the row decides which module is bound.
        s_BoundGame = test::cTestModules::GameTable();
        s_BoundInterface = test::cTestModules::InterfaceTable();
        s_BoundGame.m_dwVersion = c.version;
        s_BoundInterface.m_dwVersion = c.version;
        g_AppDescriptor.m_Modules.m_pfnGetGameExports = c.gameEntry;
        g_AppDescriptor.m_Modules.m_pfnGetInterfaceExports = TestInterfaceExports;
        m_World.m_Log.Clear();
        // The first run stays in this process, so the log can be read. A refused row is then run
        // again in a child process, where the forced exit can really end the program and its exit
        // code can be checked.
        EXPECT_EQ(test::RaisesError(c.bind), c.refused) << c.message;
        EXPECT_TRUE(m_World.m_Log.Has(c.message)) << c.message << m_World.m_Log.Get();
        if (c.refused) {
            const int status = test::RunAsProgram(c.bind);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.message << ": wait status " << status;
        }
    }
    g_AppDescriptor.m_Modules = tModuleEntries{};
    g_GameTable = test::cTestModules::GameTable();
    g_InterfaceTable = test::cTestModules::InterfaceTable();
}

// The HUD goes first, then the game menu and the main menu, all while the interface module is
// still there to close them. Only then are the interface and the game released, in the reverse of
// their start order.
TEST_F(GameAppTest, ReleaseClosesTheMenusAndTheInterfaceGoesBeforeTheGame)
{
    m_Modules.m_Calls.clear();
    m_pApp->Done();
    const std::vector<std::string> order = { "MOD_CloseGameMenu", "MOD_CloseMainMenu", "DoneInterfaceDll",
                                             "DoneGameDll" };
    // Guards the next line: front() on an empty vector is undefined.
    ASSERT_FALSE(m_Modules.m_Calls.empty());
    EXPECT_EQ(m_Modules.m_Calls.front(), "MOD_DestroyHud");
    EXPECT_EQ(m_Modules.CallsOf(order), order);
    EXPECT_EQ(g_pGameManager, nullptr);
    const tGameModuleTable zeroGame{};
    const tInterfaceModuleTable zeroInterface{};
    EXPECT_EQ(memcmp(&g_GameTable, &zeroGame, sizeof(zeroGame)), 0);
    EXPECT_EQ(memcmp(&g_InterfaceTable, &zeroInterface, sizeof(zeroInterface)), 0);
    // Done has zeroed the global tables, so they are filled again for the fixture's teardown and
    // the tests that follow.
    g_GameTable = test::cTestModules::GameTable();
    g_InterfaceTable = test::cTestModules::InterfaceTable();
}
