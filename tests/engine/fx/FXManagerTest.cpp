/*
 * Runs the effect manager on real script files in a temporary directory and judges it by return
 * values, its records, Lua globals, the captured log and the global error list. Tests write
 * scripts through the fixture, then start a manager, whose Init runs the preload list fx.ini; that
 * list must therefore exist before the start, while other scripts may follow later. Loading keeps
 * a counted record of an effect, whereas creating runs its Lua function to build an instance, and
 * the two can succeed or fail apart from each other. Several tests also check that the manager's
 * pass is back to create after a success or a failure, since the pass is shared state that the
 * commands depend on.
 */
#include "engine/fx/FXManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/core/FXCommands.h"
#include "engine/fx/core/FXOne.h"
#include "engine/fx/core/FXResource.h"
#include "engine/fx/core/PT.h"
#include "engine/fx/mods/ModBase.h"
#include "engine/lua/LuaApi.h"
#include "support/Files.h"
#include "support/LogCapture.h"

namespace {

// A game directory of effect scripts, a file manager on it and a manager made
// after the scripts are written.
class FXManagerTest : public ::testing::Test
{
protected:
    // Only the log channels and the file manager are set up here. The effect manager waits for
    // Start, so that a test can write its fx.ini first.
    FXManagerTest()
    {
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        cDebugSystem::AddChannel(CH_FX, "FX");
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((m_Home.Path().string() + "/").c_str(), 0);
    }
    ~FXManagerTest() override
    {
        // The manager is destroyed while the file manager still exists. Left to the member's own
        // destruction it would go only after this body, when the global is already deleted and
        // null.
        m_pFX.reset();
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }

    // The name carries its extension, so fx.ini is written this way too. Writing a name again
    // replaces the text for the next manager that reads it.
    void Put(const std::string& name, const std::string& text) { test::WriteFile(m_Home / ("fx/scripts/" + name), text); }
    // A well-formed effect of the class.
    void PutFX(const std::string& name, const std::string& classId = "CLASSID_CFXONE", const std::string& body = "")
    {
        // The id is raised before use, so the first effect of a test gets 101, the second 102.
        // File, function and FXInfo share one name because the loader refuses an effect where they
        // differ. The body brings its own line ends, as "end" is appended straight after it.
        Put(name + ".fx", "function " + name + "()\n  FXInfo(" + std::to_string(++m_nNextId) + ", \"" + name + "\", " +
                              classId + ")\n" + body + "end\n");
    }
    // The pass is set before Init, so with FXPASS_EDIT the class records get their property
    // tables; after a start in the create pass they have none. A second call replaces the manager,
    // and references from the first call then dangle.
    cFXManager& Start(int32_t pass = FXPASS_CREATE)
    {
        m_pFX = std::make_unique<cFXManager>();
        m_pFX->pass = pass;
        m_pFX->Init();
        // The chosen pass covers Init alone: whatever the test calls next begins in the create
        // pass.
        m_pFX->pass = FXPASS_CREATE;
        return *m_pFX;
    }
    // A global that doesn't exist reads as 0, so a check against 0 could not tell the two apart.
    // The pop leaves the Lua stack as it was.
    double Global(const char* name)
    {
        lua_getglobal(m_pFX->lua, name);
        const double value = lua_tonumber(m_pFX->lua, -1);
        lua_pop(m_pFX->lua, 1);
        return value;
    }
    // Each message is followed by a bar, so a comparison with the whole text needs the bar at its
    // end, even for a single message.
    std::string Errors() const
    {
        std::string all;
        for (int32_t i = 0; i < g_fxErrorCount; ++i)
            all += std::string(g_fxErrors[i]) + "|";
        return all;
    }

    test::cTempDir m_Home;
    test::cLogCapture m_Log;
    std::unique_ptr<cFXManager> m_pFX;
    int m_nNextId = 100;
};

} // namespace

