/*
 * Drives the server through starts, stops, ticks, joins and console commands, and compares the
 * game callbacks it makes and the state it ends in. The test modules record every game call by its
 * entry's name, so a test clears m_Calls after its set-up and right before the step it measures.
 * The tables for starting, ticking and joining stop the server at the head of each row and then
 * force the wanted state with SetState, so a row does not depend on the one before it. The
 * console, the game table and the physics constants are globals reached beside the server.
 */
#include "engine/server/SpServer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/physics/WorldConstants.h"
#include "engine/physics/manager/PhysManager.h"
#include "support/server/ServerWorld.h"

namespace {

using tCalls = std::vector<std::string>;

// The game callbacks that starting and stopping the server make, in call order.
const tCalls kLifecycle = { "MOD_SvClearGameRules", "MOD_SvClientDisconnect", "MOD_SvGameEnd",
                            "MOD_SvObjectsDeleted", "MOD_SvGameInit" };

class SpServerTest : public ::testing::Test
{
protected:
    // Declared first because members are initialised in order of declaration, and the two
    // references below need the world to exist.
    test::cServerWorld m_World;
    cSpServer& m_Server = test::cServerWorld::Server();
    test::cTestModules& m_Modules = m_World.m_Modules;
};

} // namespace

TEST_F(SpServerTest, StopOnAServerNeverStartedCallsNoGameCallback)
{
    // The manager and the team names are there before any StartListen, so the stop below has
    // something to take down although no game ran.
    ASSERT_NE(m_Server.m_pPhysManager, nullptr);
    EXPECT_STREQ(m_Server.GetConfigString(cSpServer::CONFIG_TEAM_NAMES + 2), "Observers");
    m_Modules.m_Calls.clear();

    EXPECT_EQ(m_Server.StopServer(), 1);
    // Compares the whole record instead of filtering it with CallsOf, so a call outside kLifecycle
    // would fail here too.
    EXPECT_EQ(m_Modules.m_Calls, tCalls{});
    EXPECT_EQ(m_Server.m_pPhysManager, nullptr);
    EXPECT_STREQ(m_Server.GetConfigString(cSpServer::CONFIG_TEAM_NAMES + 2), "");
    EXPECT_EQ(m_Server.GetState(), cSpServer::Server_NotStarted);
}

// A restart is the stop sequence followed by MOD_SvGameInit: "stop while started" lists four
// calls, and "start while started" the same four and then the init. MOD_SvClearGameRules belongs
// to a started game, so the listening rows lack it.
TEST_F(SpServerTest, StartAndStopCallTheGameInTheirOrder)
{
    const struct
    {
        const char* name;
        int state;      // before the call
        bool restart;   // StartListen, else StopServer
        tCalls calls;
    } cases[] = {
        { "start", cSpServer::Server_NotStarted, true, { "MOD_SvGameInit" } },
        { "start while listening", cSpServer::Server_Listening, true,
          { "MOD_SvClientDisconnect", "MOD_SvGameEnd", "MOD_SvObjectsDeleted", "MOD_SvGameInit" } },
        { "start while started", cSpServer::Server_GameStarted, true,
          { "MOD_SvClearGameRules", "MOD_SvClientDisconnect", "MOD_SvGameEnd", "MOD_SvObjectsDeleted",
            "MOD_SvGameInit" } },
        { "stop while listening", cSpServer::Server_Listening, false,
          { "MOD_SvClientDisconnect", "MOD_SvGameEnd", "MOD_SvObjectsDeleted" } },
        { "stop while started", cSpServer::Server_GameStarted, false,
          { "MOD_SvClearGameRules", "MOD_SvClientDisconnect", "MOD_SvGameEnd", "MOD_SvObjectsDeleted" } },
    };
    for (const auto& c : cases) {
        m_Server.StopServer();
        if (c.state != cSpServer::Server_NotStarted) {
            // A real start has to come before SetState, which then moves the running server on to
            // the state of the row; for Server_NotStarted the stop above is enough.
            m_Server.StartListen(1, "", 0);
            m_Server.SetState(c.state);
        }
        // Plants an error, so that ERROR_NONE after a start proves that the start cleared it. The
        // stop rows make no claim about the error.
        m_Server.SetError(cSpServer::ERROR_LOAD_MAP);
        // The set-up above goes through the same callbacks, so its calls must be dropped before
        // the measured one.
        m_Modules.m_Calls.clear();

        EXPECT_EQ(c.restart ? m_Server.StartListen(1, "", 0) : m_Server.StopServer(), 1) << c.name;
        EXPECT_EQ(m_Modules.CallsOf(kLifecycle), c.calls) << c.name;
        if (c.restart) {
            EXPECT_EQ(m_Server.GetState(), cSpServer::Server_Listening) << c.name;
            EXPECT_EQ(m_Server.GetError(), cSpServer::ERROR_NONE) << c.name;
            EXPECT_NE(m_Server.m_pPhysManager, nullptr) << c.name;
        } else {
            EXPECT_EQ(m_Server.GetState(), cSpServer::Server_NotStarted) << c.name;
            EXPECT_EQ(m_Server.m_pPhysManager, nullptr) << c.name;
        }
    }
}

