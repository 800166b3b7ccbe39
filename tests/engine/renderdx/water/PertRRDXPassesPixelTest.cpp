// The water passes on the headless GL device: the alpha the water clears, the
// refraction of the screen copy under a flat, a tilted and a steep normal, the
// reflection under a steep ripple, the reflection's opacity where the view meets the
// surface, a mesh at the near plane, each of the five ways of drawing on a flat
// mesh with constant textures, and the surface seen from under it.

#include "engine/renderdx/water/PertRRDX.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/render/tables/RenderTables.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/water/WaterPassFixture.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"

namespace {

namespace pg = platform::gfx;
using test::water::Quad;

constexpr int kSide = 64;
// The background the water lies over, with a real alpha.
constexpr uint32_t kScreen = 0xFFC82828;    // 200, 40, 40
constexpr uint32_t kBase = 0xFF28C828;      // 40, 200, 40
constexpr uint32_t kReflection = 0xFF2828C8;  // 40, 40, 200
constexpr uint32_t kEnvironment = 0x80C8C828;  // 200, 200, 40, alpha 128
constexpr uint32_t kFlatNormal = 0xFF8080FF;
// A normal tilted steeply against x: x -0.87, z 0.5.
constexpr uint32_t kSteepNormal = 0xFF1180BF;
constexpr float kSteepX = 2.0f * 0x11 / 255.0f - 1.0f;

int Channel(uint32_t pixel, int c)
{
    return int((pixel >> (8 * c)) & 0xFF);
}

// top over bottom at opacity a, per colour channel.
uint32_t Mix(float a, uint32_t top, uint32_t bottom)
{
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out |= uint32_t(float(Channel(top, c)) * a + float(Channel(bottom, c)) * (1.0f - a) + 0.5f) << (8 * c);
    return out;
}

class PertRRDXPassPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DEVICE(m_World.Open(kSide, kSide) ? g_pDXDevice : nullptr);
        cPertRRDX& water = m_World.Make();
        ASSERT_EQ(water.m_bShaders, 1);
        ASSERT_NE(water.m_pRefractionTexture, nullptr);
        ASSERT_NE(water.m_pReflectionTexture, nullptr);
        // A narrow view, so that every vertex of the water sees the eye nearly along the
        // normal and the Fresnel weight, made per vertex, is all but 0.
        SetCamera(10.0f);
        const float h = 5.0f * std::tan(5.0f * 3.14159265f / 180.0f);
        // The water spans the view from the left edge to x 0.6 at depth 5, facing the eye.
        ASSERT_TRUE(m_World.Load(1, { Quad(0, -1.2f * h, -1.2f * h, 0.6f * h, 1.2f * h) }));
        m_World.SetBoneTranslation(0, 0, 0, 5);
        m_World.SetVisible(1);
        const std::vector<uint32_t> flat(16, kFlatNormal);
        m_Script.SetTexture(0, m_World.AddTexture(4, 4, std::vector<uint32_t>(16, kBase)));
        m_Script.SetTexture(1, m_World.AddTexture(4, 4, std::vector<uint32_t>(16, kEnvironment)));
        m_Script.SetTexture(2, m_World.AddTexture(4, 4, flat));
        FillTarget(water.m_pReflectionTexture, [](int, int) { return kReflection; });
        ASSERT_EQ(m_World.m_Render.BeginFrame(), 1);
        m_World.m_Render.Clear(3, 1.0f, kScreen, 0);
    }
    void TearDown() override
    {
        if (g_pDXDevice)
            m_World.m_Render.EndFrame();
    }
    cPertRRDX& Water() { return *m_World.m_pWater; }
    // A square view of the angle, the near plane at 1.
    void SetCamera(float fov)
    {
        cCamera camera;
        camera.SetZ(1.0f, 100.0f, 0.0f, 0.0f);
        camera.SetFov(fov);
        m_World.m_Render.SetCamera(&camera);
    }
    void Draw(void (cPertRRDX::*variant)(cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*,
                                         const float*))
    {
        (Water().*variant)(m_World.m_pStream.get(), nullptr, m_Script.Params(), &m_World.m_Param, nullptr);
    }
    // The deferred call that clears the water's alpha, then the call that draws.
    void DrawRefracting(void (cPertRRDX::*variant)(cRSD*, const float*, cRenderPipelineScriptParam*,
                                                   cRenderPipelineParam*, const float*))
    {
        m_World.SetRefractionRequest(1);
        Draw(variant);
        m_World.SetRefractionRequest(0);
        Draw(variant);
    }
    // A target texture's level filled from an image of the texels.
    template <class tTexel>
    void FillTarget(pg::Texture* texture, const tTexel& texel)
    {
        pg::tGfxSurfaceDesc desc;
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), pg::D3D_OK);
        pg::Surface* image = nullptr;
        pg::Surface* level = nullptr;
        ASSERT_EQ(g_pDXDevice->CreateImageSurface(desc.Width, desc.Height, pg::D3DFMT_A8R8G8B8, &image), pg::D3D_OK);
        pg::tGfxLockedRect locked;
        ASSERT_EQ(image->LockRect(&locked, nullptr, 0), pg::D3D_OK);
        for (uint32_t y = 0; y < desc.Height; ++y)
            for (uint32_t x = 0; x < desc.Width; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * uint32_t(locked.Pitch))[x] =
                    texel(int(x), int(y));
        image->UnlockRect();
        ASSERT_EQ(texture->GetSurfaceLevel(0, &level), pg::D3D_OK);
        EXPECT_EQ(g_pDXDevice->CopyRects(image, nullptr, 0, level, nullptr), pg::D3D_OK);
        level->Release();
        image->Release();
    }
    // The back buffer as 0xAARRGGBB words, row 0 the top.
    static std::vector<uint32_t> Back() { return test::DXBackPixels(kSide, kSide); }
    // A horizontal gradient over the whole screen, opaque: red rises and blue falls to the
    // right, one step a pixel (the copy's quad lies on pixel edges, so the copy may sit
    // up to a pixel to one side).
    void DrawGradient()
    {
        pg::Device* d = g_pDXDevice;
        test::DXPlainStates(d);
        DXSetTexture(d, 0, nullptr);
        DXSetTextureStageState(d, 0, TSI_COLOROP, pg::D3DTOP_SELECTARG2);
        DXSetTextureStageState(d, 0, TSI_COLORARG2, pg::D3DTA_DIFFUSE);
        DXSetTextureStageState(d, 0, TSI_ALPHAOP, pg::D3DTOP_SELECTARG2);
        DXSetTextureStageState(d, 0, TSI_ALPHAARG2, pg::D3DTA_DIFFUSE);
        DXSetTextureStageState(d, 1, TSI_COLOROP, pg::D3DTOP_DISABLE);
        DXSetPixelShader(d, pg::kNoShader);
        DXSetVertexShader(d, pg::D3DFVF_XYZRHW | pg::D3DFVF_DIFFUSE);
        struct tVertex
        {
            float x, y, z, rhw;
            uint32_t colour;
        };
        const float s = float(kSide);
        const tVertex quad[4] = { { 0, 0, 0.5f, 1, 0xFF6000A0 }, { s, 0, 0.5f, 1, 0xFFA00060 },
                                  { 0, s, 0.5f, 1, 0xFF6000A0 }, { s, s, 0.5f, 1, 0xFFA00060 } };
        EXPECT_EQ(d->DrawPrimitiveUP(pg::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(tVertex)), pg::D3D_OK);
    }

    test::cLogCapture m_Log;
    test::water::cWaterWorld m_World;
    test::water::cWaterScript m_Script;
};

} // namespace

