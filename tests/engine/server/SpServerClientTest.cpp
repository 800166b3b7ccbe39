/*
 * Checks the server's side of the one local client: how it joins, spawns, is restored from a saved
 * game, changes its statistics and gets its view. A join runs through the game module's hooks,
 * which the test modules record by name, so most join tests compare the list of calls and then the
 * client's record. The spawn search is replaced by one with predictable places. Whether a join
 * yields a player or an observer depends on GivePlayers having been called first.
 */
#include "engine/server/SpServer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/object/ObjEntity.h"
#include "engine/world/Level.h"
#include "support/server/ServerWorld.h"

namespace {

using tCalls = std::vector<std::string>;

// The hooks that matter for a join. CallsOf picks these out of the recorded calls, so other hooks
// may run without upsetting a comparison.
const tCalls kJoinCalls = { "MOD_SvGetBestTeamForClient", "MOD_SvCreatePlayerEntity", "MOD_SvSpawnPlayerEntity",
                            "MOD_FindSpawnPoint", "MOD_DestroyHud", "MOD_CreateHud", "MOD_SvClientJoinGame",
                            "MOD_SvClientEnteredGame" };

// What one search for a spawn point was asked.
struct tSpawnAsk
{
    int team;
    // Copied by value, so that it still shows the place as it was asked for after the entity has
    // moved or gone.
    tVect3 previous;
    cObjEntity* entity;
};

class SpServerClientTest : public ::testing::Test
{
protected:
    SpServerClientTest()
    {
        // The n-th spawn point lies at (n, 10, 0), facing n * 10 degrees.
        m_Modules.m_FindSpawn = [this](tVect3* position, tVect3* angles, int team, const tVect3* previous,
                                       cObjEntity* entity) {
            // Stored before the count is taken, so the first search answers with n = 1: position
            // (1, 10, 0) and angles (0, 10, 0). Tests can tell from a position which search
            // produced it.
            m_Asks.push_back({ team, *previous, entity });
            const float n = float(m_Asks.size());
            *position = tVect3(n, 10.0f, 0.0f);
            *angles = tVect3(0.0f, n * 10.0f, 0.0f);
        };
    }
    // Without this the game module supplies no player entity and a join makes an observer. It has
    // to be called before the join.
    void GivePlayers()
    {
        m_Modules.m_CreatePlayer = [](int) -> cObjEntity* { return new cObjEntity; };
    }

