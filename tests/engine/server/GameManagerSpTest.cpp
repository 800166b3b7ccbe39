/*
 * Drives the single-player game manager through the application's main loop, or directly through
 * its Update, and checks when a tick runs, how long ticks are cut into steps, and how errors,
 * stops and client questions are answered. Manager, server, console and input are reached through
 * globals, so what a test changes there has to be put back. JoinStartedGame brings server and
 * client to the state in which ticks reach the test modules. The modules record the hook calls and
 * step lengths, and a test clears those records just before the stretch it measures.
 */
#include "engine/server/GameManagerSp.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/app/GameApp.h"
#include "engine/input/Input.h"
#include "engine/input/InputNull.h"
#include "support/AppWorld.h"
#include "support/server/TestModules.h"

namespace {

// The world and the modules are members, so they exist before the constructor's body creates the
// application, and they outlive the manager and the application that the destructor's body
// deletes.
class GameManagerSpTest : public ::testing::Test
{
protected:
    GameManagerSpTest()
    {
        InputInit(nullptr, nullptr, 0);
        InitSound(nullptr);
        m_pApp = new cGameApp;
    }
    ~GameManagerSpTest() override
    {
        // The manager goes before the application, and its pointer is cleared at once, so neither
        // the application's destructor nor the next test finds the deleted object.
        delete g_pGameManager;
        g_pGameManager = nullptr;
        delete m_pApp;
        // The gate test changes both of these globals. Putting them back here works even when a
        // failed ASSERT leaves that test early.
        frameTime = 1.0f;
        g_bDedicated = 0;
    }

    static cSpServer& Server() { return *g_pSpServer; }
    // The state is set before the join, so the client joins a game that has already started
    // instead of one that is still listening.
    static void JoinStartedGame()
    {
        Server().StartListen(1, "", 0);
        Server().SetState(cSpServer::Server_GameStarted);
        Server().ClJoin();
    }

    test::cAppWorld m_World;
    test::cTestModules m_Modules;
    cGameApp* m_pApp;
};

} // namespace

// The gate adds up unscaled frame time until it reaches 1 / sv_fps, and frameTime scales just the
// time handed on. At 4 ms a frame and sv_fps 100 the sums are 4, 8 and 12 ms, so the third frame
// opens the gate with 12 ms, or 6 ms at scale 0.5. Were scaled time counted, half speed would also
// halve the number of ticks.
TEST_F(GameManagerSpTest, TheGateCountsRealTimeAndHandsTheTickTheScaledTime)
{
    const struct
    {
        uint32_t frameMs;
        const char* svFps;
        float scale;
        int dedicated;
        int frames;
        // Counts steps, seen as MOD_UpdateHud calls. At sv_fps 20, 100 frames of 10 ms open the
        // gate 20 times, and each 50 ms tick makes five steps, which gives 100.
        int ticks;
        float step;
    } cases[] = {
        { 4, "100", 1.0f, 0, 30, 10, 0.012f }, // 250 frames a second: every third frame
        { 4, "100", 0.5f, 0, 30, 10, 0.006f },
        { 2, "100", 1.0f, 0, 500, 100, 0.010f },
        { 2, "100", 0.5f, 0, 500, 100, 0.005f }, // still a hundred a second, each of half the time
        { 2, "100", 1.0f, 1, 500, 100, 0.010f }, // a dedicated server ticks alike
        { 10, "20", 1.0f, 0, 100, 100, 0.010f }, // a tick of 50 ms runs as five steps
    };
    for (const auto& c : cases) {
        JoinStartedGame();
        g_pConsole->RealExec(StaticPrintf("sv_fps %s", c.svFps));
        frameTime = c.scale;
        g_bDedicated = c.dedicated;
        m_Modules.m_bMainMenu = c.dedicated; // a dedicated server runs no menu even when one is open
        m_Modules.m_Calls.clear();
        m_Modules.m_Steps.clear();
        // Empties the time collected so far. A remainder from the case before would open the gate
        // some frames early and shift the count.
        m_pApp->AddTickTime(-m_pApp->GetTickTime());
        const float clock = Server().GetGameClock();
        for (int i = 0; i < c.frames; ++i) {
            // Time moves by the fake clock alone, so a frame lasts exactly what the case says,
            // however slow the machine is.
            test::FakeNow() += c.frameMs;
            m_pApp->MainLoop();
        }
        const std::string name = std::to_string(c.frameMs) + " ms at " + c.svFps + " x" + std::to_string(c.scale);
        EXPECT_EQ(m_Modules.Count("MOD_UpdateHud"), c.ticks) << name;
        for (float step : m_Modules.m_Steps)
            ASSERT_NEAR(step, c.step, 1e-5) << name;
        // The game clock follows scaled time: ten steps of 0.012 s add 0.12 s, and the same frames
        // at scale 0.5 add 0.06 s.
        EXPECT_NEAR(Server().GetGameClock() - clock, c.ticks * c.step, 1e-3) << name;
        EXPECT_EQ(m_Modules.Count("MOD_UpdateMainMenu"), 0) << name;
        EXPECT_EQ(Server().ClGetState(), cSpServer::CLIENT_INGAME) << name;
    }
}