TEST_F(PertRRDXPassPixels, TheWaterClearsTheAlphaOfTheBackBufferAndNothingElse)
{
    Water().DeleteAlpha(&g_pRender->GetPipelineDrawData(), m_World.m_pStream.get());
    const std::vector<uint32_t> pixels = Back();
    EXPECT_EQ(pixels[32 * kSide + 16], kScreen & 0x00FFFFFF) << std::hex << pixels[32 * kSide + 16];
    EXPECT_EQ(pixels[32 * kSide + 60], kScreen) << std::hex << pixels[32 * kSide + 60];
}

TEST_F(PertRRDXPassPixels, TheRefractionReadsTheScreenCopyAtThePixelMovedByTheNormal)
{
    const struct
    {
        const char* what;
        uint32_t normal;
        float shift;  // pixels: a normal's x of 1 moves u by function 8, 0.1
    } cases[] = {
        { "flat", kFlatNormal, 0.0f },
        { "tilted along x", 0xFFFF80FF, 0.1f * kSide },
        // A steep ripple, its z a half: the screen point is not pulled toward the corner.
        { "tilted steeply from x", kSteepNormal, 0.1f * kSteepX * kSide },
    };
    // The environment layer over the refraction adds nothing: its texture's alpha is 0.
    m_Script.SetTexture(1, m_World.AddTexture(4, 4, std::vector<uint32_t>(16, 0x00FFFFFF)));
    for (const auto& c : cases) {
        m_Script.SetTexture(2, m_World.AddTexture(4, 4, std::vector<uint32_t>(16, c.normal)));
        m_World.m_Render.Clear(3, 1.0f, kScreen, 0);
        DrawGradient();
        const std::vector<uint32_t> before = Back();
        DrawRefracting(&cPertRRDX::ProcessRefractionNoReflection);
        const std::vector<uint32_t> after = Back();
        for (const int x : { 8, 20, 36 }) {
            const int from = x + int(std::floor(c.shift));
            const float part = c.shift - std::floor(c.shift);
            for (int ch = 0; ch < 3; ++ch) {
                const float expected = float(Channel(before[size_t(32 * kSide + from)], ch)) * (1.0f - part)
                                       + float(Channel(before[size_t(32 * kSide + from + 1)], ch)) * part;
                EXPECT_NEAR(Channel(after[size_t(32 * kSide + x)], ch), expected, 2.0)
                    << c.what << " at " << x << ", channel " << ch;
            }
        }
        // Beside the water the screen is as it was.
        EXPECT_EQ(after[32 * kSide + 60], before[32 * kSide + 60]) << c.what;
    }
}

