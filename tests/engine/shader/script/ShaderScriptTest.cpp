/*
 * Runs short Lua scripts against the shader loading commands and checks the description they build
 * and the messages they log. The commands take no object: they write to a static load instance,
 * which the fixture points at a fresh description before a script runs. BeginShader opens a first
 * pass, later commands fill the pass, stage, blend or pipeline that is open, and EndShader ends
 * the load. A misused command is logged and the script runs on, whereas a Lua error stops it. The
 * fixture owns the description, so it can still be read after the load has ended.
 */
#include "engine/shader/model/ShaderInterfaceScript.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/lua/LuaApi.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfacePass.h"
#include "engine/shader/model/ShaderInterfacePipeline.h"
#include "engine/shader/model/ShaderInterfaceStage.h"
#include "engine/shader/model/ShaderInterfaceTexture.h"
#include "support/LogCapture.h"
#include "support/LogFile.h"

namespace {

// A state with the vocabulary and a load under way of shader "T".
class ShaderScript : public ::testing::Test
{
protected:
    // The channel and the exported commands have to exist before a script runs; Start then
    // supplies the description they write to.
    ShaderScript()
    {
        cDebugSystem::AddChannel(CH_SHADERMAN, "SHADERMAN");
        L = lua_open(0, "ShaderManager");
        cShaderInterfaceScript::ExportLoadingFuctions(L);
        Start();
    }
    ~ShaderScript() override
    {
        // The load instance is cleared while the description still exists, since m_pScript is
        // destroyed after this body has run.
        cShaderInterfaceScript::SetLoadInstance(nullptr, nullptr);
        lua_close(L);
    }

    // A fresh description and a fresh log.
    void Start()
    {
        // The assignment destroys the previous description, and that can clear the load instance,
        // as the run-time error test shows. SetLoadInstance therefore has to follow it, and the
        // log is cleared last so that nothing from the change-over is left in it.
        m_pScript = std::make_unique<cShaderInterfaceScript>();
        cShaderInterfaceScript::SetLoadInstance(m_pScript.get(), "T");
        m_Log.Clear();
    }
    // Runs the text; every line it logs.
    std::string Run(const std::string& text)
    {
        // A misused command does not fail the run, so 0 is expected even from scripts that log
        // complaints.
        EXPECT_EQ(lua_dostring(L, text.c_str()), 0) << text;
        // The log reaches back to the last Start, so a second Run without one returns the lines of
        // both.
        return m_Log.Get();
    }
    // The list stores pointers and GetAt gives the address of an entry, hence the dereference. The
    // index must name an existing pass.
    cShaderInterfacePass* Pass(int i) const { return *m_pScript->m_Passes.GetAt(i); }
    cShaderInterfaceStage* Stage(int pass, int i) const { return *Pass(pass)->m_Stages.GetAt(i); }
    // Copies the parameters out so that a test can compare them in one go. The comparison is
    // exact, so the tests use numbers a float holds exactly, such as 0.25 or 1.5.
    static std::vector<float> Values(const cShaderInterfaceFunction* f)
    {
        std::vector<float> values;
        for (int i = 0; i < f->GetNumValues(); ++i)
            values.push_back(f->GetValue(i));
        return values;
    }

    test::cLogCapture m_Log;
    lua_State* L = nullptr;
    std::unique_ptr<cShaderInterfaceScript> m_pScript;
};

} // namespace

