/*
 * Runs the game module behind a local server on levels written by the tests and checks the
 * server's side of a game: joining, spawn points, places in the boat, restart, observer movement,
 * the paused tutorial and the saved part of a game. A test usually calls Join, acts on
 * g_pGameServer or on the module's function table, and then reads entities, globals or the
 * messages noted in s_Sent. Listen hands the waiting messages over, so it has to be called before
 * s_Sent is read. The angler, boat and guide are found through the record of client 0.
 */
#include "game/module/server/GameServer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/objects/ObjWorld.h"
#include "engine/core/io/ByteStream.h"
#include "engine/dynamics/FloorRoom.h"
#include "engine/modules/ModuleTables.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/net/GameMessages.h"
#include "game/module/GameDll.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/world/ScrGameWorld.h"
#include "game/play/angler/ObjGuide.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/tackle/ModelPaths.h"
#include "game/play/world/LevelTrace.h"
#include "game/play/world/ObjTimeController.h"
#include "support/RecordingSound.h"
#include "support/script/ProbeClass.h"
#include "support/server/EngineBinding.h"
#include "support/server/GameServerParts.h"
#include "support/server/GameWorld.h"

namespace {

// Three spawn points 10 m apart, then the world's properties with the world script.
const char* const kLevel = "entity(\"info_spawn_point\") property(\"position\",\"0 0 0\")\n"
                           "entity(\"info_spawn_point\") property(\"position\",\"1000 0 0\")\n"
                           "entity(\"info_spawn_point\") property(\"position\",\"2000 0 0\")\n"
                           "entity(\"world_properties\") property(\"script class name\",\"cScrGameWorld\")\n";

// A message the client was sent: its id and its fields as read.
struct tSent
{
    int m_nId;
    std::string m_Text;
    // Numbers as 32-bit words; a float is kept as its bits, so a weight of 0.0 shows as 0.
    std::vector<int32_t> m_Words;
};
// Static because RecordMessage is a plain function in the module table; the fixture clears it for
// each test.
std::vector<tSent> s_Sent;
// The HUD's last show request through the interface hook, -1 before any.
int s_nHudShow = -1;

// Puts the bytes together from the lowest up, so the result does not depend on the machine's byte
// order. Bytes that the read leaves untouched count as 0.
int32_t ReadI32(cByteStream* stream)
{
    uint8_t b[4] = {};
    stream->InternalRead(4, b);
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// Reads the whole of each message the server sends, as the game client would.
int RecordMessage(int id, cByteStream* stream)
{
    // Each branch has to follow the order and size of its message's fields, since a rest left
    // unread would be taken for the start of the next message. An id without a branch is noted by
    // its id alone.
    tSent sent = { id, "", {} };
    if (id == SvMsgPlayerPos) {
        // A start value that shows when the read brings nothing.
        uint8_t place = 255;
        stream->InternalRead(1, &place);
        sent.m_Words.push_back(place);
    } else if (id == SvMsgHUDMessage) {
        char text[1024];
        stream->ReadString(text, sizeof(text));
        sent.m_Text = text;
        for (int i = 0; i < 4; ++i)
            sent.m_Words.push_back(ReadI32(stream));
    } else if (id == SvMsgHUDVoice) {
        tMsgHUDVoice voice;
        ReadMessage(*stream, voice);
        sent.m_Text = voice.m_Voice.Get();
    } else if (id == SvMsgUpdateLivewell) {
        sent.m_Words.push_back(ReadI32(stream));   // the weight's bits
        const int32_t count = ReadI32(stream);
        sent.m_Words.push_back(count);
        // A fish record takes 48 bytes here; they are read only to move past them, and the count
        // is what the tests look at.
        for (int32_t i = 0; i < count; ++i) {
            uint8_t fish[48];
            stream->InternalRead(48, fish);
        }
    }
    s_Sent.push_back(sent);
    return 1;
}

std::vector<int> SentIds()
{
    std::vector<int> ids;
    for (const tSent& sent : s_Sent)
        ids.push_back(sent.m_nId);
    return ids;
}

// The game module's callbacks behind the local server, over levels the test writes; the
// game server and the managers the callbacks reach, and a registry of script classes
// holding the world script's.
class GameServer : public ::testing::Test
{
protected:
    GameServer()
    {
        test::AddWorldScriptClass(m_Classes);
        cDebugSystem::AddChannel(CH_MOD_GAME, "MOD_GAME");
        // The table is a copy of the exports, so the client's message parser can be swapped for
        // the recorder; this happens before the engine is bound.
        g_GameTable = *GetGameExports(nullptr);
        g_GameTable.MOD_ClParseMessage = RecordMessage;
        m_Engine.Bind();
        test::MakeGameManagers();
        ZeroGameState();
        s_Sent.clear();
        m_PreviousHooks = GetInterfaceHooks();
        // Only ShowHud is replaced. The other hooks stay as found, and the destructor puts the
        // whole set back.
        tInterfaceHooks hooks = m_PreviousHooks;
        hooks.ShowHud = [](int show, int) { s_nHudShow = show; };
        SetInterfaceHooks(&hooks);
        s_nHudShow = -1;
        m_World.WriteMap("t1", kLevel);
        // A boat takes its places from its model's tags once it spawns with one.
        m_World.ModelSettings().m_TagNames = { "fisher", "driver", "sit" };
        m_World.ModelSettings().m_Tags.resize(3);
    }
    ~GameServer() override
    {
        SetLevelTrace(nullptr);
        // The managers go first: the server's own end meets the callbacks with none.
        test::DeleteGameManagers();
        // These globals outlive the fixture and would carry a paused demonstration into the next
        // test.
        g_bTutorialDemo = 0;
        g_bSoundsPaused = 0;
        SetInterfaceHooks(&m_PreviousHooks);
    }

    // The map started and joined; the join's messages handed to the client.
    void Join(const char* map = "t1")
    {
        m_World.Start(map);
        // Clearing between Start and Listen drops the records of an earlier game, so that s_Sent
        // then holds the messages of this join.
        s_Sent.clear();
        Server().Listen();
    }
    static cSpServer& Server() { return test::cGameWorld::Server(); }
    // The second argument of GetClientEnt picks from the client's record: 0 is the angler, 1 the
    // boat and 2 the guide. The casts pass a null on, so a test has to check for it before it uses
    // the entity.
    static cObjBaseBoat* Boat() { return static_cast<cObjBaseBoat*>(g_pGameServer->GetClientEnt(0, 1)); }
    static cObjPlayer* Angler() { return static_cast<cObjPlayer*>(g_pGameServer->GetClientEnt(0, 0)); }
    static cObjGuide* Guide() { return static_cast<cObjGuide*>(g_pGameServer->GetClientEnt(0, 2)); }
    static int ClientEntity() { return Server().GetClientData(0)->m_nPlayerEntity; }
    static int ViewEntity() { return Server().GetClientData(0)->m_nViewEntity; }

    tInterfaceHooks m_PreviousHooks{};
    test::cEngineBinding m_Engine;
    test::cScriptClassesAside m_Classes;
    test::cGameWorld m_World;
};

TEST_F(GameServer, AJoinSeatsTheAnglerAtTheHelmAndTheGuideOnTheSeat)
{
    Join();
    ASSERT_NE(Boat(), nullptr) << m_World.Log().Get();
    ASSERT_NE(Angler(), nullptr);
    ASSERT_NE(Guide(), nullptr);
    // The four entities of the level take the first slots in file order, and what the join adds
    // follows them. The restart test relies on slots 0 to 3 being the level's.
    EXPECT_EQ(m_World.Slots(), (std::vector<std::string>{ "info_spawn_point", "info_spawn_point", "info_spawn_point",
                                                          "world_properties", "obj_timecontroller", "obj_simple_boat",
                                                          "obj_player", "obj_guide", "obj_simple_rod" }));
    EXPECT_STREQ(Boat()->GetTargetName(), "boat_0");
    EXPECT_STREQ(Angler()->GetTargetName(), "player_0");
    EXPECT_STREQ(Guide()->GetTargetName(), "guide_0");
    EXPECT_STREQ(Boat()->m_pszModelName, "Objects/Boats/boat/boat.skin");
    EXPECT_STREQ(Angler()->m_pszModelName, "Objects/Humans/adultMale/adultMale.skin,game.ap,boat.ap");
    EXPECT_STREQ(Guide()->m_pszModelName, "Objects/Humans/guide1/guide1.skin,guide.ap,boat.ap");
    EXPECT_EQ(Angler()->m_byPlace, cObjPlayer::PLACE_DRIVING);
    EXPECT_EQ(Guide()->m_byPlace, cObjPlayer::PLACE_SITTING);
    EXPECT_EQ(Angler()->m_State.m_nParent, Boat()->GetSlot());
    EXPECT_EQ(Guide()->m_State.m_nParent, Boat()->GetSlot());
    // At the helm the client controls the boat and looks through it, not through the angler.
    EXPECT_EQ(ClientEntity(), Boat()->GetSlot());
    EXPECT_EQ(ViewEntity(), Boat()->GetSlot());
    EXPECT_EQ(g_pPlayerEntity, Angler());
    EXPECT_EQ(g_pGameServer->m_pWorldScript, g_pClassManager->FindObject(g_pGameServer->m_nWorldScript));
    ASSERT_NE(dynamic_cast<cScrGameWorld*>(g_pGameServer->m_pWorldScript), nullptr);
    ASSERT_NE(g_pTimeController, nullptr);
    EXPECT_STREQ(g_pTimeController->GetScriptClassName(), "cTimeCtrlDef");
    // The place at the helm, then the empty livewell.
    EXPECT_EQ(SentIds(), (std::vector<int>{ SvMsgPlayerPos, SvMsgUpdateLivewell }));
    EXPECT_EQ(s_Sent[0].m_Words, std::vector<int32_t>{ PLAYER_DRIVING });
    EXPECT_EQ(s_Sent[1].m_Words, (std::vector<int32_t>{ 0, 0 }));
    EXPECT_FALSE(g_GameState.m_dwFlags & GAME_STATE_FISHING);
}

// The join took the first point; the points follow in entity order and start again.
TEST_F(GameServer, SpawnPointsAreHandedOutInTurn)
{
    Join();
    ASSERT_NE(Boat(), nullptr);
    EXPECT_NEAR(Boat()->m_vPos.x, 0.0f, 1e-4f);
    // A level position of 1000 is 10 m in the world, and the boat is set 0.1 above its point.
    EXPECT_NEAR(Boat()->m_vPos.y, 0.1f, 1e-4f);
    for (float x : { 10.0f, 20.0f, 0.0f }) {
        tVect3 position = g_vZero, angles = g_vZero;
        g_GameTable.MOD_FindSpawnPoint(&position, &angles, 3, &g_vZero, nullptr);
        EXPECT_NEAR(position.x, x, 1e-4f);
    }
}

// With a spawn name only the points of that target name count, in any letter case.
TEST_F(GameServer, ASpawnNameKeepsOnlyThePointsOfThatName)
{
    // Of the four points, "b" at 0 and "B" at 30 match the name. The unnamed one at 10 and "c" at
    // 20 must not come up.
    m_World.WriteMap("t2", "entity(\"info_spawn_point\") property(\"position\",\"0 0 0\") "
                           "property(\"target_name\",\"b\")\n"
                           "entity(\"info_spawn_point\") property(\"position\",\"1000 0 0\")\n"
                           "entity(\"info_spawn_point\") property(\"position\",\"2000 0 0\") "
                           "property(\"target_name\",\"c\")\n"
                           "entity(\"info_spawn_point\") property(\"position\",\"3000 0 0\") "
                           "property(\"target_name\",\"B\") property(\"team\",\"1\")\n"
                           "entity(\"world_properties\") property(\"script class name\",\"cScrGameWorld\")\n");
    // Set before the join, which already takes a point; the calls after it therefore begin with
    // 30.
    g_pGameServer->SetSpawnName("B");
    Join("t2");
    ASSERT_NE(Boat(), nullptr);
    EXPECT_NEAR(Boat()->m_vPos.x, 0.0f, 1e-4f);
    for (float x : { 30.0f, 0.0f, 30.0f }) {
        tVect3 position = g_vZero, angles = g_vZero;
        g_GameTable.MOD_FindSpawnPoint(&position, &angles, 3, &g_vZero, nullptr);
        EXPECT_NEAR(position.x, x, 1e-4f);
        EXPECT_NEAR(position.y, 0.1f, 1e-4f);
    }
}

TEST_F(GameServer, PlacesFollowTheBoatsRules)
{
    // How the boat is prepared before the move: as spawned, with the angler blocked, or without
    // the tag of the seat.
    enum eSetUp { PLAIN, BLOCKED, NO_SIT };
    // Only fishing gives the client control of the angler; driving and sitting leave it with the
    // boat. A number past the known places ends at the helm and still counts as a move. A refused
    // move returns 0, keeps the angler driving and sends nothing.
    const struct { const char* what; eSetUp setUp; int place; int result; uint8_t anglerState; bool anglerControlled;
                   std::vector<int> sent; } cases[] = {
        { "fishing", PLAIN, PLAYER_FISHING, 1, cObjPlayer::PLACE_FISHING, true, { SvMsgPlayerPos } },
        { "past the places", PLAIN, 5, 1, cObjPlayer::PLACE_DRIVING, false, { SvMsgPlayerPos } },
        { "sitting", PLAIN, PLAYER_SITTING, 1, cObjPlayer::PLACE_SITTING, false, { SvMsgPlayerPos } },
        { "blocked", BLOCKED, PLAYER_FISHING, 0, cObjPlayer::PLACE_DRIVING, false, {} },
        { "no seat", NO_SIT, PLAYER_FISHING, 0, cObjPlayer::PLACE_DRIVING, false, {} },
    };
    for (const auto& c : cases) {
        // Each row starts from a new game, with the angler driving, the guide sitting and a newly
        // spawned boat.
        Join();
        ASSERT_NE(Angler(), nullptr) << c.what;
        if (c.setUp == BLOCKED)
            g_pGameServer->BlockPlayer(1, 0);
        if (c.setUp == NO_SIT) {
            // The spawned boat has its model, whose tags count.
            if (auto* model = dynamic_cast<test::cFakeModel*>(Boat()->m_pModel))
                model->m_TagNames[2].clear();
        }
        s_Sent.clear();
        EXPECT_EQ(g_pGameServer->ChangePlayerPos(0, c.place, 0), c.result) << c.what;
        Server().Listen();
        EXPECT_EQ(Angler()->m_byPlace, c.anglerState) << c.what;
        const int controlled = c.anglerControlled ? Angler()->GetSlot() : Boat()->GetSlot();
        EXPECT_EQ(ClientEntity(), controlled) << c.what;
        EXPECT_EQ(ViewEntity(), controlled) << c.what;
        EXPECT_EQ(SentIds(), c.sent) << c.what;
        // The message repeats the place as it was asked for: 5 in the second row, though the
        // angler is then driving.
        if (!c.sent.empty()) {
            EXPECT_EQ(s_Sent[0].m_Words, std::vector<int32_t>{ c.place }) << c.what;
        }
        // The guide moves by the same rules of the boat, the angler's block aside.
        g_pGameServer->ChangeGuidePos(0, PLAYER_FISHING, 0);
        EXPECT_EQ(Guide()->m_byPlace, c.setUp == NO_SIT ? cObjPlayer::PLACE_SITTING : cObjPlayer::PLACE_FISHING)
            << c.what;
    }
    // A refused move of the angler leaves the guide where it was.
    Join();
    g_pGameServer->BlockPlayer(1, 0);
    // SetPlaces takes the angler's place first and then the guide's. With the angler blocked, the
    // refusal has to stop the guide's move too; the same call goes through once the block is off
    // and leaves the guide at the helm.
    g_pGameServer->SetPlaces(PLAYER_FISHING, PLAYER_DRIVING, 0);
    EXPECT_EQ(Guide()->m_byPlace, cObjPlayer::PLACE_SITTING);
    g_pGameServer->BlockPlayer(0, 0);
    g_pGameServer->SetPlaces(PLAYER_FISHING, PLAYER_DRIVING, 0);
    EXPECT_EQ(Angler()->m_byPlace, cObjPlayer::PLACE_FISHING);
    EXPECT_EQ(Guide()->m_byPlace, cObjPlayer::PLACE_DRIVING);
    EXPECT_TRUE(g_GameState.m_dwFlags & GAME_STATE_FISHING);
}

// A restart keeps the client connected: it is spawned again, once, and the indices of
// the last game never act on the entities that took their slots.
TEST_F(GameServer, ARestartSpawnsTheClientAgainAndForgetsTheOldSlots)
{
    Join();
    ASSERT_NE(Boat(), nullptr);
    // Moves the angler away from the helm, so that finding him there after the restart proves a
    // new spawn.
    g_pGameServer->ChangePlayerPos(0, PLAYER_FISHING, 0);
    Server().RestartGame();
    ASSERT_NE(Boat(), nullptr) << m_World.Log().Get();
    // Nine, as after the first join: spawning the client twice would leave more.
    EXPECT_EQ(m_World.Slots().size(), 9u);
    EXPECT_EQ(Angler()->m_byPlace, cObjPlayer::PLACE_DRIVING);
    // An old index used on the new game would have flagged whatever entity now has that slot.
    for (int i = 0; i < Server().m_nCount; ++i)
        EXPECT_FALSE(Server().GetEntity(i)->m_nEntityFlags & cObjEntity::ENTITY_REMOVE) << i;

    // Stale slots of a record name a level entity now: nothing is flagged through them.
    tClientStruct* record = g_pGameServer->GetClientStruct(0);
    ASSERT_NE(record, nullptr);
    // Slots 0 and 1 hold spawn points. GetClientEnt has to answer null instead of passing a spawn
    // point off as the angler, and RemoveClient must leave both alone.
    record->m_nPlayerEnt = 0;
    record->m_nGuideEnt = 1;
    EXPECT_EQ(g_pGameServer->GetClientEnt(0, 0), nullptr);
    g_pGameServer->RemoveClient(0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Server().GetEntity(i)->m_nEntityFlags & cObjEntity::ENTITY_REMOVE) << i;
    EXPECT_EQ(g_pPlayerEntity, nullptr);
}

// The guide is the boat's child: it goes with the angler and the boat.
TEST_F(GameServer, ClearingARecordFlagsAllThreeAndForgetsThem)
{
    Join();
    // Taken beforehand, since the record loses its slots. The entities are flagged for removal and
    // not deleted at once, so the pointers can still be read after the call.
    cObjEntity* people[3] = { Angler(), Boat(), Guide() };
    ASSERT_NE(people[2], nullptr);
    tClientStruct* record = g_pGameServer->GetClientStruct(0);
    g_pGameServer->ClearClientStruct(record);
    for (cObjEntity* entity : people)
        EXPECT_TRUE(entity->m_nEntityFlags & cObjEntity::ENTITY_REMOVE) << entity->GetReplicator()->m_pszLevelName;
    EXPECT_EQ(record->m_nClientId, -1);
    EXPECT_EQ(record->m_nPlayerEnt, -1);
    EXPECT_EQ(record->m_nBoatEnt, -1);
    EXPECT_EQ(record->m_nGuideEnt, -1);
    EXPECT_EQ(record->m_pLivewell, nullptr);
}

TEST_F(GameServer, NamesThatDoNotFitAreRefused)
{
    // The boat's name of 16 letters is refused and the old one stays, but the guide's name in the
    // same call is judged by itself and accepted.
    g_pGameServer->SetBoatAndGuide("abcdefghijklmnop", "guide2");
    EXPECT_STREQ(g_pGameServer->GetClientBoat(0), "boat");
    EXPECT_STREQ(g_pGameServer->GetClientGuide(0), "guide2");
    EXPECT_TRUE(m_World.Log().Has("boat name 'abcdefghijklmnop' refused")) << m_World.Log().Get();
    g_pGameServer->SetBoatAndGuide("bass_boat", nullptr);
    char path[cGameServer::DUMP_PATH_SIZE];
    ASSERT_EQ(g_pGameServer->GetBoatPath(0, path, sizeof(path)), 1);
    EXPECT_STREQ(path, "Objects/Boats/bass_boat/bass_boat.skin");
    // The path has 38 characters, which 20 bytes cannot hold, and the buffer comes back empty
    // rather than cut short.
    EXPECT_EQ(g_pGameServer->GetBoatPath(0, path, 20), 0);
    EXPECT_STREQ(path, "");
    // The name would stand in the path twice, as folder and as file, which alone comes to 240
    // characters. The log quotes only the first 31.
    const std::string longName(120, 'x');
    EXPECT_EQ(GetLurePath(longName.c_str(), path, sizeof(path)), 0);
    EXPECT_TRUE(m_World.Log().Has("lure path of '" + longName.substr(0, 31) + "' skipped")) << m_World.Log().Get();
    // The folder is the part of the name before the underscore, as crank for crank_red. A name
    // that begins with the underscore or has none serves as its own folder.
    const struct { const char* name; const char* path; } lures[] = {
        { "crank_red", "Objects/Items/Lure/crank/crank_red.skin" },
        { "_red", "Objects/Items/Lure/_red/_red.skin" },
        { "spoon", "Objects/Items/Lure/spoon/spoon.skin" },
    };
    for (const auto& c : lures) {
        ASSERT_EQ(GetLurePath(c.name, path, sizeof(path)), 1) << c.name;
        EXPECT_STREQ(path, c.path);
    }
}

// The body of the client's data message is read whole, with or without a record:
// the next message starts right after it, also after an overlong name.
TEST_F(GameServer, TheClientsDataIsReadWhole)
{
    for (const bool known : { true, false }) {
        if (known)
            g_pGameServer->AddClient(0);
        else
            g_pGameServer->RemoveClient(0);
        cByteStream stream(256, 0);
        const uint8_t profile = 3;
        stream.InternalWrite(1, &profile);
        // This name has 22 characters. The record keeps the first 11, "a name of t", yet the
        // reader must move past all of them.
        stream.WriteString("a name of twenty chars");
        const int32_t items[3] = { 4, 5, 6 };
        for (int32_t item : items)
            stream.InternalWrite(4, &item);
        // Plays the first byte of the next message. Another value read after DownloadData would
        // mean that it stopped too early or too late, also when there is no record to put the data
        // in.
        const uint8_t next = 0xC2;
        stream.InternalWrite(1, &next);
        stream.Rewind();
        g_pGameServer->DownloadData(0, &stream);
        uint8_t after = 0;
        stream.InternalRead(1, &after);
        EXPECT_EQ(after, next) << known;
        const tClientStruct* record = g_pGameServer->GetClientStruct(0);
        EXPECT_EQ(record != nullptr, known);
        if (record) {
            EXPECT_EQ(record->m_nProfile, 3);
            EXPECT_STREQ(record->m_szName, "a name of t");
            EXPECT_EQ(record->m_nLure, 4);
            EXPECT_EQ(record->m_nLine, 6);
        }
    }
}

// A plane x = 1 facing -x, and optionally a second, z = 1 facing -z.
bool s_bCorner = false;
// Counts the rays of one move; the limit of 20 in the test catches a slide that does not come to
// an end.
int s_nRays = 0;
// Compares the signed distance to a wall before and after the move: a hit needs a start below 0
// and an end at or past 0. From x = 0 with a step of 2 these are -1 and 1, so t is 0.5 and the
// point lies at x = 1. A start on or behind the wall is no hit. The walls are tried in order, the
// first one crossed is returned, and the normal points back to the side the ray came from.
int PlaneHit(const tVect3& from, const tVect3& delta, float factor, tRayHit* hit, uint32_t)
{
    ++s_nRays;
    const float walls[2][4] = { { 1, 0, 0, 1 }, { 0, 0, 1, 1 } };
    for (int w = 0; w < (s_bCorner ? 2 : 1); ++w) {
        const tVect3 n(walls[w][0], walls[w][1], walls[w][2]);
        const float start = VecDot(&n, &from) - walls[w][3];
        const float end = start + factor * VecDot(&n, &delta);
        if (start < 0 && end >= 0) {
            const float t = -start / (end - start);
            hit->m_vPoint = tVect3(from.x + t * factor * delta.x, from.y + t * factor * delta.y,
                                   from.z + t * factor * delta.z);
            hit->m_vNormal = tVect3(-n.x, -n.y, -n.z);
            return 1;
        }
    }
    return 0;
}
// The solid test that belongs to PlaneHit: solid begins beyond the same walls, and a point exactly
// on a wall is still free.
int BeyondPlane(const tVect3& point, uint32_t)
{
    return point.x > 1.0f || (s_bCorner && point.z > 1.0f);
}
// A surface the move runs along for ever: every ray hits it.
int AlwaysHit(const tVect3& from, const tVect3&, float, tRayHit* hit, uint32_t)
{
    ++s_nRays;
    // The hit lies at the start itself, so no ray gains any ground, and the mover needs a limit of
    // its own to stop.
    hit->m_vPoint = from;
    hit->m_vNormal = tVect3(0, 1, 0);
    return 1;
}

// The command carries floats in integer words, so their bits are copied and not converted. Word 1
// is the yaw; at yaw 0, word 7 moves the observer along z and word 8 along x. Words not set stay
// 0.
tUserCmd Move(float forward, float turn, float yaw)
{
    tUserCmd cmd = {};
    memcpy(&cmd.m_anWords[1], &yaw, 4);
    memcpy(&cmd.m_anWords[7], &forward, 4);
    memcpy(&cmd.m_anWords[8], &turn, 4);
    return cmd;
}

TEST_F(GameServer, ObserversSlideAlongTheLevelAndKeepTheirDistance)
{
    Join();
    const tLevelTrace plane = { PlaneHit, BeyondPlane };
    const tLevelTrace endless = { AlwaysHit, BeyondPlane };
    // The observer keeps 0.4 from a wall: a start at 0.8 is moved back to 0.6, and in the corner
    // this happens on both axes. In the first row the step of 2 along x meets the wall and is
    // dropped whole, while the 1 along z stays.
    const struct { const char* what; const tLevelTrace* trace; bool corner; tVect3 start; tUserCmd cmd; tVect3 end; } cases[] = {
        { "slides along the wall", &plane, false, { 0, 0, 0 }, Move(1, 2, 0), { 0, 0, 1 } },
        { "is pushed back", &plane, false, { 0.8f, 0, 0 }, Move(0, 0, 0), { 0.6f, 0, 0 } },
        { "stops in the corner", &plane, true, { 0.7f, 0, 0.7f }, Move(1, 1, 0), { 0.6f, 0, 0.6f } },
        { "free", &plane, false, { -5, 0, 0 }, Move(1, 0, 0), { -5, 0, 1 } },
        { "blocked for ever", &endless, false, { 0, 0, 0 }, Move(1, 0, 0), { 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        SetLevelTrace(c.trace);
        s_bCorner = c.corner;
        s_nRays = 0;
        tVect3 position = c.start, angles = g_vZero;
        g_GameTable.MOD_SvClientObserverCommand(&position, &angles, &c.cmd);
        EXPECT_NEAR(position.x, c.end.x, 1e-4f) << c.what;
        EXPECT_NEAR(position.y, c.end.y, 1e-4f) << c.what;
        EXPECT_NEAR(position.z, c.end.z, 1e-4f) << c.what;
        EXPECT_LT(s_nRays, 20) << c.what;
    }
    // Without a level the observer only turns.
    SetLevelTrace(&plane);
    // The trace hooks stay set here, so it is the missing level that prevents the move, while the
    // yaw of 30 is still taken over. The pointer is put back before the checks.
    cBspTree* level = g_pLevel;
    g_pLevel = nullptr;
    tVect3 position = g_vZero, angles = g_vZero;
    const tUserCmd cmd = Move(1, 1, 30);
    g_GameTable.MOD_SvClientObserverCommand(&position, &angles, &cmd);
    g_pLevel = level;
    EXPECT_EQ(angles.y, 30.0f);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.z, 0.0f);
}

// Without hooks the loaded level answers: a floor at y = 0 stops a fall and keeps the
// observer its clearance above it.
TEST_F(GameServer, ObserversMeetTheLoadedLevel)
{
    cBspTree room;
    std::string why;
    ASSERT_TRUE(test::BuildFloorRoom(room, why)) << why;
    cBspTree* level = g_pLevel;
    // The room is a local object, so g_pLevel gets its old value back at the end of the test.
    g_pLevel = &room;
    SetLevelTrace(nullptr);
    // Adds word 9, which moves the observer along y here; a negative value goes down.
    const auto down = [](float forward, float side) {
        tUserCmd cmd = Move(forward, 0, 0);
        memcpy(&cmd.m_anWords[9], &side, 4);
        return cmd;
    };
    // The clearance is the same 0.4 as at a wall. A fall of 5 from height 1 loses its downward
    // part whole, so the observer stays at 1 instead of sinking to 0.4. In the last row the floor
    // takes away the 2 down and leaves the 3 forward.
    const struct { const char* what; tVect3 start; tUserCmd cmd; tVect3 end; } cases[] = {
        { "falls no further than the floor", { 0, 1, 0 }, down(0, -5), { 0, 1, 0 } },
        { "is lifted to its clearance", { 0, 0.2f, 0 }, down(0, 0), { 0, 0.4f, 0 } },
        { "slides along the floor", { 0, 0.5f, 0 }, down(3, -2), { 0, 0.5f, 3 } },
    };
    for (const auto& c : cases) {
        tVect3 position = c.start, angles = g_vZero;
        g_GameTable.MOD_SvClientObserverCommand(&position, &angles, &c.cmd);
        EXPECT_NEAR(position.x, c.end.x, 1e-4f) << c.what;
        EXPECT_NEAR(position.y, c.end.y, 1e-4f) << c.what;
        EXPECT_NEAR(position.z, c.end.z, 1e-4f) << c.what;
    }
    EXPECT_EQ(PointInSolid(tVect3(0, -1, 0), CONTENTS_OBSERVER), 1) << "below the floor is solid";
    g_pLevel = level;
}

// Level 10 of the tutorial plays with the game paused and ends by itself after 8 s.
TEST_F(GameServer, APausedDemonstrationRunsItsCourse)
{
    test::cRecordingSndManager sound;
    // Puts the old sound manager back however the test ends, also when an ASSERT returns early. It
    // is declared after sound and so destroyed before it, which keeps the global from pointing to
    // a recorder that is gone.
    const struct tSoundScope
    {
        cSndManagerBase* m_pPrevious;
        ~tSoundScope() { g_pSndManager = m_pPrevious; }
    } soundScope{ g_pSndManager };
    g_pSndManager = &sound;
    m_World.WriteMap("tt", kLevel);
    Join("tt");
    auto* world = dynamic_cast<cScrGameWorld*>(g_pGameServer->m_pWorldScript);
    ASSERT_NE(world, nullptr) << m_World.Log().Get();
    world->SetTutorialLevel(cScrGameWorld::TUT_LEVEL_STICK, 0);
    // Word 0 of this data is the pause flag. The pointer is kept, and the flag is read through it
    // again as the demonstration goes on.
    int32_t* paused = Server().GetGameData();
    EXPECT_EQ(paused[0], 1);
    EXPECT_EQ(s_nHudShow, 0);
    // Registered under the names that the voice messages below carry, in the same order.
    for (const char* name : { "pullst", "start3", "start2", "start1" }) {
        g_pGameServer->BeginMessage(name);
        g_pGameServer->AddMessage(name, "");
    }
    s_Sent.clear();

    // Still while the game menu is open.
    m_World.Modules().m_bGameMenu = 1;
    // The level timer stands still while the menu is open, so this half second does not count
    // towards the 8.
    Server().UpdateGame(0.5f);
    EXPECT_EQ(world->m_fLevelTimer, 0.0f);
    m_World.Modules().m_bGameMenu = 0;

    Server().UpdateGame(0.5f);
    EXPECT_EQ(g_bTutorialDemo, 1);
    EXPECT_EQ(g_bSoundsPaused, 1);
    EXPECT_EQ(sound.m_Pauses, std::vector<int>{ 1 }) << "the sound manager pauses";
    Server().Listen();
    std::vector<std::string> voices;
    for (const tSent& sent : s_Sent)
        if (sent.m_nId == SvMsgHUDVoice)
            voices.push_back(sent.m_Text);
    EXPECT_EQ(voices, (std::vector<std::string>{ "pullst", "start3", "start2", "start1" }));
    ASSERT_FALSE(s_Sent.empty());
    // An empty HUD text goes out ahead of the voices.
    EXPECT_EQ(s_Sent[0].m_nId, SvMsgHUDMessage);
    EXPECT_EQ(s_Sent[0].m_Text, "");
    s_Sent.clear();
    // One running tick is done and 15 follow: 16 times 0.5 makes 8 s.
    for (int tick = 1; tick < 16; ++tick)
        Server().UpdateGame(0.5f);
    EXPECT_EQ(paused[0], 1);   // the timer reached 8 s only after this tick's test
    // This tick finds the timer at 8, ends the demonstration and then counts its own 0.5 s for the
    // level that follows.
    Server().UpdateGame(0.5f);
    EXPECT_EQ(paused[0], 0);
    EXPECT_EQ(world->m_nTutorialLevel, cScrGameWorld::TUT_LEVEL_AFTER_DEMO);
    EXPECT_EQ(world->m_fLevelTimer, 0.5f);
    EXPECT_EQ(s_nHudShow, 1);
    EXPECT_EQ(g_bSoundsPaused, 0);
    EXPECT_EQ(sound.m_Pauses, (std::vector<int>{ 1, 0 }));
    EXPECT_EQ(g_bTutorialDemo, 0);
}

// Return on a running demonstration ("Press ENTER to skip") changes its type: the next
// paused tick ends it as its own end would, its guide lines taken off the HUD, rather
// than playing it again from its start.
TEST_F(GameServer, ReturnSkipsAPausedDemonstration)
{
    test::cRecordingSndManager sound;
    const struct tSoundScope
    {
        cSndManagerBase* m_pPrevious;
        ~tSoundScope() { g_pSndManager = m_pPrevious; }
    } soundScope{ g_pSndManager };
    g_pSndManager = &sound;
    m_World.WriteMap("tt", kLevel);
    Join("tt");
    auto* world = dynamic_cast<cScrGameWorld*>(g_pGameServer->m_pWorldScript);
    ASSERT_NE(world, nullptr) << m_World.Log().Get();
    // Two levels in a row, so the second also shows that a skipped demonstration does not keep the
    // next one from starting.
    for (const int32_t level : { cScrGameWorld::TUT_LEVEL_STICK, cScrGameWorld::TUT_LEVEL_TENSION }) {
        world->SetTutorialLevel(level, cScrGameWorld::TUT_TYPE_DEMO);
        // Four ticks bring the demonstration 2 s in; the two ASSERTs below make sure that it is
        // still running when it is skipped.
        for (int tick = 0; tick < 4; ++tick)
            Server().UpdateGame(0.5f);
        int32_t* paused = Server().GetGameData();
        ASSERT_EQ(paused[0], 1) << level;
        ASSERT_EQ(g_bTutorialDemo, 1) << level;
        // What the Return key does on a demonstration.
        world->SetTutorialLevel(world->m_nTutorialLevel, cScrGameWorld::TUT_TYPE_EXEC);
        // Delivers and drops what the running part sent, so that the counts below cover the ending
        // tick alone.
        Server().Listen();
        s_Sent.clear();
        Server().UpdateGame(0.5f);
        EXPECT_EQ(paused[0], 0) << level;
        EXPECT_EQ(world->m_nTutorialLevel, cScrGameWorld::TUT_LEVEL_AFTER_DEMO) << level;
        EXPECT_EQ(world->m_nTutorialType, cScrGameWorld::TUT_TYPE_EXEC) << level;
        EXPECT_EQ(g_bTutorialDemo, 0) << level;
        EXPECT_EQ(g_bSoundsPaused, 0) << level;
        EXPECT_EQ(s_nHudShow, 1) << level;
        Server().Listen();
        int voices = 0, cleared = 0;
        for (const tSent& sent : s_Sent) {
            voices += sent.m_nId == SvMsgHUDVoice;
            cleared += sent.m_nId == SvMsgHUDMessage && sent.m_Text.empty();
        }
        EXPECT_EQ(voices, 0) << level << ": the demonstration's lines are not played again";
        EXPECT_EQ(cleared, 1) << level;
    }
    EXPECT_EQ(sound.m_Pauses, (std::vector<int>{ 1, 0, 1, 0 }));
}

// The game server's part of a saved game comes back whole after the entities;
// counts past the bytes left keep nothing of it.
TEST_F(GameServer, ItsPartOfASavedGameRoundTrips)
{
    Join();
    tClientStruct* record = g_pGameServer->GetClientStruct(0);
    ASSERT_NE(record, nullptr);
    snprintf(record->m_szName, sizeof(record->m_szName), "%s", "Ann");
    record->m_nLineBreaks = 2;
    record->m_fLivewellWeight = 3.5f;
    tCaptureRecord fish = {};
    fish.m_nSpecies = 7;
    fish.m_fWeight = 3.5f;
    record->m_pLivewell->Add(fish);
    g_pGameServer->m_fTournamentTime = 90.0f;
    g_pGameServer->m_nTimeAlert = 2;
    g_pGameServer->m_bClockShown = true;
    // Copied because the record is about to be cleared and loaded; the three entity slots are
    // compared with this copy.
    const tClientStruct before = *record;

    cByteStream saved(1024, 0);
    ASSERT_EQ(g_pGameServer->SaveGame(&saved), 1);
    const std::string bytes(reinterpret_cast<const char*>(saved.GetBuffer()), size_t(saved.GetSize()));

    // Clears the records, the player pointer and the links into the world, so that what the checks
    // find afterwards was brought back by LoadGame.
    g_pGameServer->Restart();
    g_pPlayerEntity = nullptr;
    g_pGameServer->UnLinkFromObjWorld();
    cByteStream load;
    // The stream works on a copy, and bytes stays as saved for the damaged versions below.
    std::string copy = bytes;
    load.SetBuf(copy.data(), int(copy.size()), int(copy.size()));
    load.Seek(0);
    ASSERT_EQ(g_pGameServer->LoadGame(&load), 1) << m_World.Log().Get();
    record = g_pGameServer->GetClientStruct(0);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->m_szName, "Ann");
    EXPECT_EQ(record->m_nBoatEnt, before.m_nBoatEnt);
    EXPECT_EQ(record->m_nPlayerEnt, before.m_nPlayerEnt);
    EXPECT_EQ(record->m_nGuideEnt, before.m_nGuideEnt);
    EXPECT_EQ(record->m_nLineBreaks, 2);
    EXPECT_EQ(record->m_fLivewellWeight, 3.5f);
    ASSERT_EQ(record->m_pLivewell->GetCount(), 1);
    EXPECT_EQ(record->m_pLivewell->GetAt(0)->m_nSpecies, 7);
    EXPECT_EQ(g_pGameServer->m_fTournamentTime, 90.0f);
    EXPECT_EQ(g_pGameServer->m_nTimeAlert, 2);
    EXPECT_FALSE(g_pGameServer->m_bClockShown) << "a loaded clock shows again";
    EXPECT_EQ(g_pPlayerEntity, Angler());
    EXPECT_NE(g_pGameServer->m_pWorldScript, nullptr);

    // A count of records or fish that the bytes left cannot hold.
    const struct { const char* what; size_t at; int32_t count; } damaged[] = {
        { "records", 0, 1000 },
        { "fish", 4 + 4 + CLIENT_NAME_SIZE + 12 + 1 + 12 + 4 + 4, 1 << 26 },
    };
    for (const auto& d : damaged) {
        std::string bad = bytes;
        memcpy(&bad[d.at], &d.count, 4);
        cByteStream stream;
        stream.SetBuf(bad.data(), int(bad.size()), int(bad.size()));
        stream.Seek(0);
        // Emptied for each row, so that the text found below belongs to this load.
        m_World.Log().Clear();
        EXPECT_EQ(g_pGameServer->LoadGame(&stream), 0) << d.what;
        EXPECT_TRUE(m_World.Log().Has("the game server's part is damaged")) << d.what << m_World.Log().Get();
        // The record from the good load is still there with its 2 line breaks: a damaged part is
        // refused as a whole and does not replace what the server holds.
        ASSERT_NE(g_pGameServer->GetClientStruct(0), nullptr) << d.what;
        EXPECT_EQ(g_pGameServer->GetClientStruct(0)->m_nLineBreaks, 2) << d.what;
    }
}

} // namespace
