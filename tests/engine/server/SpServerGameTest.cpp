/*
 * Runs whole games on the server: starting, restarting, changing and stopping maps, the world
 * update, and adding and removing entities. The fixture writes two small maps, and the test
 * modules record the calls of entities and game callbacks in order, so that sequences can be
 * compared. sv_restart and sv_changeMap only set flags; the work happens when the game manager's
 * CheckRestart runs. A start that fails must end in Server_Listening with an empty table and with
 * every precache begin matched by an end.
 */
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#include "engine/nav/grid/PathGrid.h"
#include "engine/server/GameManagerSp.h"
#include "support/CountingPathFinder.h"
#include "support/server/GameWorld.h"

namespace {

using tList = std::vector<std::string>;

// Fills slots 0 and 2 and leaves slot 1 empty, so a game on t1 has a slot count of 3 but only two
// entities.
const char kT1[] = "entity(\"test_a\") property(\"k\",\"v\") entity(\"\") entity(\"test_b\")";

class SpServerGameTest : public ::testing::Test
{
protected:
    // Runs before each test body, so every test can start or change to "t1" and "t2" by name.
    SpServerGameTest()
    {
        m_World.WriteMap("t1", kT1);
        m_World.WriteMap("t2", "entity(\"test_b\")");
    }

    // The calls of the entities and of the game callbacks that a world update makes.
    tList UpdateCalls()
    {
        tList calls;
        // rfind with position 0 can match only at the start, which makes it a prefix test: "update
        // 1" is kept, "precache 0" is not.
        for (const std::string& call : m_World.Modules().m_Calls)
            if (call.rfind("update", 0) == 0 || call.rfind("physics", 0) == 0 || call.rfind("MOD_Sv", 0) == 0)
                calls.push_back(call);
        return calls;
    }

    test::cGameWorld m_World;
    cSpServer& m_Server = test::cGameWorld::Server();
    test::cTestModules& m_Modules = m_World.Modules();
};

} // namespace

TEST_F(SpServerGameTest, SpMapStartsTheGameWithTheLevelsEntities)
{
    m_Modules.m_Calls.clear();
    test::cGameWorld::Exec("spmap t1");

    EXPECT_EQ(m_Server.GetState(), cSpServer::Server_GameStarted);
    EXPECT_EQ(test::cGameWorld::Slots(), (tList{ "test_a", "", "test_b" }));
    EXPECT_EQ(m_Server.m_nCount, 3);
    EXPECT_STREQ(m_Server.GetConfigString(cSpServer::CONFIG_MAP_NAME), "t1");
    EXPECT_STREQ(g_pConsole->FindSlot("cfMapName")->GetString(), "t1");
    EXPECT_EQ(m_Server.ClGetState(), cSpServer::CLIENT_INGAME);
    EXPECT_EQ(m_Modules.m_LoadingScreens, tList{ "on:t1" });
    // The result follows the order of the calls, not of the names asked for: MOD_SvGameRestart is
    // named second, yet it comes after both spawns. The entities are spawned before the game rules
    // are set, and the client joins last.
    EXPECT_EQ(m_Modules.CallsOf({ "MOD_SvGameInit", "MOD_SvGameRestart", "MOD_SvSetGameRules", "MOD_SvSetPrecacheName",
                                  "spawn 0", "spawn 2", "MOD_ClGameLoaded", "MOD_SvClientJoinGame" }),
              (tList{ "MOD_SvGameInit", "spawn 0", "spawn 2", "MOD_SvGameRestart", "MOD_SvSetGameRules",
                      "MOD_SvSetPrecacheName", "MOD_ClGameLoaded", "MOD_SvClientJoinGame" }));
    EXPECT_TRUE(m_World.Log().Has("END LOG : 't1.list'\n"));
    // The times differ from run to run, so only the form of the line is matched. The brackets are
    // escaped because they would otherwise form a group.
    EXPECT_TRUE(std::regex_search(m_World.Log().Get(),
                                  std::regex("loading time : [0-9]+ms \\(map : [0-9]+ms, client: [0-9]+ms\\)\n")));
    // The precache brackets are closed again.
    EXPECT_EQ(g_nSoundPrecacheDepth, 0);
    auto* models = static_cast<test::cPrecacheModelManager*>(g_pModelManager);
    EXPECT_EQ(models->m_nBegins, 1);
    EXPECT_EQ(models->m_nEnds, 1);
    EXPECT_EQ(models->GetPrecacheMode(), 0);
}