// Covers three kinds of refusal: a wrong argument count, a command outside its block and an index
// out of range. BeginShader leaves a pass, a blend and a vertex definition open, which is why
// several cases close one first and then call a command that needs it. After EndShader there is no
// load instance, so the shader's name is logged as ''.
TEST_F(ShaderScript, MisusesAreNamedWithTheCommandAndTheShader)
{
    // The count messages give the needed number, the comparison and the number received:
    // MaterialDiffuse(1, 1, 1) logs 4, '>=' and 3. The spelling 'recived' is part of the text and
    // has to match. In the SkyShader case the first call, without an argument, is the one logged,
    // and the second passes. The last case expects silence, although its first commands come
    // before BeginShader.
    const struct
    {
        const char* script;
        const char* logged;  // the whole log, without the channel prefixes; "" for none
    } cases[] = {
        { "BeginShader() EndPass() Cull(SHADER_NONE)",
          "'Internal error creation instance pass not found' in function 'Cull'() from shader 'T'\n" },
        { "BeginShader() EndBlend(1)",
          "Invalid parameters in function 'EndBlend' (0(expected) '==' 1(recived)) from shader 'T'\n" },
        { "BeginShader() BeginStage() MaterialDiffuse(1, 1, 1)",
          "Invalid parameters in function 'MaterialDiffuse' (4(expected) '>=' 3(recived)) from shader 'T'\n" },
        { "BeginShader() BeginStage() Rotate(0, 0)",
          "Invalid parameters in function 'Rotate' (3(expected) '>=' 2(recived)) from shader 'T'\n" },
        { "BeginShader() BeginStage() TextureProjMatrixCurrentCamera(1, 2, 3)",
          "Invalid parameters in function 'TextureProjMatrixCurrentCamera' (2(expected) '==' 3(recived)) "
          "from shader 'T'\n" },
        { "BeginShader() BeginStage() TextureAnim(4, 'a')",
          "Invalid parameters in function 'TextureAnim' (3(expected) '>=' 2(recived)) from shader 'T'\n" },
        { "BeginShader() SkyShader() SkyShader(1)",
          "Invalid parameters in function 'SkyShader' (1(expected) '==' 0(recived)) from shader 'T'\n" },
        { "BeginShader() EndBlend() SrcBlend(SHADER_ONE)",
          "'Function was not called inside BeginBlend()...EndBlend()' in function 'SrcBlend'() from "
          "shader 'T'\n" },
        { "BeginShader() EndVertexDef() BeginVertexDef()",
          "'Function was not called inside BeginVertexDef()...EndVertexDef()' in function "
          "'BeginVertexDef'() from shader 'T'\n" },
        { "BeginShader() Texture('a')",
          "'Function was called outside a BeginStage()..EndStage()' in function 'Texture'() from shader "
          "'T'\n'Internal error creation instance state texture not found' in function 'Texture'() from "
          "shader 'T'\n" },
        { "BeginShader() EndShader() Cull(SHADER_NONE)",
          "'Internal error creation instance not found' in function 'Cull'() from shader ''\n"
          "'Internal error creation instance pass not found' in function 'Cull'() from shader ''\n" },
        { "DrawingState(1, 2)",
          "'Function was not called inside BeginPipeline()...EndPipeline()' in function "
          "'DrawingState'() from shader 'T'\n" },
        // Records that do not exist are refused, not made up.
        { "BeginShader() EndPass() BeginStage()",
          "'Internal error creation instance pass not found' in function 'BeginStage'() from shader "
          "'T'\n" },
        { "BeginShader() EndPass() NoMipMap()",
          "'Internal error creation instance pass not found' in function 'NoMipMap'() from shader 'T'\n" },
        { "BeginShader() DefFunc(7, 1)",
          "'Component out of range' in function 'DefFunc'() from shader 'T'\n" },
        { "BeginShader() DefOp(-1, 3)", "'Component out of range' in function 'DefOp'() from shader 'T'\n" },
        { "BeginShader() BeginPipeline('P') DrawingState(-1, 2)",
          "'Drawing state index out of range' in function 'DrawingState'() from shader 'T'\n" },
        { "BeginShader() BeginPipeline('P') SetParam(-2, 1)",
          "'Parameter index out of range' in function 'SetParam'() from shader 'T'\n" },
        { "Line(1, 2) PolygonOffset() BackShader('x') Mirror({}) BeginShader() Line()", "" },
    };
    for (const auto& c : cases) {
        Start();
        // The whole log is compared, so an extra line fails a case just as a missing one does.
        EXPECT_EQ(Run(c.script), c.logged) << c.script;
    }
}

TEST_F(ShaderScript, MessagesGoToTheShaderChannel)
{
    // The log file is set up before the script runs. It shows the channel prefix that the
    // comparisons above leave out; the name in brackets is the one given to AddChannel in the
    // fixture.
    test::cLogFile file;
    Run("BeginShader() EndPass() Cull(SHADER_NONE)");
    EXPECT_TRUE(file.Has("[SHADERMAN] 'Internal error creation instance pass not found' in function 'Cull'() from "
                         "shader 'T'\n"));
}

