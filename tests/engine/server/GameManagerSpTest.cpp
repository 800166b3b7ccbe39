#include "engine/server/GameManagerSp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/GameApp.h"
#include "support/AppWorld.h"
#include "support/server/TestModules.h"

namespace {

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
        delete g_pGameManager;
        g_pGameManager = nullptr;
        delete m_pApp;
        frameTime = 1.0f;
        g_bDedicated = 0;
    }

    static cSpServer& Server() { return *g_pSpServer; }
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

TEST_F(GameManagerSpTest, TheGateCountsRealTimeAndHandsTheTickTheScaledTime)
{
    const struct
    {
        uint32_t frameMs;
        const char* svFps;
        float scale;
        int dedicated;
        int frames;
        int ticks;
        float step;
    } cases[] = {
        { 4, "100", 1.0f, 0, 30, 10, 0.012f }, // 250 frames a second: every third frame
        { 4, "100", 0.5f, 0, 30, 10, 0.006f },
        { 2, "100", 1.0f, 0, 500, 100, 0.010f },
        { 2, "100", 0.5f, 0, 500, 100, 0.005f }, // still a hundred a second, each of half the time
        { 2, "100", 1.0f, 1, 500, 100, 0.010f }, // a dedicated server ticks alike
        { 10, "20", 1.0f, 0, 100, 20, 0.050f },
    };
    for (const auto& c : cases) {
        JoinStartedGame();
        g_pConsole->RealExec(StaticPrintf("sv_fps %s", c.svFps));
        frameTime = c.scale;
        g_bDedicated = c.dedicated;
        m_Modules.m_bMainMenu = c.dedicated; // a dedicated server runs no menu even when one is open
        m_Modules.m_Calls.clear();
        m_Modules.m_Steps.clear();
        m_pApp->AddTickTime(-m_pApp->GetTickTime());
        const float clock = Server().GetGameClock();
        for (int i = 0; i < c.frames; ++i) {
            test::FakeNow() += c.frameMs;
            m_pApp->MainLoop();
        }
        const std::string name = std::to_string(c.frameMs) + " ms at " + c.svFps + " x" + std::to_string(c.scale);
        EXPECT_EQ(m_Modules.Count("MOD_UpdateHud"), c.ticks) << name;
        for (float step : m_Modules.m_Steps)
            ASSERT_NEAR(step, c.step, 1e-5) << name;
        EXPECT_NEAR(Server().GetGameClock() - clock, c.ticks * c.step, 1e-3) << name;
        EXPECT_EQ(m_Modules.Count("MOD_UpdateMainMenu"), 0) << name;
        EXPECT_EQ(Server().ClGetState(), cSpServer::CLIENT_INGAME) << name;
    }
}

TEST_F(GameManagerSpTest, TimeEqualToOneTickOpensTheGate)
{
    for (const char* rate : { "100", "4", "50", "60" }) {
        g_pConsole->RealExec(StaticPrintf("sv_fps %s", rate));
        const float tick = 1.0f / float(atoi(rate));
        m_pApp->AddTickTime(-m_pApp->GetTickTime());
        EXPECT_EQ(g_pGameManager->Update(std::nextafter(tick, 0.0f), m_pApp), 0) << rate;
        m_pApp->AddTickTime(-m_pApp->GetTickTime());
        EXPECT_EQ(g_pGameManager->Update(tick, m_pApp), 1) << rate;
    }
}

TEST_F(GameManagerSpTest, AServerErrorIsReportedOnceAndKept)
{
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
        g_pGameManager->StopGame();
        if (c.inGame)
            JoinStartedGame();
        m_Modules.m_bMainMenu = c.mainMenu;
        EXPECT_EQ(g_pGameManager->CheckConnection(c.wasConnected), c.result)
            << c.inGame << c.mainMenu << c.wasConnected;
        EXPECT_EQ(g_pGameManager->GetConnectionStatus(), c.inGame);
    }
}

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
    memset(&stats, 0x5A, sizeof(stats));
    const tClientStats untouched = stats;
    EXPECT_EQ(g_pGameManager->ClGetJoinedClientStats(1, &stats), 0);
    EXPECT_EQ(memcmp(&stats, &untouched, sizeof(stats)), 0);
    EXPECT_EQ(g_pGameManager->ClGetJoinedClientStats(0, &stats), 1);
    EXPECT_STREQ(stats.m_szName, "angler");

    g_pGameManager->SvPauseGame(1);
    EXPECT_EQ(g_pGameManager->ClGetGameData()[0], 1);
    EXPECT_EQ(g_pGameManager->SvGetGameData(), g_pGameManager->ClGetGameData());
}
