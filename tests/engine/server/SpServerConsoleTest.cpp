/*
 * Checks the console variables and commands of the server: their defaults, flags and ranges, their
 * removal together with the game manager, and the immediate rebuild of the options entry when a
 * server variable changes. Values are compared as the text a slot prints, and changes are made by
 * running console lines.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/server/ServerWorld.h"

namespace {

class SpServerConsoleTest : public ::testing::Test
{
protected:
    // Returns the printed form, so strings come back in quotes and an empty one as ''. A missing
    // slot gives "(none)", which fails the comparison with a readable text instead of using a null
    // pointer.
    static std::string Value(const char* name)
    {
        cConsoleSlot* slot = g_pConsole->FindSlot(name);
        if (!slot)
            return "(none)";
        char text[256] = {};
        slot->Print(text, sizeof(text));
        return text;
    }

    test::cServerWorld m_World;
    cSpServer& m_Server = test::cServerWorld::Server();
};

// The slots that have to disappear when the game manager is deleted.
const char* const kNames[] = { "spmap",        "menumap",        "sv_changeMap", "sv_restart",   "sv_stop",
                               "sv_options",   "sv_save",        "sv_load",      "sv_port",      "sv_password",
                               "sv_multiplayer", "sv_fps",       "cfVersion",    "cfServerName", "cfMapName",
                               "cfMaxClients", "cfNumClients",   "cfNeedPassword", "cfLobby",    "sv_varchaged",
                               "cl_disconnect", "cl_playerName", "cl_password" };

} // namespace

TEST_F(SpServerConsoleTest, VariablesHaveTheirDefaultsFlagsAndRanges)
{
    const struct
    {
        const char* name;
        const char* value;
        uint32_t flags;
    } defaults[] = {
        { "sv_port", "27318", SLOT_READONLY },
        { "sv_password", "''", 0 },
        { "cfVersion", "'Server v2.5'", SLOT_NOTIFY | SLOT_READONLY },
        { "cfServerName", "'DefaultServer'", SLOT_NOTIFY },
        { "cfMapName", "''", SLOT_NOTIFY | SLOT_READONLY },
        { "cfMaxClients", "1", SLOT_NOTIFY },
        { "cfNumClients", "0", SLOT_NOTIFY | SLOT_READONLY },
        { "cfNeedPassword", "0", SLOT_NOTIFY },
        { "cfLobby", "0", SLOT_NOTIFY | SLOT_READONLY },
        { "cl_playerName", "'Default'", 0 },
        { "cl_password", "''", 0 },
    };
    for (const auto& d : defaults) {
        EXPECT_EQ(Value(d.name), d.value) << d.name;
        // The mask limits the comparison to these two flags; a slot may carry others without
        // failing here.
        EXPECT_EQ(g_pConsole->FindSlot(d.name)->GetFlags() & (SLOT_NOTIFY | SLOT_READONLY), d.flags) << d.name;
    }
    for (const char* hidden : { "menumap", "sv_varchaged" })
        EXPECT_TRUE(g_pConsole->FindSlot(hidden)->GetFlags() & SLOT_HIDDEN) << hidden;
    EXPECT_EQ(m_Server.GetListenPort(), 27318);

    // The lines run in this order and their effects carry over. 5 is raised to 1000 and 40000
    // lowered to 32768; the line with % is then refused, so the port still reads 32768.
    const struct
    {
        const char* line;
        const char* name;
        const char* value;
    } sets[] = {
        { "sv_port 5", "sv_port", "1000" },
        { "sv_port 40000", "sv_port", "32768" },
        { "%sv_port 2000", "sv_port", "32768" }, // read-only for the user
        { "cfMaxClients 40", "cfMaxClients", "32" },
        { "cfMaxClients 0", "cfMaxClients", "1" },
        { "%cfMapName lake", "cfMapName", "''" },
    };
    for (const auto& s : sets) {
        g_pConsole->RealExec(s.line);
        EXPECT_EQ(Value(s.name), s.value) << s.line;
    }
    EXPECT_EQ(m_Server.GetListenPort(), 32768);
    // cfNumClients is read-only for the user, but the server itself raises it from 0 to 1 when the
    // client joins.
    m_Server.ClJoin();
    EXPECT_EQ(Value("cfNumClients"), "1");

    // Deleting the manager has to take the slots along. The global is set to null so that it does
    // not keep pointing at the deleted object, and the server is reached only through a static
    // call from here on.
    delete g_pGameManager;
    g_pGameManager = nullptr;
    for (const char* name : kNames)
        EXPECT_EQ(g_pConsole->FindSlot(name), nullptr) << name;
    EXPECT_EQ(cSpServer::MapExists("lake"), 0);
}

TEST_F(SpServerConsoleTest, AServerVariableChangeRebuildsTheOptionsAtOnce)
{
    m_World.m_Modules.m_ConfigChanges.clear();
    // Neither of these two lines may write a config string. The change of cfServerName below
    // writes exactly one, the options entry.
    g_pConsole->RealExec("sv_options");
    g_pConsole->RealExec("sv_fps 50");
    EXPECT_TRUE(m_World.m_Modules.m_ConfigChanges.empty());

    g_pConsole->RealExec("cfServerName Lake");
    const std::string options = m_Server.GetConfigString(cSpServer::CONFIG_OPTIONS);
    EXPECT_NE(options.find("cfServerName 'Lake';"), std::string::npos) << options;
    ASSERT_EQ(m_World.m_Modules.m_ConfigChanges.size(), 1u);
    EXPECT_EQ(m_World.m_Modules.m_ConfigChanges[0].first, cSpServer::CONFIG_OPTIONS);
}
