/*
 * Checks how the run-time blend, colour generator and texture turn a description or an animation
 * value into what is used for drawing. The blend and colour tests fill an interface description,
 * hand it over and read the result. The colour test also needs a function manager, which it
 * installs through the global pointer for its duration. The texture test sets the members directly
 * and drives the frame choice with a function value.
 */
#include "engine/shader/stage/ShaderBlend.h"

#include <gtest/gtest.h>

#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/function/ShaderFunctionManager.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfacePass.h"
#include "engine/shader/model/ShaderInterfaceStage.h"
#include "engine/shader/stage/ShaderColorGen.h"
#include "engine/shader/stage/ShaderTexture.h"
#include "support/ShaderWorld.h"

TEST(ShaderBlend, PairsNameTheirOperationAndNeutralFog)
{
    // The fog colour is the one that leaves the target unchanged. With ONE and ONE the source is
    // added, so black adds nothing; with DESTCOLOR and ZERO it is multiplied, so white keeps the
    // target. DESTCOLOR with SRCCOLOR doubles the product, so the neutral colour is about half
    // grey. An operation of 9 means that none fits.
    const struct
    {
        int type, src, dst;
        int operation;
        uint32_t fog;
    } cases[] = {
        { 1, SHADER_BLEND_DESTCOLOR, SHADER_BLEND_SRCCOLOR, 4, 0x807F80 },
        { 1, SHADER_BLEND_SRCALPHA, SHADER_BLEND_ONE, 9, 0x000000 },  // no operation, yet black fog
        { 1, SHADER_BLEND_SRCALPHA, SHADER_BLEND_INVSRCALPHA, 5, 255 },
        { 1, SHADER_BLEND_ONE, SHADER_BLEND_ONE, 2, 0x000000 },
        { 1, SHADER_BLEND_DESTCOLOR, SHADER_BLEND_ZERO, 3, 0xFFFFFF },
        { 2, SHADER_BLEND_ONE, SHADER_BLEND_ONE, 9, 0x000000 },  // alpha test alone has no operation
    };
    for (const auto& c : cases) {
        cShaderInterfaceBlend description;
        description.m_nType = c.type;
        description.m_nSource = c.src;
        description.m_nDestination = c.dst;
        cShaderBlend blend;
        blend.SetInterfaceBlend(&description);
        EXPECT_EQ(blend.GetOperation(), c.operation) << c.src << " " << c.dst;
        EXPECT_EQ(blend.m_dwFogColor, c.fog) << c.src << " " << c.dst;
    }
    cShaderBlend modulate;
    // The opposite direction, from operation to factors. ZERO and SRCCOLOR give target times
    // source, the same product as DESTCOLOR and ZERO above.
    modulate.SetBlend(3);
    EXPECT_EQ(modulate.m_nSrc, SHADER_BLEND_ZERO);
    EXPECT_EQ(modulate.m_nDst, SHADER_BLEND_SRCCOLOR);
    EXPECT_EQ(modulate.m_dwFogColor, 0xFFFFFFu);
}

TEST(ShaderColorGen, ConstantDiffuseFoldsIntoNumbers)
{
    cShaderFunctionManager functions;
    cShaderFunctionManager* const previous = g_pShaderFunctionManager;
    g_pShaderFunctionManager = &functions;
    {
        // The inner scope destroys the generators while the test's manager is still the current
        // one.
        cShaderInterfaceColorGen description;
        description.m_nMode = 1;
        description.m_pDiffuse[0]->Load(0.5f);
        description.m_pDiffuse[2]->Load(0.25f);
        cShaderColorGen constant;
        constant.SetInterfaceColorGen(&description);
        // With all four components constant, the numbers replace the function objects.
        EXPECT_TRUE(constant.m_bConstant);
        EXPECT_EQ(constant.m_pDiffuse[0], nullptr);
        EXPECT_FLOAT_EQ(constant.m_fConstant[0], 0.5f);
        EXPECT_FLOAT_EQ(constant.m_fConstant[2], 0.25f);
        EXPECT_NE(constant.m_pShines, nullptr) << "the material functions stay";

        // One animated component is enough to stop the folding: the constant ones get function
        // objects again too.
        description.m_pDiffuse[1]->SetName("Sin");
        for (int i = 0; i < 4; ++i)
            description.m_pDiffuse[1]->SetParam(i, 1.0f);
        cShaderColorGen animated;
        animated.SetInterfaceColorGen(&description);
        EXPECT_FALSE(animated.m_bConstant);
        for (const cShaderFunction* f : animated.m_pDiffuse)
            EXPECT_NE(f, nullptr);
    }
    g_pShaderFunctionManager = previous;
}

// Four frames by the animation value: floored modulo keeps every value inside the list.
TEST(ShaderTexture, TheFrameWrapsIntoTheList)
{
    cShaderFunction value;
    cShaderTexture texture;
    // The entries start at 10, so a returned position could not pass for an entry.
    for (int i = 0; i < 4; ++i)
        texture.m_pIndices->Insert(10 + i);
    texture.m_pAnimation = &value;
    // The index is floor(value * 4) modulo 4. For -0.1 that is floor(-0.4) = -1, which wraps to 3
    // and gives 13; cutting towards zero would give 10. For 7.3 it is 29, which wraps to 1 and
    // gives 11.
    const struct
    {
        float value;
        int index;
    } cases[] = { { 0.0f, 10 }, { 0.24f, 10 }, { 0.25f, 11 }, { 0.8f, 13 }, { 1.0f, 10 },
                  { -0.1f, 13 }, { -1.0f, 10 }, { 7.3f, 11 } };
    for (const auto& c : cases) {
        value.m_fValue = c.value;
        EXPECT_EQ(texture.GetTexture(), c.index) << c.value;
    }
    // The function lives on the test's stack, so the texture gives it up before it is destroyed.
    texture.m_pAnimation = nullptr;
    texture.m_pIndices->Reset();
    EXPECT_EQ(texture.GetTexture(), -1) << "an empty list names no texture";
}
