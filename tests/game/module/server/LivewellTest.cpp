/*
 * Exercises the game server's livewell, tournament clock, guide messages and pausing against
 * globals that one fixture builds and takes down for each test. Most livewell changes start as a
 * client call, pass through m_Queues to the server and come back as the message ids the client
 * received. Where the server runs a world-script event, it goes through g_pClassManager to a
 * recorder that keeps the words and supplies the answer. Time moves when a test updates the AI
 * manager, whose elapsed clock the server reads. Tests can therefore compare stored records,
 * script words and messages for the same action.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/ScrArena.h"
#include "engine/script/vm/VMachine.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/profile/ProfileManager.h"
#include "game/module/server/GameServer.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/managers/AiManager.h"
#include "support/DeleteGlobals.h"
#include "support/GameDataWorld.h"
#include "support/GameQueues.h"

namespace {

// A world-script call as the class manager was asked it: the event's name and its words.
struct tCall
{
    std::string m_Event;
    // Taken from the server's m_nEventClient while the event runs, so a test can tell for which
    // client an event was raised.
    int32_t m_nClient;
    std::vector<int32_t> m_Words;
    std::string m_Text; // the first word as a script text
};

// The world script's events as a class manager records them, each answering m_nAnswer.
class cEventRecorder : public cClassManager
{
public:
    // Copies name, client and words at the moment of the call, so a record does not depend on args
    // once this returns. The answer goes into the first return word of the VM, which is why SetVM
    // must come before the first event.
    void ExecuteByClass(const cFncHandle* handle, int32_t id, const cScrArgs& args) override
    {
        tCall call = { handle->m_pName ? handle->m_pName : "?", g_pGameServer->m_nEventClient, {}, "" };
        for (int i = 0; i < args.GetCount(); ++i)
            call.m_Words.push_back(args.GetWords()[i]);
        // An event may have no words, and a first word may be a plain number. The text is read
        // only when that word is the address of a string block in the arena.
        if (!call.m_Words.empty() && cScrArena::Get().IsBlock(tScrAddr(call.m_Words[0]), cScrArena::KIND_STRING))
            call.m_Text = cScrArena::Get().CStr(tScrAddr(call.m_Words[0]));
        m_Calls.push_back(call);
        GetVM()->GetReturnValue()[0] = m_nAnswer;
    }
    std::vector<tCall> m_Calls;
    // With 1 the world script accepts a fish; a test sets 0 to make it refuse.
    int32_t m_nAnswer = 1;
};

// Builds a handle that has a name and no script function behind it, which is enough because the
// recorder reads nothing but the name. The name is copied with its terminating zero, hence the +
// 1.
cFncHandle* Handle(const char* name)
{
    cFncHandle* handle = cFncHandle::Create();
    handle->m_pName = static_cast<char*>(cDebugSystem::SafeMalloc(strlen(name) + 1));
    memcpy(handle->m_pName, name, strlen(name) + 1);
    return handle;
}

// Gives the bit pattern of a float, the form in which a float travels in an int32_t script word. A
// cast would convert the value instead: 1.0f would become 1.
int32_t Bits(float value)
{
    int32_t bits;
    memcpy(&bits, &value, 4);
    return bits;
}

// Kept outside the fixture because the EngSvGet lambda captures nothing and so cannot reach a
// member. The index is the entity slot.
std::vector<cObjEntity*> s_Entities;

// The game server with client 0 and its angler in slot 1, one species "lbass" whose
// weight is 3.999 lb at any length and whose reference length is 10 in, the world
// script's events recorded, the AI manager's clock and the client's profile.
class Livewell : public ::testing::Test
{
protected:
    Livewell()
    {
        cDebugSystem::AddChannel(CH_MOD_GAME, "MOD_GAME");
        m_Recorder.SetVM(&m_Machine);
        g_pClassManager = &m_Recorder;
        g_GameData.m_pFishes = new cList<tFishStruct>(4, 4);
        tFishStruct fish = {};
        snprintf(fish.m_szName, sizeof fish.m_szName, "%s", "lbass");
        // Scale is length divided by this reference: 12.34 / 10 gives 1.234.
        fish.m_afDims[0] = 10.0f;
        // Chosen so that cutting off and rounding differ: 3.999 lb is 63.98 ounces, stored as 63
        // and not 64, and 399 hundredths, not 400.
        fish.m_afDims[1] = 3.999f;
        g_GameData.m_pFishes->Add(fish);
        g_pGameServer = new cGameServer;
        g_pGameClient = new cGameClient;
        g_pAiManager = new cAiManager;
        g_pProfileManager = new cProfileManager;
        m_Angler.m_nClientId = 0;
        m_Angler.m_nRod = 2;
        m_Angler.m_nLine = 14;
        m_Angler.m_nBait = 6;
        // Slot 0 stays empty and the angler sits in slot 1, matching the m_nPlayerEnt set below.
        s_Entities = { nullptr, &m_Angler };
        g_EngineTable.EngSvGet = [](int slot) {
            return slot >= 0 && size_t(slot) < s_Entities.size() ? s_Entities[size_t(slot)] : nullptr;
        };
        // The client must be added before Record() is used, since Record() dereferences the
        // client's struct without a check.
        g_pGameServer->AddClient(0);
        Record().m_nPlayerEnt = 1;
        g_pGameServer->m_nWorldScript = 0;
    }
    ~Livewell() override
    {
        // Members are destroyed after this body, so the globals are deleted while the recorder,
        // queues and angler still exist. Afterwards the class manager pointer and the entity list
        // are cleared, as both refer to members that are about to go.
        test::DeleteGlobals(g_pGameServer, g_pGameClient, g_pAiManager, g_pProfileManager);
        g_pClassManager = nullptr;
        s_Entities.clear();
        // The clock tests count on 5 when they turn game seconds into elapsed ones, so a changed
        // value must not reach the next test.
        timeMulti = 5.0f;
    }

    static tClientStruct& Record() { return *g_pGameServer->GetClientStruct(0); }
    // The index must be below the livewell's count; the tests assert the count before they call
    // this.
    static const tCaptureRecord& Fish(int i) { return *Record().m_pLivewell->GetAt(i); }
    // The client adds a fish of that length through the queues; the ids the client then got.
    std::vector<int> AddThroughTheQueues(float length, uint8_t ask)
    {
        g_pGameClient->ClSendAddInLivewell("lbass", length, ask);
        m_Queues.DeliverToServer();
        return m_Queues.DeliverToClient();
    }
    // An index of -1 means the last fish. The update comes back even when nothing was removed, so
    // the ids alone do not show a removal.
    std::vector<int> RemoveThroughTheQueues(int index)
    {
        g_pGameClient->ClSendReleaseFishFromLivewell(index);
        m_Queues.DeliverToServer();
        return m_Queues.DeliverToClient();
    }

    test::cGameDataWorld m_Data;
    test::cGameQueues m_Queues;
    cVMachine m_Machine{ 128, 128 };
    cEventRecorder m_Recorder;
    cObjPlayer m_Angler;
};

} // namespace

TEST_F(Livewell, FishAreStoredInWholeOuncesAndTenthsAndTheTotalGrowsByThem)
{
    g_GameSettings.m_nActiveTour = 12;
    g_GameData.m_byCurrentMap = 1;
    g_GameData.m_byCurrentSubmap = 1;
    g_GameSettings.m_byWeather = 2;
    g_GameSettings.m_byGameType = GAME_TYPE_TOURNAMENT;
    // 150 s are 2.5 minutes, so the catch time below is 2.
    g_pAiManager->Update(150.0f);
    EXPECT_EQ(AddThroughTheQueues(12.34f, 0), std::vector<int>{ SvMsgUpdateLivewell });
    EXPECT_EQ(AddThroughTheQueues(12.34f, 0), std::vector<int>{ SvMsgUpdateLivewell });
    ASSERT_EQ(g_pGameServer->GetLivewellCount(0), 2);
    const tCaptureRecord& fish = Fish(0);
    // 3.999 lb is cut to 63 ounces, and 63 / 16 = 3.9375. The total adds the cut weights, 2 *
    // 3.9375 = 7.875, while the scale below comes from the uncut length.
    EXPECT_FLOAT_EQ(fish.m_fWeight, 3.9375f);
    EXPECT_FLOAT_EQ(fish.m_fLength, 12.3f);
    EXPECT_FLOAT_EQ(fish.m_fScale, 1.234f);
    EXPECT_FLOAT_EQ(g_pGameServer->GetLivewellWeight(0), 7.875f);
    EXPECT_EQ(fish.m_nTournament, 12);
    EXPECT_EQ(fish.m_nRod, 2);
    EXPECT_EQ(fish.m_nLine, 14);
    EXPECT_EQ(fish.m_nLure, 6);
    EXPECT_EQ(fish.m_wCatchTime, 2) << "whole minutes of the elapsed clock";
    EXPECT_EQ(fish.m_byTrophy, 0);
    EXPECT_EQ(fish.m_bySubregion, 1);
    EXPECT_EQ(fish.m_byWeather, 2);
    EXPECT_EQ(fish.m_byGameType, GAME_TYPE_TOURNAMENT);
    EXPECT_GT(fish.m_nDate, 1600000000);
    EXPECT_TRUE(m_Recorder.m_Calls.empty()) << "not asked, the world script hears nothing";
    EXPECT_EQ(g_pProfileManager->GetLivewellCount(), 2) << "the client's profile keeps what 200 brought";

    // A species the game data does not know, and a client without an angler, add nothing.
    g_pGameServer->SvProcessAddFish(0, 0, 3, 10.0f);
    // The client's record stays and just its entity disappears, which separates this case from a
    // client without a record.
    s_Entities[1] = nullptr;
    g_pGameServer->SvProcessAddFish(0, 0, 0, 10.0f);
    EXPECT_EQ(g_pGameServer->GetLivewellCount(0), 2);
}

TEST_F(Livewell, TheWorldScriptIsAskedAndMayRefuse)
{
    g_pGameServer->m_pOnLivewell = Handle("OnLivewell");
    m_Recorder.m_nAnswer = 0;
    EXPECT_TRUE(AddThroughTheQueues(12.34f, 1).empty()) << "a refused fish sends no 200";
    EXPECT_EQ(g_pGameServer->GetLivewellCount(0), 0);
    ASSERT_EQ(m_Recorder.m_Calls.size(), 1u);
    EXPECT_EQ(m_Recorder.m_Calls[0].m_Text, "lbass");
    // The first word is the address of the name, which varies, so it is checked as text above and
    // skipped here. The 0 at the end is the trophy bit.
    EXPECT_EQ(std::vector<int32_t>(m_Recorder.m_Calls[0].m_Words.begin() + 1, m_Recorder.m_Calls[0].m_Words.end()),
              (std::vector<int32_t>{ 399, 1234, 0 })) << "weight and length in hundredths, unrounded";

    // A caught fish brings its own size and trophy bit.
    m_Recorder.m_nAnswer = 1;
    cObjBaseFish fish;
    // 2.51 lb is 40.16 ounces, stored as 40 / 16 = 2.5. The scale of 1.5 is kept as given;
    // dividing the length by the reference would give 1.507.
    fish.m_fMass = 2.51f;
    fish.m_fLength = 15.07f;
    fish.m_fScale = 1.5f;
    fish.m_wFishFlags = cObjBaseFish::FISH_TROPHY;
    g_pGameServer->SvSendFishCatch(0, &fish);
    ASSERT_EQ(g_pGameServer->GetLivewellCount(0), 1);
    EXPECT_EQ(m_Recorder.m_Calls.back().m_Words[3], 1);
    EXPECT_EQ(Fish(0).m_byTrophy, 1);
    EXPECT_FLOAT_EQ(Fish(0).m_fWeight, 2.5f);
    EXPECT_FLOAT_EQ(Fish(0).m_fScale, 1.5f);
    EXPECT_EQ(m_Queues.DeliverToClient(), std::vector<int>{ SvMsgUpdateLivewell });
    g_pGameServer->SvSendFishCatch(7, &fish);
    EXPECT_EQ(g_pGameServer->GetLivewellCount(0), 1) << "no record, no fish";
}

TEST_F(Livewell, RemovingKeepsTheTotalAtZeroAndTellsTheWorldScript)
{
    g_pGameServer->m_pOnReleaseLivewell = Handle("OnReleaseLivewell");
    // -1 on an empty livewell removes nothing and runs no handler; 200 goes out anyway.
    EXPECT_EQ(RemoveThroughTheQueues(-1), std::vector<int>{ SvMsgUpdateLivewell });
    EXPECT_TRUE(m_Recorder.m_Calls.empty());

    AddThroughTheQueues(10.0f, 0);
    AddThroughTheQueues(14.0f, 0);
    // Sets the total below the weight of one fish: 1 - 3.9375 would be negative, so the expected 0
    // shows that the total is held at zero.
    Record().m_fLivewellWeight = 1.0f;
    EXPECT_EQ(RemoveThroughTheQueues(-1), std::vector<int>{ SvMsgUpdateLivewell });
    EXPECT_FLOAT_EQ(g_pGameServer->GetLivewellWeight(0), 0.0f);
    ASSERT_EQ(g_pGameServer->GetLivewellCount(0), 1);
    EXPECT_FLOAT_EQ(Fish(0).m_fLength, 10.0f) << "-1 is the last fish";
    ASSERT_EQ(m_Recorder.m_Calls.size(), 1u);
    EXPECT_EQ(m_Recorder.m_Calls[0].m_Text, "lbass");
    EXPECT_EQ(std::vector<int32_t>(m_Recorder.m_Calls[0].m_Words.begin() + 1, m_Recorder.m_Calls[0].m_Words.end()),
              (std::vector<int32_t>{ 393, 1400, Bits(0.0f) })) << "the trophy flag as a float";

    EXPECT_EQ(RemoveThroughTheQueues(5), std::vector<int>{ SvMsgUpdateLivewell });
    EXPECT_EQ(g_pGameServer->GetLivewellCount(0), 1) << "an index past the end removes nothing";
    EXPECT_EQ(m_Recorder.m_Calls.size(), 1u);
}

TEST_F(Livewell, QueriesRankByLengthAndAnswerNothingOutsideTheLivewell)
{
    for (float length : { 10.0f, 14.5f, 12.0f })
        AddThroughTheQueues(length, 0);
    cGameServer& server = *g_pGameServer;
    // The lengths 10, 14.5 and 12 rank as indices 1, 2, 0. Rank 3 lies past the last fish and
    // gives -1.
    const int32_t top[] = { 1, 2, 0, -1 };
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(server.GetLivewell_TopLen(0, n), top[n]) << n;
    EXPECT_EQ(server.GetLivewell_TopLen(0, -1), -1);
    EXPECT_EQ(server.GetLivewell_TopLen(3, 0), -1) << "no record";
    EXPECT_STREQ(server.GetLivewell_FishName(0, 1), "lbass");
    EXPECT_FLOAT_EQ(server.GetLivewell_FishLen(0, 1), 14.5f);
    EXPECT_FLOAT_EQ(server.GetLivewell_FishWeight(0, 2), 3.9375f);
    for (int index : { -1, 3, 1000 }) {
        EXPECT_STREQ(server.GetLivewell_FishName(0, index), "") << index;
        EXPECT_EQ(server.GetLivewell_FishWeight(0, index), 0.0f) << index;
        EXPECT_EQ(server.GetLivewell_FishLen(0, index), 0.0f) << index;
        EXPECT_EQ(server.GetLivewell_FishTropy(0, index), 0) << index;
        EXPECT_EQ(server.GetLivewell_Time(0, index), 0) << index;
    }
    EXPECT_EQ(server.GetLivewellCount(4), 0);
    EXPECT_EQ(server.GetLivewellWeight(4), 0.0f);

    // The block as a saved game and message 200 carry it.
    cByteStream block;
    server.SaveLivewell(0, &block);
    // 8 bytes come first and 48 follow for each fish, 152 here. A client without a record still
    // writes the 8 bytes, so a reader finds a complete, empty block.
    EXPECT_EQ(block.GetSize(), 8 + 3 * 48);
    cByteStream none;
    server.SaveLivewell(4, &none);
    EXPECT_EQ(none.GetSize(), 8);
    // The break is counted in the client's record; for client 4, which has none, the call does
    // nothing.
    server.LineBrake(0);
    server.LineBrake(4);
    EXPECT_EQ(Record().m_nLineBreaks, 1);
}

// 600 game seconds at timeMulti 5 are 120 s of the elapsed clock; the first tick shows
// the whole time left, the warnings follow.
TEST_F(Livewell, TheTournamentClockWarnsOncePerTickAndTimesOut)
{
    g_pGameServer->AddClient(1);
    g_pGameServer->m_pOnTimeout = Handle("OnTimeout");
    g_pGameServer->m_fTournamentTime = 600.0f;
    // Static, so the lambda uses it without capturing it; it outlives the test and is therefore
    // cleared before use.
    static std::vector<std::string> s_Timers;
    s_Timers.clear();
    // The AI manager goes first because the server compares its limit with the elapsed clock; the
    // other way round a timeout would come one tick late. The queue is read raw instead of being
    // delivered, so the timer fields can be checked.
    auto tick = [this](float seconds) {
        g_pAiManager->Update(seconds);
        g_pGameServer->Update(seconds);
        cByteStream& queue = m_Queues.m_ToClient;
        if (queue.GetSize() == 0)
            return;
        queue.Rewind();
        // Expects nothing but timer messages: an id byte, then the body. A message of another kind
        // would be read with the wrong layout and shift whatever follows it.
        while (!queue.Eos()) {
            uint8_t id = 0;
            queue.InternalRead(1, &id);
            tMsgSetTimer timer;
            ReadMessage(queue, timer);
            char text[64];
            snprintf(text, sizeof text, "%d %g %g %d", id, double(timer.m_fTimeLeft), double(timer.m_fDisplayTime),
                     timer.m_nFinal);
            s_Timers.push_back(text);
        }
        queue.Empty();
    };
    // With 120 s left the marks 300, 240, 180 and 120 are already reached, yet one goes out per
    // tick, even when no time passes. After 59 s there are 61 left and nothing is sent; one second
    // more reaches 60. The last field is 1 for the 30 s warning alone.
    const struct { float step; std::vector<std::string> sent; } ticks[] = {
        { 0.0f, { "204 120 120 0", "204 120 120 0" } }, // to both clients
        { 0.0f, { "204 300 5 0", "204 300 5 0" } },
        { 0.0f, { "204 240 5 0", "204 240 5 0" } },
        { 0.0f, { "204 180 5 0", "204 180 5 0" } },
        { 0.0f, { "204 120 5 0", "204 120 5 0" } },
        { 59.0f, {} },
        { 1.0f, { "204 60 5 0", "204 60 5 0" } },
        { 30.0f, { "204 30 30 1", "204 30 30 1" } },
        { 10.0f, {} },
    };
    for (const auto& t : ticks) {
        s_Timers.clear();
        tick(t.step);
        EXPECT_EQ(s_Timers, t.sent) << g_pAiManager->GetElapsed();
    }
    // A message 140 before the limit runs the handler and leaves the clock running.
    g_pGameClient->ClSendTestTimeout();
    m_Queues.DeliverToServer();
    ASSERT_EQ(m_Recorder.m_Calls.size(), 1u);
    EXPECT_FLOAT_EQ(g_pGameServer->m_fTournamentTime, 600.0f);
    // The early timeout ran the handler once; clearing it lets the calls at the real limit be
    // counted by themselves.
    m_Recorder.m_Calls.clear();
    tick(19.0f);
    EXPECT_TRUE(m_Recorder.m_Calls.empty()) << "119 s";
    // Elapsed time reaches 600 / 5 = 120 s. The handler now runs once per client, and the
    // tournament time becomes -1, which keeps later ticks from raising it again.
    tick(1.0f);
    ASSERT_EQ(m_Recorder.m_Calls.size(), 2u);
    EXPECT_EQ(m_Recorder.m_Calls[0].m_nClient, 0);
    EXPECT_EQ(m_Recorder.m_Calls[1].m_nClient, 1);
    EXPECT_FLOAT_EQ(g_pGameServer->m_fTournamentTime, -1.0f);
    tick(1.0f);
    EXPECT_EQ(m_Recorder.m_Calls.size(), 2u) << "the clock stopped";

    // A clock loaded part-way shows what is left of it, once.
    g_pGameServer->m_fTournamentTime = 1000.0f;
    // Without this reset the new limit would not be shown, as the flag marks the whole time as
    // already sent. 1000 / 5 = 200 s less 121 elapsed leaves 79; the earlier warnings are not
    // repeated.
    g_pGameServer->m_bClockShown = false;
    s_Timers.clear();
    tick(0.0f);
    const float left = 200.0f - g_pAiManager->GetElapsed();
    char text[64];
    snprintf(text, sizeof text, "204 %g %g 0", double(left), double(left));
    EXPECT_EQ(s_Timers, (std::vector<std::string>{ text, text }));
    s_Timers.clear();
    tick(0.0f);
    EXPECT_TRUE(s_Timers.empty()) << "shown once";
}

TEST_F(Livewell, TheStartTimeIsTheTournamentsInATournamentGameOnly)
{
    g_GameData.m_byTours = 1;
    // The active tour is matched by this id and not by its place in the array: tour 5 is found in
    // entry 0.
    g_GameData.m_aTours[0].m_wId = 5;
    g_GameData.m_aTours[0].m_wStartTime = 420;
    g_GameSettings.m_nActiveTour = 5;
    // Both the tournament type and the map-loaded flag are needed; with either one missing the
    // answer is -1.
    const struct { uint8_t type; uint32_t flags; int32_t start; } cases[] = {
        { GAME_TYPE_TOURNAMENT, GAME_STATE_MAP_LOADED, 420 },
        { GAME_TYPE_TOURNAMENT, 0, -1 },
        { GAME_TYPE_FREE, GAME_STATE_MAP_LOADED, -1 },
    };
    for (const auto& c : cases) {
        g_GameSettings.m_byGameType = c.type;
        g_GameState.m_dwFlags = c.flags;
        EXPECT_EQ(g_pGameServer->GetStartMapTime(), c.start) << int(c.type) << " " << c.flags;
    }
    // The game state is global and the fixture does not restore it, so the flag is cleared by
    // hand.
    g_GameState.m_dwFlags = 0;
}

TEST_F(Livewell, GuideMessagesAreFoundByExactNameAndRefuseLinesThatDoNotFit)
{
    test::cLogCapture& log = m_Data.m_Log;
    cGameServer& server = *g_pGameServer;
    server.AddMessage("early", "before any message");
    EXPECT_TRUE(log.Has("guide line 'early' refused: no message was begun")) << log.Get();
    EXPECT_EQ(server.GetMessageCount(), 0);

    server.BeginMessage("Tips");
    server.AutoAddMessage("tip", 1, 3);
    // Both ends of a range are included and numbers have at least two digits, so 1 to 3 gives
    // tip01 to tip03. A range whose start is above its end adds nothing.
    server.AutoAddMessage("tip", 5, 4);
    server.AddMessageExtra("hello", "Hello there", "wave");
    server.AddMessage("toolong8", "refused");
    server.AddMessageExtra("x", "refused", "words");
    // The length limit applies to the finished id: abcde98 and abcde99 have 7 characters and fit,
    // abcde100 has 8 and is refused without affecting the others.
    server.AutoAddMessage("abcde", 98, 100);
    // Repeating a name begins a separate message. Lookup returns the first one, so the line
    // "second" does not appear among the ids below.
    server.BeginMessage("Tips");
    server.AddMessage("second", "of the second Tips");
    const cList<tGuideLine>* lines = server.GetGuideMessage("Tips");
    ASSERT_NE(lines, nullptr);
    std::vector<std::string> ids;
    for (int i = 0; i < lines->GetCount(); ++i)
        ids.push_back(lines->GetAt(i)->m_szId);
    EXPECT_EQ(ids, (std::vector<std::string>{ "tip01", "tip02", "tip03", "hello", "abcde98", "abcde99" }));
    // Lines made from a range carry no text, so a reader must expect a null pointer here.
    EXPECT_EQ(lines->GetAt(0)->m_pszText, nullptr);
    EXPECT_STREQ(lines->GetAt(3)->m_pszText, "Hello there");
    EXPECT_STREQ(lines->GetAt(3)->m_szExtra, "wave");
    EXPECT_TRUE(log.Has("guide line 'toolong8' refused: its id 'toolong8' is longer than 7 characters"));
    EXPECT_TRUE(log.Has("guide line 'x' refused: its extra word 'words' is longer than 4 characters"));
    EXPECT_TRUE(log.Has("abcde100"));
    EXPECT_EQ(server.GetGuideMessage("tips"), nullptr) << "names match exactly";
    EXPECT_EQ(server.GetGuideMessage("Nothing"), nullptr);

    // Fish names are matched without regard to case, unlike message names, where "tips" does not
    // find "Tips".
    server.AddGameFish("LBass");
    EXPECT_EQ(server.IsFishInGame("lbass"), 1);
    EXPECT_EQ(server.IsFishInGame("pike"), 0);
    // Leaving the game drops both the guide messages and the list of game fish.
    server.LeaveGame();
    EXPECT_EQ(server.GetGuideMessage("Tips"), nullptr);
    EXPECT_EQ(server.IsFishInGame("lbass"), 0);
}

TEST_F(Livewell, PausingSkipsAClientWithoutAnAngler)
{
    g_pGameServer->AddClient(1);
    // Pausing clears bit 0x200 and keeps the rest, so 0x201 becomes 0x1. Resuming leaves the bit
    // as it finds it.
    m_Angler.m_dwPrevActions = 0x201;
    g_pGameServer->PauseGame();
    EXPECT_EQ(m_Angler.m_dwPrevActions, 0x1u);
    m_Angler.m_dwPrevActions = 0x200;
    g_pGameServer->ResumeGame();
    EXPECT_EQ(m_Angler.m_dwPrevActions, 0x200u);
}