TEST_F(SpServerTest, EmptyOptionalSlotsAreSkipped)
{
    // A slot left null has to be tested before it is called, since calling through a null function
    // pointer is undefined. Joining and stopping below pass the places where these three would be
    // called.
    g_GameTable.MOD_SvObjectsDeleted = nullptr;
    g_GameTable.MOD_ClGameLoaded = nullptr;
    g_GameTable.MOD_ClGameUnload = nullptr;
    test::cServerWorld::JoinStartedGame();
    m_Server.StopServer();
    // MOD_SvGameEnd comes right before MOD_SvObjectsDeleted in a stop, so its one call shows that
    // the server got as far as the empty slot.
    EXPECT_EQ(m_Modules.Count("MOD_SvGameEnd"), 1);
    EXPECT_EQ(m_Server.SvUpdatePaused(0.1f), 1);
    g_GameTable.MOD_SvUpdatePaused = nullptr;
    // The result tells the two cases apart: 1 with the slot filled, 0 once it is null.
    EXPECT_EQ(m_Server.SvUpdatePaused(0.1f), 0);
}

TEST_F(SpServerTest, ListeningSetsItsVariablesAndClearsTheJoinedCount)
{
    // Joining works without a StartListen and raises the count to 1, so the 0 expected later is a
    // reset and not the initial value.
    m_Server.ClJoin();
    ASSERT_EQ(m_Server.GetJoinedClientCount(), 1);
    // Without a leading '%' the line sets the variable although users may not;
    // VariablesLiveWithTheServer shows the same line refused with it.
    g_pConsole->RealExec("sv_multiplayer 1");
    ASSERT_EQ(g_pConsole->FindSlot("sv_multiplayer")->GetNumber(), 1.0f);

    m_Server.StartListen(1, "", 0);
    EXPECT_EQ(m_Server.GetJoinedClientCount(), 0);
    EXPECT_EQ(g_pConsole->FindSlot("sv_multiplayer")->GetNumber(), 0.0f);
}

TEST_F(SpServerTest, EachPhysicsManagerSetsTheWorldUpOnce)
{
    ASSERT_NE(m_Server.m_pPhysManager, nullptr);
    EXPECT_EQ(m_Server.m_pPhysManager->GetMaxObjects(), 400);
    EXPECT_EQ(m_Server.m_pPhysManager->GetMaxJoints(), 400);
    EXPECT_FLOAT_EQ(g_WorldConstants.m_fGravity, -9.81f);

    // The manager of the constructor serves the first game: the world is not set up again.
    PhysWorldSetParam("gravity", "1");
    m_Server.StartListen(1, "", 0);
    // Gravity is given as a strength and stored negated, so "1" reads back as -1. Had this start
    // set the world up again, the value would be -9.81.
    EXPECT_FLOAT_EQ(g_WorldConstants.m_fGravity, -1.0f);

    // A manager made after one was destroyed sets it up again.
    m_Server.StopServer();
    m_Server.StartListen(1, "", 0);
    // The stop destroyed the manager, so this start had to make one, and the gravity of 1 set
    // above is lost with the new set-up.
    EXPECT_FLOAT_EQ(g_WorldConstants.m_fGravity, -9.81f);
}

