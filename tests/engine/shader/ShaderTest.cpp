/*
 * Runs small shader scripts in a fresh test world, loads the shaders by name and inspects the
 * passes, stages and flags that come out. A script must run before its shader can be loaded, and
 * the device's stage limits are set before both. Passes come in two sets, of which set 1 carries
 * the light map and set 0 does not; the tests compare them by flattening a set into lists of stage
 * operations.
 */
#include "engine/shader/Shader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/shader/ShaderPass.h"
#include "engine/shader/stage/ShaderBlend.h"
#include "engine/shader/stage/ShaderColorGen.h"
#include "engine/shader/stage/ShaderStage.h"
#include "engine/shader/stage/ShaderTexture.h"
#include "support/ShaderWorld.h"

namespace {

// A stage of its own void texture with an operation.
std::string Stage(int op)
{
    // The trailing space lets the pieces be joined into one script line without running two words
    // together.
    return "BeginStage() VoidTexture(8, 8) StageOp(" + std::to_string(op) + ") EndStage() ";
}

// The stage operations of every pass of a set.
std::vector<std::vector<int>> Ops(const cShader* shader, int set)
{
    // The outer list has one entry per pass, so a single comparison checks both how the stages
    // were split and which operation each one kept.
    std::vector<std::vector<int>> passes;
    for (int p = 0; p < shader->GetNumPasses(set); ++p) {
        std::vector<int> ops;
        const cShaderPass* pass = shader->GetPass(set, p);
        for (int s = 0; s < pass->GetNumStages(); ++s)
            ops.push_back(pass->GetStage(s)->m_nOp);
        passes.push_back(ops);
    }
    return passes;
}

} // namespace

// Stages of operations 0, 3 and 2 on devices of 2, 4 and 8 stages that support 2 and 3.
TEST(Shader, PassesFitTheDevicesStages)
{
    const struct
    {
        int stages;
        bool blend;
        std::vector<std::vector<int>> ops;  // per pass; a later pass's first stage keeps 0
        std::vector<int> src, dst;          // each pass's blend factors, -1 for none
    } cases[] = {
        { 2, false, { { 0, 3 }, { 0 } }, { -1, 1 }, { -1, 1 } },
        { 2, true, { { 0, 3 } }, { 4 }, { 5 } },  // the third stage is dropped
        { 4, false, { { 0, 3, 2 } }, { -1 }, { -1 } },
        { 4, true, { { 0, 3, 2 } }, { 4 }, { 5 } },
        { 8, false, { { 0, 3, 2 } }, { -1 }, { -1 } },
    };
    // With 2 stages and no blend, the stage of operation 2 does not fit and moves to a second
    // pass. That pass is blended one to one onto the first and its stage reads 0. With a blend of
    // its own the pass is not split, so the surplus stage is lost. From 4 stages on, everything
    // fits in one pass.
    for (const auto& c : cases) {
        test::cShaderWorld world;
        // The limits must be in place before LoadShader, because the passes are fitted to them.
        world.m_Render.SetStages(c.stages, { 0, 2, 3 });
        const std::string blend = c.blend ? "BeginBlend(SHADER_BLEND) SrcBlend(SHADER_SRCALPHA) DestBlend(SHADER_INVSRCALPHA) EndBlend() " : "";
        ASSERT_TRUE(world.Run("function S() BeginShader() BeginPass() " + Stage(0) + Stage(3) + Stage(2) + blend
                              + "EndPass() EndShader() end"));
        const int index = world.Shaders().LoadShader("S");
        ASSERT_NE(index, -1) << c.stages;
        const cShader* shader = world.Shaders().GetShader(index);
        EXPECT_EQ(Ops(shader, 1), c.ops) << c.stages << " " << c.blend;
        EXPECT_EQ(Ops(shader, 0), c.ops) << "without a light map both sets are equal";
        // Bounded by both the expected and the actual pass count: a wrong split is already
        // reported by the comparison above, and this loop must not then index past either list.
        for (size_t p = 0; p < c.ops.size() && int(p) < shader->GetNumPasses(1); ++p) {
            const cShaderBlend* b = shader->GetPass(1, int(p))->m_pBlend;
            // A pass without a blend object reads as -1, which keeps it apart from a real factor
            // of 0.
            EXPECT_EQ(b ? b->m_nSrc : -1, c.src[p]) << c.stages << " pass " << p;
            EXPECT_EQ(b ? b->m_nDst : -1, c.dst[p]) << c.stages << " pass " << p;
        }
        if (c.stages == 2 && !c.blend) {
            // The second pass is added onto the first, so a fog colour of its own would be counted
            // twice; black adds nothing.
            EXPECT_EQ(shader->GetPass(1, 1)->m_pBlend->m_dwFogColor, 0u) << "adding draws black fog";
        }
    }
}

