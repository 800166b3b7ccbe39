// The light engine on the headless GL device: the generated lake's sun lights a
// surface facing it above one facing away, and a light spot brightens the floor
// of the generated test level under its light only.

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/io/MemFile.h"
#include "engine/core/math/RayHit.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/renderdx/DXShaderLink.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/bsp/BspChunk.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/gfx/GlDevice.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"
#include "support/SampleLake.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

namespace pg = platform::gfx;

// Width and height of the target in pixels; the pixel at x, y is read at y * kSide + x.
constexpr int kSide = 64;

test::cPassShader s_Lit;    // shader 0: lit by the hardware lights, white material
test::cPassShader s_Spot;   // shader 1: the spot texture times the vertex colour, added

// Binary mode keeps the level's bytes unchanged. A file that cannot be opened gives an empty
// string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets the whole of stage 0 and turns stage 1 off, so neither shader depends on what was drawn
// before it. With a texture the colour is texture times diffuse; with null it is the diffuse
// colour alone, which for lit vertices is the result of the lighting.
void StagePass(pg::BaseTexture* texture)
{
    pg::Device* d = g_pDXDevice;
    test::DXPlainStates(d);
    DXSetRenderState(d, RSI_SPECULARENABLE, 0);
    DXSetTextureStageState(d, 0, TSI_COLOROP, texture ? pg::D3DTOP_MODULATE : pg::D3DTOP_SELECTARG2);
    DXSetTextureStageState(d, 0, TSI_COLORARG1, pg::D3DTA_TEXTURE);
    DXSetTextureStageState(d, 0, TSI_COLORARG2, pg::D3DTA_DIFFUSE);
    DXSetTextureStageState(d, 0, TSI_ALPHAOP, pg::D3DTOP_SELECTARG2);
    DXSetTextureStageState(d, 0, TSI_ALPHAARG2, pg::D3DTA_DIFFUSE);
    // Point sampling without mipmaps keeps the texels unblended, so the disc stays pure black and
    // white.
    DXSetTextureStageState(d, 0, TSI_MINFILTER, pg::D3DTEXF_POINT);
    DXSetTextureStageState(d, 0, TSI_MAGFILTER, pg::D3DTEXF_POINT);
    DXSetTextureStageState(d, 0, TSI_MIPFILTER, pg::D3DTEXF_NONE);
    DXSetTextureStageState(d, 0, TSI_ADDRESSU, pg::D3DTADDRESS_CLAMP);
    DXSetTextureStageState(d, 0, TSI_ADDRESSV, pg::D3DTADDRESS_CLAMP);
    DXSetTextureStageState(d, 0, TSI_TEXCOORDINDEX, 0);
    DXSetTextureStageState(d, 0, TSI_TEXTURETRANSFORMFLAGS, 0);
    DXSetTextureStageState(d, 1, TSI_COLOROP, pg::D3DTOP_DISABLE);
    DXSetTextureStageState(d, 1, TSI_ALPHAOP, pg::D3DTOP_DISABLE);
    DXSetTexture(d, 0, texture);
}

// Adds the three 8-bit colour channels and ignores alpha: black gives 0 and white 765.
float Luma(uint32_t pixel)
{
    return float((pixel >> 16) & 0xFF) + float((pixel >> 8) & 0xFF) + float(pixel & 0xFF);
}

