/*
 * Checks the table that EngineExport fills by calling through its entries and comparing the
 * results with the server, the game manager and the calls recorded by the test modules. The
 * fixture brings up a server world first and fills the table afterwards, so a test starts with
 * entries that have live objects behind them. Where a test needs module entry points or a
 * renderer, it puts them into the engine's globals after the table was filled, and the entries
 * have to pick them up when called.
 */
#include "engine/app/EngineExport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "engine/render/null/RenderNULL.h"
#include "engine/sound/SndManager.h"
#include "support/RecordingSound.h"
#include "support/server/ServerWorld.h"

namespace {

// Word n of the table.
void* Word(const tEngineExports& table, int n)
{
    void* word;
    // Copying the bytes lets the loop below look at function pointers and data pointers alike.
    // Word 3 starts at byte 24 where a pointer takes 8 bytes.
    memcpy(&word, reinterpret_cast<const char*>(&table) + n * sizeof(void*), sizeof(word));
    return word;
}

class EngineExportTest : public ::testing::Test
{
protected:
    // Members are built before this body runs, so m_World is already up when the table is filled.
    EngineExportTest() { EngineExport(&m_Table); }

    test::cServerWorld m_World;
    tEngineExports m_Table;
};

} // namespace

TEST_F(EngineExportTest, EveryWordIsSetAndTheStreamsAreTheServers)
{
    EXPECT_EQ(m_Table.m_dwVersion, 257u);
    EXPECT_EQ(m_Table.m_pSvStmOut, g_pGameManager->GetSvStmOut());
    EXPECT_EQ(m_Table.m_pClStmOut, g_pGameManager->GetClStmOut());
    EXPECT_NE(m_Table.m_pSvStmOut, m_Table.m_pClStmOut);
    // The loop covers words 1 to 63; word 0 is left out of the null check.
    for (int n = 1; n < 64; ++n)
        EXPECT_NE(Word(m_Table, n), nullptr) << "word " << n;
    EXPECT_EQ(memcmp(&g_EngineTable, &m_Table, sizeof(m_Table)), 0);

    tEngineExports again;
    // A filler other than zero makes bytes that EngineExport leaves unwritten show up in the
    // comparison with the first table.
    memset(&again, 0xA5, sizeof(again));
    EngineExport(&again);
    EXPECT_EQ(memcmp(&again, &m_Table, sizeof(m_Table)), 0);
    EXPECT_EQ(memcmp(&g_EngineTable, &m_Table, sizeof(m_Table)), 0);
}

TEST_F(EngineExportTest, WordsReachTheServer)
{
    cSpServer& server = test::cServerWorld::Server();
    EXPECT_EQ(m_Table.EngSvGetState(), cSpServer::Server_NotStarted);
    EXPECT_EQ(m_Table.EngSvGetObjMgr(), &server);
    EXPECT_EQ(m_Table.EngClGetObjMgr(), &server);
    EXPECT_EQ(m_Table.EngClGetClientId(), -1);
    // CONFIG_STRINGS serves as the first index past the end and gives null, while slot 20 exists
    // but is unset and gives an empty string.
    EXPECT_EQ(m_Table.EngSvGetConfigString(cSpServer::CONFIG_STRINGS), nullptr);
    EXPECT_STREQ(m_Table.EngSvGetConfigString(20), "");
    m_Table.EngSvSetConfigString(20, "rain");
    EXPECT_STREQ(m_Table.EngClGetConfigString(20), "rain");
    EXPECT_STREQ(m_Table.EngSvGetTeamName(9), "NONE");
    EXPECT_STREQ(m_Table.EngClGetTeamName(0), "Team A");
    EXPECT_STREQ(m_Table.EngSvGetClientName(1), "invalid client");
    m_Table.EngSvSetClientName(0, "angler");
    EXPECT_STREQ(m_Table.EngSvGetClientName(0), "angler");
    EXPECT_EQ(m_Table.EngSvGetClientData(0), m_Table.EngClGetClientData());
    EXPECT_EQ(m_Table.EngSvGetGameData(), m_Table.EngClGetGameData());
    // -1 and the entity count lie just outside the two ends of the valid range; both give null.
    EXPECT_EQ(m_Table.EngSvGet(-1), nullptr);
    EXPECT_EQ(m_Table.EngSvGet(m_Table.EngSvGetEntityCount()), nullptr);

    // The client number moves to the end; the text and the value reach the chat hook.
    EXPECT_EQ(m_Table.EngSvSendClientTextMessage2(0, "caught", 7), 1);
    EXPECT_EQ(m_Table.EngSvSendTextMessage("lost", 3, 0), 1);
    const std::vector<std::pair<std::string, int>> chat = { { "caught", 7 }, { "lost", 3 } };
    EXPECT_EQ(m_World.m_Modules.m_Chat, chat);
}