TEST_F(PertRRDXPassPixels, TheReflectionFacingTheEyeIsAsOpaqueAsTheTintSays)
{
    m_Script.SetTexture(0, m_World.AddTexture(4, 4, std::vector<uint32_t>(16, 0xFF000000)));
    FillTarget(Water().m_pReflectionTexture, [](int, int) { return 0xFFFFFFFFu; });
    for (const float opacity : { 0.5f, 0.25f }) {
        m_Script.SetFunction(23, opacity);
        m_World.m_Render.Clear(3, 1.0f, kScreen, 0);
        Draw(&cPertRRDX::ProcessNoRefractionReflection);
        // The pixel the eye looks straight at: no Fresnel weight, so alpha is the opacity.
        const uint32_t centre = Back()[size_t(32 * kSide + 32)];
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(Channel(centre, ch), 255.0f * opacity, 3.0) << opacity << ", channel " << ch;
    }
}

TEST_F(PertRRDXPassPixels, ASteepRippleMirrorsTheLitSkyBesideThePixelNotTheDarkCorner)
{
    // The mirrored picture: a dark hull over the left quarter, a lit sky over the rest. The
    // steep ripple moves the lookup by 0.1 x its slope, under a tenth of the screen.
    constexpr uint32_t kHull = 0xFF101010;
    constexpr uint32_t kSky = 0xFF80B0F0;
    pg::tGfxSurfaceDesc desc;
    ASSERT_EQ(Water().m_pReflectionTexture->GetLevelDesc(0, &desc), pg::D3D_OK);
    const int quarter = int(desc.Width) / 4;
    FillTarget(Water().m_pReflectionTexture, [&](int x, int) { return x < quarter ? kHull : kSky; });
    m_Script.SetTexture(2, m_World.AddTexture(4, 4, std::vector<uint32_t>(16, kSteepNormal)));
    const struct
    {
        const char* what;
        void (cPertRRDX::*variant)(cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*,
                                   const float*);
        float opacity;
        uint32_t expected;
    } cases[] = {
        { "an opaque reflection over the base", &cPertRRDX::ProcessNoRefractionReflection, 1.0f, kSky },
        // The lake's own opacity: the screen under the water keeps its hue under the sky.
        { "the lake's reflection over the refraction", &cPertRRDX::ProcessRefractionReflection, 0.3f,
          Mix(0.3f, kSky, kScreen) },
    };
    for (const auto& c : cases) {
        m_Script.SetFunction(23, c.opacity);
        m_World.m_Render.Clear(3, 1.0f, kScreen, 0);
        if (c.variant == &cPertRRDX::ProcessRefractionReflection)
            DrawRefracting(c.variant);
        else
            Draw(c.variant);
        const std::vector<uint32_t> pixels = Back();
        for (const int x : { 24, 40 }) {
            const uint32_t got = pixels[size_t(32 * kSide + x)];
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(Channel(got, ch), Channel(c.expected, ch), 3)
                    << c.what << " at " << x << ", channel " << ch << ": " << std::hex << got;
        }
    }
}