namespace {

// Input whose every refresh finds the mouse moved so far.
class cMovedMouse : public cInputNull
{
public:
    int Refresh() override
    {
        // The base refresh comes first, so that the motion written below is what the caller finds.
        // The second axis gets the negated value, which shows up a mix-up of the two.
        cInputNull::Refresh();
        m_aMouseMove[0] = m_nMove;
        m_aMouseMove[1] = -m_nMove;
        return 1;
    }
    int32_t m_nMove = 0;
};

} // namespace

// A tick longer than 12.5 ms runs as steps of 10 ms, each its client command and world
// update with its share of the mouse's motion, the time short of a step carried on; the
// whole motion is back after the tick.
TEST_F(GameManagerSpTest, ALongTickRunsAsStepsOfTheHundredASecondTick)
{
    cMovedMouse mouse;
    // The mouse is a local of this test, so the former input is kept and put back at the end,
    // before the mouse goes out of scope.
    cInputSystem* const kept = g_pInput;
    g_pInput = &mouse;
    std::vector<int32_t> shares;
    // Runs where a step asks for the player's input, and so sees the share of the motion that this
    // step was given.
    m_Modules.m_Input = [&](tUserCmd*, float) { shares.push_back(g_pInput->m_aMouseMove[0]); };
    const struct
    {
        float tick;
        int32_t move;
        float step; // 0: every step is 10 ms
    } cases[] = {
        { 0.010f, 7, 0.010f },  // the 100-a-second tick: one step of its own, the whole motion
        { 0.0125f, 7, 0.0125f }, // at the limit
        { 0.0167f, 7, 0.0f },   // 60 a second
        { 0.0333f, -10, 0.0f },
        { 0.0667f, 100, 0.0f },
        { 0.2f, 5, 0.0f },      // fewer counts than steps: some steps move none
    };
    g_pConsole->RealExec("sv_fps 100");
    for (const auto& c : cases) {
        JoinStartedGame();
        mouse.m_nMove = c.move;
        m_Modules.m_Calls.clear();
        m_Modules.m_Steps.clear();
        const float clock = Server().GetGameClock();
        // About one second of play for each tick length: 0.0167 gives 60 frames, 0.0667 gives 15
        // and 0.2 gives 5.
        const int frames = int(std::lround(1.0f / c.tick));
        for (int frame = 0; frame < frames; ++frame) {
            shares.clear();
            // Sets the collected time to exactly one tick, whatever was left in it, and Update
            // adds nothing. The time short of a step must therefore be carried somewhere other
            // than in the application's tick time.
            m_pApp->AddTickTime(c.tick - m_pApp->GetTickTime());
            ASSERT_EQ(g_pGameManager->Update(0.0f, m_pApp), 1) << c.tick;
            int32_t sum = 0;
            for (int32_t share : shares) {
                sum += share;
                // A share may differ from the exact fraction by at most one count; multiplying by
                // the number of steps keeps the test in whole numbers. For -10 over three steps,
                // shares of -3 and -4 give differences of 1 and 2, within the allowed 3.
                EXPECT_LE(std::abs(share * int(shares.size()) - c.move), int(shares.size())) << c.tick;
            }
            // A tick that ran no step has no shares to add up.
            if (!shares.empty()) {
                EXPECT_EQ(sum, c.move) << c.tick << ": the tick's steps share its motion";
            }
            EXPECT_EQ(g_pInput->m_aMouseMove[0], c.move) << c.tick << ": the whole after the tick";
            EXPECT_EQ(g_pInput->m_aMouseMove[1], -c.move) << c.tick;
        }
        for (float step : m_Modules.m_Steps)
            ASSERT_NEAR(step, c.step > 0.0f ? c.step : 0.010f, 1e-5f) << c.tick;
        // MOD_UpdateHud is called once a step, so the number of calls times the step length is the
        // time played.
        const float played = float(m_Modules.Count("MOD_UpdateHud")) * (c.step > 0.0f ? c.step : 0.010f);
        EXPECT_NEAR(Server().GetGameClock() - clock, played, 1e-3f) << c.tick;
        // Sixty ticks of 0.0167 s make 1.002 s, which 100 steps of 10 ms cover to within one step.
        // If the remainder were dropped, each tick would run one step and only 0.6 s would be
        // played.
        EXPECT_GT(played, float(frames) * c.tick - 0.0101f) << c.tick << ": no more than a step's time carried";
        EXPECT_LE(played, float(frames) * c.tick + 0.0101f) << c.tick << ": with what the last case carried";
    }
    // A step that restarts the game ends the tick.
    JoinStartedGame();
    m_Modules.m_Calls.clear();
    // The flag goes up while the first step gathers its input. A tick of 0.2 s would otherwise run
    // twenty steps; the step under way still finishes, hence the one HUD update expected below.
    m_Modules.m_Input = [&](tUserCmd*, float) { Server().SetRestartFlag(1); };
    m_pApp->AddTickTime(0.2f - m_pApp->GetTickTime());
    g_pGameManager->Update(0.0f, m_pApp);
    EXPECT_EQ(m_Modules.Count("MOD_UpdateHud"), 1);
    Server().SetRestartFlag(0);
    m_Modules.m_Input = nullptr;
    g_pInput = kept;
}