TEST_F(SpServerGameTest, AGameThatDoesNotStartLeavesTheServerListening)
{
    // The version holds the major number in its high byte and the minor one in its low byte:
    // 0x0A02 is logged as 10.2.
    tools::tRoomsPlan old;
    old.m_wVersion = 0x0A02;
    old.m_EntityText = "entity(\"test_a\")";
    m_World.WriteLevel("broken", tools::RoomsLevel(old));
    // Two good entities come before the faulty call, so the run fails with entities already
    // created. The checks below demand that none of them survives.
    m_World.WriteMap("bad", "entity(\"test_a\") entity(\"test_b\") entity(7, 8)");
    const struct
    {
        const char* line;
        // A level that does not load sets an error code. A failing entity text sets none and shows
        // only in the log.
        int error;
        const char* logged;
    } cases[] = {
        // The level file is there, but it does not load.
        { "spmap broken", cSpServer::ERROR_LOAD_MAP, "ERROR: wrong map version!!! this 10.2; latest 11.2" },
        // The entity text fails: the error ends the command, not the run.
        { "spmap bad", cSpServer::ERROR_NONE, "command 'spmap' failed; the server stays in Server_Listening" },
    };
    auto* models = static_cast<test::cPrecacheModelManager*>(g_pModelManager);
    for (const auto& c : cases) {
        // Every case starts from a running game, so the failed command must also have ended that
        // one: its three slots have to be gone.
        m_World.Start("t1");
        m_World.Log().Clear();
        test::cGameWorld::Exec(c.line);
        cDebugSystem::EnableMsgStorage(0);

        EXPECT_EQ(m_Server.GetState(), cSpServer::Server_Listening) << c.line;
        EXPECT_EQ(m_Server.GetError(), c.error) << c.line;
        EXPECT_TRUE(m_World.Log().Has(c.logged)) << c.line;
        EXPECT_EQ(m_Server.m_nCount, 0) << c.line;
        EXPECT_EQ(test::cLevelEntity::s_nLive, 0) << c.line;
        EXPECT_EQ(m_Server.ClGetState(), cSpServer::CLIENT_NOTJOINED) << c.line;
        EXPECT_EQ(g_nSoundPrecacheDepth, 0) << c.line;
        // Compared with each other and not with a number, because the successful starts add to
        // both counts.
        EXPECT_EQ(models->m_nBegins, models->m_nEnds) << c.line;
        EXPECT_EQ(models->GetPrecacheMode(), 0) << c.line;
    }
    // The config strings are back to their defaults, and the error is reported once.
    m_World.Start("t1");
    test::cGameWorld::Exec("spmap broken");
    EXPECT_STREQ(m_Server.GetConfigString(cSpServer::CONFIG_MAP_NAME), "");
    EXPECT_STREQ(m_Server.GetTeamName(2), "Observers");
    EXPECT_STREQ(g_pGameManager->GetError(), "SERVER ERROR: 'Unable to load map'");
    EXPECT_STREQ(g_pConsole->FindSlot("lastError")->GetString(), "SERVER ERROR: 'Unable to load map'");
    // Reading the error takes it away: the first call returned the text, so this one finds
    // nothing. The order of these checks matters.
    EXPECT_EQ(g_pGameManager->GetError(), nullptr);
}

TEST_F(SpServerGameTest, MapCommandsWithoutAMapDoNothing)
{
    const struct
    {
        const char* line;
        int state; // the server's before the line
        // Empty where the command is not expected to log a particular message.
        const char* logged;
    } cases[] = {
        { "spmap nosuch", cSpServer::Server_GameStarted, "spmap: map 'nosuch' not found (no file 'Bsp\\nosuch.bsp')" },
        { "spmap", cSpServer::Server_GameStarted, "" },
        { "menumap nosuch", cSpServer::Server_GameStarted, "menumap: map 'nosuch' not found" },
        { "sv_changeMap nosuch", cSpServer::Server_GameStarted, "sv_changeMap: map 'nosuch' not found" },
        { "sv_changeMap t2", cSpServer::Server_Listening, "sv_changeMap: no game is running" },
        { "sv_restart", cSpServer::Server_Listening, "" },
    };
    for (const auto& c : cases) {
        m_World.Start("t1");
        // Start leaves a game running; the cases that need a server that only listens end it
        // again.
        if (c.state == cSpServer::Server_Listening)
            m_Server.StopGame();
        m_Modules.m_Calls.clear();
        m_World.Log().Clear();
        test::cGameWorld::Exec(c.line);
        // A restart queued by mistake would take effect only here, so this has to run before the
        // state is compared.
        g_pGameManager->CheckRestart();

        // Where no message is given, a control character stands in for it and must be found zero
        // times, which avoids searching for an empty text. Otherwise the message must appear
        // exactly once.
        EXPECT_EQ(m_World.Log().Count(c.logged[0] ? c.logged : "\x01"), c.logged[0] ? 1 : 0)
            << c.line << "\n" << m_World.Log().Get();

        EXPECT_EQ(m_Server.GetState(), c.state) << c.line;
        EXPECT_EQ(m_Modules.m_LoadingScreens, tList{}) << c.line;
        EXPECT_EQ(m_Modules.CallsOf({ "MOD_SvGameEnd", "MOD_SvGameRestart", "MOD_SvClearGameRules" }), tList{})
            << c.line;
        // The old game must be untouched: t1 counts 3 slots, the empty one included.
        EXPECT_EQ(m_Server.m_nCount, c.state == cSpServer::Server_GameStarted ? 3 : 0) << c.line;
    }
}