    // Declared first, because the two references below are taken from it and need the server and
    // the modules to exist.
    test::cServerWorld m_World;
    cSpServer& m_Server = test::cServerWorld::Server();
    test::cTestModules& m_Modules = m_World.m_Modules;
    std::vector<tSpawnAsk> m_Asks;
};

// Exact comparison is fine here: the positions are small whole numbers that are copied and not
// calculated with.
bool SameVector(const tVect3& a, const tVect3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

TEST_F(SpServerClientTest, ASecondSpawnFlagsTheFirstEntityAndStartsFromItsPlace)
{
    GivePlayers();
    test::cServerWorld::JoinStartedGame();
    // Points at the live record, so the checks after the second spawn read the new values through
    // the same pointer.
    const tClientData* data = m_Server.GetClientData(0);
    cObjEntity* first = m_Server.GetEntity(data->m_nPlayerEntity);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(SameVector(first->m_vPos, tVect3(1.0f, 10.0f, 0.0f)));
    EXPECT_TRUE(SameVector(first->m_vAngles, tVect3(0.0f, 10.0f, 0.0f)));
    EXPECT_EQ(data->m_nMode, cSpServer::MODE_PLAYER);
    EXPECT_EQ(data->m_nViewEntity, data->m_nPlayerEntity);
    EXPECT_EQ(m_Server.GetClientTeam(0), cSpServer::TEAM_GAME); // the test game's best team

    cObjEntity* second = m_Server.SpawnClient(0);
    ASSERT_NE(second, nullptr);
    // The old entity is only flagged for removal, not deleted, so its position can still be read
    // for the comparison further down.
    EXPECT_NE(first->m_nEntityFlags & cObjEntity::ENTITY_REMOVE, 0);
    EXPECT_EQ(second->m_nEntityFlags & cObjEntity::ENTITY_REMOVE, 0);
    EXPECT_EQ(m_Server.GetEntity(data->m_nPlayerEntity), second);
    EXPECT_EQ(m_Server.GetClientStats(0)->m_nEntity, data->m_nPlayerEntity);
    EXPECT_EQ(data->m_nViewEntity, data->m_nPlayerEntity);
    ASSERT_EQ(m_Asks.size(), 2u);
    // The first spawn has no earlier place and passes the zero vector. The second passes (1, 10,
    // 0), where the first entity stands, and lands on (2, 10, 0).
    EXPECT_TRUE(SameVector(m_Asks[0].previous, g_vZero));
    EXPECT_TRUE(SameVector(m_Asks[1].previous, first->m_vPos));
    EXPECT_EQ(m_Asks[1].team, cSpServer::TEAM_GAME);
    EXPECT_EQ(m_Asks[1].entity, second);
    EXPECT_TRUE(SameVector(second->m_vPos, tVect3(2.0f, 10.0f, 0.0f)));
}

// GivePlayers is left out on purpose. The failed creation turns the client into an observer: mode,
// team and the entity index -1 must all agree.
TEST_F(SpServerClientTest, AGameWithoutAPlayerEntityMakesAnObserver)
{
    test::cServerWorld::JoinStartedGame();
    const tClientData* data = m_Server.GetClientData(0);
    EXPECT_EQ(data->m_nMode, cSpServer::MODE_OBSERVER);
    EXPECT_EQ(data->m_nPlayerEntity, -1);
    EXPECT_EQ(m_Server.GetClientTeam(0), cSpServer::TEAM_OBSERVERS);
    // The observer looks from a spawn point of the game's team.
    ASSERT_EQ(m_Asks.size(), 1u);
    EXPECT_EQ(m_Asks[0].team, cSpServer::TEAM_GAME);
    EXPECT_EQ(m_Asks[0].entity, nullptr);
    EXPECT_TRUE(SameVector(*m_Server.GetObserverPos(), tVect3(1.0f, 10.0f, 0.0f)));
    EXPECT_TRUE(SameVector(*m_Server.GetObserverAngles(), tVect3(0.0f, 10.0f, 0.0f)));
    // Client 0 is the only one there is, so spawning another returns null.
    EXPECT_EQ(m_Server.SpawnClient(1), nullptr);
}

// Outside a lobby a join needs a started game: it picks a team if there is none, then spawns. A
// lobby joins only while the server listens, and gets a team and a HUD but no entity. The other
// two combinations call none of these hooks. A team set earlier is kept, and an observer gets a
// spawn point without an attempt to create a player.
TEST_F(SpServerClientTest, TheJoinSpawnsOnlyOutsideALobby)
{
    const struct
    {
        const char* name;
        int lobby;
        int state;
        int team; // before the join
        tCalls calls;
        int joinedTeam;
    } cases[] = {
        { "game", 0, cSpServer::Server_GameStarted, cSpServer::TEAM_NONE,
          { "MOD_SvGetBestTeamForClient", "MOD_SvCreatePlayerEntity", "MOD_SvSpawnPlayerEntity",
            "MOD_FindSpawnPoint", "MOD_DestroyHud", "MOD_CreateHud", "MOD_SvClientJoinGame" },
          cSpServer::TEAM_GAME },
        { "team kept", 0, cSpServer::Server_GameStarted, 1,
          { "MOD_SvCreatePlayerEntity", "MOD_SvSpawnPlayerEntity", "MOD_FindSpawnPoint", "MOD_DestroyHud",
            "MOD_CreateHud", "MOD_SvClientJoinGame" },
          1 },
        { "observer team", 0, cSpServer::Server_GameStarted, cSpServer::TEAM_OBSERVERS,
          { "MOD_FindSpawnPoint", "MOD_DestroyHud", "MOD_CreateHud", "MOD_SvClientJoinGame" },
          cSpServer::TEAM_OBSERVERS },
        { "lobby", 1, cSpServer::Server_Listening, cSpServer::TEAM_NONE,
          { "MOD_SvGetBestTeamForClient", "MOD_DestroyHud", "MOD_CreateHud", "MOD_SvClientJoinGame" },
          cSpServer::TEAM_GAME },
        { "lobby of a started game", 1, cSpServer::Server_GameStarted, cSpServer::TEAM_NONE, {},
          cSpServer::TEAM_NONE },
        { "listening", 0, cSpServer::Server_Listening, cSpServer::TEAM_NONE, {}, cSpServer::TEAM_NONE },
    };
    GivePlayers();
    for (const auto& c : cases) {
        // The client joins first with the server merely listening; state, team and lobby are set
        // afterwards. The records are then cleared, so what is compared comes from the
        // ClientJoinGame call alone.
        m_Server.StartListen(1, "", 0);
        m_Server.ClJoin();
        m_Server.SetState(c.state);
        m_Server.SetClientTeam(0, c.team);
        cfLobby = c.lobby;
        m_Modules.m_Calls.clear();
        // Cleared, so that the pending command found at the end must come from this join.
        g_PendingCommand = tPendingCommand{};

        m_Server.ClientJoinGame(0);
        // The lists must match exactly. This also shows that MOD_SvClientEnteredGame, which is
        // among the names looked for, is not called by these joins.
        EXPECT_EQ(m_Modules.CallsOf(kJoinCalls), c.calls) << c.name;
        EXPECT_EQ(m_Server.GetClientTeam(0), c.joinedTeam) << c.name;
        // Whatever follows, the client is in the game with an empty command pending.
        EXPECT_EQ(m_Server.GetClientRecordState(), cSpServer::ClientInfo_GameStarted) << c.name;
        EXPECT_EQ(m_Server.ClGetState(), cSpServer::CLIENT_INGAME) << c.name;
        EXPECT_EQ(g_PendingCommand.m_bPending, 1) << c.name;
    }
    // A global that would otherwise carry over into the next test.
    cfLobby = 0;
}

// A join in a saved game looks for the record with the client's own address. If there is one, its
// contents are taken over and no entity is created, since the saved one is still meant. If there
// is none, the client spawns as in a new game.
TEST_F(SpServerClientTest, ASavedGameRestoresTheRecordOfTheLocalAddress)
{
    GivePlayers();
    test::cServerWorld::JoinStartedGame();
    tSavedClient saved = m_Server.MakeSavedClient();
    EXPECT_STREQ(saved.m_szAddress, "127.0.0.1:8888");
    strcpy(saved.m_Stats.m_szName, "saved");
    // Zero in the saved record, so the full mask found after the join is set by the join and not
    // copied from the record.
    saved.m_Stats.m_dwChangeMask = 0;
    saved.m_Data.m_anModule[0] = 77;
    saved.m_vObserverPos = tVect3(4.0f, 5.0f, 6.0f);
    // The same record under another address. It stands first in the list, so picking by position
    // instead of by address would bring back the wrong name.
    tSavedClient elsewhere = saved;
    strcpy(elsewhere.m_szAddress, "10.0.0.1:8888");
    strcpy(elsewhere.m_Stats.m_szName, "elsewhere");
    const int entity = saved.m_Data.m_nPlayerEntity;

    const struct
    {
        const char* name;
        std::vector<tSavedClient> list;
        const char* joinedName;
        tCalls calls;
    } cases[] = {
        { "restored", { elsewhere, saved }, "saved",
          { "MOD_DestroyHud", "MOD_CreateHud", "MOD_SvClientJoinGame", "MOD_SvClientEnteredGame" } },
        { "no record of the address", { elsewhere }, "",
          { "MOD_SvCreatePlayerEntity", "MOD_SvSpawnPlayerEntity", "MOD_FindSpawnPoint", "MOD_DestroyHud",
            "MOD_CreateHud", "MOD_SvClientJoinGame" } },
    };
    for (const auto& c : cases) {
        m_Server.SetSavedGame(1);
        m_Server.GetSavedClients() = c.list;
        // Blanked, so that a name found after the join can only have come from a saved record.
        m_Server.SetClientStatsName(0, "");
        m_Modules.m_Calls.clear();

        m_Server.ClientJoinGame(0);
        EXPECT_EQ(m_Modules.CallsOf(kJoinCalls), c.calls) << c.name;
        EXPECT_STREQ(m_Server.GetClientName(0), c.joinedName) << c.name;
        // 0x1FFF has bits 0 to 12 set: after either kind of join the whole record counts as
        // changed.
        EXPECT_EQ(m_Server.GetClientStats(0)->m_dwChangeMask, 0x1FFFu) << c.name;
    }
    // The first case restored 77 here. The join without a record came after it and has cleared the
    // value again.
    EXPECT_EQ(m_Server.GetClientData(0)->m_anModule[0], 0);

    // Restored as saved: the entity index and the observer's place come back.
    m_Server.GetSavedClients() = { saved };
    m_Server.ClientJoinGame(0);
    // The join without a record spawned another player in between, so the index must come from the
    // saved data.
    EXPECT_EQ(m_Server.GetClientData(0)->m_nPlayerEntity, entity);
    EXPECT_EQ(m_Server.GetClientData(0)->m_anModule[0], 77);
    EXPECT_TRUE(SameVector(*m_Server.GetObserverPos(), tVect3(4.0f, 5.0f, 6.0f)));

    // The list lives until the server stops.
    m_Server.StopServer();
    EXPECT_TRUE(m_Server.GetSavedClients().empty());
}

// The mask has one bit for each field: 0 for the name, 1 for the team, 2 for ready, 3 for the
// entity, and 12 for value 7. Setting an equal value leaves the mask alone, except for the entity,
// which is marked even when it stays the same. An index or client out of range changes nothing.
TEST_F(SpServerClientTest, SettersMarkOnlyWhatChanged)
{
    test::cServerWorld::JoinStartedGame();
    tClientStats* stats = m_Server.GetClientStats(0);
    const struct
    {
        const char* name;
        void (*set)(cSpServer&);
        uint32_t mask;
    } cases[] = {
        { "same team", [](cSpServer& s) { s.SetClientTeam(0, s.GetClientTeam(0)); }, 0 },
        { "other team", [](cSpServer& s) { s.SetClientTeam(0, 1); }, 1u << 1 },
        { "same ready", [](cSpServer& s) { s.SetClientReady(0, 0); }, 0 },
        { "ready", [](cSpServer& s) { s.SetClientReady(0, 1); }, 1u << 2 },
        { "same entity", [](cSpServer& s) { s.SetClientEntity(0, s.GetClientStats(0)->m_nEntity); }, 1u << 3 },
        { "name", [](cSpServer& s) { s.SetClientStatsName(0, "angler"); }, 1u << 0 },
        { "same name", [](cSpServer& s) { s.SetClientStatsName(0, "angler"); }, 0 },
        { "value 7", [](cSpServer& s) { s.SetClientStatsInfo(0, 7, 5); }, 1u << 12 },
        { "value 8", [](cSpServer& s) { s.SetClientStatsInfo(0, 8, 5); }, 0 },
        { "another client", [](cSpServer& s) { s.SetClientTeam(1, 0); }, 0 },
    };
    // The cases work on one record and build on each other: "same name" needs the name set just
    // before it, and team 1 and the 5 in value 7 are read again further down.
    for (const auto& c : cases) {
        stats->m_dwChangeMask = 0;
        c.set(m_Server);
        EXPECT_EQ(stats->m_dwChangeMask, c.mask) << c.name;
    }

    const struct
    {
        // An index outside 0 to 7 gives -1, while a client that does not exist gives 0.
        int client, index, value;
    } infos[] = { { 0, 7, 5 }, { 0, 8, -1 }, { 0, -1, -1 }, { 1, 0, 0 } };
    for (const auto& i : infos)
        EXPECT_EQ(m_Server.GetClientStatsInfo(i.client, i.index), i.value) << i.client << " " << i.index;
    EXPECT_STREQ(m_Server.GetClientName(1), "invalid client");
    EXPECT_EQ(m_Server.GetClientTeam(1), cSpServer::TEAM_NONE);
    EXPECT_EQ(m_Server.GetClientData(1), nullptr);

    // The name and the team are kept, the rest back to the defaults, every field marked.
    m_Server.InitClientStats(0, 3);
    EXPECT_STREQ(stats->m_szName, "angler");
    EXPECT_EQ(stats->m_nTeam, 1);
    EXPECT_EQ(stats->m_nReady, 0);
    EXPECT_EQ(stats->m_nExtra, 9999);
    EXPECT_EQ(stats->m_anValues[7], 0);
    EXPECT_EQ(stats->m_dwChangeMask, 0x1FFFu);
}

// The view is stored as an index into the entity table, so an entity without a slot cannot become
// a camera. EndCamera gives the view back to the player only when it is passed a slotted entity.
TEST_F(SpServerClientTest, CamerasFollowSlottedEntitiesOnly)
{
    GivePlayers();
    test::cServerWorld::JoinStartedGame();
    tClientData* data = m_Server.GetClientData(0);
    cObjEntity* camera = new cObjEntity;
    const int slot = m_Server.AddEntity(camera);
    // Never added to the table, so it has no slot.
    cObjEntity loose;

    m_Server.BeginCamera(&loose);
    m_Server.BeginCamera(nullptr);
    EXPECT_EQ(data->m_nViewEntity, data->m_nPlayerEntity);
    m_Server.BeginCamera(camera);
    EXPECT_EQ(data->m_nViewEntity, slot);
    m_Server.EndCamera(&loose);
    EXPECT_EQ(data->m_nViewEntity, slot);
    m_Server.EndCamera(camera);
    EXPECT_EQ(data->m_nViewEntity, data->m_nPlayerEntity);

    // The player's own entity gives client number 0; a camera, though it has a slot, and null both
    // give -1.
    EXPECT_EQ(m_Server.GetPlayerId(m_Server.GetEntity(data->m_nPlayerEntity)), 0);
    EXPECT_EQ(m_Server.GetPlayerId(camera), -1);
    EXPECT_EQ(m_Server.GetPlayerId(nullptr), -1);
}

TEST_F(SpServerClientTest, TextMessagesGoToTheChatHook)
{
    EXPECT_EQ(m_Server.SendTextMessage("Game saved.", 0, -1), 1);
    // A null text still returns 1 but adds nothing to the chat, as the single entry below shows.
    EXPECT_EQ(m_Server.SendTextMessage(nullptr, 0, -1), 1);
    EXPECT_EQ(m_Modules.m_Chat, (std::vector<std::pair<std::string, int>>{ { "Game saved.", 0 } }));
    // The answers differ from SendTextMessage: a text for client 0 gives 0, while a null text or
    // another client gives 1.
    EXPECT_EQ(m_Server.SendTextMessage2Player(0, "hi"), 0);
    EXPECT_EQ(m_Server.SendTextMessage2Player(0, nullptr), 1);
    EXPECT_EQ(m_Server.SendTextMessage2Player(1, "hi"), 1);
}

TEST_F(SpServerClientTest, RecordStatesHaveNames)
{
    const char* const names[] = { "ClientInfo_Joining", "ClientInfo_Authenticated", "ClientInfo_GameStarting",
                                  "ClientInfo_GameStarted", "UnknownSvClientState" };
    // The known states are 0 to 3; 4 and -1 lie just outside and get the fallback name instead of
    // reading past the names.
    for (int state = 0; state < 5; ++state)
        EXPECT_STREQ(cSpServer::GetClientStateDesc(state), names[state]) << state;
    EXPECT_STREQ(cSpServer::GetClientStateDesc(-1), "UnknownSvClientState");
}