TEST_F(ShaderScript, OnlyTheFirstPassContinuesAndBlendsStayOpenUntilEndBlend)
{
    // Both BeginPass calls continue the pass that BeginShader opened, so there is one pass and the
    // 3 is written to it.
    Run("BeginShader() BeginPass() BeginPass(3) EndShader()");
    ASSERT_EQ(m_pScript->m_Passes.GetCount(), 1);
    EXPECT_EQ(Pass(0)->m_nPassNumber, 3);
    // EndShader clears the load instance, while the description stays with the fixture.
    EXPECT_EQ(cShaderInterfaceScript::GetLoadInstance(), nullptr);

    Start();
    // Here the first pass has been closed, so the second BeginPass adds a new one. Without
    // EndShader the load stays open.
    Run("BeginShader() BeginPass() EndPass() BeginPass() EndPass()");
    EXPECT_EQ(m_pScript->m_Passes.GetCount(), 2);
    EXPECT_NE(cShaderInterfaceScript::GetLoadInstance(), nullptr);

    Start();
    // EndBlend(1) is refused for its argument and does not close the blend, so SrcBlend still
    // takes effect. The plain EndBlend does close it: the DestBlend after it is logged and the
    // destination stays 0.
    const std::string log = Run("BeginShader() EndBlend(1) SrcBlend(SHADER_DESTCOLOR) EndBlend() DestBlend(SHADER_ONE)"
                                " EndPass() BeginPass() BeginBlend(SHADER_ALPHATEST) DestBlend(SHADER_SRCCOLOR)");
    EXPECT_NE(log.find("'DestBlend'()"), std::string::npos);
    EXPECT_EQ(Pass(0)->m_pBlend->m_nSource, 6);
    EXPECT_EQ(Pass(0)->m_pBlend->m_nDestination, 0);
    EXPECT_EQ(Pass(1)->m_pBlend->m_nType, 2);
    // The second pass names no source factor, yet its source is 4; the script sets just the type
    // and the destination there.
    EXPECT_EQ(Pass(1)->m_pBlend->m_nSource, 4);
    EXPECT_EQ(Pass(1)->m_pBlend->m_nDestination, 2);
}

TEST_F(ShaderScript, SeveralFunctionCommandsReadOneFunctionAfterTheOther)
{
    // A plain number is a constant function and uses one argument, while 'SIN' uses its name and
    // the next four. The eight arguments therefore give 1, 1, SIN(0.5, 0.5, 0, 1) and 1, which are
    // the four components.
    Run("BeginShader() BeginStage() MaterialDiffuse(1, 1, 'SIN', 0.5, 0.5, 0, 1, 1)");
    const cShaderInterfaceColorGen* colours = Stage(0, 0)->m_pColorGen;
    EXPECT_STREQ(colours->m_pDiffuse[2]->GetName(), "SIN");
    EXPECT_EQ(Values(colours->m_pDiffuse[2]), (std::vector<float>{ 0.5f, 0.5f, 0, 1 }));
    EXPECT_EQ(Values(colours->m_pDiffuse[3]), std::vector<float>{ 1 });

    Start();
    // Five arguments pass the check for at least four, but SIN uses them all and nothing is left
    // for the other three components. That is logged as 'Less parameters'; the first component
    // keeps SIN and the second is still the constant 1.
    Run("BeginShader() BeginStage() MaterialEmissive(0.25, 0.5, 0.75) MaterialDiffuse('SIN', 1, 1, 1, 1)");
    EXPECT_EQ(m_Log.Get(), "'Less parameters' in function 'MaterialDiffuse'() from shader 'T'\n");
    colours = Stage(0, 0)->m_pColorGen;
    EXPECT_STREQ(colours->m_pDiffuse[0]->GetName(), "SIN");
    EXPECT_EQ(Values(colours->m_pDiffuse[0]), (std::vector<float>{ 1, 1, 1, 1 }));
    EXPECT_STREQ(colours->m_pDiffuse[1]->GetName(), "Constant");
    EXPECT_EQ(Values(colours->m_pDiffuse[1]), std::vector<float>{ 1 });
    EXPECT_EQ(Values(colours->m_pEmissive[2]), std::vector<float>{ 0.75f });

    Start();
    // Rotate runs short in the same way and adds no deformation, so Scale comes first in the list
    // and Translate second. 'TIME' takes two parameters, so Scale reads 0.5, 0.5, TIME(1, 0) and
    // 2, four functions from six arguments.
    Run("BeginShader() BeginStage() Rotate('SIN', 0, 1, 1, 1) Scale(0.5, 0.5, 'TIME', 1, 0, 2) "
        "Translate(1, 2, 3)");
    EXPECT_EQ(m_Log.Get(), "'Less parameters' in function 'Rotate'() from shader 'T'\n");
    const cShaderInterfaceStage* stage = Stage(0, 0);
    ASSERT_EQ(stage->m_Deformations.GetCount(), 2);
    const cShaderInterfaceTextureDeformation* scale = *stage->m_Deformations.GetAt(0);
    EXPECT_EQ(scale->m_nType, 1);
    ASSERT_EQ(scale->m_Functions.GetCount(), 4);
    EXPECT_STREQ((*scale->m_Functions.GetAt(2))->GetName(), "TIME");
    EXPECT_EQ(Values(*scale->m_Functions.GetAt(3)), std::vector<float>{ 2 });
    EXPECT_EQ((*stage->m_Deformations.GetAt(1))->m_nType, 2);
    // An exact comparison: the deformations set this flag on the shader and no other.
    EXPECT_EQ(m_pScript->m_pState->m_dwFlags, uint32_t(SHADER_FLAG_TEXTUREMATRIX));
}