TEST_F(SpServerTest, ATickAdvancesTheClockAndRunsTheGameOnlyOnceStarted)
{
    const struct
    {
        const char* name;
        int state;
        bool joined;
        int paused;
        float clock;   // after a tick of 0.25 s
        // The update count rises when the game is started, joined and not paused, while the HUD is
        // updated in every started row, paused or not.
        int updates;
        int huds;
    } cases[] = {
        { "listening", cSpServer::Server_Listening, false, 0, 0.25f, 0, 0 },
        { "started without a client in it", cSpServer::Server_GameStarted, false, 0, 0.25f, 0, 1 },
        { "started", cSpServer::Server_GameStarted, true, 0, 0.25f, 1, 1 },
        { "paused", cSpServer::Server_GameStarted, true, 1, 0.0f, 0, 1 },
    };
    for (const auto& c : cases) {
        m_Server.StopServer();
        // Clock and update count are compared as totals, such as 0.25 and 1, so nothing of the
        // previous row's tick may remain.
        m_Server.InitGameStates();
        m_Server.StartListen(1, "", 0);
        // StartListen leaves the server in Server_Listening, so the state is set after it, and
        // before the join, whose outcome depends on it.
        m_Server.SetState(c.state);
        if (c.joined)
            m_Server.ClJoin();
        // The first element of the game data is the pause flag: with 1 in it the tick leaves the
        // clock at 0 and calls MOD_SvUpdatePaused.
        m_Server.GetGameData()[0] = c.paused;
        m_Modules.m_Calls.clear();
        m_Modules.m_Steps.clear();

        EXPECT_EQ(m_Server.Update(0.25f), 1) << c.name;
        EXPECT_FLOAT_EQ(m_Server.GetGameClock(), c.clock) << c.name;
        EXPECT_EQ(m_Server.GetUpdateCount(), c.updates) << c.name;
        EXPECT_EQ(m_Modules.Count("MOD_SvUpdatePaused"), c.paused) << c.name;
        EXPECT_EQ(m_Modules.Count("MOD_UpdateHud"), c.huds) << c.name;
        // back() on an empty vector is undefined, so the step is read just in the rows with a HUD
        // update. The HUD's step is the last one recorded, and it is the full 0.25 even while
        // paused.
        if (c.huds) {
            EXPECT_EQ(m_Modules.m_Steps.back(), 0.25f) << c.name;
            EXPECT_EQ(m_Modules.m_pHudData, m_Server.GetClientData(0)) << c.name;
        }
    }
}

