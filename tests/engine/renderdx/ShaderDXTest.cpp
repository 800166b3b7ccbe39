// The device shader and pass: the states a pass sets through the caches, on a recording device.

#include "engine/renderdx/ShaderDX.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/render/tables/RenderTables.h"
#include "engine/renderdx/DXShaderLink.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/shader/model/ShaderInterfaceStage.h"
#include "engine/shader/stage/ShaderBlend.h"
#include "engine/shader/stage/ShaderColorGen.h"
#include "engine/shader/stage/ShaderStage.h"
#include "engine/shader/stage/ShaderTexture.h"
#include "support/RecordingRenderDX.h"

namespace {

namespace pg = platform::gfx;

// The filter is the one setting these tests vary; the rest comes from the shared 640 x 480
// description.
tRenderConfig Config(int filter = RENDER_FILTER_BILINEAR)
{
    return test::DeviceConfig(640, 480, filter);
}

// Adds the stage at the end of the pass and returns it, so a caller can go on to set its
// operation. A textured stage gets an empty texture object, which is enough for the pass to choose
// its textured states.
cShaderStage* AddStage(cShaderPass* pass, bool textured, int mapping = 0, uint32_t flags = 0)
{
    auto* stage = new cShaderStage;
    if (textured)
        stage->m_pTexture = new cShaderTexture;
    stage->m_nMapping = mapping;
    stage->m_dwFlags = flags;
    pass->m_pStages->Insert(stage);
    return stage;
}

// A render state (stage -1) or a stage state that the pass must leave on the device.
struct tExpect
{
    // Below 0 the state is looked up among the render states, otherwise among those of this
    // texture stage.
    int m_nStage;
    uint32_t m_dwState;
    uint32_t m_dwValue;
};

class ShaderDX : public test::cRecordingRenderDX
{
protected:
    ShaderDX() : cRecordingRenderDX(Config()) {}
    void SetUp() override { OpenRender(); }
    void TearDown() override
    {
        // The mirror flag is global and swaps the culled side: clockwise culling gives 2, or 3
        // when mirrored. Left on, it would change the culling of later tests.
        g_bMirrorCull = 0;
        CloseRender();
    }
    uint32_t RenderState(uint32_t state)
    {
        // Starts from a value no state is expected to have, so a query that writes nothing fails
        // the comparison instead of passing on a stray 0. The answer comes from the device, not
        // from the cache in front of it.
        uint32_t value = 0xDEADBEEF;
        Device().GetRenderState(pg::eGfxRenderState(state), &value);
        return value;
    }
    uint32_t StageState(int stage, uint32_t state)
    {
        uint32_t value = 0xDEADBEEF;
        Device().GetTextureStageState(uint32_t(stage), pg::eGfxTextureStageState(state), &value);
        return value;
    }
};

TEST_F(ShaderDX, APassLeavesItsStatesOnTheDevice)
{
    // Each row builds a pass, then changes the scene, and lists what must be on the device
    // afterwards. The scene step is null where the renderer's usual state will do, and
    // noTextureStage is -1 where no stage is checked for being empty.
    const struct
    {
        const char* what;
        std::function<void(cShaderPassDX*)> build;
        std::function<void(cRenderDX*)> scene;
        std::vector<tExpect> expect;
        int noTextureStage;
    } cases[] = {
        { "a textured stage", [](cShaderPassDX* p) { AddStage(p, true); }, nullptr,
          { { 0, pg::D3DTSS_COLOROP, 2 }, { 0, pg::D3DTSS_ALPHAOP, 3 }, { 0, pg::D3DTSS_TEXTURETRANSFORMFLAGS, 2 } },
          -1 },
        { "an untextured stage", [](cShaderPassDX* p) { AddStage(p, false); }, nullptr,
          { { 0, pg::D3DTSS_COLOROP, 3 }, { 0, pg::D3DTSS_ALPHAOP, 3 } }, 0 },
        { "a stage that takes the texture's alpha", [](cShaderPassDX* p) { AddStage(p, true, 0, SHADER_STAGE_ALPHASOURCE); },
          nullptr, { { 0, pg::D3DTSS_COLOROP, 2 }, { 0, pg::D3DTSS_ALPHAOP, 2 } }, -1 },
        { "a custom colour (1.0, 0.5, 0.25, 0.75)",
          [](cShaderPassDX* p) {
              AddStage(p, true);
              p->m_pColorGen = new cShaderColorGen;
              // In this mode the constants are used directly, in the order alpha, red, green,
              // blue. Each is scaled by 255 and cut: 0.5 gives 127 or 7F, 0.25 gives 63 or 3F and
              // 0.75 gives 191 or BF.
              p->m_pColorGen->m_nMode = 4;
              const float colour[4] = { 1.0f, 0.5f, 0.25f, 0.75f };
              for (int i = 0; i < 4; ++i)
                  p->m_pColorGen->m_fConstant[i] = colour[i];
          },
          nullptr,
          { { 0, pg::D3DTSS_COLOROP, 4 }, { 0, pg::D3DTSS_COLORARG2, 3 }, { 0, pg::D3DTSS_ALPHAARG2, 3 },
            { -1, pg::D3DRS_TEXTUREFACTOR, 0xFF7F3FBF }, { -1, pg::D3DRS_LIGHTING, 0 } },
          -1 },
        { "a colour outside 0..1 spills into no neighbour",
          [](cShaderPassDX* p) {
              AddStage(p, false);
              p->m_pColorGen = new cShaderColorGen;
              p->m_pColorGen->m_nMode = 4;
              // Values are limited to 0..1 before they are packed: 2.0 becomes FF and -1.0 becomes
              // 00. Unlimited, 2.0 * 255 would need more than 8 bits and run into the byte beside
              // it.
              const float colour[4] = { 1.0f, 2.0f, -1.0f, 0.5f };
              for (int i = 0; i < 4; ++i)
                  p->m_pColorGen->m_fConstant[i] = colour[i];
          },
          nullptr, { { -1, pg::D3DRS_TEXTUREFACTOR, 0xFFFF007F } }, 0 },
        { "clockwise culling, mirrored", [](cShaderPassDX* p) { AddStage(p, false), p->m_nCull = SHADER_CW; },
          [](cRenderDX*) { g_bMirrorCull = 1; }, { { -1, pg::D3DRS_CULLMODE, 3 } }, -1 },
        { "clockwise culling", [](cShaderPassDX* p) { AddStage(p, false), p->m_nCull = SHADER_CW; }, nullptr,
          { { -1, pg::D3DRS_CULLMODE, 2 } }, -1 },
        { "no culling, mirrored", [](cShaderPassDX* p) { AddStage(p, false), p->m_nCull = SHADER_NONE; },
          [](cRenderDX*) { g_bMirrorCull = 1; }, { { -1, pg::D3DRS_CULLMODE, 1 } }, -1 },
        { "a target without depth", [](cShaderPassDX* p) { AddStage(p, false); },
          [](cRenderDX* r) {
              // Works on a copy, so the renderer's default target keeps its depth surface.
              cRenderTarget target = r->GetDefaultTarget();
              target.m_pDepthSurface = nullptr;
              r->SetTarget(&target, 0);
          },
          { { -1, pg::D3DRS_ZENABLE, 0 } }, -1 },
        { "a target with depth", [](cShaderPassDX* p) { AddStage(p, false), p->m_dwFlags = SHADER_PASSFLAG_NOZWRITE; },
          nullptr, { { -1, pg::D3DRS_ZENABLE, 1 }, { -1, pg::D3DRS_ZWRITEENABLE, 0 } }, -1 },
        { "two stages on a device of four",
          [](cShaderPassDX* p) {
              // The pass uses stages 0 and 1 and has to switch stage 2 off with operation 1;
              // otherwise a stage left on by an earlier pass would go on taking part.
              AddStage(p, true);
              AddStage(p, true)->m_nOp = SHADER_OP_MODULATE;
          },
          nullptr,
          { { 1, pg::D3DTSS_COLOROP, 4 }, { 1, pg::D3DTSS_COLORARG2, 1 }, { 2, pg::D3DTSS_COLOROP, 1 },
            { 2, pg::D3DTSS_ALPHAOP, 1 } },
          2 },
        { "a stage after a bump stage",
          [](cShaderPassDX* p) {
              // The stage after a bump stage takes its texture alone, operation 2, as a first
              // stage does. The luminance scale is sent as the bits of a float: 0x40000000 is 2.0.
              AddStage(p, true)->m_nOp = SHADER_OP_ENVBUMP;
              AddStage(p, true);
          },
          nullptr, { { 0, pg::D3DTSS_COLOROP, 22 }, { 0, pg::D3DTSS_BUMPENVLSCALE, 0x40000000 }, { 1, pg::D3DTSS_COLOROP, 2 } },
          -1 },
        { "ONE/ONE in fog",
          [](cShaderPassDX* p) {
              AddStage(p, true);
              p->m_pBlend = new cShaderBlend;
              // Adding a grey fog colour would brighten what lies behind the surface. With black
              // fog the added colour fades to nothing in the distance, so the pass swaps 0x808080
              // for 0.
              p->m_pBlend->SetBlend(SHADER_OP_ADD);
          },
          [](cRenderDX* r) { r->EnableFog(0x808080, 10.0f, 100.0f); },
          { { -1, pg::D3DRS_FOGCOLOR, 0 }, { -1, pg::D3DRS_FOGENABLE, 1 }, { -1, pg::D3DRS_ALPHABLENDENABLE, 1 },
            { -1, pg::D3DRS_SRCBLEND, 2 }, { -1, pg::D3DRS_DESTBLEND, 2 } },
          -1 },
        { "no fog for the pass in fog", [](cShaderPassDX* p) { AddStage(p, true), p->m_dwFlags = SHADER_PASSFLAG_NOFOG; },
          [](cRenderDX* r) { r->EnableFog(0x808080, 10.0f, 100.0f); },
          { { -1, pg::D3DRS_FOGENABLE, 0 } }, -1 },
        { "projective coordinates", [](cShaderPassDX* p) { AddStage(p, true, 5); }, nullptr,
          { { 0, pg::D3DTSS_TEXTURETRANSFORMFLAGS, 0x103 }, { 0, pg::D3DTSS_TEXCOORDINDEX, 0x20000 } }, -1 },
        { "environment coordinates in world space", [](cShaderPassDX* p) { AddStage(p, true, 10); }, nullptr,
          { { 0, pg::D3DTSS_TEXCOORDINDEX, 0x10000 } }, -1 },
        { "a stage without mip-maps", [](cShaderPassDX* p) { AddStage(p, true, 0, SHADER_STAGE_NOMIPMAP); }, nullptr,
          { { 0, pg::D3DTSS_MIPFILTER, 0 }, { 0, pg::D3DTSS_MINFILTER, 2 } }, -1 },
    };
    // The rows share one renderer and its caches, so a pass also has to replace what the row
    // before it left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cShaderPassDX pass;
        c.build(&pass);
        pass.Compile();
        // The scene changes after Compile, so mirroring, fog and a missing depth surface have to
        // be taken into account when the states are set.
        if (c.scene)
            c.scene(m_pRender);
        pass.SetStates();
        for (const tExpect& e : c.expect) {
            if (e.m_nStage < 0) {
                EXPECT_EQ(RenderState(e.m_dwState), e.m_dwValue) << "render state " << e.m_dwState;
            } else {
                EXPECT_EQ(StageState(e.m_nStage, e.m_dwState), e.m_dwValue)
                    << "stage " << e.m_nStage << " state " << e.m_dwState;
            }
        }
        if (c.noTextureStage >= 0) {
            EXPECT_EQ(Device().GetTexture(uint32_t(c.noTextureStage)), nullptr);
        }
        // Undoes the three things a scene may have changed, so the next row starts from the usual
        // state.
        g_bMirrorCull = 0;
        m_pRender->DisableFog();
        m_pRender->RestoreRenderTarget(0);
    }
}