TEST_F(SpServerGameTest, RestartsComeAfterTheFrameAndTakeAPendingMapChange)
{
    m_World.Start("t1");
    m_Modules.m_Calls.clear();
    // Two requests before the check count as one. The commands only set the flag, and of the two
    // CheckRestart calls below the first uses it up, so the second does nothing.
    test::cGameWorld::Exec("sv_restart; sv_restart");
    EXPECT_EQ(m_Server.GetRestartFlag(), 1);
    EXPECT_EQ(m_Modules.Count("MOD_SvGameRestart"), 0);
    g_pGameManager->CheckRestart();
    g_pGameManager->CheckRestart();
    EXPECT_EQ(m_Modules.Count("MOD_SvGameRestart"), 1);
    EXPECT_EQ(m_Modules.m_LoadingScreens, tList{ "on:t1" });
    EXPECT_STREQ(m_Server.GetConfigString(cSpServer::CONFIG_MAP_NAME), "t1");
    EXPECT_EQ(test::cGameWorld::Slots(), (tList{ "test_a", "", "test_b" }));

    // The restart that a map change queues turns the screen on again with the map still
    // running, which changes nothing while it is on; then the new map loads.
    MenuDrawLoadingScreen(0, nullptr);
    m_Modules.m_LoadingScreens.clear();
    test::cGameWorld::Exec("sv_changeMap t2");
    // Until CheckRestart runs, the new name waits beside the old one: the config string still says
    // "t1", and the game on it goes on.
    EXPECT_EQ(m_Server.GetMapChangeFlag(), 1);
    EXPECT_STREQ(m_Server.GetNextMapName(), "t2");
    EXPECT_STREQ(m_Server.GetConfigString(cSpServer::CONFIG_MAP_NAME), "t1");
    g_pGameManager->CheckRestart();
    EXPECT_EQ(m_Modules.m_LoadingScreens, tList{ "on:t2" });
    EXPECT_EQ(m_Server.GetMapChangeFlag(), 0);
    EXPECT_STREQ(m_Server.GetConfigString(cSpServer::CONFIG_MAP_NAME), "t2");
    EXPECT_EQ(test::cGameWorld::Slots(), tList{ "test_b" });
    EXPECT_EQ(m_Server.GetState(), cSpServer::Server_GameStarted);

    // A map whose entity text fails ends the restart, not the run.
    m_World.WriteMap("bad", "entity(\"test_a\") entity(7, 8)");
    test::cGameWorld::Exec("sv_changeMap bad");
    // entity(7, 8) raises a script error, which CheckRestart has to catch and log. The flag must
    // be cleared on this path too; left set, it would make the next check try the failing map
    // again.
    EXPECT_NO_THROW(g_pGameManager->CheckRestart());
    EXPECT_TRUE(m_World.Log().Has("restart on 'bad' failed; the server stays in Server_Listening\n"));
    EXPECT_EQ(m_Server.GetState(), cSpServer::Server_Listening);
    EXPECT_EQ(m_Server.m_nCount, 0);
    EXPECT_EQ(m_Server.GetRestartFlag(), 0);
}

