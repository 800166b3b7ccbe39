/*
 * Covers the helpers that run Lua data scripts, release shaders by index and call script functions
 * by name. The Lua tests write script text into a temporary game world, run it and read the result
 * code, the global game data and the log; comparing the number of open Lua states before and after
 * shows that a run closes its state even when it fails. The script tests load a small hand-made
 * class whose function calls a native counter.
 */
#include "game/base/module/ModHelpers.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/lua/LuaApi.h"
#include "engine/script/ScriptSystem.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"
#include "game/module/DataScripts.h"
#include "game/module/GameDataLoad.h"
#include "support/GameDataWorld.h"
#include "support/script/ScriptFixture.h"

namespace {

// The number of Lua states open, as the state registry reports it on the log.
int OpenLuaStates(const test::cLogCapture& log)
{
    // Remembers where the log ends, so that an earlier dump is not taken for this one.
    const size_t from = log.Get().size();
    lua_dumpstates();
    const std::string text = log.Get().substr(from);
    size_t end = text.find(" Lua states");
    if (end == std::string::npos)
        return -1;
    // Walks back over the digits in front of the words to find where the number starts. If the
    // words are missing, the answer is -1, which no real count equals.
    size_t start = end;
    while (start > 0 && isdigit(static_cast<unsigned char>(text[start - 1])))
        --start;
    return std::stoi(text.substr(start, end - start));
}

const char* const TWO_ITEMS = "BeginItemSetup(ITEM_TYPE_ROD)\nSetItemBaseName('one')\n"
                              "BeginItemSetup(ITEM_TYPE_LINE)\nSetItemBaseName('two')\n";
// Running this text just defines the function. The bait appears when the function is called, which
// tells the two stages apart.
const char* const ENTRY = "function RegisterItems()\n  BeginItemSetup(ITEM_TYPE_BAIT)\nend\n";

} // namespace

TEST(LuaExecute, RunsTheTextThenTheEntryFunctions)
{
    test::cGameDataWorld world;
    const int states = OpenLuaStates(world.m_Log);
    world.Write("scripts/items.lua", std::string(ENTRY) + TWO_ITEMS);
    // The second argument makes the item functions known to the script; the list names what to
    // call once the text has run.
    EXPECT_EQ(LuaExecute("scripts/items.lua", RegisterItemsLuaStuff, { "RegisterItems" }), LUA_EXECUTE_OK);
    // Two items from the text and one from the entry function, which therefore sits at index 2.
    ASSERT_EQ(g_GameData.m_pItems->GetCount(), 3);
    EXPECT_EQ(g_pGameDataManager->GetItem(2)->m_cType, ITEM_TYPE_BAIT) << "the entry function ran last";
    EXPECT_EQ(OpenLuaStates(world.m_Log), states);

    // Entry functions run in the order given.
    ReleaseGameData();
    world.Write("scripts/items.lua", "function A() BeginItemSetup(ITEM_TYPE_LINE) end\n"
                                     "function B() BeginItemSetup(ITEM_TYPE_ROD) end\n");
    // The order of the list counts, not that of the definitions, and a name given twice runs
    // twice: rod, line, rod.
    EXPECT_EQ(LuaExecute("scripts/items.lua", RegisterItemsLuaStuff, { "B", "A", "B" }), LUA_EXECUTE_OK);
    ASSERT_EQ(g_GameData.m_pItems->GetCount(), 3);
    EXPECT_EQ(g_pGameDataManager->GetItem(0)->m_cType, ITEM_TYPE_ROD);
    EXPECT_EQ(g_pGameDataManager->GetItem(1)->m_cType, ITEM_TYPE_LINE);
    EXPECT_EQ(g_pGameDataManager->GetItem(2)->m_cType, ITEM_TYPE_ROD);

    // A missing file, an empty name and a null name give the same code, and none of them is logged
    // as a failure.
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
        // A fresh world per case, so items and log lines of one case cannot reach the next.
        test::cGameDataWorld world;
        const int states = OpenLuaStates(world.m_Log);
        world.Write("scripts/items.lua", c.text);
        // Cleared so that the counts below cover this run alone.
        world.m_Log.Clear();
        EXPECT_EQ(LuaExecute("scripts/items.lua", RegisterItemsLuaStuff, { "RegisterItems" }), LUA_EXECUTE_FAILED)
            << c.what;
        // The item list does not exist until a script makes an item, so null counts as 0, as in
        // the syntax case.
        const int items = g_GameData.m_pItems ? g_GameData.m_pItems->GetCount() : 0;
        EXPECT_EQ(items, c.items) << c.what;
        EXPECT_EQ(world.m_Log.Count(c.message), 1) << c.what << ":\n" << world.m_Log.Get();
        // The script is named once even though entry functions were requested: they are skipped,
        // not reported as further failures.
        EXPECT_EQ(world.m_Log.Count("script 'scripts/items.lua' failed"), 1) << c.what;
        EXPECT_EQ(OpenLuaStates(world.m_Log), states) << c.what;
    }
}