TEST_F(ShaderDX, ANewFilterReachesCompiledPassesWithoutARebuild)
{
    cShaderPassDX pass;
    AddStage(&pass, true);
    pass.Compile();
    pass.SetStates();
    EXPECT_EQ(StageState(0, pg::D3DTSS_MINFILTER), uint32_t(pg::D3DTEXF_LINEAR));
    const tRenderConfig point = Config(RENDER_FILTER_POINT);
    m_pRender->SetParrams(&point);
    // No Compile in between: the filter has to be looked up each time the states are set. A pass
    // that stored it when compiled would still give the linear one.
    pass.SetStates();
    EXPECT_EQ(StageState(0, pg::D3DTSS_MINFILTER), uint32_t(pg::D3DTEXF_POINT));
}

TEST_F(ShaderDX, AnAlphaFromTheColourGeneratorBlendsOnlyBelowOne)
{
    for (const float alpha : { 1.0f, 0.5f }) {
        cShaderPassDX pass;
        AddStage(&pass, true);
        pass.m_pColorGen = new cShaderColorGen;
        pass.m_pColorGen->m_nMode = 4;
        // The first constant is the alpha. At 1.0 blending would give the source colour unchanged,
        // so it is left off; at 0.5 it is switched on.
        pass.m_pColorGen->m_fConstant[0] = alpha;
        pass.m_pBlend = new cShaderBlend;
        pass.m_pBlend->SetBlend(SHADER_OP_ALPHABLEND);
        pass.Compile();
        // Compile notes where the alpha comes from for both values; the choice to blend is left to
        // SetStates.
        EXPECT_EQ(pass.m_bAlphaFromColorGen, 1);
        pass.SetStates();
        EXPECT_EQ(RenderState(pg::D3DRS_ALPHABLENDENABLE), alpha < 1.0f ? 1u : 0u) << alpha;
        EXPECT_EQ(RenderState(pg::D3DRS_ALPHATESTENABLE), 0u) << alpha;
    }
}

