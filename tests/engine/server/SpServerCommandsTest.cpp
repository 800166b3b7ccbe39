/*
 * Follows a player's command from the input hook through the one pending slot, g_PendingCommand,
 * to the game module. ClSendCommandsToServer or SendInput fills the slot, and Update or
 * ParseClientCommand empties it and hands the command on according to the client's mode. The order
 * within a tick matters: sending comes before the update, so a command takes effect in the tick
 * that made it. The test input numbers its commands, which shows which of them arrived.
 */
#include "engine/server/SpServer.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/ConsoleView.h"
#include "engine/object/ObjEntity.h"
#include "support/server/ServerWorld.h"

namespace {

// Compares the raw bytes; the static object starts out as zeros, so a single word that is not zero
// is found.
bool IsZero(const tUserCmd& command)
{
    static const tUserCmd zero = {};
    return memcmp(&command, &zero, sizeof(zero)) == 0;
}

class SpServerCommandsTest : public ::testing::Test
{
protected:
    SpServerCommandsTest()
    {
        test::cServerWorld::JoinStartedGame();
        // The player's input: word 0 counts the ticks that asked for it.
        m_Modules.m_Input = [this](tUserCmd* command, float) {
            // The hook must be handed a cleared command, or words of the tick before would be sent
            // again.
            EXPECT_TRUE(IsZero(*command));
            command->m_anWords[0] = ++m_nInputs;
        };
    }

    // A player whose entity stands in the entity table.
    cObjEntity* MakePlayer()
    {
        // The join in the constructor created no player entity. This puts one into the table and
        // sets the mode by hand, as commands go to a player only in MODE_PLAYER.
        cObjEntity* entity = new cObjEntity;
        m_Server.SetClientEntity(0, m_Server.AddEntity(entity));
        m_Server.GetClientData(0)->m_nMode = cSpServer::MODE_PLAYER;
        return entity;
    }

    // One game tick as the game manager runs it.
    void Tick()
    {
        if (m_Server.ClGetState() == cSpServer::CLIENT_INGAME)
            m_Server.ClSendCommandsToServer(0.01f);
        m_Server.Update(0.01f);
    }

    test::cServerWorld m_World;
    cSpServer& m_Server = test::cServerWorld::Server();
    test::cTestModules& m_Modules = m_World.m_Modules;
    int m_nInputs = 0;
};

} // namespace

TEST_F(SpServerCommandsTest, MenusAndTheConsoleSendZeroCommandsAndAPauseSendsNone)
{
    const struct
    {
        const char* name;
        int gameMenu, console, paused;
        int inputs;                // ClGetClientInput calls in three ticks
        std::vector<int> commands; // word 0 of each command the player got
    } cases[] = {
        { "playing", 0, 0, 0, 3, { 1, 2, 3 } },
        { "game menu", 1, 0, 0, 0, { 0, 0, 0 } },
        { "console", 0, 1, 0, 0, { 0, 0, 0 } },
        // The input still runs for the hot keys; only the command the join left is taken.
        { "paused", 0, 0, 1, 3, { 0 } },
    };
    cObjEntity* player = MakePlayer();
    // The view has to exist before the cases open and close it.
    g_pConsole->PreallocView();
    for (const auto& c : cases) {
        g_PendingCommand = tPendingCommand{};
        // While playing or in a menu, the first tick's own command replaces this one. In a pause
        // nothing is sent, so the first update takes this zero command and the next two find none:
        // one command from three ticks.
        g_PendingCommand.m_bPending = 1; // as the join leaves it
        m_Modules.m_bGameMenu = c.gameMenu;
        if (c.console)
            g_pConsole->GetView()->Open();
        else
            g_pConsole->GetView()->Close();
        // Entry 0 of the game data is the pause flag.
        m_Server.GetGameData()[0] = c.paused;
        m_Modules.m_Commands.clear();
        m_nInputs = 0;

        for (int i = 0; i < 3; ++i)
            Tick();
        EXPECT_EQ(m_nInputs, c.inputs) << c.name;
        std::vector<int> words;
        for (const auto& command : m_Modules.m_Commands) {
            EXPECT_EQ(command.first, player) << c.name;
            words.push_back(command.second.m_anWords[0]);
            // Word 0 carries the number, so words 1 to 9 must be zero in every command.
            EXPECT_TRUE(std::all_of(command.second.m_anWords + 1, command.second.m_anWords + 10,
                                    [](int32_t w) { return w == 0; }))
                << c.name;
        }
        EXPECT_EQ(words, c.commands) << c.name;
    }
}

