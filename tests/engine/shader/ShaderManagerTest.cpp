#include "engine/shader/ShaderManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/lua/LuaApi.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"

namespace {

// A manager over the script state of its own, with shader functions that count their runs.
class ShaderManagerTest : public ::testing::Test
{
protected:
    ShaderManagerTest()
    {
        cDebugSystem::AddChannel(CH_SHADERMAN, "SHADERMAN");
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        L = m_Shaders.GetScriptState();
        lua_dostring(L, "runs = 0\n"
                        "function Water() runs = runs + 1 end\n"
                        "function Sky() runs = runs + 1 end\n"
                        "function Broken() error('no pass') end\n");
    }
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
    EXPECT_NE(m_Shaders.GetShader(water), nullptr);
    m_Shaders.DeleteShader(water);
    EXPECT_EQ(m_Shaders.GetShader(water), nullptr);
    EXPECT_EQ(m_Shaders.GetShaderCount(), 1);
    // The freed slot goes to the next shader; a stale or foreign index changes nothing.
    m_Shaders.DeleteShader(water);
    m_Shaders.DeleteShader(-1);
    m_Shaders.DeleteShader(99);
    EXPECT_EQ(m_Shaders.GetShaderCount(), 1);
    EXPECT_EQ(m_Shaders.LoadShader("Water"), water);
    EXPECT_NE(sky, water);
    EXPECT_EQ(m_Shaders.GetShader(-1), nullptr);
}

TEST_F(ShaderManagerTest, AShaderWithoutAWorkingFunctionIsNotLoaded)
{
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
    m_Shaders.LoadShader("Sky");
    m_Shaders.DeleteShader(water); // slot 0 stays free
    std::vector<uint8_t> block(size_t(m_Shaders.GetPrecacheSize()));
    EXPECT_EQ(block.size(), 4u + 4 + 24); // the count, then "Sky" with its zero and six words
    m_Shaders.Precache(block.data());
    m_Shaders.DeleteAll();
    EXPECT_EQ(m_Shaders.GetShaderCount(), 0);
    EXPECT_EQ(m_Shaders.GetShader(sky), nullptr);

    m_Shaders.Restore(block.data());
    EXPECT_EQ(Number("runs"), 3.0);
    EXPECT_EQ(m_Shaders.GetShaderCount(), 1);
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
    L = m_Shaders.GetScriptState();
    EXPECT_EQ(Number("nCapsTextureMaxWidth"), 256.0);
    EXPECT_EQ(Number("bCapsPostProcessing"), 1.0);

    g_pShaderManager = &m_Shaders;
    lua_dostring(L, "nCapsMaxStages = nil");
    test::cRecordingRender later(320, 200);
    EXPECT_EQ(Number("nCapsMaxStages"), 2.0);
    g_pShaderManager = nullptr;
}