TEST_F(ShaderDX, TheShaderPicksItsPassSetByTheLightMapAndSetsTheFrontEndsFog)
{
    // The shader is given a pointer to this variable and writes the light map's index through it,
    // so it is declared before the shader and outlives it.
    int32_t slot = cShaderTexture::kLightMapPlaceholder;
    cShaderDX shader;
    shader.m_pLightMapSlots = new cList<int32_t*>(1, 1);
    shader.m_pLightMapSlots->Insert(&slot);
    // -1 stands for no light map and selects pass set 0; an index such as 7 selects set 1 and
    // replaces the placeholder in the slot.
    shader.SetLightMap(-1);
    shader.SetStates();
    EXPECT_EQ(shader.m_pCurrentPasses, shader.m_pPasses[0]);
    EXPECT_EQ(shader.m_wPassSet & 1, 0);
    EXPECT_EQ(RenderState(pg::D3DRS_FOGENABLE), 0u);
    shader.SetLightMap(7);
    m_pRender->EnableFog(0x00336699, 10.0f, 100.0f);
    shader.SetStates();
    EXPECT_EQ(shader.m_pCurrentPasses, shader.m_pPasses[1]);
    EXPECT_EQ(slot, 7);
    // The device takes fog distances as the bits of a float: 10.0 is 0x41200000 and 100.0 is
    // 0x42C80000. Fog is worked out per vertex, linear mode 3, with the table mode off.
    const struct
    {
        uint32_t state, value;
    } fog[] = {
        { pg::D3DRS_FOGENABLE, 1 },        { pg::D3DRS_FOGCOLOR, 0x00336699 }, { pg::D3DRS_FOGSTART, 0x41200000 },
        { pg::D3DRS_FOGEND, 0x42C80000 },  { pg::D3DRS_FOGTABLEMODE, 0 },      { pg::D3DRS_FOGVERTEXMODE, 3 },
        { pg::D3DRS_STENCILENABLE, 0 },    { pg::D3DRS_CLIPPING, 1 },          { pg::D3DRS_ZBIAS, 0 },
    };
    for (const auto& f : fog)
        EXPECT_EQ(RenderState(f.state), f.value) << "render state " << f.state;
    m_pRender->DisableFog();
}