TEST_F(FXManagerTest, LoadsAFileOnceAndCountsItsHolders)
{
    // The counter line stands outside the function, so it counts runs of the file and not calls of
    // a(). It tells a real load from one that only takes another reference.
    Put("a.fx", "counter = (counter or 0) + 1\n"
                "function a()\n  FXInfo(7, \"a\", CLASSID_CFXONE)\n  FXLife(1, 3, 0, 0, 1, 0)\n"
                "  XOColor(1, 0.5, 0, 1)\n  FXLoadShader(\"x\", 1)\n  FXLoadModel()\nend\n");
    PutFX("b");
    PutFX("c");
    cFXManager& fx = Start();
    EXPECT_EQ(fx.LoadFX("a"), 1);
    // Names match without regard to case: "A" finds the record of "a", raises refs to 2 and leaves
    // the file alone, which is why the counter stays at 1.
    EXPECT_EQ(fx.LoadFX("A"), 1);
    EXPECT_EQ(fx.fxCount, 1);
    EXPECT_EQ(fx.GetLoadedFX(0)->refs, 2);
    EXPECT_EQ(fx.GetLoadedFX(0)->id, 7);
    EXPECT_EQ(fx.GetLoadedFX(0)->classId, CLASSID_CFXONE);
    EXPECT_EQ(Global("counter"), 1.0);
    EXPECT_EQ(fx.pass, FXPASS_CREATE);

    cFXBase* instance = fx.CreateFX("a");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->classId, CLASSID_CFXONE);
    EXPECT_EQ(instance->fxId, 7);
    EXPECT_STREQ(instance->name, "a");
    EXPECT_FLOAT_EQ(instance->lifeMin, 1.0f);
    EXPECT_FLOAT_EQ(instance->lifeMax, 3.0f);
    EXPECT_EQ(instance->loops, 0);
    EXPECT_EQ(instance->autoStart, 0);
    // Packed as alpha, red, green, blue from the top byte down. The green of 0.5 gives 0.5 * 255 =
    // 127.5, cut to 127, which is 0x7F.
    EXPECT_EQ(static_cast<cFXOne*>(instance)->PackedColor(), 0xFFFF7F00u);
    fx.DestroyFX(&instance);
    EXPECT_EQ(instance, nullptr);
    // The first call cleared the pointer, so this one gets the address of a null pointer and has
    // to accept it.
    fx.DestroyFX(&instance);
    // Built by id this time, and kept alive through the unloads below: an instance does not need
    // its effect's record to stay loaded.
    instance = fx.CreateFX(7);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(fx.GetFXID("A"), 7);
    EXPECT_STREQ(fx.GetFXName(7), "a");

    // The last reference unloads; the function stays defined in the state.
    EXPECT_EQ(fx.UnloadFX("a"), 1);
    // Two loads gave two references. The first unload drops one and keeps the record, the second
    // removes the record, and a third finds nothing and returns 0.
    EXPECT_EQ(fx.fxCount, 1);
    EXPECT_EQ(fx.UnloadFX("a"), 1);
    EXPECT_EQ(fx.fxCount, 0);
    EXPECT_EQ(fx.UnloadFX("a"), 0);
    cFXBase* again = fx.CreateFX("a");
    EXPECT_NE(again, nullptr);
    fx.DestroyFX(&again);
    fx.DestroyFX(&instance);
    EXPECT_EQ(fx.CreateFX("nothing"), nullptr);

    // Unloading the first of three moves the last into its place.
    EXPECT_EQ(fx.LoadFX("a") + fx.LoadFX("b") + fx.LoadFX("c"), 3);
    // With its record gone, loading "a" ran the file again although the function was still
    // defined. The Lua global survived the unload, so the counter goes from 1 to 2.
    EXPECT_EQ(Global("counter"), 2.0);
    fx.UnloadFX("a");
    // The order was a, b, c. Removing index 0 puts c there and leaves b at 1, so an index must not
    // be kept across an unload.
    EXPECT_EQ(fx.GetFXIndex("c"), 0);
    EXPECT_EQ(fx.GetFXIndex("b"), 1);
    EXPECT_EQ(fx.pass, FXPASS_CREATE);
}

TEST_F(FXManagerTest, TheFirstInstanceOfEachClassIsLoggedOnce)
{
    PutFX("one");
    PutFX("two");
    PutFX("ps", "CLASSID_CFXPS");
    PutFX("bad", "CLASSID_CFXONE", "  error(\"broken\")\n");
    cFXManager& fx = Start();
    for (const char* name : { "one", "two", "ps", "bad" })
        fx.LoadFX(name);
    // Loading "bad" fails and logs its own lines, so the log is emptied to leave only what the
    // creations write.
    m_Log.Clear();
    // A failed build makes nothing, so it logs nothing.
    EXPECT_EQ(fx.CreateFX("bad"), nullptr);
    EXPECT_EQ(m_Log.Count("FX: first"), 0) << m_Log.Get();
    // "two" and "one" share a class, so five builds over two classes give two lines. The line
    // names the effect built first, "two", and not the one loaded first.
    for (const char* name : { "two", "one", "ps", "two", "ps" }) {
        cFXBase* instance = fx.CreateFX(name);
        ASSERT_NE(instance, nullptr) << name;
        fx.DestroyFX(&instance);
    }
    EXPECT_EQ(m_Log.Count("FX: first"), 2) << m_Log.Get();
    EXPECT_TRUE(m_Log.Has("FX: first cFXOne made: 'two'\n")) << m_Log.Get();
    EXPECT_TRUE(m_Log.Has("FX: first cFXPS made: 'ps'\n")) << m_Log.Get();
}