TEST_F(ShaderScript, TexturesGetTheirNamesFramesAndFlags)
{
    // C++ and then Lua each remove one level of escaping, so the command receives \Sky\a.tga. It
    // is stored without the leading separator, with forward slashes and in upper case. The empty
    // table adds no entry and logs nothing, which leaves two void textures and two names.
    Run("BeginShader() BeginStage() VoidTexture(64, 32) VoidTexture(64, 32) Texture('\\\\Sky\\\\a.tga', 12, {}) "
        "AlphaSource() Noresize() EndStage() "
        "BeginStage() TextureAnimMirror(4, 'a') NoMipMap() EndStage() "
        "BeginStage() TextureAnim(2, 'a', 'b') EndStage()");
    EXPECT_EQ(m_Log.Get(), "");
    const cShaderInterfaceTexture* texture = Stage(0, 0)->m_pTexture;
    ASSERT_EQ(texture->GetNumEntries(), 4);
    const struct
    {
        const char* name;
        int width, height, type;
    } entries[] = {
        { nullptr, 64, 32, 2 },
        { nullptr, 64, 32, 2 },
        { "SKY/A.TGA", -1, -1, 0 },
        { "12", -1, -1, 0 },  // numbers convert to text
    };
    // Void textures are numbered on through the whole run, never from 0 again.
    const std::string first = texture->GetEntry(0).m_szName;
    const std::string prefix = "DEFAULTVOIDTEXTURE";
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // It has to hold before the rest is read as a number.
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    const int number = std::stoi(first.substr(prefix.size()));
    // The first number depends on how many void textures were made earlier in the process, so just
    // the step of one is checked.
    EXPECT_EQ(texture->GetEntry(1).m_szName, prefix + std::to_string(number + 1));
    for (int i = 0; i < 4; ++i) {
        const tShaderTextureEntry& entry = texture->GetEntry(i);
        // The void entries have no fixed name; theirs were checked above.
        if (entries[i].name) {
            EXPECT_STREQ(entry.m_szName, entries[i].name);
        }
        EXPECT_EQ(entry.m_nWidth, entries[i].width) << i;
        EXPECT_EQ(entry.m_nHeight, entries[i].height) << i;
        EXPECT_EQ(entry.m_nType, entries[i].type) << i;
        // The flag commands come after the textures in the script, yet all four entries carry the
        // same bits.
        EXPECT_EQ(entry.m_dwFlags, 0x1u | 0x20u | 0x40u) << i;
    }

    const cShaderInterfaceTexture* mirrored = Stage(0, 1)->m_pTexture;
    ASSERT_EQ(mirrored->GetNumEntries(), 1);
    EXPECT_EQ(mirrored->GetEntry(0).m_dwFlags, 0u);  // NoMipMap inside the stage
    EXPECT_STREQ(mirrored->GetAnimation()->GetName(), "Triangle");
    // The frame rate, 4 here, becomes the third parameter. TextureAnim places its 2 in the same
    // way, but uses SawTooth instead of Triangle.
    EXPECT_EQ(Values(mirrored->GetAnimation()), (std::vector<float>{ 0, 1, 4, 0 }));
    const cShaderInterfaceTexture* animated = Stage(0, 2)->m_pTexture;
    EXPECT_EQ(animated->GetNumEntries(), 2);
    EXPECT_STREQ(animated->GetAnimation()->GetName(), "SawTooth");
    EXPECT_EQ(Values(animated->GetAnimation()), (std::vector<float>{ 0, 1, 2, 0 }));
}