TEST_F(SpServerTest, TheLocalClientJoinsAndLeaves)
{
    const struct
    {
        const char* name;
        int state;
        int clientState;
        tCalls calls;
        int team;        // the test game gives no player entity: a client in the game observes
        int joinedAgain; // the count after a second join: a client outside the game joins anew
    } cases[] = {
        { "listening", cSpServer::Server_Listening, cSpServer::CLIENT_NOTJOINED,
          { "MOD_SvClientConnect", "MOD_ClGameLoaded" }, cSpServer::TEAM_NONE, 2 },
        { "started", cSpServer::Server_GameStarted, cSpServer::CLIENT_INGAME,
          { "MOD_SvClientConnect", "MOD_ClGameLoaded", "MOD_SvClientJoinGame" }, cSpServer::TEAM_OBSERVERS, 1 },
    };
    const tCalls joining = { "MOD_SvClientConnect", "MOD_ClGameLoaded", "MOD_SvClientJoinGame" };
    for (const auto& c : cases) {
        m_Server.StopServer();
        m_Server.StartListen(1, "", 0);
        m_Server.SetState(c.state);
        m_Modules.m_Calls.clear();

        m_Server.ClJoin();
        EXPECT_EQ(m_Modules.CallsOf(joining), c.calls) << c.name;
        EXPECT_EQ(m_Server.ClGetState(), c.clientState) << c.name;
        EXPECT_EQ(m_Server.GetJoinedClientCount(), 1) << c.name;
        EXPECT_EQ(m_Server.GetClientTeam(0), c.team) << c.name;
        // 0x1FFF has the low thirteen bits set: a join marks all of them as changed, whether or
        // not the game has started.
        EXPECT_EQ(m_Server.GetClientStats(0)->m_dwChangeMask, 0x1FFFu) << c.name;

        m_Server.ClJoin();
        // While listening the client still counts as not joined, so a second join goes from 1 to
        // 2; a client in the game is left alone and the count stays 1.
        EXPECT_EQ(m_Server.GetJoinedClientCount(), c.joinedAgain) << c.name;

        // Leaving counts down, never below 0.
        m_Modules.m_Calls.clear();
        // Three calls exceed the highest count of a row, so the floor is reached in both: 2, 1, 0,
        // 0 when listening and 1, 0, 0, 0 when started.
        m_Server.ClDisconnect();
        m_Server.ClDisconnect();
        m_Server.ClDisconnect();
        EXPECT_EQ(m_Server.ClGetState(), cSpServer::CLIENT_NOTJOINED) << c.name;
        EXPECT_EQ(m_Server.GetJoinedClientCount(), 0) << c.name;
        // Unloading and destroying the HUD happen on every disconnect, also on those that find the
        // count at 0 already.
        EXPECT_EQ(m_Modules.Count("MOD_ClGameUnload"), 3) << c.name;
        EXPECT_EQ(m_Modules.Count("MOD_DestroyHud"), 3) << c.name;
    }
}

TEST_F(SpServerTest, ClientsAreKilledByNumberOrByNameIgnoringCase)
{
    const struct
    {
        // The whole name must match apart from case, so the prefix "play" kills nobody; an empty
        // or null name matches no client.
        const char* name;
        int killed;
    } cases[] = {
        { "PLAYER", 1 },
        { "player", 1 },
        { "play", 0 },
        { "", 0 },
        { nullptr, 0 },
    };
    for (const auto& c : cases) {
        // Joins again for each row, because a row that kills leaves the client outside the game.
        test::cServerWorld::JoinStartedGame();
        m_Server.SetClientStatsName(0, "player");
        m_Modules.m_Calls.clear();
        EXPECT_EQ(m_Server.KillClientByName(c.name), c.killed) << (c.name ? c.name : "null");
        EXPECT_EQ(m_Modules.Count("MOD_SvClientDisconnect"), c.killed) << (c.name ? c.name : "null");
        EXPECT_EQ(m_Server.ClGetState(), c.killed ? cSpServer::CLIENT_NOTJOINED : cSpServer::CLIENT_INGAME)
            << (c.name ? c.name : "null");
    }
    m_Modules.m_Calls.clear();
    // The last row killed nobody, so client 0 is still in the game; number 1 belongs to no client
    // and causes no callback.
    EXPECT_EQ(m_Server.KillClient(1), 0);
    EXPECT_EQ(m_Modules.m_Calls, tCalls{});
}

TEST_F(SpServerTest, TeamNamesAndErrorTexts)
{
    const struct
    {
        int team;
        const char* name;
    } teams[] = { { 0, "Team A" }, { 2, "Observers" }, { 4, "NONE" }, { -1, "NONE" }, { 9, "NONE" } };
    // Numbers outside the named teams, negative ones included, give "NONE" instead of reading past
    // the names.
    for (const auto& t : teams)
        EXPECT_STREQ(m_Server.GetTeamName(t.team), t.name) << t.team;

    const struct
    {
        int code;
        const char* text;
    } errors[] = {
        { 0, "No error" }, { 1, "Unable to load map" }, { 2, "Unable to create server" },
        { 3, "Unknown error" }, { 7, "Unknown error" },
    };
    for (const auto& e : errors) {
        // SetError returns the text of the code it stores. An unknown code is kept as given: 7
        // reads "Unknown error", yet GetError still returns 7.
        EXPECT_STREQ(m_Server.SetError(e.code), e.text) << e.code;
        EXPECT_EQ(m_Server.GetError(), e.code);
    }
}