TEST_F(PertRRDXPassPixels, AMeshWhoseBoxTouchesTheNearPlaneIsDrawnFromTheBuffers)
{
    // A quad slanting away from depth 0 to 2 of its bone's space, in a view of 90 degrees.
    SetCamera(90.0f);
    test::water::tStreamMesh slanted = Quad(0, -1, -1, 1, 1);
    slanted.m_Vertices[2].m_afPos[2] = slanted.m_Vertices[3].m_afPos[2] = 2.0f;
    ASSERT_TRUE(m_World.Load(1, { slanted }));
    m_Script.SetTexture(0, m_World.AddTexture(4, 4, std::vector<uint32_t>(16, 0xFF000000)));
    FillTarget(Water().m_pReflectionTexture, [](int, int) { return 0xFFFFFFFFu; });
    m_Script.SetFunction(23, 1.0f);
    const struct
    {
        float depth;
        bool clipped;
    } cases[] = { { 1.0f, false }, { 0.9f, true } };
    for (const auto& c : cases) {
        m_World.SetBoneTranslation(0, 0, 0, c.depth);
        m_World.m_Render.Clear(3, 1.0f, kScreen, 0);
        const int fromMemory = cRender::s_anStats[RENDER_STAT_PRIMS_MEMORY];
        Draw(&cPertRRDX::ProcessNoRefractionReflection);
        EXPECT_EQ(cRender::s_anStats[RENDER_STAT_PRIMS_MEMORY] > fromMemory, c.clipped) << c.depth;
        const std::vector<uint32_t> pixels = Back();
        EXPECT_EQ(pixels[40 * kSide + 32] & 0xFFFFFF, 0xFFFFFFu) << c.depth << ": the slope beyond the near plane";
        EXPECT_EQ(pixels[6 * kSide + 32], kScreen) << c.depth << ": above the slope's far edge";
    }
}

TEST_F(PertRRDXPassPixels, EachWayOfDrawingGivesItsLayersOverTheScreen)
{
    m_Script.SetFunction(23, 0.5f);
    // The environment's own alpha of 128 lifts the opacity by 2 x 128 / 255 - 1.
    const float environment = 0.5f + (2.0f * 128.0f / 255.0f - 1.0f);
    const struct
    {
        const char* what;
        void (cPertRRDX::*variant)(cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*,
                                   const float*);
        bool refracting, fixed;
        uint32_t expected;
    } cases[] = {
        { "refraction and reflection", &cPertRRDX::ProcessRefractionReflection, true, false,
          Mix(0.5f, kReflection, kScreen) },
        { "refraction and environment", &cPertRRDX::ProcessRefractionNoReflection, true, false,
          Mix(environment, kEnvironment, kScreen) },
        { "base and reflection", &cPertRRDX::ProcessNoRefractionReflection, false, false,
          Mix(0.5f, kReflection, kBase) },
        { "base and environment", &cPertRRDX::ProcessNoRefractionNoReflection, false, false,
          Mix(environment, kEnvironment, kBase) },
        { "fixed function, reflecting", nullptr, false, true, Mix(127.0f / 255.0f, kReflection, kBase) },
    };
    for (const auto& c : cases) {
        m_World.m_Render.Clear(3, 1.0f, kScreen, 0);
        if (c.fixed)
            Water().ProcessFixed(1, m_World.m_pStream.get(), nullptr, m_Script.Params(), &m_World.m_Param, nullptr);
        else if (c.refracting)
            DrawRefracting(c.variant);
        else
            Draw(c.variant);
        const std::vector<uint32_t> pixels = Back();
        for (const int x : { 8, 24 }) {
            const uint32_t got = pixels[size_t(32 * kSide + x)];
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(Channel(got, ch), Channel(c.expected, ch), 3)
                    << c.what << " at " << x << ", channel " << ch << ": " << std::hex << got;
        }
        EXPECT_EQ(pixels[32 * kSide + 60], kScreen) << c.what << ": beside the water";
    }
}