// Held outside the test because the finder hook is a plain function pointer and its lambda cannot
// capture the shader.
cShaderDX* s_pDrawn = nullptr;

TEST_F(ShaderDX, ADrawRunsTheEnabledPassesOfTheCurrentSet)
{
    cShaderDX shader;
    // The three cull modes, 1, 2 and 3, act as labels: the recorded calls show which passes ran
    // and in what order.
    for (const int cull : { SHADER_NONE, SHADER_CW, SHADER_CCW }) {
        auto* pass = new cShaderPassDX;
        AddStage(pass, false);
        pass->m_nCull = cull;
        pass->Compile();
        shader.m_pPasses[1]->Insert(pass);
    }
    // Binary 101 enables the first and the third pass, so culling 1 and 3 reach the device and 2
    // does not.
    shader.m_wPassMask = 0x5;
    s_pDrawn = &shader;
    // Answers for index 4, the one drawn below, and returns null for any other.
    g_pfnDXFindShader = [](int index) -> cDXDrawShader* { return index == 4 ? s_pDrawn : nullptr; };
    const tRenderVertexColor triangle[3] = {};
    Device().ClearCalls();
    m_pRender->DrawMesh(triangle, 3, 1, nullptr, 4, RENDER_VERTEX_COLOR, RENDER_PRIM_TRILIST);
    std::vector<std::string> culls;
    int draws = 0;
    for (const std::string& call : Device().GetCalls()) {
        if (call.rfind("SetRenderState(22,", 0) == 0)
            culls.push_back(call);
        // The comparison counts as 1 for a call that begins with the draw's name and 0 otherwise,
        // so this adds up the draws.
        draws += call.rfind("DrawPrimitiveUP", 0) == 0;
    }
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(culls, (std::vector<std::string>{ "SetRenderState(22, 1)", "SetRenderState(22, 3)" }));
    // Put back before the test's shader goes out of scope, since s_pDrawn would then point at
    // nothing valid.
    g_pfnDXFindShader = &DXFindShader;
}