// The limit itself belongs to the open side. nextafter gives the largest float below the tick, so
// the two calls differ by the smallest possible amount. Of these rates only 4 has an exact float,
// 0.25; the others check that equality also holds for rounded values.
TEST_F(GameManagerSpTest, TimeEqualToOneTickOpensTheGate)
{
    for (const char* rate : { "100", "4", "50", "60" }) {
        g_pConsole->RealExec(StaticPrintf("sv_fps %s", rate));
        const float tick = 1.0f / float(atoi(rate));
        m_pApp->AddTickTime(-m_pApp->GetTickTime());
        EXPECT_EQ(g_pGameManager->Update(std::nextafter(tick, 0.0f), m_pApp), 0) << rate;
        // Emptied again, so that the second call is judged by its own time and not by what the
        // refused call may have left.
        m_pApp->AddTickTime(-m_pApp->GetTickTime());
        EXPECT_EQ(g_pGameManager->Update(tick, m_pApp), 1) << rate;
    }
}

// GetError takes the error away from the server: it builds the text, stores it in the lastError
// variable and sets the server back to ERROR_NONE. A second call therefore returns null, while the
// variable still holds the text for whoever shows it later.
TEST_F(GameManagerSpTest, AServerErrorIsReportedOnceAndKept)
{
    // The test adds the variable itself, so that FindSlot below has something to find.
    g_pConsole->AddVar("lastError", CVAR_STRING, "");
    EXPECT_EQ(g_pGameManager->GetError(), nullptr);

    Server().SetError(cSpServer::ERROR_LOAD_MAP);
    const char* error = g_pGameManager->GetError();
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, "SERVER ERROR: 'Unable to load map'");
    EXPECT_STREQ(g_pConsole->FindSlot("lastError")->GetString(), "SERVER ERROR: 'Unable to load map'");
    EXPECT_EQ(Server().GetError(), cSpServer::ERROR_NONE);
    EXPECT_EQ(g_pGameManager->GetError(), nullptr);
    EXPECT_STREQ(g_pConsole->FindSlot("lastError")->GetString(), "SERVER ERROR: 'Unable to load map'");
}

TEST_F(GameManagerSpTest, StoppingTheGameLeavesServerAndClient)
{
    JoinStartedGame();
    m_Modules.m_Calls.clear();
    EXPECT_EQ(g_pGameManager->StopGame(), 1);
    EXPECT_EQ(Server().GetState(), cSpServer::Server_NotStarted);
    EXPECT_EQ(g_pGameManager->ClGetState(), cGameManagerSp::CLIENT_NOTJOINED);
    EXPECT_EQ(m_Modules.Count("MOD_SvGameEnd"), 1);

    // A stopped game stops nothing more.
    m_Modules.m_Calls.clear();
    g_pGameManager->StopGame();
    EXPECT_EQ(m_Modules.Count("MOD_SvGameEnd"), 0);
}