TEST_F(SpServerTest, VariablesLiveWithTheServer)
{
    const struct
    {
        const char* line;
        const char* name;
        float value;
    } cases[] = {
        { "sv_fps", "sv_fps", 100.0f },
        { "sv_fps 1", "sv_fps", 2.0f },
        { "sv_fps 60", "sv_fps", 60.0f },
        { "%sv_multiplayer 1", "sv_multiplayer", 0.0f }, // read-only for the user
        { "%cfLobby 1", "cfLobby", 0.0f },
    };
    // The rows share one console and their order matters: the bare "sv_fps" reads the default of
    // 100, "sv_fps 1" is raised to the minimum of 2, and the 60 set last is what GetTickRate
    // returns below.
    for (const auto& c : cases) {
        g_pConsole->RealExec(c.line);
        EXPECT_EQ(g_pConsole->FindSlot(c.name)->GetNumber(), c.value) << c.line;
    }
    EXPECT_EQ(m_Server.GetTickRate(), 60.0f);
    EXPECT_EQ(cfLobby, 0);

    // Deleting the manager takes the server's variables out of the console, so no slot is left
    // that refers to a destroyed object.
    delete g_pGameManager;
    g_pGameManager = nullptr;
    for (const char* name : { "sv_fps", "sv_multiplayer", "cfLobby" })
        EXPECT_EQ(g_pConsole->FindSlot(name), nullptr) << name;
}

namespace {

// A server with a command whose work fails after the server started listening.
class cFailingServer : public cSpServer
{
public:
    void ConFail(const char* map)
    {
        guard(cFailingServer::ConFail);
        // Starts before failing, so the test can see that the failure does not undo the work
        // already done.
        StartListen(1, "", 0);
        // Leaves the function by throwing; who catches it depends on how the command was
        // registered.
        error_exit(CH_SERVER, "map '%s' is broken\n", map);
        unguard;
    }
};

} // namespace

TEST_F(SpServerTest, AFailingServerCommandEndsOnlyTheCommand)
{
    // The world's own server goes first and takes its console variables with it, before a second
    // server is built.
    delete g_pGameManager;
    g_pGameManager = nullptr;
    cFailingServer server;
    // The cast to a member of the base is valid because the object it is called on really is a
    // cFailingServer.
    server.AddCommand("sv_fail", static_cast<void (cSpServer::*)(const char*)>(&cFailingServer::ConFail));
    m_World.m_Log.Clear();

    // Exec queues the line and Update runs it, which is why the throw is looked for around Update.
    g_pConsole->Exec("sv_fail lake", 0);
    EXPECT_NO_THROW(g_pConsole->Update());
    EXPECT_TRUE(m_World.m_Log.Has("map 'lake' is broken"));
    EXPECT_TRUE(m_World.m_Log.Has("command 'sv_fail' failed; the server stays in Server_Listening\n"));
    EXPECT_EQ(server.GetState(), cSpServer::Server_Listening);

    // Registered plainly, the same error leaves the console for the outermost handler.
    g_pConsole->AddMemberFunc("sv_fail_plain", &server, &cFailingServer::ConFail, CVAR_STRING);
    g_pConsole->Exec("sv_fail_plain lake", 0);
    EXPECT_ANY_THROW(g_pConsole->Update());
    // The server is a local object, so a slot that points to it must not outlive this test.
    g_pConsole->RemoveSlot("sv_fail_plain");
    cDebugSystem::EnableMsgStorage(0);

    server.DoneConsole();
    EXPECT_EQ(g_pConsole->FindSlot("sv_fail"), nullptr);
}