// Shows which record a command marks. NoMipMap sets 0x4 on the pass when no stage is open, and a
// stage begun later does not inherit it; inside a stage it sets 0x2 on that stage alone. Clamped
// addressing and a vertex definition both set 0x40 on the shader, while wrapped addressing sets
// nothing.
TEST_F(ShaderScript, FlagsOfTheStagePassAndShader)
{
    const struct
    {
        const char* script;
        uint32_t shader, pass, stage;
    } cases[] = {
        { "BeginShader() LightMap() DontCastShadows() ZWriteDisable() FogDisable()", 0x3, 0x3, 0 },
        { "BeginShader() BeginPass() NoMipMap() BeginStage() EndStage()", 0, 0x4, 0 },
        { "BeginShader() BeginStage() NoMipMap() AddressMode(SHADER_WRAP)", 0, 0, 0x2 },
        { "BeginShader() BeginStage() AddressMode(SHADER_CLAMP)", 0x40, 0, 0 },
        { "BeginShader() BeginStage() MappingSource(SHADER_WORLD_ENV)", 0, 0, 0x20 },
        { "BeginShader() BeginStage() MappingSource(SHADER_PROJECTIVE)", 0, 0, 0 },
        { "BeginShader() BeginStage() StageOp(SHADER_DETAILOP)", 0, 0, 0x10 },
        { "BeginShader() BeginVertexDef()", 0x40, 0, 0 },
    };
    for (const auto& c : cases) {
        Start();
        Run(c.script);
        EXPECT_EQ(m_pScript->m_pState->m_dwFlags, c.shader) << c.script;
        EXPECT_EQ(Pass(0)->m_dwFlags, c.pass) << c.script;
        // Scripts without a stage have nothing to compare, so the 0 in their last column is not
        // checked.
        if (Pass(0)->m_Stages.GetCount()) {
            EXPECT_EQ(Stage(0, 0)->m_dwFlags, c.stage) << c.script;
        }
    }
}

TEST_F(ShaderScript, ShaderWideValuesPipelinesAndTheVertexDeformation)
{
    // One long script, so that the commands also have to work side by side. 'Old' and its stage
    // are left open on purpose when the second pipeline begins. The DefFunc after EndVertexDef is
    // refused, and EndShader still runs after it.
    Run("BeginShader() UserFlags(5.9) BufferType(SHADER_TMESH) Material(-2.5) TessSize(0.5) "
        "GeometryCompileMethod(RW_METHOD_TRILIST) Cull(SHADER_CW) ZFunc(SHADER_ALWAYS) "
        "BeginStage() ColorGen(SHADER_VERTEX_COLOR) PS2MipMapValues(-2.5, 3) StageOp(SHADER_MODULATE) EndStage() "
        "BeginBlend(SHADER_BLEND) AlphaCompare('TIME') EndBlend() "
        "BeginPipeline('Old') BeginStage() BeginPipeline('PertRR') BeginStage() Texture('w') EndStage() "
        "DrawingState(3, 7) SetParam(2, 1.5) EndPipeline() "
        "BeginVertexDef() DefFunc(SHADER_COMPONENT_NORMAL, 0.1) DefOp(SHADER_COMPONENT_NORMAL, SHADER_MODULATE) "
        "DefFunc(SHADER_COMPONENT_NORMAL, 'SIN', 0, 1, 1, 0) EndVertexDef() DefFunc(0, 1) EndShader()");
    EXPECT_EQ(m_Log.Get(), "'Function was not called inside BeginVertexDef()...EndVertexDef()' in function "
                           "'DefFunc'() from shader 'T'\n");
    const cShaderInterfaceState* state = m_pScript->m_pState;
    // Whole-number fields drop the fraction towards zero: 5.9 gives 5 and -2.5 gives -2, not -3.
    // The tessellation size keeps its fraction.
    EXPECT_EQ(state->m_nUserFlags, 5);
    EXPECT_EQ(state->m_nBufferType, 3);
    EXPECT_EQ(state->m_nMaterial, -2);
    EXPECT_EQ(state->m_fTessSize, 0.5f);
    EXPECT_EQ(state->m_nCompileMethod, 9);
    EXPECT_EQ(Pass(0)->m_nCull, 1);
    EXPECT_EQ(Pass(0)->m_nZFunc, 7);
    const cShaderInterfaceStage* stage = Stage(0, 0);
    EXPECT_EQ(stage->m_pColorGen->m_nMode, 8);
    // The two values differ in type: the first keeps its fraction, the second is an integer.
    EXPECT_EQ(stage->m_fPS2MipMapK, -2.5f);
    EXPECT_EQ(stage->m_nPS2MipMapL, 3);
    EXPECT_EQ(stage->m_nOperation, 3);
    EXPECT_STREQ(Pass(0)->m_pBlend->m_pAlphaCompare->GetName(), "TIME");

    // The stages of a pipeline are the pipeline's; the second pipeline replaces the first.
    EXPECT_EQ(Pass(0)->m_Stages.GetCount(), 1);
    const cShaderInterfacePipeline* pipeline = m_pScript->m_pPipeline;
    ASSERT_NE(pipeline, nullptr);
    EXPECT_STREQ(pipeline->GetName(), "PertRR");
    EXPECT_EQ(pipeline->GetNumStages(), 1);
    EXPECT_STREQ(pipeline->GetTexture(0, 0).m_szName, "W");
    // Writing index 3 stretches the list to four states. SetParam(2, 1.5) likewise leaves three
    // functions, with the value in the last.
    EXPECT_EQ(pipeline->GetNumStates(), 4);
    EXPECT_EQ(pipeline->GetState(3), 7);
    ASSERT_EQ(pipeline->GetNumFunctions(), 3);
    EXPECT_EQ(Values(pipeline->GetFunction(2)), std::vector<float>{ 1.5f });

    const cShaderInterfaceVertexDeformation* vertices = m_pScript->m_pVertexDeformation;
    // Functions and operations are kept in separate lists per component, and repeated calls
    // append: two DefFunc calls and one DefOp for component 3 give lengths 2 and 1.
    ASSERT_EQ(vertices->m_Functions[3].GetCount(), 2);
    EXPECT_STREQ((*vertices->m_Functions[3].GetAt(1))->GetName(), "SIN");
    ASSERT_EQ(vertices->m_Ops[3].GetCount(), 1);
    EXPECT_EQ(*vertices->m_Ops[3].GetAt(0), 3);
    // Component 0 stays empty because its one DefFunc came after the definition was closed.
    EXPECT_EQ(vertices->m_Functions[0].GetCount(), 0);
}

