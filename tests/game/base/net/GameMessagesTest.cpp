/*
 * Runs the server's and the client's message senders against in-memory queues and reads the bytes
 * back with the matching message types. The engine table is filled with small functions: starting
 * a message empties that side's outgoing stream, and ending it appends the stream to the other
 * side's queue. Messages then takes each id off a queue, DumpById picks the type for it, and cDump
 * turns the fields into text that a table can list. Later tests feed the same readers refused ids,
 * queues cut short, overlong texts and a count larger than the data.
 */
#include "game/base/net/GameMessages.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../data/ItemsFixture.h"
#include "engine/core/io/ByteStream.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/client/GameClient.h"
#include "game/module/profile/ProfileManager.h"
#include "game/module/server/GameServer.h"
#include "support/DeleteGlobals.h"

namespace {

// A message's fields as text, one entry per field, so that a table names each.
class cDump
{
public:
    // A message's Fields hands its members to this visitor one after another. The prefix records
    // the type on the wire, so a field that changed from a byte to an int would show even with an
    // equal value.
    void operator()(const uint8_t& v) { m_Fields.push_back("u8 " + std::to_string(v)); }
    void operator()(const int32_t& v) { m_Fields.push_back("i32 " + std::to_string(v)); }
    void operator()(const float& v)
    {
        char text[32];
        // %g drops trailing zeros, so the tables can say "f32 300" and "f32 0.25".
        snprintf(text, sizeof(text), "f32 %g", double(v));
        m_Fields.push_back(text);
    }
    template <int Limit>
    void operator()(const tMsgText<Limit>& text) { m_Fields.push_back("'" + std::string(text.Get()) + "'"); }
    void operator()(const tLivewellBlock& block)
    {
        (*this)(block.m_fWeight);
        (*this)(block.m_nCount);
        // This walks the records really held, not m_nCount, because the two differ when a queue
        // ends early.
        for (const tCaptureRecord& r : block.m_Fish) {
            m_Fields.push_back("fish " + std::to_string(r.m_nTournament) + " " + std::to_string(r.m_nSpecies) + " " +
                               std::to_string(r.m_nRod) + " " + std::to_string(r.m_nLine) + " " +
                               std::to_string(r.m_nLure) + " " + std::to_string(r.m_nDate));
            (*this)(r.m_fWeight);
            (*this)(r.m_fLength);
            (*this)(r.m_fScale);
            // The closing 0 is fixed text, not a field. The catch time prints in decimal, so
            // 0x1234 appears as 4660.
            m_Fields.push_back("fish " + std::to_string(r.m_wCatchTime) + " " + std::to_string(r.m_byTrophy) + " " +
                               std::to_string(r.m_byRegion) + " " + std::to_string(r.m_bySubregion) + " " +
                               std::to_string(r.m_byTimeOfDay) + " " + std::to_string(r.m_byWeather) + " " +
                               std::to_string(r.m_byDifficulty) + " " + std::to_string(r.m_byGameType) + " 0");
        }
    }
    std::vector<std::string> m_Fields;
};

// The id byte must already be off the stream. The message starts with its presets, and these are
// what gets dumped for fields the stream is too short to fill.
template <class M>
std::vector<std::string> ReadAndDump(cStream& stream)
{
    M message;
    ReadMessage(stream, message);
    cDump dump;
    M::Fields(message, dump);
    return dump.m_Fields;
}

// The fields of the message of that id as its reader reads them; "unknown" for a free id.
std::vector<std::string> DumpById(int id, cStream& stream)
{
    // Each case must name the type its sender writes. A wrong type would consume the wrong number
    // of bytes, and the messages after it in the queue would be read from the middle.
    switch (id) {
    case ClMsgEcho: return ReadAndDump<tMsgEcho>(stream);
    case ClMsgUploadData: return ReadAndDump<tMsgUploadData>(stream);
    case ClMsgUseItem: return ReadAndDump<tMsgUseItem>(stream);
    case ClMsgTogglePlayerPos: return ReadAndDump<tMsgTogglePlayerPos>(stream);
    case ClMsgAskCanChangePos: return ReadAndDump<tMsgAskCanChangePos>(stream);
    case ClMsgRemovePlayerItem: return ReadAndDump<tMsgRemovePlayerItem>(stream);
    case ClMsgLureInWater: return ReadAndDump<tMsgClLureInWater>(stream);
    case ClMsgReleaseFishFromLivewell: return ReadAndDump<tMsgReleaseFish>(stream);
    case ClMsgTestEnd: return ReadAndDump<tMsgTestEnd>(stream);
    case ClMsgToggleCamera: return ReadAndDump<tMsgToggleCamera>(stream);
    case ClMsgAddInLivewell: return ReadAndDump<tMsgAddInLivewell>(stream);
    case ClMsgTestTimeout: return ReadAndDump<tMsgTestTimeout>(stream);
    case ClMsgCutLine: return ReadAndDump<tMsgCutLine>(stream);
    case ClMsgTestTour: return ReadAndDump<tMsgTestTour>(stream);
    case ClMsgGuideOn: return ReadAndDump<tMsgGuideOn>(stream);
    case SvMsgEchoReply: return ReadAndDump<tMsgEchoReply>(stream);
    case SvMsgHUDMessage: return ReadAndDump<tMsgHUDMessage>(stream);
    case SvMsgPlayerPos: return ReadAndDump<tMsgPlayerPos>(stream);
    case SvMsgCanChangePos: return ReadAndDump<tMsgCanChangePos>(stream);
    case SvMsgLureInWater: return ReadAndDump<tMsgSvLureInWater>(stream);
    case SvMsgFishBite: return ReadAndDump<tMsgFishBite>(stream);
    case SvMsgCatchInHand: return ReadAndDump<tMsgCatchInHand>(stream);
    case SvMsgUpdateLivewell: return ReadAndDump<tMsgUpdateLivewell>(stream);
    case SvMsgDownloadResults: return ReadAndDump<tMsgDownloadResults>(stream);
    case SvMsgTerminateTournament: return ReadAndDump<tMsgTerminateTournament>(stream);
    case SvMsgAskCutLine: return ReadAndDump<tMsgAskCutLine>(stream);
    case SvMsgSetTimer: return ReadAndDump<tMsgSetTimer>(stream);
    case SvMsgLoseItem: return ReadAndDump<tMsgLoseItem>(stream);
    case SvMsgHUDVoice: return ReadAndDump<tMsgHUDVoice>(stream);
    case SvMsgFishAttack: return ReadAndDump<tMsgFishAttack>(stream);
    case SvMsgFishFight: return ReadAndDump<tMsgFishFight>(stream);
    case SvMsgFishJump: return ReadAndDump<tMsgFishJump>(stream);
    case SvMsgFishTask: return ReadAndDump<tMsgFishTask>(stream);
    // Nothing is consumed here, so a caller walking a queue goes on with the very next byte as an
    // id.
    default: return { "unknown" };
    }
}

// Each side's outgoing stream; a message ended is appended to the queue of the other side.
cByteStream* s_pSvOut = nullptr;
// These are at file scope because the functions put in the engine table capture nothing and can't
// reach the fixture's members.
cByteStream* s_pClOut = nullptr;
cByteStream* s_pToClient = nullptr;
cByteStream* s_pToServer = nullptr;
std::vector<int> s_ViewEntity;

void Append(cByteStream* queue, cByteStream* out)
{
    // The whole outgoing buffer is copied, so it may hold one message only; the start functions
    // empty it for that reason.
    queue->InternalWrite(out->GetSize(), out->GetBuffer());
}

// Two fish made here differ in species alone. The weights and lengths are exact in binary, so they
// survive the trip and print without rounding.
tCaptureRecord Fish(int species)
{
    tCaptureRecord r = {};
    r.m_nTournament = 7;
    r.m_nSpecies = species;
    r.m_nRod = 1;
    r.m_nLine = 14;
    r.m_nLure = 4;
    r.m_nDate = 1700000000;
    r.m_fWeight = 2.5f;
    r.m_fLength = 14.5f;
    r.m_fScale = 1.25f;
    r.m_wCatchTime = 0x1234;
    r.m_byTrophy = 1;
    r.m_byRegion = 2;
    r.m_bySubregion = 3;
    r.m_byTimeOfDay = 1;
    r.m_byWeather = 2;
    r.m_byDifficulty = 1;
    r.m_byGameType = 2;
    return r;
}

// The two halves over queues of the test's, on the tackle of the item tests, with one
// species, a client record holding two fish, and the camera and profile managers.
class GameMessages : public test::cItemsTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first and, in TearDown, last, since the set-up below builds on its
        // tackle.
        test::cItemsTest::SetUp();
        s_pSvOut = &m_SvOut;
        s_pClOut = &m_ClOut;
        s_pToClient = &m_ToClient;
        s_pToServer = &m_ToServer;
        s_ViewEntity.clear();
        g_EngineTable = tEngineExports{};
        g_EngineTable.m_pSvStmOut = &m_SvOut;
        g_EngineTable.m_pClStmOut = &m_ClOut;
        // Without this Empty the second message of a test would carry the first one along again.
        g_EngineTable.EngSvStartMessage = [](int) { s_pSvOut->Empty(); };
        g_EngineTable.EngSvEndMessage = [](int, int) { Append(s_pToClient, s_pSvOut); };
        g_EngineTable.EngClStartMessage = [](int) { s_pClOut->Empty(); };
        g_EngineTable.EngClEndMessage = [](int) { Append(s_pToServer, s_pClOut); };
        g_EngineTable.EngSvSetClientViewEntity = [](int, int entity) { s_ViewEntity.push_back(entity); };