TEST_F(SpServerGameTest, StartingAsASavedGameSpawnsNothingAndJoinsNobody)
{
    m_Server.StartListen(1, "", 0);
    // The second argument starts the map as a saved game. The call succeeds and the map name is
    // set, but the state stays at listening, no entity is created and the client does not join.
    EXPECT_EQ(m_Server.StartGame("t1", 1), 1);
    EXPECT_EQ(m_Server.GetState(), cSpServer::Server_Listening);
    EXPECT_EQ(m_Server.m_nCount, 0);
    EXPECT_EQ(m_Server.ClGetState(), cSpServer::CLIENT_NOTJOINED);
    EXPECT_EQ(m_Server.IsSavedGame(), 1);
    EXPECT_STREQ(m_Server.GetConfigString(cSpServer::CONFIG_MAP_NAME), "t1");

    // A restart starts the map fresh.
    m_Server.RestartGame();
    // RestartGame acts at once, without the flag and CheckRestart. It drops the saved mark, so the
    // entity text runs this time and the game reaches Server_GameStarted.
    EXPECT_EQ(m_Server.IsSavedGame(), 0);
    EXPECT_EQ(m_Server.GetState(), cSpServer::Server_GameStarted);
    EXPECT_EQ(test::cGameWorld::Slots(), (tList{ "test_a", "", "test_b" }));
}

TEST_F(SpServerGameTest, StoppingAGameEndsItAndKeepsTheServer)
{
    m_World.Start("t1");
    m_Modules.m_Calls.clear();
    EXPECT_EQ(m_Server.StopGame(), 1);
    EXPECT_EQ(m_Server.GetState(), cSpServer::Server_Listening);
    // The game rules are cleared before the deletion of the entities is reported, and the client
    // side unloads last.
    EXPECT_EQ(m_Modules.CallsOf({ "MOD_SvClearGameRules", "MOD_SvObjectsDeleted", "MOD_ClGameUnload" }),
              (tList{ "MOD_SvClearGameRules", "MOD_SvObjectsDeleted", "MOD_ClGameUnload" }));
    EXPECT_EQ(m_Server.m_nCount, 0);
    EXPECT_EQ(test::cLevelEntity::s_nLive, 0);
    // The client stays authenticated, so it is still known to the server, but it has no player
    // entity any more, which -1 stands for.
    EXPECT_EQ(m_Server.GetClientRecordState(), cSpServer::ClientInfo_Authenticated);
    EXPECT_EQ(m_Server.GetClientData(0)->m_nPlayerEntity, -1);

    // Only listening: nothing but the side and the reload flag.
    m_Modules.m_Calls.clear();
    // Both values are set to the opposite of what StopGame has to leave, so the checks below
    // cannot pass on leftovers.
    SetBspSide(0);
    WorldSetForceReload(0);
    EXPECT_EQ(m_Server.StopGame(), 1);
    EXPECT_EQ(m_Modules.m_Calls, tList{});
    EXPECT_EQ(GetBspSide(), 1);
    EXPECT_EQ(g_bWorldForceReload, 1);
}

