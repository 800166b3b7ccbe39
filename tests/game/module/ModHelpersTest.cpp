/*
 * Runs small Lua scripts, written into a test world, through LuaExecute and the game data loaders,
 * and checks the result code, the data registered and the messages logged. A script's own text
 * runs first and its named entry functions follow in order, so the item counts show how far a run
 * came. Several tests also compare the number of open Lua states before and after, which shows
 * that failing runs close their state too. The last test covers a shader helper and needs no
 * world.
 */
#include "game/module/ModHelpers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/script/lua/LuaApi.h"
#include "game/data/GameDataManager.h"
#include "game/data/GameItem.h"
#include "game/module/DataScripts.h"
#include "game/module/GameDataLoad.h"
#include "support/GameDataWorld.h"

namespace {

// The number of Lua states open, as the state registry reports it on the log.
int OpenLuaStates(const test::cLogCapture& log)
{
    // Only text logged from here on is searched, so an earlier report can't be taken for the new
    // one.
    const size_t from = log.Get().size();
    lua_dumpstates();
    const std::string text = log.Get().substr(from);
    size_t end = text.find(" Lua states");
    if (end == std::string::npos)
        return -1;
    // Walks back over the digits in front of the words: for "12 Lua states" it cuts out "12". The
    // report must put its number right there, since stoi throws on an empty string.
    size_t start = end;
    while (start > 0 && isdigit(static_cast<unsigned char>(text[start - 1])))
        --start;
    return std::stoi(text.substr(start, end - start));
}

// These calls stand at the top level and register two items as the text runs, while ENTRY only
// defines a function and registers its item when that is called.
const char* const TWO_ITEMS = "BeginItemSetup(ITEM_TYPE_ROD)\nSetItemBaseName('one')\n"
                              "BeginItemSetup(ITEM_TYPE_LINE)\nSetItemBaseName('two')\n";
const char* const ENTRY = "function RegisterItems()\n  BeginItemSetup(ITEM_TYPE_BAIT)\nend\n";

} // namespace

TEST(LuaExecute, RunsTheTextThenTheEntryFunctions)
{
    test::cGameDataWorld world;
    const int states = OpenLuaStates(world.m_Log);
    world.Write("scripts/items.lua", std::string(ENTRY) + TWO_ITEMS);
    EXPECT_EQ(LuaExecute("scripts/items.lua", RegisterItemsLuaStuff, { "RegisterItems" }), LUA_EXECUTE_OK);
    ASSERT_EQ(g_GameData.m_pItems->GetCount(), 3);
    // The text's items take indices 0 and 1, so index 2 holds the one from the entry function.
    EXPECT_EQ(g_pGameDataManager->GetItem(2)->m_cType, ITEM_TYPE_BAIT) << "the entry function ran last";
    EXPECT_EQ(OpenLuaStates(world.m_Log), states);

    // A missing file, an empty name and a null name give the same result, and none of them is
    // logged as a failure.
    EXPECT_EQ(LuaExecute("scripts/none.lua", RegisterItemsLuaStuff), LUA_EXECUTE_NO_FILE);
    EXPECT_EQ(LuaExecute("", RegisterItemsLuaStuff), LUA_EXECUTE_NO_FILE);
    EXPECT_EQ(LuaExecute(nullptr, RegisterItemsLuaStuff), LUA_EXECUTE_NO_FILE);
    EXPECT_EQ(world.m_Log.Count("failed"), 0);
}

TEST(LuaExecute, AFailingScriptIsNamedOnceAndItsEntryFunctionsSkipped)
{
    const struct { const char* what; std::string text; int items; const char* message; } cases[] = {
        // A syntax error compiles nothing, so nothing of the script runs.
        { "syntax", std::string(ENTRY) + TWO_ITEMS + "BeginItemSetup(\n", 0, "unexpected symbol near '<eof>'" },
        // A run-time error keeps what ran before it.
        { "run time", std::string(ENTRY) + TWO_ITEMS + "NotAFunction()\nBeginItemSetup(ITEM_TYPE_BAIT)\n", 2,
          "attempt to call global 'NotAFunction'" },
    };
    for (const auto& c : cases) {
        // A new world for each case, so that the counts start without items from the case before.
        test::cGameDataWorld world;
        const int states = OpenLuaStates(world.m_Log);
        world.Write("scripts/items.lua", c.text);
        world.m_Log.Clear();
        EXPECT_EQ(LuaExecute("scripts/items.lua", RegisterItemsLuaStuff, { "RegisterItems" }), LUA_EXECUTE_FAILED)
            << c.what;
        // The item list doesn't exist until something is registered, as in the syntax case, so
        // null counts as 0.
        const int items = g_GameData.m_pItems ? g_GameData.m_pItems->GetCount() : 0;
        // A count of 2 in the run-time case proves two things: the call after the error didn't
        // run, and neither did the entry function. Either would have made it 3.
        EXPECT_EQ(items, c.items) << c.what;
        EXPECT_EQ(world.m_Log.Count(c.message), 1) << c.what << ":\n" << world.m_Log.Get();
        EXPECT_EQ(world.m_Log.Count("script 'scripts/items.lua' failed"), 1) << c.what;
        EXPECT_EQ(OpenLuaStates(world.m_Log), states) << c.what;
    }
}