TEST_F(PertRRDXPassPixels, TheFixedReflectionLiesOverTheScreenWhereThePixelIs)
{
    // The reflection target holds a horizontal gradient; the base layer and the second
    // layer draw opaque, so the second shows the texel at u = 0.5 + 0.5 x / w.
    FillTarget(Water().m_pReflectionTexture, [](int x, int) { return 0xFF000000u | uint32_t(4 * x) << 16; });
    for (const int state : { 2, 6 })
        m_Script.SetState(state, uint32_t(SHADER_ONE));
    for (const int state : { 3, 7 })
        m_Script.SetState(state, uint32_t(SHADER_ZERO));
    Water().ProcessFixed(1, m_World.m_pStream.get(), nullptr, m_Script.Params(), &m_World.m_Param, nullptr);
    const std::vector<uint32_t> pixels = Back();
    for (const int x : { 4, 20, 36, 48 })
        EXPECT_NEAR(Channel(pixels[size_t(32 * kSide + x)], 2), 4 * x, 3) << x;
}

// From under the surface the environment layer is the surface's underside, drawn as the
// camera under the lake draws it: over the refraction, in the water's fog. Looking straight
// up through it the sky's texture shows; at a glance along it, past the angle where water
// lets no light out, the water's own colour with a trace of the sky, never the sky itself.
TEST_F(PertRRDXPassPixels, FromUnderTheSurfaceTheSkyShowsStraightUpAndTheWaterAlongIt)
{
    constexpr uint32_t kWater = 0xFF28463C;  // 40, 70, 60
    const uint32_t mirrored = Mix(0.3f, kEnvironment, kWater);
    // The fixture's quad turned over: the eye lies behind its normal.
    test::water::tStreamMesh over = Quad(0, -2, -2, 2, 2);
    for (tPertRRVertex& v : over.m_Vertices)
        v.m_afNor[2] = 1.0f;
    // A ceiling half a unit over the eye, its normal up, from depth 1 to 60 ahead.
    test::water::tStreamMesh ceiling;
    ceiling.m_Vertices = { { { -10, 0.5f, 1 }, { 0, 1, 0 }, { 0, 0 } },
                           { { 10, 0.5f, 1 }, { 0, 1, 0 }, { 1, 0 } },
                           { { -10, 0.5f, 60 }, { 0, 1, 0 }, { 0, 1 } },
                           { { 10, 0.5f, 60 }, { 0, 1, 0 }, { 1, 1 } } };
    ceiling.m_Indices = { 0, 1, 2, 1, 3, 2 };
    const struct
    {
        const char* what;
        test::water::tStreamMesh mesh;
        float depth;
        int rows[2];
        uint32_t expected;
    } cases[] = {
        { "straight up", over, 5.0f, { 24, 40 }, kEnvironment },
        { "along the surface", ceiling, 0.0f, { 8, 16 }, mirrored },
    };
    // The fog starts beyond what the rows see.
    m_World.m_Render.EnableFog(kWater, 20.0f, 100.0f);
    for (const auto& c : cases) {
        ASSERT_TRUE(m_World.Load(1, { c.mesh })) << c.what;
        m_World.SetBoneTranslation(0, 0, 0, c.depth);
        m_World.m_Render.Clear(3, 1.0f, kScreen, 0);
        DrawRefracting(&cPertRRDX::ProcessRefractionNoReflection);
        const std::vector<uint32_t> pixels = Back();
        for (const int row : c.rows) {
            const uint32_t got = pixels[size_t(row * kSide + 32)];
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(Channel(got, ch), Channel(c.expected, ch), 3)
                    << c.what << " at row " << row << ", channel " << ch << ": " << std::hex << got;
        }
    }
    m_World.m_Render.DisableFog();
    // Beneath the ceiling's horizon the view meets no surface.
    EXPECT_EQ(Back()[size_t(48 * kSide + 32)], kScreen);
}
