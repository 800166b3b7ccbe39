/*
 * Checks how KeyOf condenses a render state and a vertex format into a key: stage count, texture
 * kinds, light types, colour sources, fog, alpha test and blending. The tests start from
 * Default(), change a few fields and compare the resulting key, so they need no device. Several
 * expectations lean on the defaults, and some tests keep changing one state, so the order of their
 * steps matters.
 */
#include "platform/gfx/GlProgramKey.h"

#include <gtest/gtest.h>

namespace {

namespace pg = platform::gfx;
namespace gl = platform::gfx::gl;

// What each format lacks matters as much as what it holds: with a diffuse colour here the material
// source check would fail, and with a specular one the fog row that expects 0 would.
constexpr uint32_t kMesh = pg::D3DFVF_XYZ | pg::D3DFVF_NORMAL | pg::D3DFVF_TEX1;
constexpr uint32_t kColour = pg::D3DFVF_XYZ | pg::D3DFVF_DIFFUSE | pg::D3DFVF_TEX1;
constexpr uint32_t kScreen = pg::D3DFVF_XYZRHW | pg::D3DFVF_DIFFUSE | pg::D3DFVF_SPECULAR | pg::D3DFVF_TEX1;

gl::tGlState Default()
{
    gl::tGlState state;
    gl::DefaultState(&state);
    return state;
}

TEST(GlProgramKey, StagesRunToTheFirstDisabledOne)
{
    const struct
    {
        const char* what;
        uint32_t ops[3];
        int stages;
    } cases[] = {
        { "the default", { pg::D3DTOP_MODULATE, pg::D3DTOP_DISABLE, pg::D3DTOP_MODULATE }, 1 },
        { "none", { pg::D3DTOP_DISABLE, pg::D3DTOP_MODULATE, pg::D3DTOP_MODULATE }, 0 },
        { "three", { pg::D3DTOP_SELECTARG1, pg::D3DTOP_ADD, pg::D3DTOP_BUMPENVMAP }, 3 },
        { "an operation outside the table ends them", { pg::D3DTOP_MODULATE, 99, pg::D3DTOP_MODULATE }, 1 },
    };
    // The count stops at the first gap: MODULATE, DISABLE, MODULATE gives 1, although the third
    // stage has an operation. The unknown value 99 ends the run just as DISABLE does.
    for (const auto& c : cases) {
        gl::tGlState state = Default();
        for (int i = 0; i < 3; ++i)
            state.m_adwStage[i][pg::D3DTSS_COLOROP] = c.ops[i];
        EXPECT_EQ(gl::KeyOf(state, kMesh).m_nStages, c.stages) << c.what;
    }
}

TEST(GlProgramKey, WhatAStageSamplesComesWithItsTexture)
{
    gl::tGlState state = Default();
    // The low bits pick the coordinate set and the high bits the generation mode, so this one
    // value yields both m_nTexIndex 1 and m_nTexGen.
    state.m_adwStage[0][pg::D3DTSS_TEXCOORDINDEX] = pg::D3DTSS_TCI_CAMERASPACEPOSITION | 1;
    state.m_adwStage[0][pg::D3DTSS_TEXTURETRANSFORMFLAGS] = pg::D3DTTFF_COUNT3 | pg::D3DTTFF_PROJECTED;
    // Taken before a texture is set, so the generation mode is already in the state but must not
    // reach the key.
    const gl::tGlProgramKey bare = gl::KeyOf(state, kMesh);
    EXPECT_EQ(bare.m_aStages[0].m_nKind, gl::GL_TEXKIND_NONE);
    EXPECT_EQ(bare.m_aStages[0].m_nTexGen, 0) << "nothing sampled, nothing generated";
    state.m_anTexture[0] = 5;
    const gl::tGlProgramKey textured = gl::KeyOf(state, kMesh);
    EXPECT_EQ(textured.m_aStages[0].m_nKind, gl::GL_TEXKIND_2D);
    EXPECT_EQ(textured.m_aStages[0].m_nTexGen, gl::GL_TEXGEN_POSITION);
    EXPECT_EQ(textured.m_aStages[0].m_nTexIndex, 1);
    EXPECT_EQ(textured.m_aStages[0].m_nTransform, 3);
    EXPECT_EQ(textured.m_aStages[0].m_bProjected, 1);
    // The texture stays bound, so the cube flag alone turns the kind from 2D to cube.
    state.m_abCube[0] = true;
    EXPECT_EQ(gl::KeyOf(state, kMesh).m_aStages[0].m_nKind, gl::GL_TEXKIND_CUBE);
    EXPECT_FALSE(bare == textured);
}

TEST(GlProgramKey, LightingTakesTheEnabledLightsAndTheSourcesTheVertexHolds)
{
    gl::tGlState state = Default();
    state.m_aLights[0].Type = 3;
    state.m_aLights[1].Type = 2;
    // Light 2 has a type but is never enabled, so its slot must stay 0.
    state.m_aLights[2].Type = 1;
    state.m_abLightOn[0] = state.m_abLightOn[1] = true;
    const gl::tGlProgramKey lit = gl::KeyOf(state, kMesh);
    EXPECT_EQ(lit.m_anLight[0], 3);
    EXPECT_EQ(lit.m_anLight[1], 2);
    EXPECT_EQ(lit.m_anLight[2], 0) << "switched off";
    // Diffuse from the vertex colour by default: a vertex without one gives the material.
    EXPECT_EQ(lit.m_anSource[0], pg::D3DMCS_MATERIAL);
    // Adding the normal leaves the diffuse colour as the only difference from kMesh.
    EXPECT_EQ(gl::KeyOf(state, kColour | pg::D3DFVF_NORMAL).m_anSource[0], pg::D3DMCS_COLOR1);
    state.m_adwRender[pg::D3DRS_COLORVERTEX] = 0;
    EXPECT_EQ(gl::KeyOf(state, kColour | pg::D3DFVF_NORMAL).m_anSource[0], pg::D3DMCS_MATERIAL);
    // Screen positions are never lit.
    const gl::tGlProgramKey screen = gl::KeyOf(state, kScreen);
    // Lighting and two lights are still on in the state, so these zeros come from the vertex
    // format alone.
    EXPECT_EQ(screen.m_bLighting, 0);
    EXPECT_EQ(screen.m_anLight[0], 0);
    state.m_adwRender[pg::D3DRS_LIGHTING] = 0;
    EXPECT_EQ(gl::KeyOf(state, kMesh).m_anLight[0], 0);
}

TEST(GlProgramKey, FogAlphaTestAndBlendCome)
{
    const struct
    {
        const char* what;
        uint32_t fvf, table, vertex;
        // The pixel flag is 1 only where the mode comes from the table. The 4 lies outside the
        // D3DFOG modes, which end at LINEAR, 3, and marks fog taken from the specular colour.
        int fog, pixel;
    } cases[] = {
        { "vertex linear", kMesh, pg::D3DFOG_NONE, pg::D3DFOG_LINEAR, pg::D3DFOG_LINEAR, 0 },
        { "the table before the vertex", kMesh, pg::D3DFOG_EXP, pg::D3DFOG_LINEAR, pg::D3DFOG_EXP, 1 },
        { "screen vertices with a specular fog", kScreen, pg::D3DFOG_NONE, pg::D3DFOG_LINEAR, 4, 0 },
        { "no mode and no specular", kMesh, pg::D3DFOG_NONE, pg::D3DFOG_NONE, 0, 0 },
    };
    for (const auto& c : cases) {
        gl::tGlState state = Default();
        // Fog is on in every row, so the 0 in the last one means that no source was found.
        state.m_adwRender[pg::D3DRS_FOGENABLE] = 1;
        state.m_adwRender[pg::D3DRS_FOGTABLEMODE] = c.table;
        state.m_adwRender[pg::D3DRS_FOGVERTEXMODE] = c.vertex;
        const gl::tGlProgramKey key = gl::KeyOf(state, c.fvf);
        EXPECT_EQ(key.m_nFog, c.fog) << c.what;
        EXPECT_EQ(key.m_bPixelFog, c.pixel) << c.what;
    }
    gl::tGlState state = Default();
    state.m_adwRender[pg::D3DRS_ALPHATESTENABLE] = 1;
    EXPECT_EQ(gl::KeyOf(state, kMesh).m_nAlphaFunc, 0) << "ALWAYS tests nothing";
    state.m_adwRender[pg::D3DRS_ALPHAFUNC] = pg::D3DCMP_GREATEREQUAL;
    EXPECT_EQ(gl::KeyOf(state, kMesh).m_nAlphaFunc, pg::D3DCMP_GREATEREQUAL);
    // Values the uniforms carry change no key.
    gl::tGlState other = state;
    // The alpha test is still on with GREATEREQUAL, so the reference is in use here and still
    // leaves the key alone.
    other.m_adwRender[pg::D3DRS_ALPHAREF] = 77;
    other.m_adwRender[pg::D3DRS_TEXTUREFACTOR] = 0x12345678;
    other.m_amWorld[0][12] = 5.0f;
    EXPECT_TRUE(gl::KeyOf(state, kMesh) == gl::KeyOf(other, kMesh));
    // Vertex blending by the weights the vertex holds.
    state.m_adwRender[pg::D3DRS_VERTEXBLEND] = pg::D3DVBF_1WEIGHTS;
    const gl::tGlProgramKey blended = gl::KeyOf(state, pg::D3DFVF_XYZB1 | pg::D3DFVF_NORMAL | pg::D3DFVF_TEX1);
    EXPECT_EQ(blended.m_nBlend, 1);
    EXPECT_EQ(blended.m_nWeights, 1);
    // The last of the four betas holds packed matrix indices, which leaves 4 - 1 = 3 weights. The
    // count follows the format, though the state still asks for one weight.
    EXPECT_EQ(gl::KeyOf(state, pg::D3DFVF_XYZB4 | pg::D3DFVF_LASTBETA_UBYTE4 | pg::D3DFVF_NORMAL).m_nWeights, 3);
}

} // namespace