// Puts the test's own light engine and shader finder into the globals the renderer uses, and takes
// them out again in TearDown. Each test loads its level itself.
class LightEnginePixels : public test::cRenderDXPixels
{
protected:
    LightEnginePixels() : cRenderDXPixels(kSide, kSide) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        // Without a device the set-up ends here, and each test returns at its own Opened() check.
        if (!Opened())
            return;
        m_Game = test::ContentGame();
        ASSERT_FALSE(m_Game.empty());
        // The finder is a plain function pointer, so its lambda can capture nothing; that is why
        // the two shaders live at file level. Any index but 0 and 1 finds no shader.
        g_pfnDXFindShader = [](int index) -> cDXDrawShader* {
            return index == 0 ? &s_Lit : index == 1 ? &s_Spot : nullptr;
        };
        // The mesh vertices carry no colour, so the lighting must take its colours from the
        // material. As that is white, a pixel shows the sum of the light that reaches it.
        s_Lit.m_Pass = [] {
            StagePass(nullptr);
            DXSetRenderState(g_pDXDevice, RSI_LIGHTING, 1);
            DXSetRenderState(g_pDXDevice, RSI_COLORVERTEX, 0);
            pg::tGfxMaterial material = {};
            material.Diffuse = material.Ambient = { 1.0f, 1.0f, 1.0f, 1.0f };
            g_pDXDevice->SetMaterial(&material);
        };
        // A white disc on black, its rim texels black: clamped, nothing shows past the spot.
        std::vector<uint32_t> disc(16 * 16);
        // White within 6 texels of the centre at 7.5. In row 7, x = 2 gives 30.25 + 0.25 = 30.5
        // and is white, x = 1 gives 42.5 and is black, so two black columns remain on each side.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
                disc[size_t(y * 16 + x)] = dx * dx + dy * dy < 36.0f ? 0xFFFFFFFF : 0xFF000000;
            }
        ASSERT_EQ(g_pDXDevice->CreateTexture(16, 16, 1, 0, pg::D3DFMT_A8R8G8B8, pg::D3DPOOL_MANAGED, &m_pDisc),
                  pg::D3D_OK);
        pg::tGfxLockedRect locked;
        ASSERT_EQ(m_pDisc->LockRect(0, &locked, nullptr, 0), pg::D3D_OK);
        // Copied row by row, as Pitch may be larger than the 64 bytes of 16 four-byte texels.
        for (int y = 0; y < 16; ++y)
            memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &disc[size_t(y * 16)], 64);
        m_pDisc->UnlockRect(0);
        // Reads m_pDisc through this when the pass runs, so it may be drawn with only while the
        // fixture lives.
        s_Spot.m_Pass = [this] { StagePass(m_pDisc); };
        m_pPrevious = g_pLightEngine;
        g_pLightEngine = &m_Engine;
        // Kept because a test turns the lights off through this global.
        m_nUseLights = rUseLights;
    }
    void TearDown() override
    {
        rUseLights = m_nUseLights;
        g_pLightEngine = m_pPrevious;
        g_pfnDXFindShader = nullptr;
        if (m_pDisc)
            m_pDisc->Release();
        cRenderDXPixels::TearDown();
    }
    // The bytes are held in a member and so outlive the call. A failed ASSERT_TRUE here leaves
    // only this helper, not the test that called it.
    void LoadLevel(cBspTree& level, const char* name)
    {
        m_Bytes = ReadBytes(m_Game + "Bsp/" + name + ".bsp");
        ASSERT_TRUE(tools::ReadLevel(level, m_Bytes)) << name;
    }

    // A quad over the pixels whose vertices carry the normal.
    void NormalQuad(float left, float right, const tVect3& n)
    {
        // Eight floats, 32 bytes: the position, normal and texture coordinates DrawMesh is told to
        // expect by RENDER_VERTEX_MESH.
        struct tMeshVertex
        {
            float p[3], n[3], uv[2];
        };
        const tMeshVertex quad[4] = { { { left, 8, 50 }, { n.x, n.y, n.z }, { 0, 0 } },
                                      { { right, 8, 50 }, { n.x, n.y, n.z }, { 1, 0 } },
                                      { { left, 56, 50 }, { n.x, n.y, n.z }, { 0, 1 } },
                                      { { right, 56, 50 }, { n.x, n.y, n.z }, { 1, 1 } } };
        // Both triangles run the same way round, so culling treats them alike.
        static const uint16_t kIndices[6] = { 0, 1, 2, 1, 3, 2 };
        m_pRender->DrawMesh(quad, 4, kIndices, 6, 2, test::kIdentity, 0, RENDER_VERTEX_MESH, RENDER_PRIM_TRILIST);
    }

    // The left half faces the sun, the right half away from it; one pixel of each.
    std::pair<uint32_t, uint32_t> DrawSunlit(const tVect3& sun)
    {
        EXPECT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->Clear(3, 1.0f, 0xFF000000, 0);
        SetPixelSpace();
        // The lights must be set before the quads are drawn, and the quads flushed before the
        // pixels are read back.
        m_Engine.EnableLights(tAABB(-1, -1, -1, 1, 1, 1), m_Engine.m_dwAmbient);
        // The sun's vector is the way its light travels, so a surface facing it has the opposite
        // normal.
        NormalQuad(4, 30, tVect3(-sun.x, -sun.y, -sun.z));
        NormalQuad(34, 60, sun);
        m_pRender->Flush();
        const std::vector<uint32_t> pixels = Back();
        m_pRender->EndFrame();
        // Row 32 is midway down the quads, which span 8 to 56; columns 16 and 48 lie well inside 4
        // to 30 and 34 to 60.
        return { pixels[32 * kSide + 16], pixels[32 * kSide + 48] };
    }

    test::cLogCapture m_Log;
    std::string m_Game;
    std::string m_Bytes;
    cLightEngine m_Engine;
    cLightEngine* m_pPrevious = nullptr;
    pg::Texture* m_pDisc = nullptr;
    int32_t m_nUseLights = 1;
};