TEST_F(ShaderDX, TheBackEndMakesTheShadersWhileItLives)
{
    EXPECT_EQ(InstanceShaderProc, &cShaderDX::InstanceShaderDX);
    EXPECT_EQ(InstanceShaderPassProc, &cShaderPassDX::InstanceShaderPassDX);
    EXPECT_EQ(g_pfnDXFindShader, &DXFindShader);
    m_pRender->Close();
    // A back end that goes leaves the hooks to one that stays.
    cRenderDX* other = new cRenderDX;
    // The other back end is made before this one goes and is never given Init: its existence is
    // enough to keep the hooks in place.
    delete m_pRender;
    EXPECT_EQ(InstanceShaderProc, &cShaderDX::InstanceShaderDX);
    EXPECT_EQ(g_pfnDXFindShader, &DXFindShader);
    delete other;
    // With the last back end gone the factories return to the plain shader and pass, and the
    // finder is null.
    EXPECT_EQ(InstanceShaderProc, &cShader::InstanceShader);
    EXPECT_EQ(InstanceShaderPassProc, &cShaderPass::InstancePass);
    EXPECT_EQ(g_pfnDXFindShader, nullptr);
    // Leaves an open renderer behind, because TearDown closes the one in m_pRender.
    m_pRender = new cRenderDX;
    g_pRender = m_pRender;
    ASSERT_EQ(m_pRender->Init(nullptr, &m_Config), 1);
}

} // namespace
