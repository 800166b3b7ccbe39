/*
 * Registers a subclass of the water pipeline base under a name of its own and checks it by two
 * routes. The first test builds one directly and reads its defaults, the matrix it writes and the
 * instance pointer it keeps while alive. The second runs script text from Water() in a shader
 * world, where the pipeline is found by its registered name, and compares the states, parameters
 * and pipeline of the loaded shaders. The registration happens while the program's statics are
 * initialised, so it is done before a script can name the pipeline.
 */
#include "engine/shader/water/PipelinePertRR.h"

#include <gtest/gtest.h>

#include "engine/render/pipeline/RenderPipelineParam.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"
#include "engine/render/pipeline/RenderPipelineScriptParam.h"
#include "engine/shader/Shader.h"
#include "engine/shader/function/ShaderFunction.h"
#include "support/ShaderWorld.h"

namespace {

// The water base under a class name of the test's own, as a platform subclass registers it.
class cTestPertRR : public cPipelinePertRR
{
public:
    const char* GetClassName() const override { return "TestPertRR"; }
    static void* Instance() { return new cTestPertRR; }
};

// The name must match the one in Water()'s BeginPipeline text. The entry is passed on by address,
// so it has static storage, and it stands above s_bRegistered so that it is initialised first.
const cRenderPipelineReplicator kTestPertRR = { "TestPertRR", &cTestPertRR::Instance, nullptr };
// The comma expression makes the call for its effect and yields true, which gives a
// namespace-scope variable something to hold.
[[maybe_unused]] const bool s_bRegistered = (cRenderPipelineReplicator::AddPipelineReplicator(&kTestPertRR), true);

// Writes one script function. The params text goes behind the stages but still inside the
// pipeline, and the closing newline lets several results be joined into one script.
std::string Water(const char* name, int stages, const char* params)
{
    std::string text = std::string("function ") + name + "() BeginShader() BeginPipeline('TestPertRR') ";
    for (int i = 0; i < stages; ++i)
        text += "BeginStage() VoidTexture(8, 8) EndStage() ";
    return text + params + " EndPipeline() EndShader() end\n";
}

} // namespace

TEST(PipelinePertRR, TheBaseAnswersItsInterfaceAndIsTheInstance)
{
    EXPECT_EQ(cPipelinePertRR::GetInstance(), nullptr);
    {
        cTestPertRR water;
        EXPECT_EQ(cPipelinePertRR::GetInstance(), &water);
        EXPECT_EQ(water.m_bReflectionSupported, 1);
        EXPECT_EQ(water.m_bRefractionSupported, 0);
        EXPECT_EQ(water.SetRenderTarget(), 0);
        // 64 bytes are sixteen floats of four bytes, a 4x4 matrix.
        EXPECT_EQ(water.GetParamSize(), 64);
        cRenderPipelineScriptParam params;
        params.AllocStates(11);
        water.SetDefaultScriptStates(&params);
        const uint32_t states[11] = { 1, 1, 4, 5, 0, 1, 4, 5, 255, 0, 1 };
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(params.GetState(i), states[i]) << i;
        // The block maps -1 to 0 and 1 to 1 on every axis.
        cRenderPipelineParam block;
        block.Init(64);
        water.SetDefaultPipelineParam(&block);
        for (float x : { -1.0f, 1.0f }) {
            // Multiplies the point (x, x, x) as a row vector: element (row, column) lies at byte 4
            // * (4 * row + column), and the translation is row 3, at bytes 48, 52 and 56. With a
            // scale of 0.5 and an offset of 0.5, -1 gives 0 and 1 gives 1.
            for (int column = 0; column < 3; ++column) {
                float mapped = 0.0f;
                for (int row = 0; row < 3; ++row)
                    mapped += x * block.GetFloat(4 * (4 * row + column));
                mapped += block.GetFloat(4 * (12 + column));
                EXPECT_FLOAT_EQ(mapped, (x + 1.0f) / 2.0f) << x << " " << column;
            }
        }
    }
    EXPECT_EQ(cPipelinePertRR::GetInstance(), nullptr);
}

TEST(PipelinePertRR, WaterShadersTakeTheDefaultsAndWhatTheScriptGives)
{
    test::cShaderWorld world;
    ASSERT_TRUE(world.Run(Water("W1", 1, "") + Water("W2", 2, "SetParam(5, 0.3)") + Water("W3", 3, "")
                          + Water("W4", 2, "DrawingState(8, 128) SetParam(29, 0.5) SetParam(0, 0.25)")));
    cShaderManager& shaders = world.Shaders();

    const cShader* one = shaders.GetShader(shaders.LoadShader("W1"));
    EXPECT_TRUE(world.m_Log.Has("Shader 'W1': pipeline 'TestPertRR' need 2 stages this could lead to a crush\n"));
    EXPECT_EQ(one->m_pPipeline, nullptr);

    // Setting only parameter 5 leaves fewer than the 30 functions needed, so the whole set falls
    // back to the defaults and the 0.3 is lost.
    const cShader* two = shaders.GetShader(shaders.LoadShader("W2"));
    EXPECT_TRUE(world.m_Log.Has("Shader 'W2' need 30 functions. Reseted to default !!!!!\n"));
    ASSERT_NE(two->m_pScriptParam, nullptr);
    EXPECT_EQ(two->m_pScriptParam->GetFunction(5)->m_fValue, 1.0f) << "the lone function is not taken";
    EXPECT_EQ(two->m_pScriptParam->m_nTextures, 2);
    EXPECT_EQ(two->m_pPipelineParam->GetSize(), 64u);

    const cShader* three = shaders.GetShader(shaders.LoadShader("W3"));
    // The pointers are compared, not the values: a write through one shader's default would show
    // in the other.
    EXPECT_EQ(three->m_pScriptParam->GetFunction(23), two->m_pScriptParam->GetFunction(23)) << "one shared constant";
    EXPECT_FLOAT_EQ(three->m_pScriptParam->GetFunction(23)->m_fValue, -0.33f);
    EXPECT_FLOAT_EQ(three->m_pScriptParam->GetFunction(29)->m_fValue, 0.007f);
    EXPECT_EQ(three->m_pPipeline, two->m_pPipeline);

    // W4 names parameter 29, the last of the 30, so its set is accepted: 29 and 0 keep the
    // script's values, while 1, which it leaves out, has the default 1.0.
    const cShader* four = shaders.GetShader(shaders.LoadShader("W4"));
    EXPECT_FLOAT_EQ(four->m_pScriptParam->GetFunction(29)->m_fValue, 0.5f);
    EXPECT_FLOAT_EQ(four->m_pScriptParam->GetFunction(0)->m_fValue, 0.25f);
    EXPECT_FLOAT_EQ(four->m_pScriptParam->GetFunction(1)->m_fValue, 1.0f);
    EXPECT_EQ(four->m_pScriptParam->GetState(8), 128u);
    EXPECT_EQ(four->m_pScriptParam->GetState(2), 4u);
}