TEST_F(LightEnginePixels, TheSunLightsTheSideFacingIt)
{
    if (!Opened())
        return;
    cBspTree lake;
    LoadLevel(lake, "sl");
    ASSERT_EQ(m_Engine.Load(lake.m_LightBlock.data(), lake.m_LightBlock.size()), 1);
    ASSERT_GE(m_Engine.m_nDirLights, 1);
    // The cast needs static light 0 of this level to be a directional one.
    const tVect3 sun = static_cast<cDirectionalLight*>(m_Engine.GetStaticLight(0))->m_vDir;

    const auto [facing, away] = DrawSunlit(sun);
    // A margin of 60 is about 20 steps in each colour channel.
    EXPECT_GT(Luma(facing), Luma(away) + 60.0f) << std::hex << facing << " " << away;
    EXPECT_GT(Luma(away), 0.0f) << "the ambient light reaches the far side";

    // With the lights off the normals no longer matter, so both halves must match. TearDown puts
    // the setting back.
    rUseLights = 0;
    const auto [plainFacing, plainAway] = DrawSunlit(sun);
    EXPECT_EQ(plainFacing & 0xFFFFFF, plainAway & 0xFFFFFF);
    EXPECT_EQ(plainFacing & 0xFFFFFF, 0xFFFFFFu) << "white ambient, no lights";
}

TEST_F(LightEnginePixels, ASpotBrightensTheFloorUnderItOnly)
{
    if (!Opened())
        return;
    cBspTree rooms;
    LoadLevel(rooms, "t1");
    // The map has to be set before SetDynamicLight, which looks in it for the surface the spot
    // falls on.
    m_Engine.SetMap(&rooms);
    // Index 1 leads the finder to s_Spot.
    m_Engine.m_nDynamicLightsDecalShader = 1;
    // The first room's floor, clear of the box in its middle.
    tRayHit hit{};
    // Measures the floor's height, so that the camera and the light can be placed relative to it.
    ASSERT_EQ(rooms.RayHit(tVect3(64, 100, 64), tVect3(0, -1, 0), 200.0f, &hit, cLightEngine::SPOT_RAY_MASK), 1);
    const float floor = hit.m_vPoint.y;

    BeginLookingDown(tVect3(64, floor + 40.0f, 64));
    m_Engine.ReleaseAllDynamicLights();
    const int light = m_Engine.AddDynamicLight(LIGHT_SPOT);
    ASSERT_EQ(light, 0);
    const float colour[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    // From 5 units up, the cone's 30 + 15 = 45 degrees gives a radius of 5 * tan(45) = 5, well
    // within the range of 20.
    m_Engine.SetDynamicLight(light, tVect3(64, floor + 5.0f, 64), 20.0f, colour, tVect3(0, -1, 0), 30.0f, 15.0f);
    EXPECT_NEAR(m_Engine.GetDynamicLight(light)->m_fSpotRadius, 5.0f, 1e-3);
    EXPECT_GT(m_Engine.m_anLitSurfs[light], 0) << "the floor is lit";
    m_Engine.DrawDynamicLight(light);
    m_pRender->Flush();
    const std::vector<uint32_t> pixels = Back();
    m_pRender->EndFrame();

    // 40 units up with a field of 90 degrees: 1.25 units a pixel, 30 units are 24 pixels.
    EXPECT_GT(Luma(pixels[32 * kSide + 32]), 600.0f) << std::hex << pixels[32 * kSide + 32];
    // The radius of 5 units covers only 4 pixels, and these four points lie 24 pixels from the
    // centre. The floor itself is not drawn, so they must stay fully black.
    for (const int at : { 32 * kSide + 8, 32 * kSide + 56, 8 * kSide + 32, 56 * kSide + 32 })
        EXPECT_EQ(pixels[size_t(at)] & 0xFFFFFF, 0u) << at;
}

} // namespace