// The slot holds one command and a new one replaces it whole. The two use different words, so
// merging them would leave the 11 in word 3 and fail the comparison.
TEST_F(SpServerCommandsTest, OnlyTheLatestCommandCounts)
{
    MakePlayer();
    tUserCmd first = {}, second = {};
    first.m_anWords[3] = 11;
    second.m_anWords[9] = 22;
    m_Server.SendInput(&first);
    m_Server.SendInput(&second);
    m_Server.Update(0.01f);
    ASSERT_EQ(m_Modules.m_Commands.size(), 1u);
    EXPECT_EQ(memcmp(&m_Modules.m_Commands[0].second, &second, sizeof(second)), 0);
    EXPECT_EQ(g_PendingCommand.m_bPending, 0);

    // Taken once: the next tick without a send hands nothing on.
    m_Server.Update(0.01f);
    EXPECT_EQ(m_Modules.m_Commands.size(), 1u);
}

// A player index of -1 drops the command, but an index past the table still calls the hook, with a
// null entity, so the hook has to expect null. An observer's command goes to a hook of its own.
TEST_F(SpServerCommandsTest, TheCommandGoesWhereTheModeSays)
{
    cObjEntity* player = MakePlayer();
    const struct
    {
        const char* name;
        int mode;
        int playerEntity;
        const char* callback; // null: the command is dropped
        cObjEntity* entity;
    } cases[] = {
        { "player", cSpServer::MODE_PLAYER, 0, "MOD_SvClientCommand", player },
        { "player past the table", cSpServer::MODE_PLAYER, 7, "MOD_SvClientCommand", nullptr },
        { "player without an entity", cSpServer::MODE_PLAYER, -1, nullptr, nullptr },
        { "observer", cSpServer::MODE_OBSERVER, -1, "MOD_SvClientObserverCommand", nullptr },
        { "not spawned", cSpServer::MODE_NONE, 0, nullptr, nullptr },
    };
    const std::vector<std::string> callbacks = { "MOD_SvClientCommand", "MOD_SvClientObserverCommand" };
    for (const auto& c : cases) {
        m_Server.GetClientData(0)->m_nMode = c.mode;
        m_Server.GetClientData(0)->m_nPlayerEntity = c.playerEntity;
        m_Modules.m_Calls.clear();
        m_Modules.m_Commands.clear();
        tUserCmd command = {};
        command.m_anWords[1] = 5;
        m_Server.SendInput(&command);

        m_Server.ParseClientCommand(0);
        // The slot is emptied even when the command is dropped; otherwise it would be handed on
        // later, after a change of mode.
        EXPECT_EQ(g_PendingCommand.m_bPending, 0) << c.name;
        EXPECT_EQ(m_Modules.CallsOf(callbacks), c.callback ? std::vector<std::string>{ c.callback }
                                                           : std::vector<std::string>{})
            << c.name;
        if (c.callback) {
            ASSERT_EQ(m_Modules.m_Commands.size(), 1u) << c.name;
            EXPECT_EQ(m_Modules.m_Commands[0].first, c.entity) << c.name;
            EXPECT_EQ(m_Modules.m_Commands[0].second.m_anWords[1], 5) << c.name;
        }
    }
    // The observer moves the record's own position.
    EXPECT_EQ(m_Modules.m_pObserverPos, m_Server.GetObserverPos());
}
