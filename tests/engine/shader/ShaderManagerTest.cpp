/*
 * Loads shaders from Lua functions and checks their slots, reference counts, duplicates, colours
 * and survival of a reset. A shader is found by the name of its function, which runs between
 * BeginShader and EndShader to build it, and it is then handled by its slot index. A reset goes in
 * a fixed order: size the block with GetPrecacheSize, fill it with Precache, call DeleteAll, then
 * Restore, which runs the functions again. The first fixture holds a bare manager with functions
 * that count their runs; the second uses a shader world with a recording renderer and real passes.
 */
#include "engine/shader/ShaderManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/lua/LuaApi.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/stage/ShaderBlend.h"
#include "engine/shader/stage/ShaderColorGen.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"
#include "support/ShaderWorld.h"

namespace {

// A manager over the script state of its own, with shader functions that count their runs.
class ShaderManagerTest : public ::testing::Test
{
protected:
    ShaderManagerTest()
    {
        cDebugSystem::AddChannel(CH_SHADERMAN, "SHADERMAN");
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        // The state belongs to the manager, so L is borrowed and must be fetched again after
        // ResetScripts.
        L = m_Shaders.GetScriptState();
        lua_dostring(L, "runs = 0\n"
                        "function Water() runs = runs + 1 BeginShader() EndShader() end\n"
                        "function Sky() runs = runs + 1 BeginShader() EndShader() end\n"
                        "function Broken() error('no pass') end\n");
    }
    // Pops what it pushed, so the Lua stack stays level. A global that is not set reads as 0,
    // because lua_tonumber gives 0 for nil.
    double Number(const char* name)
    {
        lua_getglobal(L, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    test::cLogCapture m_Log;
    cShaderManager m_Shaders;
    lua_State* L = nullptr;
};

} // namespace

TEST_F(ShaderManagerTest, AShaderIsItsScriptFunctionSharedByNameWithReferences)
{
    ASSERT_NE(L, nullptr);
    const int water = m_Shaders.LoadShader("Water");
    ASSERT_NE(water, -1);
    EXPECT_EQ(m_Shaders.LoadShader("Water"), water);
    EXPECT_EQ(Number("runs"), 1.0); // the second load only adds a reference
    EXPECT_EQ(m_Shaders.GetShader(water)->m_nRefCount, 2);
    EXPECT_STREQ(m_Shaders.GetShader(water)->GetName(), "Water");
    EXPECT_EQ(m_Shaders.GetShaderIndex("water"), -1); // names are compared exactly

    const int sky = m_Shaders.LoadShader("Sky");
    EXPECT_EQ(m_Shaders.GetShaderCount(), 2);
    m_Shaders.DeleteShader(water);
    // Two loads took two references, so the first delete leaves one and the shader stays; the
    // second frees the slot.
    EXPECT_NE(m_Shaders.GetShader(water), nullptr);
    m_Shaders.DeleteShader(water);
    EXPECT_EQ(m_Shaders.GetShader(water), nullptr);
    EXPECT_EQ(m_Shaders.GetShaderCount(), 1);
    // The freed slot goes to the next shader; a stale or foreign index changes nothing.
    m_Shaders.DeleteShader(water);
    // Neither a negative index nor one past the slots may lower the count, which still stands at 1
    // for "Sky".
    m_Shaders.DeleteShader(-1);
    m_Shaders.DeleteShader(99);
    EXPECT_EQ(m_Shaders.GetShaderCount(), 1);
    // Equal to the old index because the freed slot is reused; a stale index kept by a caller
    // would now mean the new shader.
    EXPECT_EQ(m_Shaders.LoadShader("Water"), water);
    EXPECT_NE(sky, water);
    EXPECT_EQ(m_Shaders.GetShader(-1), nullptr);
}

TEST_F(ShaderManagerTest, AShaderWithoutAWorkingFunctionIsNotLoaded)
{
    // One name has no function at all and the other's function raises an error; both end in the
    // same log line, and the count of 0 below shows that no slot stays taken.
    for (const char* name : { "Missing", "Broken" }) {
        m_Log.Clear();
        EXPECT_EQ(m_Shaders.LoadShader(name), -1) << name;
        EXPECT_TRUE(m_Log.Has(std::string("Couldn't load shader '") + name + "'\n")) << name;
    }
    EXPECT_EQ(m_Shaders.GetShaderCount(), 0);
}

TEST_F(ShaderManagerTest, AResetKeepsSlotsNamesAndReferencesAndRunsTheFunctionsAgain)
{
    const int water = m_Shaders.LoadShader("Water");
    const int sky = m_Shaders.LoadShader("Sky");
    // Adds a second reference without running the function, which the run count and the reference
    // count further down rely on.
    m_Shaders.LoadShader("Sky");
    m_Shaders.DeleteShader(water); // slot 0 stays free
    std::vector<uint8_t> block(size_t(m_Shaders.GetPrecacheSize()));
    // 36 bytes in all: 4 for the count, 4 for "Sky" and its zero, 28 for seven words. The free
    // slot 0 takes no room.
    EXPECT_EQ(block.size(), 4u + 4 + 28); // the count, then "Sky" with its zero and seven words
    m_Shaders.Precache(block.data());
    // The block is the caller's own memory, so it outlives the shaders deleted here.
    m_Shaders.DeleteAll();
    EXPECT_EQ(m_Shaders.GetShaderCount(), 0);
    EXPECT_EQ(m_Shaders.GetShader(sky), nullptr);

    m_Shaders.Restore(block.data());
    // One run for Water, one for the first load of Sky and one for the restore; the second load of
    // Sky added none.
    EXPECT_EQ(Number("runs"), 3.0);
    EXPECT_EQ(m_Shaders.GetShaderCount(), 1);
    // The empty slot must stay empty: if Sky moved down into it, every index held by a caller
    // would be wrong.
    EXPECT_EQ(m_Shaders.GetShader(water), nullptr);
    ASSERT_NE(m_Shaders.GetShader(sky), nullptr);
    EXPECT_STREQ(m_Shaders.GetShader(sky)->GetName(), "Sky");
    EXPECT_EQ(m_Shaders.GetShader(sky)->m_nRefCount, 2);
}

TEST_F(ShaderManagerTest, TheScriptsSeeTheRenderersCapabilities)
{
    test::cRecordingRender render(640, 480);
    const test::cRenderScope scope(&render);
    // A state made again carries them; so does the one there is when the renderer starts.
    m_Shaders.ResetScripts();
    // The reset made a new state, so the old pointer must not be used any more.
    L = m_Shaders.GetScriptState();
    EXPECT_EQ(Number("nCapsTextureMaxWidth"), 256.0);
    EXPECT_EQ(Number("bCapsPostProcessing"), 1.0);

    // The renderer built below finds the running scripts through this global.
    g_pShaderManager = &m_Shaders;
    // Wiped first, so that the 2 read afterwards can have come from the new renderer alone.
    lua_dostring(L, "nCapsMaxStages = nil");
    test::cRecordingRender later(320, 200);
    EXPECT_EQ(Number("nCapsMaxStages"), 2.0);
    // The manager is a member of the fixture, and the global must not point to it once the test is
    // over.
    g_pShaderManager = nullptr;
}

namespace {

// One textured pass with a vertex-lit colour of its own, in a script function.
const char* const kShaders = "function Rock() BeginShader() BeginPass() BeginStage() VoidTexture(8, 8) "
                             "ColorGen(SHADER_VERTEX_LIGHT) EndStage() EndPass() EndShader() end\n"
                             "function NoEnd() BeginShader() BeginPass() end\n"
                             "function Empty() BeginShader() EndShader() end\n"
                             // A second lit pass only while the device post-processes.
                             "function Glow() BeginShader() BeginPass() BeginStage() ColorGen(SHADER_VERTEX_LIGHT) "
                             "EndStage() EndPass() if bCapsPostProcessing == 1 then BeginPass() BeginStage() "
                             "ColorGen(SHADER_VERTEX_LIGHT) EndStage() BeginBlend(SHADER_BLEND) SrcBlend(SHADER_ONE) "
                             "DestBlend(SHADER_ONE) EndBlend() EndPass() end BeginPass() BeginStage() "
                             "ColorGen(SHADER_VERTEX_LIGHT) EndStage() BeginBlend(SHADER_BLEND) SrcBlend(SHADER_ONE) "
                             "DestBlend(SHADER_ONE) EndBlend() EndPass() EndShader() end\n";

class ShaderManagerWorld : public ::testing::Test
{
protected:
    // A constructor cannot use ASSERT_TRUE, which returns from the function it stands in, so a
    // failure here is reported and the test body still runs.
    ShaderManagerWorld() { EXPECT_TRUE(m_World.Run(kShaders)); }
    cShaderManager& Shaders() { return m_World.Shaders(); }