TEST_F(EngineExportTest, TheClientIdIsThePlayersSlot)
{
    cObjEntity* player = new cObjEntity;
    cObjEntity* other = new cObjEntity;
    const int slot = m_Table.EngSvAddEntity(player);
    ASSERT_GE(slot, 0);
    ASSERT_GE(m_Table.EngSvAddEntity(other), 0);
    m_Table.EngSvSetClientEntity(0, slot);

    // The lookup goes from the entity to the client bound to it. The second entity is in the world
    // too, but no client was given its slot, so it gets -1, as null does.
    EXPECT_EQ(m_Table.EngSvGetClientId(player), 0);
    EXPECT_EQ(m_Table.EngSvGetClientId(other), -1);
    EXPECT_EQ(m_Table.EngSvGetClientId(nullptr), -1);
    EXPECT_EQ(m_Table.EngSvGet(slot), player);
    EXPECT_EQ(m_Table.EngClGet(slot), player);
}

TEST_F(EngineExportTest, CustomExportsAskTheModulesWhenTheyCan)
{
    static int s_nCustom;
    const struct
    {
        void* (*game)();
        void* (*menu)();
        void* result;
    } cases[] = {
        { nullptr, nullptr, nullptr },
        { [] { return static_cast<void*>(nullptr); }, [] { return static_cast<void*>(nullptr); }, nullptr },
        { [] { return static_cast<void*>(&s_nCustom); }, [] { return static_cast<void*>(&s_nCustom); }, &s_nCustom },
    };
    for (const auto& c : cases) {
        // The table was filled before this loop, so the entries must read the module tables at
        // call time. An unset module function gives null, and otherwise its result is handed
        // through unchanged.
        g_GameTable.MOD_GetCustomExport = c.game;
        g_InterfaceTable.MOD_GetCustomExport = c.menu;
        EXPECT_EQ(m_Table.EngGetGameCustomExport(), c.result);
        EXPECT_EQ(m_Table.EngGetMenuCustomExport(), c.result);
    }
}

TEST_F(EngineExportTest, BroadcastOnlySaysItIsMissing)
{
    // Drops the calls recorded so far, so that the emptiness check below speaks only of the two
    // broadcasts.
    m_World.m_Modules.m_Calls.clear();
    m_Table.EngSvBroadcastMessage(0, 0, 0);
    m_Table.EngSvBroadcastMessage(1, 2, 3);
    EXPECT_EQ(m_World.m_Log.Count("********** SvBroadcastMessage NOT IMPLEMENTED YET *********\n"), 2);
    EXPECT_TRUE(m_World.m_Modules.m_Calls.empty());
}

namespace {

// A render device that fails when a movie asks it to step aside.
class cFailingRender : public cRenderNULL
{
public:
    int RenderSuspend() override
    {
        error_exit_in("cFailingRender::RenderSuspend", CH_RENDER, "device lost\n");
        return 0;
    }
    void RenderRestore() override { ++m_nRestores; }
    int m_nRestores = 0;
};

} // namespace

TEST_F(EngineExportTest, AFailingMovieIsLoggedAndTheGameGoesOn)
{
    cFailingRender render;
    g_pRender = &render;
    test::InstallRecordingSound();
    m_World.m_Log.Clear();

    EXPECT_NO_THROW(m_Table.PlayInGameMovie("Movies\\tip.avi", 0.5f, 0));
    EXPECT_TRUE(m_World.m_Log.Has("\nDSHOW encountred an exception while atempting to play movie\n"));
    // The restore has to come even though the suspend failed, or the renderer would stay set aside
    // after the movie.
    EXPECT_EQ(render.m_nRestores, 1);
    EXPECT_LE(test::RecordedSound().m_nSuspends, 0);
    // The renderer is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    g_pRender = nullptr;
    DoneSound();
}
