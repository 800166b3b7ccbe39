/*
 * Tests how the server runs a level's entity text, a Lua script, and turns it into entities in its
 * table. An entity() call opens an entity for the next slot and property() hands keys to the one
 * opened last, which enters the table at the next entity() call or at the end of the text.
 * Spawning then precaches, spawns and links the entities slot by slot. After a run, finished or
 * failed, the script state must be null again, and the count of live entities shows whether a
 * failed run left one behind.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/lua/LuaBudget.h"
#include "support/server/GameWorld.h"

namespace {

using tList = std::vector<std::string>;

class SpServerEntityTest : public ::testing::Test
{
protected:
    // The body of a destructor runs before the members are destroyed, so the entities are deleted
    // while the world still exists.
    ~SpServerEntityTest() override { m_Server.DeleteAllObjects(); }

    // The keys the entity of a slot was handed.
    tList KeysOf(int slot)
    {
        // dynamic_cast gives null for an empty slot as well as for an entity of another type; both
        // are reported as "(none)".
        auto* entity = dynamic_cast<test::cLevelEntity*>(m_Server.GetEntity(slot));
        return entity ? entity->m_Keys : tList{ "(none)" };
    }

    test::cGameWorld m_World;
    cSpServer& m_Server = test::cGameWorld::Server();
};

} // namespace

TEST_F(SpServerEntityTest, TheNthEntityCallFillsSlotN)
{
    const struct
    {
        const char* text;
        tList slots;
        tList keys0; // of slot 0
    } cases[] = {
        { "entity(\"test_a\") property(\"k\",\"v\") entity(\"\") entity(\"test_b\")",
          { "test_a", "", "test_b" }, { "k=v" } },
        // Ignored, arguments unread: before any entity and after an empty or unknown class.
        { "property(\"k\",\"v\") entity(\"\") property() entity(\"nosuch\") property(1) entity(\"test_a\")",
          { "", "", "test_a" }, { "(none)" } },
        // The last entity enters its slot at the end, with every key it was given; numbers pass as text.
        { "entity(\"test_b\") property(\"a\",\"1\") property(\"b\", 2)", { "test_b" }, { "a=1", "b=2" } },
        { "", {}, { "(none)" } },
    };
    for (const auto& c : cases) {
        // The expected slots count from 0, so the entities of the previous case have to go first.
        m_Server.DeleteAllObjects();
        EXPECT_EQ(m_Server.ExecuteEntityScript(c.text), 1) << c.text;
        EXPECT_EQ(test::cGameWorld::Slots(), c.slots) << c.text;
        EXPECT_EQ(KeysOf(0), c.keys0) << c.text;
        EXPECT_EQ(m_Server.GetEntityScriptState(), nullptr) << c.text;
    }
    // An unknown class is logged and leaves its slot empty; it does not fail the run.
    EXPECT_TRUE(m_World.Log().Has("CreateObject: Unknown entity type 'nosuch'\n"));
}

TEST_F(SpServerEntityTest, SpawningPrecachesSpawnsAndLinksEverySlotInOrder)
{
    // The empty class leaves slot 1 unused. The calls expected below therefore go from 0 to 2, and
    // each entity is precached and spawned before the next one is touched.
    m_World.WriteMap("lake", "entity(\"test_a\") entity(\"\") entity(\"test_b\")");
    ASSERT_EQ(WorldLoadMap("lake"), 1);
    m_World.Modules().m_Calls.clear();
    // The text of the loaded level runs, not the one given.
    EXPECT_EQ(m_Server.SpawnEntityes("entity(\"test_b\")"), 1);
    EXPECT_EQ(m_World.Modules().m_Calls, (tList{ "precache 0", "spawn 0", "precache 2", "spawn 2" }));
    for (int slot : { 0, 2 }) {
        const cObjEntity* entity = m_Server.GetEntity(slot);
        EXPECT_EQ(entity->m_bLinked, 1) << slot;
        EXPECT_EQ(entity->m_nLevelStamp, g_nWorldLoadCount) << slot;
    }
    // Each linked once, on the server's side: the cache of each holds the leaf around it.
    EXPECT_EQ(g_pLevel->GetLinkCount(GetBspSide(), cBspTree::LINKS_ENT_CACHE), 2);

    // An empty text still spawns what the table holds.
    m_World.Modules().m_Calls.clear();
    g_pLevel->m_EntityText.clear();
    EXPECT_EQ(m_Server.SpawnEntityes(nullptr), 1);
    EXPECT_EQ(m_World.Modules().m_Calls, (tList{ "precache 0", "spawn 0", "precache 2", "spawn 2" }));
}

TEST_F(SpServerEntityTest, ScriptErrorsAreRaisedVerbatimAndLeaveNoStateBehind)
{
    const struct
    {
        const char* text;
        // Looked for inside the log, so a part of the message is enough. The text with %s and %d
        // has to arrive unchanged, which it would not if it were used as a format string.
        const char* error;
    } cases[] = {
        { "entity()", "Invalid parameter count (expecting 1 parameters)." },
        { "entity(\"test_a\", \"test_b\")", "Invalid parameter count (expecting 1 parameters)." },
        { "entity({})", "Expecting first parameter to be a string." },
        { "entity(\"test_a\") property(\"k\")", "Invalid parameter count (expecting 2 parameters)." },
        { "entity(\"test_a\") property({}, \"v\")", "Expecting first parameter to be a string." },
        { "entity(\"test_a\") property(\"k\", {})", "Expecting second parameter to be a string." },
        { "entity(\"test_a\") entity(\"test_b\") error(\"bad %s %d level\")", "bad %s %d level" },
        { "entity(\"test_a\"", "expected" },
    };
    for (const auto& c : cases) {
        m_Server.DeleteAllObjects();
        m_World.Log().Clear();
        EXPECT_ANY_THROW(m_Server.ExecuteEntityScript(c.text)) << c.text;
        cDebugSystem::EnableMsgStorage(0);
        EXPECT_TRUE(m_World.Log().Has(c.error)) << c.text << "\n" << m_World.Log().Get();
        EXPECT_EQ(m_Server.GetEntityScriptState(), nullptr) << c.text;
        // The entity still waiting for its slot went with the run.
        int inTable = 0;
        // Entities that reached the table before the error stay there. When error() is called
        // after test_a and test_b, test_a has its slot and test_b is still waiting, so one entity
        // may be alive.
        for (int i = 0; i < m_Server.m_nCount; ++i)
            inTable += m_Server.GetEntity(i) ? 1 : 0;
        EXPECT_EQ(test::cLevelEntity::s_nLive, inTable) << c.text;
    }
    // The next text runs as ever.
    m_Server.DeleteAllObjects();
    EXPECT_EQ(m_Server.ExecuteEntityScript("entity(\"test_a\")"), 1);
    EXPECT_EQ(test::cGameWorld::Slots(), tList{ "test_a" });
}

TEST_F(SpServerEntityTest, TheTextEndsAtTheLastSlotOfTheTable)
{
    // The calls fill slots 0 to 1023. No entity() call follows the last one, so it gets its slot
    // only when the text ends.
    EXPECT_EQ(m_Server.ExecuteEntityScript("for i = 1, 1024 do entity(\"test_a\") end"), 1);
    EXPECT_EQ(m_Server.m_nCount, cObjManager::MAX_ENTITIES);
    EXPECT_NE(m_Server.GetEntity(cObjManager::MAX_ENTITIES - 1), nullptr);

    m_Server.DeleteAllObjects();
    // The entities placed before the failing call stay: the table holds 1024, and a live count of
    // 1024 shows that no entity is left outside it.
    EXPECT_ANY_THROW(m_Server.ExecuteEntityScript("for i = 1, 1025 do entity(\"test_a\") end"));
    cDebugSystem::EnableMsgStorage(0);
    EXPECT_TRUE(m_World.Log().Has("Too many entities: the entity table holds 1024."));
    EXPECT_EQ(m_Server.m_nCount, cObjManager::MAX_ENTITIES);
    EXPECT_EQ(test::cLevelEntity::s_nLive, cObjManager::MAX_ENTITIES);
}

TEST_F(SpServerEntityTest, ARunawayTextFailsNamingItsLevelFile)
{
    // Low limits let the runaway texts fail quickly. Both are globals, so they are set back to
    // their defaults at the end for the tests that follow.
    lua_maxInstructions = 1000000;
    lua_maxMemoryMB = 16;
    // Each text meets a different limit. The endless loop uses up its instructions. The second
    // text collects strings of just over 4096 bytes, so 16 MiB are gone after fewer than 4096
    // rounds, long before a million instructions. The third asks for 2000000000 bytes in a single
    // call.
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        { "entity(\"test_a\") while true do end",
          "Bsp\\lake.bsp:1: the run passed its budget of 1000000 instructions (lua_maxInstructions)" },
        { "entity(\"test_a\")\nlocal t = {} for i = 1, 1e9 do t[i] = string.rep('x', 4096) .. i end",
          "Memory allocation error in script 'Bsp\\lake.bsp'" },
        { "entity(\"test_a\") local s = string.rep('x', 2000000000)",
          "Bsp\\lake.bsp:1: string.rep: 2000000000 repetitions of 1 bytes pass the memory budget of 16 MiB" },
    };
    for (const auto& c : cases) {
        m_Server.DeleteAllObjects();
        m_World.Log().Clear();
        EXPECT_ANY_THROW(m_Server.ExecuteEntityScript(c.text, "Bsp\\lake.bsp")) << c.text;
        cDebugSystem::EnableMsgStorage(0);
        EXPECT_TRUE(m_World.Log().Has(c.error)) << c.text << "\n" << m_World.Log().Get();
        EXPECT_EQ(m_Server.GetEntityScriptState(), nullptr) << c.text;
        // In each text test_a is still waiting for its slot when the run fails, so it has to be
        // deleted with the run.
        EXPECT_EQ(test::cLevelEntity::s_nLive, 0) << c.text;
    }
    lua_maxInstructions = LUA_DEFAULT_MAX_INSTRUCTIONS;
    lua_maxMemoryMB = LUA_DEFAULT_MAX_MEMORY_MB;
}