TEST_F(FXManagerTest, RefusesBrokenEffectsWithTheirReason)
{
    // File and function are both y but FXInfo says "x", which is enough to refuse the effect.
    Put("y.fx", "function y()\n  FXInfo(1, \"x\", CLASSID_CFXONE)\nend\n");
    Put("empty.fx", "");
    Put("syntax.fx", "function syntax(\n");
    // FXInfo has already run when the error comes, so this case shows that a half-made definition
    // leaves no record either.
    Put("fails.fx", "function fails()\n  FXInfo(2, \"fails\", 0)\n  error(\"broken on purpose\")\nend\n");
    // One character over the longest name allowed, which is 31.
    const std::string longName(32, 'n');
    PutFX(longName);
    // Both texts are searched for as parts of the output. An empty error text is found in any
    // string, so for "empty" only the log line is really checked.
    const struct { const char* name; const char* log; const char* error; } cases[] = {
        { "y", "couldn't load FX: 'y'\n",
          "Check FXInfo command in script.\r\nFX name from FXInfo must be the same as file name and function name." },
        { "nofile", "couldn't load FX: 'nofile'\n", "FX Error while opening script file : 'fx\\scripts\\nofile.fx'" },
        { "empty", "couldn't load FX: 'empty'", "" },
        { "syntax", "couldn't load FX: 'syntax'", "Syntax error" },
        { "fails", "couldn't load FX: 'fails'", "broken on purpose" },
        { longName.c_str(), "couldn't load FX: 'nnnn", "longer than 31" },
    };
    cFXManager& fx = Start();
    for (const auto& c : cases) {
        m_Log.Clear();
        EXPECT_EQ(fx.LoadFX(c.name), 0) << c.name;
        EXPECT_EQ(fx.fxCount, 0) << c.name;
        EXPECT_TRUE(m_Log.Has(c.log)) << c.name << ": " << m_Log.Get();
        EXPECT_NE(Errors().find(c.error), std::string::npos) << c.name << ": " << Errors();
        // A failure in the middle of a load must still put the pass back, or the next script would
        // run its commands in the wrong one.
        EXPECT_EQ(fx.pass, FXPASS_CREATE) << c.name;
    }
    EXPECT_EQ(fx.LoadFX(""), 0);
    EXPECT_EQ(fx.LoadFX(nullptr), 0);
}

TEST_F(FXManagerTest, HoldsAtMost512Effects)
{
    // The bound is inclusive on purpose: e0 to e512 makes 513 files, one more than the manager can
    // hold.
    for (int i = 0; i <= cFXManager::kMaxFX; ++i)
        PutFX("e" + std::to_string(i), "0");
    cFXManager& fx = Start();
    for (int i = 0; i < cFXManager::kMaxFX; ++i)
        ASSERT_EQ(fx.LoadFX(("e" + std::to_string(i)).c_str()), 1) << i;
    m_Log.Clear();
    // This file exists and is well formed, so only the full table can refuse it. That refusal has
    // its own message and no "couldn't load" line.
    EXPECT_EQ(fx.LoadFX("e512"), 0);
    EXPECT_EQ(Errors(), "Number maxim (512) of fx loaded!|");
    EXPECT_FALSE(m_Log.Has("couldn't load"));
    EXPECT_EQ(fx.fxCount, 512);
    // An effect that is already loaded takes another reference and no new slot, so it still works
    // when the table is full.
    EXPECT_EQ(fx.LoadFX("e3"), 1);
}

