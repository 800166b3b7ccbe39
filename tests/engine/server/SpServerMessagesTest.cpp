/*
 * Drives the message traffic between the server and the client that run in one process. Messages
 * are queued in two bit streams, one for each direction, and the parse callbacks of the test
 * modules note what is delivered. Update drains the messages to the server first and those to the
 * client second, so the order of the recorded ids is what the tests check. Update delivers nothing
 * before a game has started, which is why tests that expect delivery from it join one first.
 */
#include "engine/server/SpServer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/server/ServerWorld.h"

namespace {

using tCalls = std::vector<std::string>;

class SpServerMessagesTest : public ::testing::Test
{
protected:
    // A server message of the id and further fields: each field is a value and its bit count.
    void ServerSends(uint8_t id, std::vector<std::pair<uint32_t, int>> fields = {})
    {
        m_Server.StartMessage(0);
        m_Server.GetSvStmOut()->WriteBitInt(id, 8);
        for (const auto& f : fields)
            m_Server.GetSvStmOut()->WriteBitInt(f.first, f.second);
        m_Server.EndMessage(0, 0, 1);
    }
    void ClientSends(uint8_t id)
    {
        m_Server.ClStartMessage(0);
        m_Server.GetClStmOut()->WriteBitInt(id, 8);
        m_Server.ClEndMessage(0);
    }
    // Each id the game is handed, "sv 130" or "cl 192".
    void RecordIds()
    {
        // Neither callback reads from its stream, so fields sent after an id stay unread in a test
        // that uses these.
        m_Modules.m_SvParse = [this](int, uint8_t id, cByteStream*) { m_Ids.push_back("sv " + std::to_string(id)); };
        m_Modules.m_ClParse = [this](int id, cByteStream*) {
            m_Ids.push_back("cl " + std::to_string(id));
            return 1;
        };
    }

    // Must stay ahead of m_Modules, which binds to a member of this object; members are
    // initialised in the order they are declared.
    test::cServerWorld m_World;
    cSpServer& m_Server = test::cServerWorld::Server();
    test::cTestModules& m_Modules = m_World.m_Modules;
    tCalls m_Ids;
};

} // namespace

TEST_F(SpServerMessagesTest, MessagesFollowOneAnotherBitByBit)
{
    test::cServerWorld::JoinStartedGame();
    struct tSeen
    {
        int id, bit;
        uint32_t value;
    };
    std::vector<tSeen> seen;
    m_Modules.m_ClParse = [&](int id, cByteStream* stream) {
        // The id is already read when the callback runs, so stepping back its 8 bits gives the bit
        // at which the message began.
        const int bit = stream->GetBitPos() - 8;
        seen.push_back({ id, bit, id == 1 ? stream->ReadBitInt(4) : stream->ReadBitInt(8) });
        return 1;
    };
    // 8 bits of id and 4 of value: the second message starts at bit 12, in the middle of a byte.
    ServerSends(1, { { 0xA, 4 } }); // 12 bits
    ServerSends(2, { { 0x5C, 8 } });

    m_Server.Update(0.01f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, 1);
    EXPECT_EQ(seen[0].value, 0xAu);
    EXPECT_EQ(seen[1].id, 2);
    EXPECT_EQ(seen[1].bit, 12);
    EXPECT_EQ(seen[1].value, 0x5Cu);
}

TEST_F(SpServerMessagesTest, ServerRepliesArriveInTheSameDrainClientRepliesInTheNext)
{
    test::cServerWorld::JoinStartedGame();
    m_Modules.m_SvParse = [this](int, uint8_t id, cByteStream*) {
        m_Ids.push_back("sv " + std::to_string(id));
        // This runs while the server's queue drains. The client's queue is drained after it, so
        // 200 arrives in the same Update, behind 192 and 193.
        if (id == 130)
            ServerSends(200);
    };
    m_Modules.m_ClParse = [this](int id, cByteStream*) {
        m_Ids.push_back("cl " + std::to_string(id));
        // By now the server's queue has had its turn, so 131 waits for the next Update.
        if (id == 193)
            ClientSends(131);
        return 1;
    };
    ServerSends(192);
    ServerSends(193);
    ClientSends(130);

    m_Server.Update(0.01f);
    EXPECT_EQ(m_Ids, (tCalls{ "sv 130", "cl 192", "cl 193", "cl 200" }));
    m_Ids.clear();
    m_Server.Update(0.01f);
    EXPECT_EQ(m_Ids, tCalls{ "sv 131" });
    m_Ids.clear();
    m_Server.Update(0.01f);
    EXPECT_EQ(m_Ids, tCalls{});
}