    test::cShaderWorld m_World;
};

} // namespace

// A function that does not reach EndShader loads nothing, and leaves no load open for later text.
TEST_F(ShaderManagerWorld, AFunctionWithoutEndShaderLoadsNothing)
{
    EXPECT_EQ(Shaders().LoadShader("NoEnd"), -1);
    EXPECT_TRUE(m_World.m_Log.Has("Couldn't load shader 'NoEnd'\n"));
    EXPECT_EQ(Shaders().GetShaderCount(), 0);
    m_World.m_Log.Clear();
    // The text itself runs without a Lua error, hence true, but stage commands outside a load find
    // no shader to work on and just log.
    EXPECT_TRUE(m_World.Run("BeginStage() Cull(SHADER_NONE)"));
    EXPECT_TRUE(m_World.m_Log.Has("Internal error creation instance not found"));
}

TEST_F(ShaderManagerWorld, ABspDuplicateIsMadeOnceAndGoesWithItsShader)
{
    const int rock = Shaders().LoadShader("Rock");
    Shaders().BeginShadersLoad();
    const int copy = Shaders().DuplicateBspShader(rock);
    // The source remembers its duplicate, so a second request returns the same index even while
    // the batch is still open.
    EXPECT_EQ(Shaders().DuplicateBspShader(rock), copy);
    Shaders().EndShadersLoad();
    ASSERT_NE(copy, -1);
    const cShader* duplicate = Shaders().GetShader(copy);
    EXPECT_STREQ(duplicate->GetName(), "Rock_duplicate_bsp");
    EXPECT_EQ(duplicate->m_dwFlags, 8u);
    ASSERT_EQ(duplicate->GetNumPasses(1), 1);
    const cShaderPass* pass = duplicate->GetPass(1, 0);
    // The pass of Rock defines no blend of its own, so this one was added while the duplicate was
    // built.
    ASSERT_NE(pass->m_pBlend, nullptr);
    EXPECT_EQ(pass->m_pBlend->m_nSrc, SHADER_BLEND_SRCALPHA);
    EXPECT_EQ(pass->m_pBlend->m_nDst, SHADER_BLEND_INVSRCALPHA);
    EXPECT_EQ(pass->m_pColorGen->m_nMode, 1);
    EXPECT_EQ(Shaders().GetShaderCount(), 2);
    Shaders().DeleteShader(rock);
    // Deleting the source's one reference removes the copy as well, and the count drops from 2 to
    // 0. An index kept for the copy is stale from then on.
    EXPECT_EQ(Shaders().GetShader(copy), nullptr);
    EXPECT_EQ(Shaders().GetShaderCount(), 0);
}

// A source without a pass or stage, and a name too long for the copy's, give no duplicate.
TEST_F(ShaderManagerWorld, ADuplicateThatCannotBeBuiltFreesItsSlot)
{
    // 246 characters are accepted for the shader itself, but the suffix "_duplicate_bsp" adds 14
    // and makes 260.
    const std::string longName(246, 'n');
    // Binds the long name to the same function as Rock, so its duplicate fails because of the name
    // and not for want of a stage.
    ASSERT_TRUE(m_World.Run("_G['" + longName + "'] = Rock"));
    for (const std::string& name : { std::string("Empty"), longName }) {
        const int index = Shaders().LoadShader(name.c_str());
        ASSERT_NE(index, -1) << name.size();
        m_World.m_Log.Clear();
        EXPECT_EQ(Shaders().DuplicateBspShader(index), -1) << name.size();
        EXPECT_TRUE(m_World.m_Log.Has("Couldn't load shader '")) << name.size();
        // The failed attempt must leave neither an index in the source nor a taken slot, so the
        // count below stays at 1.
        EXPECT_EQ(Shaders().GetShader(index)->m_nBspDuplicate, -1);
        EXPECT_EQ(Shaders().GetShaderCount(), 1);
        // Makes room for the next name, whose count is again expected to be 1.
        Shaders().DeleteShader(index);
    }
}

TEST_F(ShaderManagerWorld, IndicesOfNoShaderGiveNothing)
{
    const int rock = Shaders().LoadShader("Rock");
    // Below the range, the first index after the single shader, and one far above it.
    for (int index : { -1, rock + 1, 4096 }) {
        EXPECT_EQ(Shaders().GetShader(index), nullptr) << index;
        Shaders().DeleteShader(index);
        Shaders().SetAlpha(index, 0.5f, 0);
        Shaders().SetDiffuse(index, 0, 0.5f, 0.5f, 0.5f, 0.5f);
        // An index without a shader reads as fully opaque, although SetAlpha was just called on it
        // with 0.5.
        EXPECT_EQ(Shaders().GetAlpha(index, 0), 1.0f) << index;
        EXPECT_EQ(Shaders().DuplicateBspShader(index), -1) << index;
    }
    // Passes outside the sets change nothing and read as white.
    Shaders().SetAlpha(rock, 0.5f, 3);
    Shaders().SetDiffuse(rock, -1, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(Shaders().GetAlpha(rock, 3), 1.0f);
    // The refused calls for passes 3 and -1 must not have spilled into pass 0.
    EXPECT_EQ(Shaders().GetAlpha(rock, 0), 1.0f);
    Shaders().SetAlpha(rock, 0.25f, 0);
    EXPECT_EQ(Shaders().GetAlpha(rock, 0), 0.25f);
    // Setting the alpha of pass 0 also shows in the shader's own colour, whose element 3 is the
    // alpha.
    EXPECT_EQ(Shaders().GetShader(rock)->m_fColor[3], 0.25f);
    EXPECT_EQ(Shaders().GetShaderCount(), 1);
}

// Three references, a duplicate, both parameters, the pass mask and the pass colours come back;
// a script that builds one constant colour fewer after the reset takes the records both have.
TEST_F(ShaderManagerWorld, AResetBringsEveryShaderBackAsItWas)
{
    Shaders().LoadShader("Empty");
    const int rock = Shaders().LoadShader("Rock");
    Shaders().LoadShader("Rock");
    Shaders().LoadShader("Rock");
    const int copy = Shaders().DuplicateBspShader(rock);
    const int glow = Shaders().LoadShader("Glow");
    // The renderer reports post-processing at this point, so Glow builds its optional middle pass:
    // three passes in all.
    ASSERT_EQ(Shaders().GetShader(glow)->GetNumPasses(1), 3);
    cShader* shader = Shaders().GetShader(rock);
    shader->m_fParam1 = 0.5f;
    shader->m_fParam2 = 0.25f;
    // Bits 0 and 2 are set, a mixed pattern that a default mask is unlikely to match by chance.
    shader->m_wPassMask = 0x0005;
    Shaders().SetDiffuse(rock, 0, 0.5f, 0.1f, 0.2f, 0.3f);
    Shaders().SetDiffuse(glow, 0, 0.9f, 0.8f, 0.7f, 0.6f);
    // Colours the third pass, which will have no counterpart after the reset, when Glow builds
    // two.
    Shaders().SetDiffuse(glow, 2, 0.4f, 0.3f, 0.2f, 0.1f);

    std::vector<uint8_t> block(size_t(Shaders().GetPrecacheSize()));
    Shaders().Precache(block.data());
    Shaders().DeleteAll();
    EXPECT_EQ(Shaders().GetShaderCount(), 0);
    m_World.m_Render.SetPostProcessing(0);
    // The scripts read the capability from a Lua variable, so it has to be exported again before
    // Restore runs Glow.
    m_World.m_Render.ExportRenderCapability(Shaders().GetScriptState());
    Shaders().Restore(block.data());

    shader = Shaders().GetShader(rock);
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->GetName(), "Rock");
    EXPECT_EQ(shader->m_nRefCount, 3);
    // The source holds its duplicate by index, so the copy must return to the slot it had.
    EXPECT_EQ(shader->m_nBspDuplicate, copy);
    ASSERT_NE(Shaders().GetShader(copy), nullptr);
    EXPECT_STREQ(Shaders().GetShader(copy)->GetName(), "Rock_duplicate_bsp");
    EXPECT_EQ(shader->m_fParam1, 0.5f);
    EXPECT_EQ(shader->m_fParam2, 0.25f);
    EXPECT_EQ(shader->m_wPassMask, 0x0005);
    float a = 0, r = 0, g = 0, b = 0;
    Shaders().GetDiffuse(rock, 0, &a, &r, &g, &b);
    EXPECT_EQ(std::vector<float>({ a, r, g, b }), std::vector<float>({ 0.5f, 0.1f, 0.2f, 0.3f }));
    ASSERT_EQ(Shaders().GetShader(glow)->GetNumPasses(1), 2);
    // Pass 0 exists before and after the reset and gets its own colour back, although the number
    // of passes changed from 3 to 2.
    Shaders().GetDiffuse(glow, 0, &a, &r, &g, &b);
    EXPECT_EQ(std::vector<float>({ a, r, g, b }), std::vector<float>({ 0.9f, 0.8f, 0.7f, 0.6f }));
    // Empty, Rock, Rock's duplicate and Glow make four; the two further loads of Rock are
    // references, not shaders.
    EXPECT_EQ(Shaders().GetShaderCount(), 4) << "the live shaders, the duplicate among them";
    EXPECT_TRUE(Shaders().GetShader(Shaders().GetShaderIndex("Empty"))->m_bCompiled);
}

TEST_F(ShaderManagerWorld, ShadersLoadedInABatchCompileAtItsOutermostEnd)
{
    Shaders().BeginShadersLoad();
    Shaders().BeginShadersLoad();
    // The index is valid at once, but the shader stays uncompiled until the depth falls from 2
    // through 1 to 0.
    const int rock = Shaders().LoadShader("Rock");
    Shaders().EndShadersLoad();
    EXPECT_FALSE(Shaders().GetShader(rock)->m_bCompiled);
    Shaders().EndShadersLoad();
    EXPECT_TRUE(Shaders().GetShader(rock)->m_bCompiled);
    // One end too many: the depth must stay at 0, since at -1 the next batch would not close at
    // the right end.
    Shaders().EndShadersLoad();
    EXPECT_EQ(Shaders().GetBatchDepth(), 0) << "an end without a beginning changes nothing";
}

TEST_F(ShaderManagerWorld, ScriptsTraceAndCallFunctions)
{
    ASSERT_TRUE(m_World.Run("weather = 0 function SetWeatherType(w) weather = w end ShaderTrace('x')"));
    EXPECT_TRUE(m_World.m_Log.Has("OUTPUT FROM SHADER: x\n"));
    EXPECT_TRUE(Shaders().CallScriptFunction("SetWeatherType", 1, 3.0));
    // Read through the stack, so the value is popped again below to leave the stack level.
    lua_getglobal(Shaders().GetScriptState(), "weather");
    EXPECT_EQ(lua_tonumber(Shaders().GetScriptState(), -1), 3.0);
    lua_pop(Shaders().GetScriptState(), 1);
    // No script defines this function, and the call reports that by its result.
    EXPECT_FALSE(Shaders().CallScriptFunction("SetTimeType", 1, 1.0));
    // This form passes text instead of a count and numbers; the null is typed so that it goes
    // through as a pointer.
    EXPECT_TRUE(Shaders().CallScriptFunction("SetWeatherType", "rain", static_cast<const char*>(nullptr)));

    // A trace line longer than its buffer is cut, not written past it.
    m_World.m_Log.Clear();
    ASSERT_TRUE(m_World.Run("ShaderTrace(string.rep('y', 2000))"));
    EXPECT_TRUE(m_World.m_Log.Has("OUTPUT FROM SHADER: yyyy"));
    // The log was cleared before, so its size is that of the one line: 2000 letters went in and
    // fewer than kTraceLine characters came out.
    EXPECT_LT(m_World.m_Log.Get().size(), size_t(cShaderManager::kTraceLine));
}

TEST_F(ShaderManagerWorld, ScriptFilesAreKnownByTheirNormalisedNames)
{
    // Asking also records the name: the first question answers false, and the second finds it
    // although the slash and the case differ. It is no pure query, so asking twice changes the
    // answer.
    EXPECT_FALSE(Shaders().IsScriptLoaded("scripts\\sky.script"));
    EXPECT_TRUE(Shaders().IsScriptLoaded("SCRIPTS/SKY.SCRIPT"));
    // A name longer than its buffer is refused, never cut into another name.
    const std::string longName(cShaderManager::kMaxScriptName + 1, 'a');
    EXPECT_FALSE(Shaders().IsScriptLoaded(longName.c_str()));
    // Asked a second time because an accepted name would now be known; still false means that the
    // refused name was not recorded.
    EXPECT_FALSE(Shaders().IsScriptLoaded(longName.c_str()));
    EXPECT_EQ(Shaders().ExecuteScript(longName.c_str()), 0);
    // Text handed over directly defines functions just as a file does, so "Made" can be loaded
    // right after.
    EXPECT_EQ(Shaders().ExecuteBuffer("function Made() BeginShader() EndShader() end"), 1);
    EXPECT_NE(Shaders().LoadShader("Made"), -1);
}

TEST_F(ShaderManagerWorld, TheNameListTakesParameterlessFunctionsUntilLocked)
{
    // The keyword is matched in any case and spaces before and inside the brackets are allowed.
    // Fog is left out because it takes a parameter, and the second Water because it is listed
    // already, which leaves two names.
    Shaders().UpdateShaderNameList("FUNCTION Water ( )\nfunction Fog(x)\nfunction Sand()\nfunction Water()\n");
    ASSERT_EQ(Shaders().GetNumShaderNames(), 2);
    EXPECT_STREQ(Shaders().GetShaderName(0), "Water");
    EXPECT_STREQ(Shaders().GetShaderName(1), "Sand");
    // Once this is set, further text adds nothing, so Late does not appear in the list.
    Shaders().m_bNamesLocked = 1;
    Shaders().UpdateShaderNameList("function Late()\n");
    EXPECT_EQ(Shaders().GetNumShaderNames(), 2);
}

// A reload keeps the slot, the references and the duplicate; a duplicate that cannot be made
// again after a reset leaves no index behind.
TEST_F(ShaderManagerWorld, ReloadsAndResetsKeepOnlyTheDuplicatesTheyCouldMake)
{
    const int rock = Shaders().LoadShader("Rock");
    Shaders().LoadShader("Rock");
    const int copy = Shaders().DuplicateBspShader(rock);
    // Runs the function again in place: callers keep their index, both references count on, and
    // the duplicate returns under the same index.
    Shaders().ReloadShader(rock);
    ASSERT_NE(Shaders().GetShader(rock), nullptr);
    EXPECT_EQ(Shaders().GetShader(rock)->m_nRefCount, 2);
    EXPECT_EQ(Shaders().GetShader(rock)->m_nBspDuplicate, copy);
    EXPECT_TRUE(Shaders().GetShader(rock)->m_bCompiled);
    EXPECT_STREQ(Shaders().GetShader(copy)->GetName(), "Rock_duplicate_bsp");
    EXPECT_EQ(Shaders().GetShaderCount(), 2);

    std::vector<uint8_t> block(size_t(Shaders().GetPrecacheSize()));
    Shaders().Precache(block.data());
    Shaders().DeleteAll();
    // The script now gives the shader no stage to light.
    ASSERT_TRUE(m_World.Run("function Rock() BeginShader() EndShader() end"));
    // Rock's function now builds no pass, so the duplicate recorded in the block cannot be made,
    // as with Empty above. The source must then forget it, or its index would lead to a free slot
    // that another shader may take.
    Shaders().Restore(block.data());
    ASSERT_NE(Shaders().GetShader(rock), nullptr);
    EXPECT_EQ(Shaders().GetShader(rock)->m_nBspDuplicate, -1);
    EXPECT_EQ(Shaders().GetShader(copy), nullptr);
    EXPECT_EQ(Shaders().GetShaderCount(), 1);
    // Two deletes are needed, because Restore brought back both references.
    Shaders().DeleteShader(rock);
    Shaders().DeleteShader(rock);
    EXPECT_EQ(Shaders().GetShaderCount(), 0);
}