TEST_F(SpServerGameTest, TheWorldUpdateRunsInItsFixedOrder)
{
    // Three roles in one map: slot 0 asks for its own removal, slot 1 is made a fixed entity and
    // slot 2 becomes the player's.
    m_World.WriteMap("order", "entity(\"test_a\") property(\"remove\",\"1\") entity(\"test_a\") entity(\"test_b\")");
    m_World.Start("order");
    cObjEntity* fixed = m_Server.GetEntity(1);
    // A fixed entity still gets its update and its physics step, but it is not linked into the
    // level again, unlike the player and the temporary entity.
    fixed->m_wLinkFlags |= cObjEntity::LINK_FIXED;
    cObjEntity* player = m_Server.GetEntity(2);
    m_Server.SetClientEntity(0, 2);
    auto* temp = new test::cLevelEntity;
    // Temporary entities are numbered on their own, so this is slot 0 although the entity table
    // has a slot 0 as well.
    ASSERT_EQ(m_Server.AddTempEntity(temp), 0);
    auto* finder = new test::cCountingPathFinder;
    g_pLevel->m_pPathFinder = finder;
    // Any value but 0 would do: it shows that the update resets the count.
    cPathGrid::s_nSearchCount = 3;
    m_Modules.m_Calls.clear();

    // All updates run before the first physics step, with the temporary entity after those of the
    // table in both rounds. The client and then the game rules follow once the entities are done.
    EXPECT_EQ(m_Server.UpdateGame(0.5f), 1);
    // The entity that flagged itself is gone before the physics step; the temporary one is slot 0 too.
    EXPECT_EQ(UpdateCalls(), (tList{ "update 0", "update 1", "update 2", "update 0", "physics 1", "physics 2",
                                     "physics 0", "MOD_SvClientUpdate", "MOD_SvUpdateGameRules" }));
    EXPECT_EQ(m_Server.GetEntity(0), nullptr);
    EXPECT_EQ(fixed->m_bRelinked, 0);
    EXPECT_EQ(player->m_bRelinked, 1);
    EXPECT_EQ(temp->m_bRelinked, 1);
    EXPECT_EQ(m_Modules.m_ClientUpdates, std::vector<cObjEntity*>{ player });
    EXPECT_EQ(m_Server.GetUpdateCount(), 1);
    EXPECT_FLOAT_EQ(g_pLevel->GetTime(), 0.5f);
    EXPECT_EQ(finder->m_nUpdates, 1);
    EXPECT_EQ(cPathGrid::s_nSearchCount, 0);

    // Paused, only the paused callback runs; the path finder's searches are renewed still.
    m_Server.GetGameData()[0] = 1;
    cPathGrid::s_nSearchCount = 3;
    m_Modules.m_Calls.clear();
    m_Server.UpdateGame(0.5f);
    EXPECT_EQ(UpdateCalls(), tList{ "MOD_SvUpdatePaused" });
    // The first element of the game data, set to 1 above, pauses the world: the update count and
    // the level time stay at 1 and 0.5 from the update before.
    EXPECT_EQ(m_Server.GetUpdateCount(), 1);
    EXPECT_FLOAT_EQ(g_pLevel->GetTime(), 0.5f);
    EXPECT_EQ(cPathGrid::s_nSearchCount, 0);

    // Without the client in the game the world stands still.
    m_Server.GetGameData()[0] = 0;
    // The pause has been lifted above, so the client's mode alone is what makes UpdateGame return
    // 0 here.
    m_Server.GetClientData(0)->m_nMode = cSpServer::MODE_NONE;
    m_Modules.m_Calls.clear();
    EXPECT_EQ(m_Server.UpdateGame(0.5f), 0);
    EXPECT_EQ(UpdateCalls(), tList{});
}

TEST_F(SpServerGameTest, TheUpdateCountStartsAgainAfter32767)
{
    m_World.Start("t2");
    // Brings the count to its highest value. One more update takes it back to 0, not to 32768 or
    // to a negative number.
    for (int i = 0; i < 32767; ++i)
        m_Server.UpdateGame(0.01f);
    EXPECT_EQ(m_Server.GetUpdateCount(), 32767);
    m_Server.UpdateGame(0.01f);
    EXPECT_EQ(m_Server.GetUpdateCount(), 0);
}

TEST_F(SpServerGameTest, TheFirstPersonFlagFollowsTheViewDownItsChildren)
{
    // Slot 1 is the view; slot 2 hangs from it, slot 0 from slot 2.
    m_World.WriteMap("view", "entity(\"test_a\") entity(\"test_a\") entity(\"test_a\")");
    const struct
    {
        int thirdPerson;
        int viewEntity;
        // Entities are updated in slot order, so the number of updates matters. In the first, slot
        // 0 comes before its parent, slot 2, has the flag and stays without it, while slot 2 comes
        // after slot 1 and gets it. The second update finds slot 2 flagged and passes the flag on
        // to slot 0.
        int updates;
        bool flags[3];
    } cases[] = {
        { 0, 1, 1, { false, true, true } },
        { 0, 1, 2, { true, true, true } },
        { 1, 1, 2, { false, false, false } },
        { 0, 0, 2, { false, false, false } }, // the view is not the player's entity
    };
    for (const auto& c : cases) {
        // Starting the map again gives each case new entities, without the flags and parents of
        // the case before.
        m_World.Start("view");
        m_Server.GetEntity(2)->m_State.m_nParent = 1;
        m_Server.GetEntity(0)->m_State.m_nParent = 2;
        m_Server.SetClientEntity(0, 1);
        // The flag needs the view to be the player's own entity, slot 1. With the view on slot 0
        // no entity gets it, whatever hangs from it.
        m_Server.SetViewClientEntity(0, c.viewEntity);
        cam_thirdPerson = c.thirdPerson;
        for (int i = 0; i < c.updates; ++i)
            m_Server.UpdateGame(0.1f);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ((m_Server.GetEntity(slot)->m_State.m_wFlags & cObjEntity::STATE_FIRST_PERSON) != 0,
                      c.flags[slot])
                << "third person " << c.thirdPerson << ", view " << c.viewEntity << ", " << c.updates
                << " updates, slot " << slot;
    }
    // The setting is a global and would otherwise reach the tests that follow.
    cam_thirdPerson = 0;
}