TEST_F(FXManagerTest, DefinitionsLoadOthersAndNameOnlyThemselves)
{
    // b names a loaded effect in its FXInfo too: only its own record takes an id.
    PutFX("a");
    // While b is being defined, its FXInfo for "a" must change nothing: a keeps 101 and no record
    // gets 99. The DefineFX inside the function loads c in the middle of b's own load.
    Put("b.fx", "function b()\n  FXInfo(55, \"b\", 0)\n  FXInfo(99, \"a\", 0)\n  DefineFX(\"c\")\nend\n");
    PutFX("c");
    // Two files that load each other at their top level.
    Put("d.fx", "DefineFX(\"e\")\nfunction d()\n  FXInfo(4, \"d\", 0)\nend\n");
    Put("e.fx", "DefineFX(\"d\")\nfunction e()\n  FXInfo(5, \"e\", 0)\nend\n");
    Put("fx.ini", "DefineFX(\"a\")\nDefineFX(\"b\")\n");
    cFXManager& fx = Start();
    // The list names only a and b; c is the third, loaded through b. It sits at index 2, behind b,
    // though it was loaded while b's function was still running.
    ASSERT_EQ(fx.fxCount, 3);
    EXPECT_EQ(fx.GetFXID("a"), 101);
    EXPECT_EQ(fx.GetFXID("b"), 55);
    EXPECT_EQ(fx.GetFXIndex("c"), 2);
    EXPECT_EQ(fx.GetFXIndex(99), -1);

    // Loading d runs its first line, which loads e, whose first line asks for d again. That
    // request is refused, which fails e and then d, so the recursion ends and neither keeps a
    // record.
    EXPECT_EQ(fx.LoadFX("d"), 0);
    EXPECT_TRUE(m_Log.Has("DefineFX: 'd' is already being loaded")) << m_Log.Get();
    EXPECT_TRUE(m_Log.Has("couldn't load FX: 'e'"));
    EXPECT_TRUE(m_Log.Has("couldn't load FX: 'd'"));
    EXPECT_EQ(fx.fxCount, 3);
    EXPECT_EQ(fx.pass, FXPASS_CREATE);

    // A pack's script defines the function ahead of time, with no record.
    Put("pre.fx", "function pre()\n  FXInfo(8, \"pre\", CLASSID_CFXBASE)\nend\n");
    cFile* file = g_pFileManager->Open("fx\\scripts\\pre.fx");
    ASSERT_NE(file, nullptr);
    // Precaching runs the script from a file the caller opened and still has to close. It defines
    // the function without adding a record, and CreateFX below needs no more than that.
    EXPECT_EQ(fx.PrecacheFX("pre", file), 1);
    g_pFileManager->Close(&file);
    EXPECT_EQ(fx.PrecacheFX("pre", nullptr), 0);
    EXPECT_EQ(fx.fxCount, 3);
    cFXBase* instance = fx.CreateFX("pre");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->classId, CLASSID_CFXBASE);
    fx.DestroyFX(&instance);
}

TEST_F(FXManagerTest, WithoutTheClassResourceEffectsStillLoad)
{
    PutFX("ps", "CLASSID_CFXPS");
    // The resource is global and not part of a manager, so it is missing only while Start runs. It
    // is put back before the first check, so that a failing assertion can't leave later tests
    // without it.
    FXSetResource(kFXClassesType, kFXClassesId, nullptr);
    cFXManager& fx = Start();
    FXSetResource(kFXClassesType, kFXClassesId, FXClassesIniText());
    EXPECT_TRUE(m_Log.Has("FX: failed to load FxClasses.ini from '' resources\n")) << m_Log.Get();
    EXPECT_EQ(fx.classCount, 0);
    EXPECT_EQ(fx.GetClassIndex(CLASSID_CFXPS), -1);
    EXPECT_EQ(fx.GetBaseClass(CLASSID_CFXPS), 0);
    EXPECT_EQ(fx.GetClassesCompatibility(CLASSID_CFXPS, CLASSID_CMODSPARK), 0);
    EXPECT_EQ(fx.GetClassName(CLASSID_CFXPS), nullptr);
    EXPECT_EQ(fx.LoadFX("ps"), 1);
    // With no registry the record's class stays 0, yet the instance created below carries the
    // class id from the script.
    EXPECT_EQ(fx.GetLoadedFX(0)->classId, 0);
    // Without the class registry the instance makers still build the instance.
    cFXBase* ps = fx.CreateFX("ps");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->classId, CLASSID_CFXPS);
    fx.DestroyFX(&ps);
}