        // The list holds one species, so "LBASS" resolves to index 0, whatever its case, and
        // "pike" to nothing.
        g_GameData.m_pFishes = new cList<tFishStruct>(4, 4);
        tFishStruct fish = {};
        snprintf(fish.m_szName, sizeof(fish.m_szName), "%s", "lbass");
        g_GameData.m_pFishes->Add(fish);
        // This number comes back as the leading "i32 7" of the download results and of the
        // tournament's end.
        g_GameSettings.m_nActiveTour = 7;

        g_pGameServer = new cGameServer;
        g_pGameClient = new cGameClient;
        g_pCameraManager = new cCameraManager;
        g_pProfileManager = new cProfileManager;
        // The client has to be added before its record can be fetched and filled on the next
        // lines.
        g_pGameServer->AddClient(0);
        tClientStruct* record = g_pGameServer->GetClientStruct(0);
        // The two fish weigh 2.5 each, 5 together. The different 4.75 shows that the message
        // carries the record's own weight and not a sum made while sending.
        record->m_fLivewellWeight = 4.75f;
        record->m_nLineBreaks = 2;
        record->m_pLivewell->Add(Fish(0));
        record->m_pLivewell->Add(Fish(1));
        g_pGameServer->m_fMaxScore = 9.5f;
        g_pGameServer->m_fMinScore = 1.5f;
    }
    void TearDown() override
    {
        // The halves and managers are deleted while the engine table is still filled; only then is
        // the table reset.
        test::DeleteGlobals(g_pGameServer, g_pGameClient, g_pCameraManager, g_pProfileManager);
        g_EngineTable = tEngineExports{};
        test::cItemsTest::TearDown();
    }

    // The id and fields of each message in the queue, as their readers read them.
    static std::vector<std::vector<std::string>> Messages(cByteStream& queue)
    {
        std::vector<std::vector<std::string>> messages;
        // Writing leaves the position at the end, so the queue is rewound before the walk.
        queue.Rewind();
        while (!queue.Eos()) {
            uint8_t id = 255;
            queue.InternalRead(1, &id);
            std::vector<std::string> fields = DumpById(id, queue);
            // The id goes in front of its fields, so a message of the wrong kind differs even when
            // its fields happen to agree.
            fields.insert(fields.begin(), "id " + std::to_string(id));
            messages.push_back(fields);
        }
        return messages;
    }

    cByteStream m_SvOut, m_ClOut, m_ToClient, m_ToServer;
};