// A joined client always passes. Without one the check passes only with the main menu open and no
// connection before: a client that was there and is gone means the game has ended, menu or not.
TEST_F(GameManagerSpTest, TheConnectionCheckEndsAGameWhoseClientIsGone)
{
    const struct
    {
        int inGame;
        int mainMenu;
        int wasConnected;
        int result;
    } cases[] = {
        { 0, 0, 0, 0 }, // no client and no main menu
        { 0, 1, 0, 1 },
        { 0, 1, 1, 0 }, // the client left during the frame
        { 1, 0, 1, 1 },
        { 1, 0, 0, 1 },
    };
    for (const auto& c : cases) {
        // Starts each case without a client, also after a case that joined; stopping a stopped
        // game does no harm.
        g_pGameManager->StopGame();
        if (c.inGame)
            JoinStartedGame();
        m_Modules.m_bMainMenu = c.mainMenu;
        EXPECT_EQ(g_pGameManager->CheckConnection(c.wasConnected), c.result)
            << c.inGame << c.mainMenu << c.wasConnected;
        EXPECT_EQ(g_pGameManager->GetConnectionStatus(), c.inGame);
    }
}

// A game counts as started when the client is in it, no restart is pending, and the mode is 1, or
// 2 with a player entity other than -1. ViewFromClient looks at the entities alone: view and
// player must be the same and not -1. That is why it stays 1 in the last three cases, where
// GameStarted is 0.
TEST_F(GameManagerSpTest, GameStartedAndViewFromClientReadTheClientData)
{
    const struct
    {
        int inGame, mode, player, view, restart;
        int started, fromClient;
    } cases[] = {
        { 1, 2, 5, 5, 0, 1, 1 },
        { 1, 2, 5, 7, 0, 1, 0 },  // an entity camera
        { 1, 2, -1, -1, 0, 0, 0 }, // a player without entities
        { 1, 1, -1, -1, 0, 1, 0 }, // an observer
        { 1, 0, 5, 5, 0, 0, 1 },  // not spawned
        { 1, 2, 5, 5, 1, 0, 1 },  // a restart is pending
        { 0, 2, 5, 5, 0, 0, 1 },
    };
    for (const auto& c : cases) {
        g_pGameManager->StopGame();
        if (c.inGame)
            JoinStartedGame();
        // Written after the join, because the join fills in the mode and the entities itself.
        tClientData* data = g_pGameManager->ClGetClientData();
        data->m_nMode = c.mode;
        data->m_nPlayerEntity = c.player;
        data->m_nViewEntity = c.view;
        Server().SetRestartFlag(c.restart);
        EXPECT_EQ(g_pGameManager->GameStarted(), c.started) << c.mode << c.player << c.view << c.restart;
        EXPECT_EQ(g_pGameManager->ViewFromClient(), c.fromClient) << c.mode << c.player << c.view;
    }
    Server().SetRestartFlag(0);
}

TEST_F(GameManagerSpTest, ClientAnswersFollowTheLocalClientsState)
{
    EXPECT_EQ(g_pGameManager->ClGetClientId(), -1);
    EXPECT_EQ(g_pGameManager->ClGetJoinedClientCount(), 0);
    JoinStartedGame();
    EXPECT_EQ(g_pGameManager->ClGetClientId(), 0);
    EXPECT_EQ(g_pGameManager->ClGetJoinedClientCount(), 1);

    g_pGameManager->SvSetClientName(0, "angler");
    tClientStats stats;
    // A recognisable pattern instead of zeros, so that even a zero written by the refused call
    // below would show.
    memset(&stats, 0x5A, sizeof(stats));
    const tClientStats untouched = stats;
    EXPECT_EQ(g_pGameManager->ClGetJoinedClientStats(1, &stats), 0);
    EXPECT_EQ(memcmp(&stats, &untouched, sizeof(stats)), 0);
    EXPECT_EQ(g_pGameManager->ClGetJoinedClientStats(0, &stats), 1);
    EXPECT_STREQ(stats.m_szName, "angler");

    g_pGameManager->SvPauseGame(1);
    // Entry 0 of the game data is the pause flag. Server and client share the same data, so a
    // pause set on the server is seen by the client without a message.
    EXPECT_EQ(g_pGameManager->ClGetGameData()[0], 1);
    EXPECT_EQ(g_pGameManager->SvGetGameData(), g_pGameManager->ClGetGameData());
}