TEST_F(FXManagerTest, TheRegistryKnowsTheClassesAndTheirChains)
{
    cFXManager& fx = Start();
    EXPECT_FALSE(m_Log.Has("FxClasses.ini"));
    EXPECT_EQ(fx.classCount, 21);
    // The third value is the root of the chain that GetBaseClass follows. For a class that is
    // itself a root, such as cFXBase, it is the class's own id.
    const struct { int32_t id; const char* name; int32_t root; } cases[] = {
        { CLASSID_CFXBASE, "cFXBase", CLASSID_CFXBASE },
        { CLASSID_CFXPST, "cFXPST", CLASSID_CFXBASE },
        { CLASSID_CMODMAGNETS, "cModMagnetS", CLASSID_CMODBASE },
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(fx.GetClassName(c.id), c.name);
        EXPECT_EQ(fx.GetClassID("CFXpst"), CLASSID_CFXPST);
        EXPECT_EQ(fx.GetBaseClass(c.id), c.root) << c.name;
    }
    EXPECT_EQ(fx.GetClassesCompatibility(CLASSID_CFXPS, CLASSID_CMODSPARK), 1);
    EXPECT_EQ(fx.GetClassesCompatibility(CLASSID_CFXL, CLASSID_CMODSPARK), 0);
    EXPECT_EQ(fx.GetClass(0)->pt, nullptr);

    // A base that is missing, and a chain that loops.
    auto* orphan = new tFXClass;
    orphan->id = 1;
    orphan->baseId = 12345;
    auto* loopA = new tFXClass;
    loopA->id = 2;
    loopA->baseId = 3;
    auto* loopB = new tFXClass;
    loopB->id = 3;
    loopB->baseId = 2;
    for (tFXClass* record : { orphan, loopA, loopB })
        fx.classList.Insert(record);
    // Class 1 points to 12345, which is not in the list, and class 2 leads to 3 and back to 2.
    // Both must end with 0; a walk that merely followed the base ids would never leave the loop.
    EXPECT_EQ(fx.GetBaseClass(1), 0);
    EXPECT_EQ(fx.GetBaseClass(2), 0);
}

TEST_F(FXManagerTest, TheEditPassWritesTheDefinitionAsText)
{
    Put("a.fx", "function a()\n  FXInfo(7, \"a\", CLASSID_CFXONE)\n  FXAbout(\"a test\")\n"
                "  FXLife(2.9, 2.9, 1.9, 1, 1, 0)\n  XOColor(1, 0.5, 0, 1)\n  FXMod(CLASSID_CMODBASE)\n"
                "  XOColor(0, 0, 0, 0)\nend\n");
    // The edit pass is needed during Init, because that is when the class records get the property
    // tables read below.
    cFXManager& fx = Start(FXPASS_EDIT);
    ASSERT_EQ(fx.LoadFX("a"), 1);
    const int32_t one = fx.GetClassIndex(CLASSID_CFXONE);
    ASSERT_GE(one, 0);
    ASSERT_NE(fx.GetClass(one)->pt, nullptr);
    EXPECT_EQ(static_cast<cPTPropGrp*>(fx.GetClass(one)->pt->entries[0])->cmdCount, 3);

    cPT table;
    // Start has already gone back to the create pass, so LoadFX2PT must enter the edit pass by
    // itself and leave it again.
    EXPECT_EQ(fx.LoadFX2PT("a", &table), 1);
    EXPECT_EQ(fx.pass, FXPASS_CREATE);
    EXPECT_EQ(table.fxId, 7);
    EXPECT_STREQ(table.name, "a");
    // The effect's group, then the modifier's: the colour after FXMod lands in no entry.
    ASSERT_EQ(table.count, 5);
    EXPECT_STREQ(table.entries[0]->name, "cFXOne");
    // The stored text shows the value as taken, not as written: the third FXLife argument is
    // whole, so 1.9 becomes 1, while the lifetimes keep their 2.9.
    const struct { int32_t at; const char* name; const char* value; } cases[] = {
        { 1, "FXAbout", "\"a test\"" },
        { 2, "FXLife", "2.9, 2.9, 1, 1, 1, 0" },
        { 3, "XOColor", "1, 0.5, 0, 1" },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(table.IsCmd(c.at)) << c.name;
        EXPECT_STREQ(table.entries[c.at]->name, c.name);
        EXPECT_STREQ(static_cast<cPTPropCmd*>(table.entries[c.at])->value, c.value) << c.name;
    }
    EXPECT_STREQ(table.entries[4]->name, "cModBase");

    // A value text that does not fit is cut at a group boundary.
    fx.pass = FXPASS_EDIT;
    std::string keys;
    // The first group has 10 characters and each further one 13, so the loop stops at 10 + 13 *
    // 161 = 2103. The longest run of whole groups within 2047 characters is 10 + 13 * 156 = 2038.
    while (keys.size() < 2100)
        keys += (keys.empty() ? "" : ",  ") + std::string("1.25, 2.75");
    fx.editTarget = &table;
    // Takes away the modifier's group, so that the effect's group is the last one again and
    // XOColor finds its entry.
    table.DeleteGrp(4);
    fx.SetCmdValues("XOColor", keys.data());
    const std::string stored = static_cast<cPTPropCmd*>(table.entries[3])->value;
    EXPECT_LE(stored.size(), 2047u);
    EXPECT_GT(stored.size(), 1900u);
    // The text must end in a complete group; a cut at the bare length limit could split a number
    // and change its value.
    EXPECT_EQ(stored.substr(stored.size() - 10), "1.25, 2.75");
    fx.pass = FXPASS_CREATE;
}