using tFields = std::vector<std::string>;

TEST_F(GameMessages, EverySenderWritesWhatItsReaderReadsBack)
{
    const std::string fish0[] = { "fish 7 0 1 14 4 1700000000", "f32 2.5", "f32 14.5", "f32 1.25",
                                  "fish 4660 1 2 3 1 2 1 2 0" };
    const std::string fish1 = "fish 7 1 1 14 4 1700000000";
    // Weight and count come first, then five entries for each fish. Only the first entry of a fish
    // holds the species, so the other four are shared by both.
    const tFields livewell = { "f32 4.75", "i32 2", fish0[0], fish0[1], fish0[2], fish0[3], fish0[4],
                               fish1,      fish0[1], fish0[2], fish0[3], fish0[4] };
    // Puts a message's own leading entries before the livewell block, which two messages share.
    auto with = [](tFields head, const tFields& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    struct tCase
    {
        const char* m_pszSender;
        bool m_bToServer;
        // The sends are stored and run later in table order, so game state set by one row is still
        // there for the rows after it.
        std::function<void()> m_Send;
        tFields m_Fields;
    };
    cGameServer& sv = *g_pGameServer;
    cGameClient& cl = *g_pGameClient;
    const tCase cases[] = {
        { "UploadData", true, [&] {
              g_GameState.m_cAnglerProfile = 3;
              snprintf(g_GameState.m_szPlayerName, sizeof(g_GameState.m_szPlayerName), "%s", "Ann");
              g_GameState.m_nCurLure = 5;
              g_GameState.m_nCurRod = 1;
              g_GameState.m_nCurLine = 12;
              cl.UploadData();
          }, { "id 129", "u8 3", "'Ann'", "i32 5", "i32 1", "i32 12" } },
        { "ClSendUseItem", true, [&] { cl.ClSendUseItem("line_n1_10 LB"); }, { "id 130", "i32 14" } },
        { "ClSendTogglePlayerPos", true, [&] { cl.ClSendTogglePlayerPos(); }, { "id 131", "u8 0" } },
        { "ClSendAskCanChangePos", true, [&] { cl.ClSendAskCanChangePos(); }, { "id 132", "u8 0" } },
        { "ClSendRemovePlayerItem", true, [&] { cl.ClSendRemovePlayerItem("lure_L1_C"); },
          { "id 134", "'lure_L1_C'" } },
        { "ClProcessLureInWater", true, [&] { cl.ClProcessLureInWater(1); }, { "id 135", "u8 1" } },
        { "ClSendReleaseFishFromLivewell", true, [&] { cl.ClSendReleaseFishFromLivewell(-1); },
          { "id 136", "i32 -1" } },
        { "ClSendTestEnd", true, [&] { cl.ClSendTestEnd(); }, { "id 137" } },
        { "ClSendToggleCamera", true, [&] { cl.ClSendToggleCamera(); }, { "id 138" } },
        { "ClSendAddInLivewell", true, [&] { cl.ClSendAddInLivewell("LBASS", 1.5f, 1); },
          { "id 139", "u8 1", "i32 0", "f32 1.5" } },
        { "ClSendTestTimeout", true, [&] { cl.ClSendTestTimeout(); }, { "id 140" } },
        { "ClSendCutLine", true, [&] { cl.ClSendCutLine(); }, { "id 141" } },
        { "ClSendTestTour", true, [&] { cl.ClSendTestTour(); }, { "id 142" } },
        { "ClSendGuideOn", true, [&] { cl.ClSendGuideOn(0); }, { "id 143", "i32 0" } },
        { "the echo's answer", false, [&] {
              cByteStream echo;
              tMsgEcho request;
              request.m_nValue = 42;
              // WriteMessage puts the id in front of the fields. The handler expects a stream
              // already past it, so the id is read off and passed separately.
              WriteMessage(echo, request);
              echo.Rewind();
              uint8_t id = 0;
              echo.InternalRead(1, &id);
              sv.ParseMessageFromClient(0, id, &echo);
          }, { "id 192", "i32 42" } },
        { "SvSendHUDMessage", false, [&] { sv.SvSendHUDMessage(0, "Fish on!", 1, 2.5f, 4, 0x200); },
          { "id 194", "'Fish on!'", "i32 1", "f32 2.5", "i32 4", "i32 512" } },
        { "SvSendPlayerPos", false, [&] { sv.SvSendPlayerPos(0, PLAYER_SITTING); }, { "id 195", "u8 2" } },
        { "SvProcessCanChangePos", false, [&] { sv.SvProcessCanChangePos(0, PLAYER_FISHING); },
          { "id 196", "u8 0" } },
        { "SvSendLureInWater", false, [&] { sv.SvSendLureInWater(0, 1); }, { "id 197", "u8 1" } },
        { "SvSendFishBite", false, [&] { sv.SvSendFishBite(0, 1); }, { "id 198", "i32 1" } },
        { "SvSendCatchInHand", false, [&] { sv.SvSendCatchInHand(0, 1); }, { "id 199", "i32 1" } },
        { "SvSendUpdateLivewell", false, [&] { sv.SvSendUpdateLivewell(0); }, with({ "id 200" }, livewell) },
        { "SvSendDownloadResults", false, [&] { sv.SvSendDownloadResults(0); },
          with({ "id 201", "i32 7", "i32 2" }, livewell) },
        { "TerminateTournament", false, [&] { sv.TerminateTournament(0, 3, 0.25f); },
          { "id 202", "i32 7", "i32 3", "f32 0.25", "i32 2", "f32 9.5", "f32 1.5" } },
        { "SvSendAskCutLine", false, [&] { sv.SvSendAskCutLine(0); }, { "id 203" } },
        { "SvSendSetTimer", false, [&] { sv.SvSendSetTimer(0, 300.0f, 5.0f, 1); },
          { "id 204", "f32 300", "f32 5", "i32 1" } },
        { "SvSendLoseItem", false, [&] { sv.SvSendLoseItem(0, 6); }, { "id 205", "i32 6" } },
        { "SvSendHUDVoice", false, [&] { sv.SvSendHUDVoice(0, "Nice one", "good1", 0, 3.0f, 4, 0x200); },
          { "id 206", "'Nice one'", "'good1'", "i32 0", "f32 3", "i32 4", "i32 512" } },
        { "SvSendFishAttack", false, [&] {
              cObjEntity fish;
              // The message carries the entity's position and its slot, not the entity, which is
              // gone once this lambda returns.
              fish.m_vPos = tVect3(1.5f, -2.0f, 3.25f);
              fish.m_State.m_nSlot = 9;
              sv.SvSendFishAttack(0, &fish);
          }, { "id 207", "f32 1.5", "f32 -2", "f32 3.25", "i32 9" } },
        { "SvSendFishFight", false, [&] { sv.SvSendFishFight(0, 1); }, { "id 208", "u8 1" } },
        { "SvSendFishJump", false, [&] { sv.SvSendFishJump(0, 0); }, { "id 209", "u8 0" } },
        { "SvSendFishTask", false, [&] { sv.SvSendFishTask(0, 11); }, { "id 210", "i32 11" } },
    };
    for (const tCase& c : cases) {
        // Both queues are emptied for each row, so what is found there was sent by this row alone.
        m_ToClient.Empty();
        m_ToServer.Empty();
        c.m_Send();
        cByteStream& queue = c.m_bToServer ? m_ToServer : m_ToClient;
        // The whole list is compared, so a sender that wrote nothing, or a second message, fails
        // its row too.
        EXPECT_EQ(Messages(queue), std::vector<tFields>{ c.m_Fields }) << c.m_pszSender;
    }
    // The item's kind took the index: a line changes the current line alone.
    EXPECT_EQ(g_GameState.m_nCurLine, 14);
    // The lure is still the 5 from the UploadData row, since using a line left it alone.
    EXPECT_EQ(g_GameState.m_nCurLure, 5);
}

TEST_F(GameMessages, NamesNothingKnowsSendNothing)
{
    // An unknown name must be caught before the message is sent; an empty queue shows that no
    // placeholder index went out instead.
    g_pGameClient->ClSendUseItem("line_N1_20 lb");
    g_pGameClient->ClSendAddInLivewell("pike", 1.0f, 1);
    g_pGameClient->ClSendAddInLivewell("", 1.0f, 1);
    EXPECT_EQ(m_ToServer.GetSize(), 0);
    // Without the client's record the results and the tournament's end are not sent.
    g_pGameServer->SvSendDownloadResults(5);
    g_pGameServer->TerminateTournament(5, 1, 1.0f);
    EXPECT_EQ(m_ToClient.GetSize(), 0);
}

// Refused ids read nothing; 193 is accepted and reads nothing; 255 is no message.
TEST_F(GameMessages, DispatchersRefuseFreeIdsReadingNothing)
{
    // The numbers sit at the edges of each range: 144 follows the client's last id, 143, while 191
    // and 211 lie on either side of the server's 192 to 210. Ids also hold in one direction only:
    // 200 is the livewell update, which the server refuses, and 129 the upload, which the client
    // refuses.
    const struct { bool m_bServer; int m_nId; int m_nResult; } cases[] = {
        { true, 127, 0 },  { true, CL_MSG_UNUSED, 0 }, { true, 144, 0 }, { true, 200, 0 },
        { false, 191, 0 }, { false, 211, 0 },          { false, 129, 0 }, { false, SV_MSG_EMPTY, 1 },
        { false, SvMsgAskCutLine, 1 },
    };
    for (const auto& c : cases) {
        cByteStream payload;
        // Four bytes are enough for an int, so a dispatcher that read a field before checking the
        // id would move the position off 0.
        const uint8_t bytes[] = { 1, 2, 3, 4 };
        payload.InternalWrite(4, bytes);
        payload.Rewind();
        const int result = c.m_bServer ? g_pGameServer->ParseMessageFromClient(0, c.m_nId, &payload)
                                       : g_pGameClient->ParseMessageFromServer(c.m_nId, &payload);
        EXPECT_EQ(result, c.m_nResult) << c.m_nId;
        EXPECT_EQ(payload.GetPos(), 0) << c.m_nId;
    }
}

// The client reads 192, 205 and 210 to their end and drops them: 194 after them parses whole.
TEST_F(GameMessages, ClientReadsDroppedMessagesToTheirEnd)
{
    tMsgEchoReply echo;
    echo.m_nValue = 5;
    tMsgLoseItem lost;
    lost.m_nValue = 6;
    tMsgFishTask task;
    task.m_nValue = 7;
    // Each of these three is five bytes long, an id and one int.
    WriteMessage(m_ToClient, echo);
    WriteMessage(m_ToClient, lost);
    WriteMessage(m_ToClient, task);
    g_pGameServer->SvSendHUDMessage(0, "after", 2, 1.0f, 5, 1);
    m_ToClient.Rewind();
    for (int expected : { SvMsgEchoReply, SvMsgLoseItem, SvMsgFishTask }) {
        uint8_t id = 0;
        m_ToClient.InternalRead(1, &id);
        // A handler that left bytes unread would make the next id a stray byte of the payload.
        // ASSERT stops there, as what follows would be read out of step.
        ASSERT_EQ(id, expected);
        EXPECT_EQ(g_pGameClient->ParseMessageFromServer(id, &m_ToClient), 1) << expected;
    }
    uint8_t id = 0;
    m_ToClient.InternalRead(1, &id);
    ASSERT_EQ(id, SvMsgHUDMessage);
    // The last message is dumped rather than handed to the client, so its fields can be compared
    // one by one.
    EXPECT_EQ(DumpById(id, m_ToClient), (tFields{ "'after'", "i32 2", "f32 1", "i32 5", "i32 1" }));
    EXPECT_TRUE(m_ToClient.Eos());
}

// A queue that ends inside a message leaves the fields past the end at their presets.
TEST_F(GameMessages, AQueueCutInsideAMessageLeavesThePresets)
{
    g_pGameServer->TerminateTournament(0, 3, 0.25f);
    g_pGameServer->SvSendHUDVoice(0, "Hi", "v1", 0, 3.0f, 4, 0x200);
    // Copied once and then cut at several lengths. The tournament's end takes 25 bytes, an id and
    // six fields of four, so the voice message starts at offset 25.
    const std::vector<uint8_t> whole(m_ToClient.GetBuffer(), m_ToClient.GetBuffer() + m_ToClient.GetSize());
    // m_nBytes counts from the start of the copy and m_nSkip drops the message before the one
    // tested. With 7 bytes the id and first int fit, and two bytes of the second are left over; it
    // keeps its preset -1 and is not filled in part. At 25 + 3 only the id, 'H' and 'i' remain,
    // and the text is kept without its NUL. At 25 + 8 both texts take 7 bytes with the id, which
    // leaves one byte of the next int.
    const struct { size_t m_nBytes; size_t m_nSkip; tFields m_Fields; } cases[] = {
        { 7, 0, { "i32 7", "i32 -1", "f32 0", "i32 -1", "f32 0", "f32 0" } },
        { 11, 0, { "i32 7", "i32 3", "f32 0", "i32 -1", "f32 0", "f32 0" } },
        { 23, 0, { "i32 7", "i32 3", "f32 0.25", "i32 2", "f32 9.5", "f32 0" } },
        // Inside the voice's text, then inside its position.
        { 25 + 3, 25, { "'Hi'", "''", "i32 -1", "f32 0", "i32 -1", "i32 -1" } },
        { 25 + 8, 25, { "'Hi'", "'v1'", "i32 -1", "f32 0", "i32 -1", "i32 -1" } },
    };
    for (const auto& c : cases) {
        cByteStream cut;
        // Starts at the tested message and ends at the cut, so the id is the first byte in either
        // case.
        cut.InternalWrite(int(c.m_nBytes - c.m_nSkip), whole.data() + c.m_nSkip);
        cut.Rewind();
        uint8_t id = 0;
        cut.InternalRead(1, &id);
        EXPECT_EQ(DumpById(id, cut), c.m_Fields) << c.m_nBytes;
    }
}

// A sender clips a long text; a receiver keeps its limit and reads the rest up to the NUL.
TEST_F(GameMessages, LongTextsArriveClippedAndTheNextMessageParses)
{
    // Far longer than MSG_HUD_TEXT_LIMIT, so both the sender's clipping and the receiver's are put
    // to work.
    const std::string text(2000, 'x');
    g_pGameServer->SvSendHUDMessage(0, text.c_str(), 1, 2.0f, 5, 0);
    // The same text written whole by a careless sender, with a voice id past its limit.
    m_ToClient.InternalWrite(1, "\xce");
    m_ToClient.WriteString(text.c_str());
    m_ToClient.WriteString("voice-id-too-long");
    // The four values follow the voice message's order after its texts. A different order would
    // still take 16 bytes but come back under the wrong types.
    cMsgWriter writer(m_ToClient);
    writer(int32_t(2));
    writer(1.0f);
    writer(int32_t(4));
    writer(int32_t(0x200));
    // This short message is the probe: it reads back as 3 only if the reader skipped the rest of
    // both long texts, up to and including each NUL.
    g_pGameServer->SvSendFishTask(0, 3);

    const std::string kept = "'" + std::string(MSG_HUD_TEXT_LIMIT, 'x') + "'";
    EXPECT_EQ(Messages(m_ToClient),
              (std::vector<tFields>{ { "id 194", kept, "i32 1", "f32 2", "i32 5", "i32 0" },
                                     { "id 206", kept, "'voice-id-'", "i32 2", "f32 1", "i32 4", "i32 512" },
                                     { "id 210", "i32 3" } }));
    // The first message holds its id, the clipped text, a NUL and 16 bytes of numbers, which shows
    // the clipping happened before the write. The second keeps all 2000 characters, and 18 bytes
    // for the 17 letters of the voice id with its NUL. The last is five bytes.
    EXPECT_EQ(m_ToClient.GetSize(), 1 + MSG_HUD_TEXT_LIMIT + 1 + 16 + (1 + 2000 + 1 + 18 + 16) + 5);
}

// A livewell count past the records the queue holds keeps only those, read one by one.
TEST_F(GameMessages, ALivewellCountPastTheQueueKeepsTheRecordsThere)
{
    // The message is written by hand, because its count has to disagree with the records that
    // follow.
    cMsgWriter writer(m_ToClient);
    writer(uint8_t(SvMsgUpdateLivewell));
    writer(1.0f);
    writer(int32_t(0x7FFFFFFF));
    writer(Fish(4));
    // These 20 bytes are too few for a second record, so the reader has to stop after the first
    // and not keep a half-filled one.
    m_ToClient.InternalWrite(20, std::string(20, '\0').data());
    m_ToClient.Rewind();
    uint8_t id = 0;
    m_ToClient.InternalRead(1, &id);
    tMsgUpdateLivewell message;
    ReadMessage(m_ToClient, message);
    // The count stays as it was sent, so code that walks the fish must go by the size of m_Fish.
    EXPECT_EQ(message.m_Livewell.m_nCount, 0x7FFFFFFF);
    // ASSERT, because the next line reads the first record and must not run on an empty list.
    ASSERT_EQ(message.m_Livewell.m_Fish.size(), 1u);
    EXPECT_EQ(message.m_Livewell.m_Fish[0].m_nSpecies, 4);
}

} // namespace