TEST_F(SpServerMessagesTest, AMessageQueuedWhileItsQueueDrainsFollowsTheUnreadOnes)
{
    test::cServerWorld::JoinStartedGame();
    RecordIds();
    m_Modules.m_ClParse = [this](int id, cByteStream*) {
        m_Ids.push_back("cl " + std::to_string(id));
        if (id == 192)
            ServerSends(199);
        return 1;
    };
    ServerSends(192);
    ServerSends(193);

    m_Server.Update(0.01f);
    EXPECT_EQ(m_Ids, (tCalls{ "cl 192", "cl 193", "cl 199" }));
}

TEST_F(SpServerMessagesTest, NothingIsDeliveredWhileTheServerOnlyListens)
{
    m_Server.StartListen(1, "", 0);
    RecordIds();
    ServerSends(192);
    ClientSends(130);

    for (int i = 0; i < 3; ++i)
        m_Server.Update(0.01f);
    EXPECT_EQ(m_Ids, tCalls{});

    // The join drains both queues.
    m_Server.ClJoin();
    // One join is enough to deliver both, the server's message ahead of the client's as in an
    // Update.
    EXPECT_EQ(m_Ids, (tCalls{ "sv 130", "cl 192" }));
}

TEST_F(SpServerMessagesTest, LeftoverBitsEndTheDrainAndAreDiscarded)
{
    test::cServerWorld::JoinStartedGame();
    RecordIds();
    ServerSends(192, { { 0x1F, 5 } }); // the callback leaves its 5 bits unread

    m_Server.Update(0.01f);
    EXPECT_EQ(m_Ids, tCalls{ "cl 192" });
    m_Ids.clear();
    // Had the 5 bits stayed in the queue, this id would be read from the wrong bit and come out as
    // another number.
    ServerSends(193);
    m_Server.Update(0.01f);
    EXPECT_EQ(m_Ids, tCalls{ "cl 193" });
}

TEST_F(SpServerMessagesTest, AMaximumSizeStaysUntilTheNextStartThatSetsOne)
{
    // The cases share one server, and a maximum outlasts its case, so the one without a maximum
    // has to come first. In { 100, 0 } the 0 leaves the 100 in force, and 150 written bytes end as
    // 100.
    const struct
    {
        std::vector<int> starts;
        int size; // after writing 150 bytes
    } cases[] = {
        { { 0 }, 150 },
        { { 100 }, 100 },
        { { 100, 0 }, 100 },
        { { 100, 120 }, 120 },
    };
    for (const auto& c : cases) {
        for (int size : c.starts)
            m_Server.StartMessage(size);
        for (int i = 0; i < 150; ++i)
            m_Server.GetSvStmOut()->WriteBitInt(uint32_t(i), 8);
        EXPECT_EQ(m_Server.GetSvStmOut()->GetSize(), c.size) << c.starts.back();
    }
}

TEST_F(SpServerMessagesTest, WhatTheServerSentLastReachesTheClientWhenTheGameStops)
{
    test::cServerWorld::JoinStartedGame();
    // Goes into the list that also holds the module calls, so that the parse can be placed before
    // or after the unload.
    m_Modules.m_ClParse = [this](int id, cByteStream*) {
        m_Modules.m_Calls.push_back("cl " + std::to_string(id));
        return 1;
    };
    ServerSends(201);
    m_Modules.m_Calls.clear();
    // The quit's order: the client disconnects, the server stops, and the application
    // stops the game on its way back to the front end.
    m_Server.ClDisconnect();
    m_Server.StopServer();
    g_pGameManager->StopGame();
    // A reference, so the count after the second join sees the new calls. The iterator below does
    // not outlive the clear.
    const auto& calls = m_Modules.m_Calls;
    const auto parsed = std::find(calls.begin(), calls.end(), "cl 201");
    ASSERT_NE(parsed, calls.end());
    // The search ends at parsed and returns it when nothing is found, so this demands an unload
    // before the message was parsed; the next line rules out one after it.
    EXPECT_NE(std::find(calls.begin(), parsed, "MOD_ClGameUnload"), parsed);
    EXPECT_EQ(std::find(parsed, calls.end(), "MOD_ClGameUnload"), calls.end());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "cl 201"), 1);

    // Nothing is left for the next game's join.
    m_Modules.m_Calls.clear();
    test::cServerWorld::JoinStartedGame();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "cl 201"), 0);
}