TEST_F(FXManagerTest, CommandsAreRegisteredInOrderWithTheirConstants)
{
    cFXManager& fx = Start();
    EXPECT_EQ(FXCommandCount(), 133);
    EXPECT_STREQ(FXCommandName(0), "DefineFX");
    EXPECT_STREQ(FXCommandName(40), "GSParticles");
    EXPECT_STREQ(FXCommandName(67), "XOColor");
    EXPECT_STREQ(FXCommandName(132), "MODMAGNETSInit");
    // Each registered name has to be a C function in the Lua state, so a script that sets a global
    // of the same name would hide the command.
    for (int32_t i = 0; i < FXCommandCount(); ++i) {
        lua_getglobal(fx.lua, FXCommandName(i));
        EXPECT_TRUE(lua_iscfunction(fx.lua, -1)) << FXCommandName(i);
        lua_pop(fx.lua, 1);
    }
    EXPECT_EQ(Global("CLASSID_CMODINPUT"), 3011012.0);
    EXPECT_EQ(Global("PBROWSER_MAPPING"), 8.0);

    // The later families' commands take their arguments and do nothing yet; a
    // ninth modifier attaches nothing.
    std::string body = "  FXLife(0/0, 1e30, -1e30, 2.9, -2.9, 0)\n  PSSize(1, 2)\n";
    for (int i = 0; i < 9; ++i)
        body += "  FXMod(CLASSID_CMODBASE)\n";
    body += "  FXMod(CLASSID_CMODSPARK)\n  MODSPEEDERspeed(1)\n";
    PutFX("m", "CLASSID_CFXBASE", body);
    ASSERT_EQ(fx.LoadFX("m"), 1);
    cFXBase* instance = fx.CreateFX("m");
    ASSERT_NE(instance, nullptr);
    // Eight modifiers fit, in slots 0 to 7. The ninth and the spark after it are dropped without
    // failing the build, and MODSPEEDERspeed then has to do without its modifier.
    EXPECT_EQ(instance->modCount, 8);
    EXPECT_EQ(instance->mods[7]->owner, instance);
    EXPECT_EQ(fx.currentMod, nullptr);
    // The -1e30 is clamped to the lowest 32-bit value, written as a difference because 2147483648
    // doesn't fit an int. The fractions below are cut towards zero: 2.9 to 2 and -2.9 to -2.
    EXPECT_EQ(instance->loops, -2147483647 - 1);
    EXPECT_EQ(instance->autoStart, 2);
    EXPECT_EQ(instance->removeOwner, -2);
    // A NaN is refused by its place and value, and 0 taken; 1e30 is a float.
    EXPECT_EQ(instance->lifeMin, 0.0f);
    EXPECT_EQ(instance->lifeMax, 1e30f);
    EXPECT_TRUE(m_Log.Has("fx\\scripts\\m.fx:3: FXLife argument 1 of nan refused: no float holds it; 0 is taken\n"))
        << m_Log.Get();
    fx.DestroyFX(&instance);
    EXPECT_EQ(fx.GetSurfaceColor(3, &g_vZero), 0xFFFFFFFFu);
    fx.useSurfaceColor = 0;
    EXPECT_EQ(fx.GetSurfaceColor(3, &g_vZero), 0xFFFFFFFFu);
}