TEST(LuaExecute, AnEntryFunctionThatIsMissingOrFailsIsNamed)
{
    test::cGameDataWorld world;
    world.Write("scripts/items.lua", TWO_ITEMS);
    // The text itself runs well; asking for a function it does not define is what makes the result
    // a failure.
    EXPECT_EQ(LuaExecute("scripts/items.lua", RegisterItemsLuaStuff, { "RegisterItems" }), LUA_EXECUTE_FAILED);
    EXPECT_TRUE(world.m_Log.Has("script 'scripts/items.lua' failed in 'RegisterItems': no such function"));

    // The second function would create an item if it ran, so a null item list afterwards proves it
    // was not reached.
    world.Write("scripts/items.lua", "function RegisterItems() error('broken') end\nfunction Then() "
                                     "BeginItemSetup(0) end\n");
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
    // A name of 24 characters needs 25 with its terminator and exceeds the limit of 24. The error
    // is raised inside the engine function the script called, not by Lua.
    world.Write("scripts/gamefishes.lua", "DefineFish('first', '', '')\nDefineFish('" + std::string(24, 'x') +
                                               "', '', '')\nDefineFish('never', '', '')\n");
    world.Write("scripts/maps.lua", "BeginRegionSetup('Lake', 'lk')\n");
    LoadGameFishes();
    LoadGameMaps();
    EXPECT_TRUE(world.m_Log.Has("maxLength = 24"));
    EXPECT_EQ(world.m_Log.Count("script 'scripts/gamefishes.lua' stopped by an error"), 1);
    // The fish before the bad call stays, and the one after it is never defined.
    EXPECT_EQ(g_GameData.m_pFishes->GetCount(), 1);
    EXPECT_EQ(g_GameData.m_byMaps, 1) << "the next script ran";
    EXPECT_EQ(OpenLuaStates(world.m_Log), states);
}

TEST(LuaExecute, APrecompiledChunkBesideTheScriptIsNotRun)
{
    test::cGameDataWorld world;
    world.Write("scripts/misc.lua", "RegisterProfile('Text', '', PROF_SEX_M)\n");
    // The length is given because the bytes contain a zero, at which a plain literal would be cut.
    // The text behind them would register another profile if this file were used.
    world.Write("scripts/misc.lua.out", std::string("\x1bLua\x51\x00\x01\x04", 8) + "RegisterProfile('Chunk')");
    EXPECT_EQ(LuaExecute("scripts/misc.lua", MiscLuaRegister), LUA_EXECUTE_OK);
    ASSERT_EQ(g_GameData.m_byProfiles, 1);
    EXPECT_STREQ(g_GameData.m_aProfiles[0].m_szName, "Text");
    EXPECT_TRUE(world.m_Log.Has("'scripts/misc.lua.out' is not run"));

    // A chunk without its script is run in its place, and the Lua layer refuses it.
    world.Write("scripts/tips.lua.out", std::string("\x1bLua\x51", 5));
    // The first part also logged a line about a precompiled file; clearing keeps the count below
    // to this run.
    world.m_Log.Clear();
    EXPECT_EQ(LuaExecute("scripts/tips.lua", RegisterTipsLua), LUA_EXECUTE_FAILED);
    // The log names the file really opened, with its ending, not the name that was asked for.
    EXPECT_EQ(world.m_Log.Count("script 'scripts/tips.lua.out' failed"), 1) << world.m_Log.Get();
    EXPECT_EQ(g_GameData.m_pTips, nullptr);
}