TEST_F(SpServerGameTest, EntitiesLinkWhenAddedAndUnlinkWhenRemoved)
{
    m_World.Start("t2");
    // Stands in for the server's own manager and counts the bodies added and removed. It is a
    // local, so the server must get its own manager back before the test returns.
    test::cFakePhysManager physics;
    cPhysManager* own = m_Server.m_pPhysManager;
    m_Server.m_pPhysManager = &physics;
    const struct
    {
        const char* name;
        bool otherLevel; // stamped by the level before
        int release;
        // How many cache links the removal takes out of the level. It is 0 for an entity stamped
        // by another load, because its links do not belong to this level.
        int clears;
        int bodiesDeleted;
    } cases[] = {
        { "released", false, 1, 1, 1 },
        { "kept", false, 0, 1, 0 },
        { "of another level", true, 1, 0, 1 },
    };
    for (const auto& c : cases) {
        auto* entity = new test::cLevelEntity;
        // Raised when the fake body is deleted, which tells a destroyed body from one that was
        // only taken out of the manager.
        int deleted = 0;
        entity->m_pPhysObj = new test::cFakePhysicsObject(&deleted);
        // An extra reference keeps the entity alive through RemoveEntity2, so its fields can still
        // be read when the table has given up its own.
        entity->AddRef();
        const int before = g_pLevel->GetLinkCount(1, cBspTree::LINKS_ENT_CACHE);
        const int slot = m_Server.AddEntity(entity);
        ASSERT_NE(slot, -1) << c.name;
        EXPECT_EQ(entity->m_bLinked, 1) << c.name;
        EXPECT_EQ(entity->m_nLevelStamp, g_nWorldLoadCount) << c.name;
        EXPECT_EQ(entity->m_pPhysObj->m_pPhysManager, &physics) << c.name;
        // Linked on the server's side: its cache holds the leaf around it.
        int cached = g_pLevel->GetLinkCount(1, cBspTree::LINKS_ENT_CACHE);
        EXPECT_NE(entity->m_BspState.m_nFirstCacheLink, -1) << c.name;
        EXPECT_EQ(cached, before + 1) << c.name;
        if (c.otherLevel) {
            // As if linked into a level before this one: this level holds none of its links.
            g_pLevel->ClearEntity(entity);
            // Adding made one link and the call above took it out, so the count expected after the
            // removal starts from the earlier value again.
            cached = before;
            // One less than the current count marks the entity as linked during the load before.
            entity->m_nLevelStamp = g_nWorldLoadCount - 1;
        }

        const int32_t* head = &entity->m_BspState.m_nFirstCacheLink;
        m_Server.RemoveEntity2(entity, c.release);
        EXPECT_EQ(entity->m_bLinked, 0) << c.name;
        EXPECT_EQ(g_pLevel->GetLinkCount(1, cBspTree::LINKS_ENT_CACHE), cached - c.clears) << c.name;
        if (!c.release) {
            EXPECT_EQ(*head, -1) << c.name;
        }
        // An entity removed from its own level gets the stamp -1. A stamp of another level is left
        // as it is, since the links were not cleared.
        EXPECT_EQ(entity->m_nLevelStamp, c.otherLevel ? g_nWorldLoadCount - 1 : -1) << c.name;
        EXPECT_EQ(deleted, c.bodiesDeleted) << c.name;
        EXPECT_EQ(m_Server.GetEntity(slot), nullptr) << c.name;
        // The body can be looked at only where it still exists. Taken out of the manager but kept,
        // it must no longer point to it.
        if (!c.bodiesDeleted) {
            EXPECT_EQ(entity->m_pPhysObj->m_pPhysManager, nullptr) << c.name;
        }
        // Kept, the table's reference came back with it.
        if (!c.release)
            entity->Release();
        // Gives back the reference taken at the top of the loop. In the "kept" case this is the
        // second release, as the table's reference passed to the caller.
        entity->Release();
    }
    // Each of the three bodies entered and left the manager once, whether it was deleted, kept or
    // linked to another level.
    EXPECT_EQ(physics.m_nAdded, 3);
    EXPECT_EQ(physics.m_nRemoved, 3);
    // A null entity has to be accepted without any effect on the run.
    m_Server.RemoveEntity2(nullptr, 1);
    m_Server.m_pPhysManager = own;
}
