// The blended-terrain pipeline as shaders find it: its script parameters' shape,
// its defaults, the refusals of the shader compile, and a null back end on which
// it makes and draws nothing.

#include "engine/renderdx/terrain/BlendTerPipeDX.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/render/pipeline/RenderPipelineParam.h"
#include "engine/render/pipeline/RenderPipelineScriptParam.h"
#include "engine/renderdx/DXTerrainBuffers.h"
#include "engine/shader/Shader.h"
#include "engine/shader/function/ShaderFunction.h"
#include "support/ShaderWorld.h"

namespace {

// Builds the script of one shader. Function i gets the value i + 1, so a value that was really
// taken over can't be mistaken for a default of 0 or -1.
std::string Block(const char* name, int stages, int functions)
{
    std::string text = std::string("function ") + name + "() BeginShader() BeginPipeline('BlendTerPipe') ";
    for (int i = 0; i < stages; ++i)
        text += "BeginStage() VoidTexture(8, 8) EndStage() ";
    for (int i = 0; i < functions; ++i)
        text += "SetParam(" + std::to_string(i) + ", " + std::to_string(i + 1) + ") ";
    return text + "EndPipeline() EndShader() end\n";
}

TEST(BlendTerPipeDX, ShadersTakeTheDefaultsOrTheirSeventeenFunctions)
{
    test::cShaderWorld world;
    // One shader for each path: no stage at all, one function short of 17, and more stages than
    // the pipeline takes.
    ASSERT_TRUE(world.Run(Block("NoStage", 0, 17) + Block("Sixteen", 2, 16) + Block("Full", 30, 17)));
    cShaderManager& shaders = world.Shaders();

    const cShader* none = shaders.GetShader(shaders.LoadShader("NoStage"));
    ASSERT_NE(none, nullptr);
    // The shader itself still loads; it is just left without a pipeline, so it adds no reference
    // to the shared instance counted below.
    EXPECT_EQ(none->m_pPipeline, nullptr);
    EXPECT_TRUE(world.m_Log.Has("Shader 'NoStage': pipeline 'BlendTerPipe' need 1 stages this could lead to a crush\n"));

    const cShader* sixteen = shaders.GetShader(shaders.LoadShader("Sixteen"));
    EXPECT_TRUE(world.m_Log.Has("Shader 'Sixteen' need 17 functions. Reseted to default !!!!!\n"));
    ASSERT_NE(sixteen->m_pScriptParam, nullptr);
    // Fatal on a mismatch, because the loop below reads functions 0 to 16.
    ASSERT_EQ(sixteen->m_pScriptParam->m_nFunctions, 17);
    // A single missing function discards the sixteen given as well: instead of 1 to 16 the even
    // ones read -1, and the odd ones and function 16 read 0.
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(sixteen->m_pScriptParam->GetFunction(i)->m_fValue, i < 16 && i % 2 == 0 ? -1.0f : 0.0f) << i;
    EXPECT_STREQ(sixteen->m_pPipeline->GetClassName(), "BlendTerPipe");
    EXPECT_EQ(sixteen->m_pPipelineParam->GetSize(), 64u);

    const cShader* full = shaders.GetShader(shaders.LoadShader("Full"));
    EXPECT_EQ(full->m_pScriptParam->m_nTextures, 21) << "the first 21 stages";
    EXPECT_EQ(full->m_pScriptParam->GetFunction(16)->m_fValue, 17.0f);
    EXPECT_EQ(full->m_pPipeline, sixteen->m_pPipeline) << "one shared instance";
    // One reference each from Sixteen and Full.
    EXPECT_EQ(full->m_pPipeline->m_nRefCount, 2);
    // The null back end has no device: no buffer is made.
    EXPECT_EQ(g_pDXTerrainVB, nullptr);
    EXPECT_EQ(g_pDXTerrainIB, nullptr);
}

// The point lies (4, 3, 8) from the origin. Axis 0 gives u = 8 x 0.5 = 4 and v = -3 x 0.5 = -1.5;
// axis 1 gives 4 x 0.5 + 0.25 = 2.25 and 8 x 0.5 + 0.25 = 4.25.
TEST(BlendTerPipeDX, TheTextureMatrixProjectsFromTheBlockOrigin)
{
    const float identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    const float origin[3] = { 10.0f, 2.0f, 20.0f };
    const float p[3] = { 14.0f, 5.0f, 28.0f };
    const struct
    {
        int axis;
        // In the last case 8 units run from 1/128 to 127/128, the centres of the first and last
        // texel in a row of 64.
        float scale, offset, u, v;
    } cases[] = {
        { 0, 0.5f, 0.25f, 4.0f, -1.5f },           // (z, -y); the offset only with axis 1
        { 1, 0.5f, 0.25f, 2.25f, 4.25f },          // (x, z) + d
        { 2, 0.5f, 0.25f, 2.0f, -1.5f },           // (x, -y)
        { 3, 0.5f, 0.25f, 14.0f, 5.0f },           // the identity
        { 1, 63.0f / (64.0f * 8.0f), 1.0f / 128.0f, 0.5f * 63.0f / 64.0f + 1.0f / 128.0f, 63.0f / 64.0f + 1.0f / 128.0f },
    };
    for (const auto& c : cases) {
        float m[16];
        TerrainTexMatrix(m, c.axis, c.scale, origin, c.offset, identity);
        // The point is a row vector, so each coordinate is a column of the matrix with its
        // translation in m[12] to m[14].
        const float u = p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12];
        const float v = p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13];
        const float w = p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14];
        EXPECT_FLOAT_EQ(u, c.u) << c.axis;
        EXPECT_FLOAT_EQ(v, c.v) << c.axis;
        // The third coordinate must be 1 for each axis, so that dividing by it leaves u and v
        // alone. That includes axis 3, where x and y pass through as 14 and 5 but the z of 28 does
        // not.
        EXPECT_FLOAT_EQ(w, 1.0f) << c.axis;
    }
}

} // namespace