TEST(Shader, ALightMappedShaderKeepsTheLightMapStageInSetOneOnly)
{
    test::cShaderWorld world;
    ASSERT_TRUE(world.Run("function L() BeginShader() LightMap() BeginPass() " + Stage(0) + "EndPass() EndShader() end"));
    const cShader* shader = world.Shaders().GetShader(world.Shaders().LoadShader("L"));
    ASSERT_NE(shader, nullptr);
    // The script has a single stage; the second one, with operation 3, comes from LightMap() and
    // is appended after it in set 1.
    EXPECT_EQ(Ops(shader, 1), (std::vector<std::vector<int>>{ { 0, 3 } }));
    EXPECT_EQ(Ops(shader, 0), (std::vector<std::vector<int>>{ { 0 } }));
    const cShaderStage* light = shader->GetPass(1, 0)->GetStage(1);
    EXPECT_EQ(light->m_nMapping, 1);
    EXPECT_TRUE(light->m_dwFlags & 0x8);
    ASSERT_NE(shader->m_pLightMapSlots, nullptr);
    // One slot, since only set 1 has a light map stage. The entry leads to the stage's texture
    // value, which after loading is still the placeholder and not a texture index.
    ASSERT_EQ(shader->m_pLightMapSlots->GetCount(), 1);
    EXPECT_EQ(**shader->m_pLightMapSlots->GetAt(0), cShaderTexture::kLightMapPlaceholder);
    // Set 1 is the one in use right after loading.
    EXPECT_EQ(shader->m_pCurrentPasses, shader->m_pPasses[1]);
}

// The first stage's operation is the frame's; a blend of one and zero is no blend.
TEST(Shader, BlendFlagsFollowTheFirstPass)
{
    // Bit 1 of the flags stands for blending and bit 2 for the alpha test. One and zero replace
    // the target outright, which is the same as drawing without a blend, so that case gives 0 like
    // the empty one.
    const struct
    {
        const char* pass;
        uint32_t flags;
    } cases[] = {
        { "BeginBlend(SHADER_BLEND) SrcBlend(SHADER_ONE) DestBlend(SHADER_ZERO) EndBlend()", 0 },
        { "BeginBlend(SHADER_BLEND) SrcBlend(SHADER_ONE) DestBlend(SHADER_ONE) EndBlend()", 1 },
        { "BeginBlend(SHADER_ALPHATEST) EndBlend()", 2 },
        { "", 0 },
    };
    for (const auto& c : cases) {
        test::cShaderWorld world;
        // Shader A has no blend block at all: its first stage alone asks for operation 2, and this
        // has to turn up as the pass's blend, with the blending bit set.
        ASSERT_TRUE(world.Run(std::string("function B() BeginShader() BeginPass() ") + Stage(0) + c.pass
                              + " EndPass() EndShader() end function A() BeginShader() BeginPass() " + Stage(2)
                              + " EndPass() EndShader() end"));
        EXPECT_EQ(world.Shaders().GetShader(world.Shaders().LoadShader("B"))->m_dwBlendFlags, c.flags) << c.pass;
        const cShader* add = world.Shaders().GetShader(world.Shaders().LoadShader("A"));
        EXPECT_EQ(add->m_dwBlendFlags & 1, 1u);
        EXPECT_EQ(Ops(add, 1), (std::vector<std::vector<int>>{ { 0 } })) << "the first stage keeps operation 0";
        EXPECT_EQ(add->GetPass(1, 0)->m_pBlend->GetOperation(), 2);
    }
}

// Only the functions that read a shader parameter are listed, each once.
TEST(Shader, ParameterFunctionsAreListedOnce)
{
    test::cShaderWorld world;
    // The first two colour components use the same Param function with values 2 and 0, the third
    // is the constant 1 and the last reads Param2. The equal pair must give one entry, and the
    // constant must appear in neither list.
    ASSERT_TRUE(world.Run("function P() BeginShader() BeginPass() BeginStage() ColorGen(SHADER_VERTEX_LIGHT) "
                          "MaterialDiffuse('Param', 2, 0, 'Param', 2, 0, 1, 'Param2', 1, 0) EndStage() "
                          "EndPass() EndShader() end"));
    cShader* shader = world.Shaders().GetShader(world.Shaders().LoadShader("P"));
    ASSERT_NE(shader, nullptr);
    ASSERT_NE(shader->m_pParam1Functions, nullptr);
    EXPECT_EQ(shader->m_pParam1Functions->GetCount(), 1);
    ASSERT_NE(shader->m_pParam2Functions, nullptr);
    EXPECT_EQ(shader->m_pParam2Functions->GetCount(), 1);
    // Two of the inputs can change from draw to draw, so the colour may not be treated as fixed.
    EXPECT_FALSE(shader->GetPass(1, 0)->m_pColorGen->m_bConstant);
}