TEST(LuaExecute, AnEntryFunctionThatIsMissingOrFailsIsNamed)
{
    test::cGameDataWorld world;
    world.Write("scripts/items.lua", TWO_ITEMS);
    // The script runs well by itself, but defines no RegisterItems, and that alone makes the
    // result a failure.
    EXPECT_EQ(LuaExecute("scripts/items.lua", RegisterItemsLuaStuff, { "RegisterItems" }), LUA_EXECUTE_FAILED);
    EXPECT_TRUE(world.m_Log.Has("script 'scripts/items.lua' failed in 'RegisterItems': no such function"));

    world.Write("scripts/items.lua", "function RegisterItems() error('broken') end\nfunction Then() "
                                     "BeginItemSetup(0) end\n");
    // The first script left two items behind. Without this release the null check below couldn't
    // tell whether Then had run.
    ReleaseGameData();
    world.m_Log.Clear();
    EXPECT_EQ(LuaExecute("scripts/items.lua", RegisterItemsLuaStuff, { "RegisterItems", "Then" }), LUA_EXECUTE_FAILED);
    EXPECT_EQ(world.m_Log.Count("broken"), 1);
    EXPECT_EQ(g_GameData.m_pItems, nullptr) << "no entry function runs after a failed one";
}

TEST(LuaExecute, AnEngineErrorInsideEndsTheScriptAndTheOthersStillRun)
{
    test::cGameDataWorld world;
    const int states = OpenLuaStates(world.m_Log);
    // The second name has 24 characters and is refused with a limit reported as 24, so a name must
    // be shorter than that. The third call shows that the script doesn't go on after the error.
    world.Write("scripts/gamefishes.lua", "DefineFish('first', '', '')\nDefineFish('" + std::string(24, 'x') +
                                               "', '', '')\nDefineFish('never', '', '')\n");
    world.Write("scripts/maps.lua", "BeginRegionSetup('Lake', 'lk')\n");
    LoadGameFishes();
    LoadGameMaps();
    EXPECT_TRUE(world.m_Log.Has("maxLength = 24"));
    EXPECT_EQ(world.m_Log.Count("script 'scripts/gamefishes.lua' stopped by an error"), 1);
    EXPECT_EQ(g_GameData.m_pFishes->GetCount(), 1);
    EXPECT_EQ(g_GameData.m_byMaps, 1) << "the next script ran";
    EXPECT_EQ(OpenLuaStates(world.m_Log), states);
}

TEST(LuaExecute, APrecompiledChunkBesideTheScriptIsNotRun)
{
    test::cGameDataWorld world;
    world.Write("scripts/misc.lua", "RegisterProfile('Text', '', PROF_SEX_M)\n");
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    world.Write("scripts/misc.lua.out", std::string("\x1bLua\x51\x00\x01\x04", 8) + "RegisterProfile('Chunk')");
    EXPECT_EQ(LuaExecute("scripts/misc.lua", MiscLuaRegister), LUA_EXECUTE_OK);
    // One profile, named by the text script: the chunk's would have been called "Chunk".
    ASSERT_EQ(g_GameData.m_byProfiles, 1);
    EXPECT_STREQ(g_GameData.m_aProfiles[0].m_szName, "Text");
    EXPECT_TRUE(world.m_Log.Has("'scripts/misc.lua.out' is not run"));

    // A chunk without its script runs nothing.
    world.Write("scripts/tips.lua.out", std::string("\x1bLua\x51", 5));
    EXPECT_EQ(LuaExecute("scripts/tips.lua", RegisterTipsLua), LUA_EXECUTE_NO_FILE);
}

TEST(SafeDeleteShader, LeavesNoIndex)
{
    // An index that is already -1 must stay so, and 0 is treated like any other index.
    for (int index : { -1, 0, 42 }) {
        int shader = index;
        SafeDeleteShader(&shader);
        EXPECT_EQ(shader, -1) << index;
    }
}