TEST(LuaExecute, ANameTooLongForItsPrecompiledFormIsNoFile)
{
    test::cGameDataWorld world;
    // "%s.out" is made in 128 characters with the terminator: 123 characters fit, 124 do not.
    const std::string fits = "scripts/" + std::string(115, 'f');
    // 8 + 116 = 124 characters, which with ".out" and the terminator need 129. The shorter name
    // needs 123 + 4 + 1 = 128 and just fits.
    const std::string over = "scripts/" + std::string(116, 'o');
    world.Write(fits, "RegisterProfile('Fits', '', PROF_SEX_M)\n");
    world.Write(over, "RegisterProfile('Over', '', PROF_SEX_M)\n");
    EXPECT_EQ(LuaExecute(fits.c_str(), MiscLuaRegister), LUA_EXECUTE_OK);
    // The file exists under this name, so the result comes from the length check and not from the
    // file search.
    EXPECT_EQ(LuaExecute(over.c_str(), MiscLuaRegister), LUA_EXECUTE_NO_FILE);
    ASSERT_EQ(g_GameData.m_byProfiles, 1);
    EXPECT_STREQ(g_GameData.m_aProfiles[0].m_szName, "Fits");
    EXPECT_EQ(world.m_Log.Count("is longer than its precompiled form's name may be"), 1);
}

TEST(SafeDeleteShader, LeavesNoIndex)
{
    // Whatever the index was, the caller's variable ends at -1, so a second call on it finds
    // nothing left to release.
    for (int index : { -1, 0, 42 }) {
        int shader = index;
        SafeDeleteShader(&shader);
        EXPECT_EQ(shader, -1) << index;
    }
}

namespace {

// Knows the shaders of the indices it was given; notes what is deleted.
class cKnownShaders : public cShaderManager
{
public:
    // Indices 0 to 3 count as held and share one shader object; the rest give null.
    cShader* GetShader(int index) override { return index >= 0 && index < 4 ? &m_Shader : nullptr; }
    void DeleteShader(int index) override { m_Deleted.push_back(index); }
    cShader m_Shader;
    std::vector<int> m_Deleted;
};

} // namespace

TEST(SafeDeleteShader, ReleasesOnlyAShaderTheManagerHolds)
{
    cKnownShaders shaders;
    // The replacement is a local, so the former manager is kept and put back before the test ends.
    cShaderManager* const previous = g_pShaderManager;
    g_pShaderManager = &shaders;
    // 9 is stale: the manager no longer knows it, so it is only reset.
    for (int index : { 2, -1, 9 }) {
        int shader = index;
        SafeDeleteShader(&shader);
        EXPECT_EQ(shader, -1) << index;
    }
    g_pShaderManager = previous;
    // Of the three, 2 alone is both valid and held; -1 and 9 must not reach the manager's delete.
    EXPECT_EQ(shaders.m_Deleted, std::vector<int>{ 2 });
}