TEST_F(FXManagerTest, InitAndCloseKeepOneManagerPerMap)
{
    Put("fx.ini", "DefineFX(\"a\")\n");
    PutFX("a");
    EXPECT_EQ(InitFX(), 1);
    ASSERT_NE(g_fxManager, nullptr);
    cFXManager* first = g_fxManager;
    EXPECT_EQ(first->fxCount, 1);
    // A second InitFX succeeds but keeps the manager that is there, so pointers to it stay valid.
    EXPECT_EQ(InitFX(), 1);
    EXPECT_EQ(g_fxManager, first);
    EXPECT_EQ(first->world, nullptr);
    cFXBase* survivor = first->CreateFX("a");
    ASSERT_NE(survivor, nullptr);
    CloseFX();
    EXPECT_EQ(g_fxManager, nullptr);
    // Closing with no manager left has to be accepted.
    CloseFX();
    // An instance that outlived its manager is still destroyed.
    DestroyFX(&survivor);
    EXPECT_EQ(survivor, nullptr);
    DestroyFX(nullptr);
}

TEST_F(FXManagerTest, APreloadListThatLoadsNothingOrFailsIsSaid)
{
    PutFX("a");
    // A list with a syntax error runs none of its lines, since Lua compiles the whole text first:
    // 0 effects. The endless loop compiles, so DefineFX runs before the loop is stopped: 1 effect.
    // A null line stands for a list that logs no message.
    const struct
    {
        std::string list;
        const char* line;
    } cases[] = {
        { "", "FX: the preload list 'fx\\scripts\\fx.ini' loads no effect\n" },
        { "DefineFX(\"a\")\nDefineFX(", "FX: the preload list 'fx\\scripts\\fx.ini' failed after 0 effects\n" },
        { "DefineFX(\"a\")\nwhile true do end\n", "FX: the preload list 'fx\\scripts\\fx.ini' failed after 1 effects\n" },
        { "DefineFX(\"a\")\n", nullptr },
    };
    for (const auto& c : cases) {
        Put("fx.ini", c.list);
        m_Log.Clear();
        // Each round needs a new manager, because the list is read in Init. The manager of the
        // round before is replaced here.
        Start();
        EXPECT_EQ(m_Log.Count("FX: the preload list"), c.line ? 1 : 0) << c.list << m_Log.Get();
        if (c.line) {
            EXPECT_TRUE(m_Log.Has(c.line)) << m_Log.Get();
        }
    }
    // The interpreter names the list and its line.
    Put("fx.ini", "DefineFX(\"a\")\nwhile true do end\n");
    m_Log.Clear();
    Start();
    EXPECT_NE(Errors().find("fx\\scripts\\fx.ini:2: the run passed its budget"), std::string::npos) << Errors();
}

TEST_F(FXManagerTest, AFailedOrRepeatedBuildLeavesNoPartialInstance)
{
    // PutFX has already written an FXInfo, so this is a second one in the same run. It replaces
    // the instance: id 9 and the base class win, and XOColor then meets an effect without that
    // colour.
    PutFX("twice", "CLASSID_CFXONE", "  FXInfo(9, \"twice\", CLASSID_CFXBASE)\n  XOColor(0, 0, 0, 0)\n");
    // The modifier is attached before the error, so the failed build has both an effect and a
    // modifier to discard.
    PutFX("broken", "CLASSID_CFXONE", "  FXMod(CLASSID_CMODBASE)\n  error(\"late\")\n");
    cFXManager& fx = Start();
    EXPECT_EQ(fx.LoadFX("twice"), 1);
    // A failed load leaves its function defined in the state.
    EXPECT_EQ(fx.LoadFX("broken"), 0);
    cFXBase* instance = fx.CreateFX("twice");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->classId, CLASSID_CFXBASE);
    EXPECT_EQ(instance->fxId, 9);
    fx.DestroyFX(&instance);
    EXPECT_EQ(fx.CreateFX("broken"), nullptr);
    EXPECT_NE(Errors().find("late"), std::string::npos) << Errors();
    // Both pointers must be null after the failure, or later commands would write to the discarded
    // instance.
    EXPECT_EQ(fx.current, nullptr);
    EXPECT_EQ(fx.currentMod, nullptr);
    EXPECT_EQ(fx.pass, FXPASS_CREATE);
}