TEST_F(ShaderScript, ARunTimeErrorIsLoggedAndTheLoadIsNotFinished)
{
    // error() stops the script before EndShader, so what was built up to then stays and the load
    // remains open. BeginPass had merely continued the first pass, hence the count of one.
    EXPECT_NE(lua_dostring(L, "BeginShader() BeginPass() EndPass() error('broken here') EndShader()"), 0);
    // The start and the end of the message are checked separately, which leaves open what Lua puts
    // in front of the error text.
    EXPECT_TRUE(m_Log.Has("Shader error '"));
    EXPECT_TRUE(m_Log.Has("broken here' from shader 'T'\n"));
    EXPECT_EQ(cShaderInterfaceScript::GetLoadInstance(), m_pScript.get());
    EXPECT_EQ(m_pScript->m_Passes.GetCount(), 1);

    // A script cannot run a description that is gone.
    m_pScript.reset();
    // Destroying the description is enough to clear the load instance; the test does not call
    // SetLoadInstance here.
    EXPECT_EQ(cShaderInterfaceScript::GetLoadInstance(), nullptr);
}

TEST_F(ShaderScript, TheConstantsHaveTheirValues)
{
    // The returned values stay on the Lua stack in the order written. An unknown name would give
    // nil, which reads as 0, and no expected value is 0, so a missing constant fails the test.
    ASSERT_EQ(lua_dostring(L, "return PI, SHADER_MESH, SHADER_WORLD_PROJECTIVE, SHADER_INVDESTALPHA, SHADER_MIRROR, "
                              "SHADER_COMPONENT_NORMAL_Z, SHADER_AXISZ, RW_METHOD_TUNNELING_INGNORE_WINDING_TRISTRIP, "
                              "SHADER_PIPELINE_OPTIMIZED"),
              0);
    // PI is compared as the nearest float widened to double, so the digits differ from the true
    // value after 3.141592.
    const double expected[] = { 3.1415927410125732, 2, 13, 9, 1, 6, 4, 8, 2 };
    ASSERT_EQ(lua_gettop(L), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(lua_tonumber(L, i + 1), expected[i]) << i;
}