namespace {

// A script class "cSinger" whose function "Sing" calls the native probe.
class ScrExecution : public test::cScriptTest
{
protected:
    ScrExecution()
    {
        // Binds the native counter that the project's export of the same name refers to. It takes
        // no parameters and returns nothing.
        BoundStatic(cExportKey::ExportFnc("Probe", 0, ScrType::tVoid, -1, -1), ScrNative<&Probe>());
        // Places two pieces of code: the constructor, then the body of "Sing", which makes system
        // call 0, the single export "Probe", and returns.
        m_Placed = test::Place({ test::kNativeBaseCtor, "SYS_SCALL 0; SYS_RET 0" });
        tPrjClass singer = test::NativeBased("cSinger", { test::Slot(m_Placed.m_At[0]), test::Slot(m_Placed.m_At[1]) },
                                             test::BaseSlots());
        // The 1 picks the second slot of the class, where the code of "Sing" was put; slot 0 is
        // the constructor.
        singer.m_Fncs = { test::Fnc("Sing", 1) };
        tPrjModule module = test::Module(m_Placed.m_Code);
        module.m_Classes = { singer };
        EXPECT_EQ(Load(test::Project({ module }, test::StaticExports({ "Probe" }))), 1) << m_Log.Get();
        // The helpers find the class manager through this global. The destructor clears it before
        // the base class destroys the manager it points to.
        g_pClassManager = m_pManager.get();
    }
    ~ScrExecution() override { g_pClassManager = nullptr; }

    int LiveObjects() const
    {
        int live = 0;
        // Walks all ids and counts those that still have a record, since an id of a removed object
        // may remain in the range.
        for (int32_t id = 0; id < m_pManager->GetObjectCount(); ++id)
            live += m_pManager->GetRecord(id) ? 1 : 0;
        return live;
    }
};

} // namespace

TEST_F(ScrExecution, RunsAScriptFunctionByName)
{
    const int32_t id = m_pManager->CreateInstance("cSinger", 1);
    ASSERT_GE(id, 0) << m_Log.Get();
    // A negative object id and an unknown function name both answer 0 without running code, as the
    // counter still at 0 confirms.
    EXPECT_EQ(ScrExecute(-1, "Sing"), 0);
    EXPECT_EQ(ScrExecute(id, "Hum"), 0);
    EXPECT_EQ(s_iProbes, 0);
    EXPECT_EQ(ScrExecute(id, "Sing"), 1);
    EXPECT_EQ(s_iProbes, 1);
}

TEST_F(ScrExecution, AClassFunctionRunsOnAFreshObjectThatIsRemovedAgain)
{
    const int before = LiveObjects();
    // No object is passed: one is created for the call and gone afterwards, so the number of live
    // objects is unchanged.
    EXPECT_EQ(ScrClassExecute("cSinger", "Sing"), 1);
    EXPECT_EQ(s_iProbes, 1);
    EXPECT_EQ(LiveObjects(), before);
    EXPECT_EQ(ScrClassExecute("cSinger", "Hum"), 0);
    EXPECT_EQ(LiveObjects(), before) << "the object goes also when it has no such function";
    const struct { const char* cls; const char* function; } refused[] = {
        { "cNoSuchClass", "Sing" }, { "", "Sing" }, { nullptr, "Sing" }, { "cSinger", "" }, { "cSinger", nullptr },
    };
    // An unknown, empty or null class and an empty or null function all answer 0. The counter
    // still at 1 and the unchanged object count show that nothing ran and nothing was left behind.
    for (const auto& r : refused)
        EXPECT_EQ(ScrClassExecute(r.cls, r.function), 0) << (r.cls ? r.cls : "(null)");
    EXPECT_EQ(s_iProbes, 1);
    EXPECT_NE(m_Log.Get().find("Script class 'cNoSuchClass' not found: 'Sing' not run"), std::string::npos) << m_Log.Get();
    // The class was found and just the function was missing, so the log must not blame the class.
    EXPECT_EQ(m_Log.Get().find("Script class 'cSinger' not found"), std::string::npos) << m_Log.Get();
    EXPECT_EQ(LiveObjects(), before);
}
