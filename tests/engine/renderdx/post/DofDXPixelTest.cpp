// Depth of field on the headless GL device: a scene of three quads at depths 1.5,
// 4.2 and 8 with the focus at 4 is sliced into blur amounts 1, 0 and 1 (the sky
// 0), the quad in focus keeps its pixels after composing, what lies out of focus
// is blurred, and the device is left as it was found.

#include "engine/renderdx/post/DofDX.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "engine/render/tables/RenderStates.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/water/WaterPassFixture.h"
#include "support/HeadlessDevice.h"

namespace {

namespace pg = platform::gfx;

// Side of the square render target and of each surface that is read back. The column widths,
// sample points and loop bounds below are all worked out for 64.
constexpr int kSide = 64;
constexpr float kNear = 1.0f, kFar = 1000.0f;

// Matches D3DFVF_XYZRHW | D3DFVF_DIFFUSE byte for byte: four floats, then the packed colour, 20
// bytes in all. The position is already in pixels, so no matrix touches it, and z goes to the
// depth buffer as given. A change here needs the same change in the vertex format.
struct tSceneVertex
{
    float x, y, z, rhw;
    uint32_t colour;
};

// Turns a view distance into the depth a perspective projection with these clip planes would
// store: kNear gives 0 and kFar gives 1. The scene's 1.5, 4.2 and 8 become about 0.334, 0.763 and
// 0.876. SetUp gives the renderer the same two planes, so that the pass can turn these depths back
// into the same distances.
float DepthOf(float distance)
{
    return kFar / (kFar - kNear) * (distance - kNear) / distance;
}

class DofDXPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DEVICE(m_World.Open(kSide, kSide) ? g_pDXDevice : nullptr);
        g_pRender->m_fClipNear = kNear;
        g_pRender->m_fClipFar = kFar;
        SetSettings(4.0f, 2.0f, 25, 1);
    }

    // The numbers 0, 4, 8 and 12 are byte offsets into the parameter block, two floats followed by
    // two ints. With focus 4 and range 2, the quads at 1.5 and 8 lie 2.5 and 4 away, beyond the
    // range, while 4.2 is only 0.2 away.
    static void SetSettings(float focus, float range, int blur, int multiTap)
    {
        cRenderPipelineParam* block = g_pRender->GetPipelineParam();
        block->SetFloat(0, focus);
        block->SetFloat(4, range);
        block->SetInt(8, blur);
        block->SetInt(12, multiTap);
    }

    // Columns of the three depths under a strip of sky; the middle one in stripes
    // and the outer ones checkered, so that a blur shows.
    static void DrawScene()
    {
        pg::Device* d = g_pDXDevice;
        d->Clear(0, nullptr, pg::D3DCLEAR_TARGET | pg::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        ResetState();
        ResetManagedStates();
        d->SetRenderState(pg::D3DRS_ZENABLE, 1);
        d->SetRenderState(pg::D3DRS_ZWRITEENABLE, 1);
        d->SetRenderState(pg::D3DRS_ZFUNC, pg::D3DCMP_LESSEQUAL);
        d->SetRenderState(pg::D3DRS_CULLMODE, pg::D3DCULL_NONE);
        d->SetRenderState(pg::D3DRS_LIGHTING, 0);
        d->SetTexture(0, nullptr);
        // Stage 0 passes the vertex colour straight through, so the target holds exactly
        // 0xFFFFFFFF or 0xFF202020 and later comparisons can be exact.
        d->SetTextureStageState(0, pg::D3DTSS_COLOROP, pg::D3DTOP_SELECTARG2);
        d->SetTextureStageState(0, pg::D3DTSS_COLORARG2, pg::D3DTA_DIFFUSE);
        d->SetTextureStageState(0, pg::D3DTSS_ALPHAOP, pg::D3DTOP_SELECTARG2);
        d->SetTextureStageState(0, pg::D3DTSS_ALPHAARG2, pg::D3DTA_DIFFUSE);
        d->SetVertexShader(pg::D3DFVF_XYZRHW | pg::D3DFVF_DIFFUSE);
        const float depths[3] = { 1.5f, 4.2f, 8.0f };
        // Columns start at x = 0, 21 and 42, and rows at y = 16, which leaves the rows above at
        // the cleared depth of 1. Quads are two pixels wide, so the last one of a column reaches
        // one pixel into the next. The nearer column wins there through the depth test: pixel 21
        // belongs to the near column and pixel 42 to the middle one.
        for (int column = 0; column < 3; ++column)
            for (int y = 16; y < kSide; y += 2)
                for (int x = column * 21; x < column * 21 + 21 && x < kSide; x += 2) {
                    // The middle column depends on x alone, giving vertical stripes two pixels
                    // wide. The outer ones alternate in both directions: at y = 16, x = 0 gives 8
                    // and is light, x = 2 gives 9 and is dark.
                    const bool light = column == 1 ? (x / 2) % 2 == 0 : ((x + y) / 2) % 2 == 0;
                    const uint32_t colour = light ? 0xFFFFFFFF : 0xFF202020;
                    const float z = DepthOf(depths[column]);
                    const float x0 = float(x), y0 = float(y), x1 = x0 + 2.0f, y1 = y0 + 2.0f;
                    const tSceneVertex quad[4] = { { x0, y0, z, 1, colour }, { x0, y1, z, 1, colour },
                                                   { x1, y1, z, 1, colour }, { x1, y0, z, 1, colour } };
                    d->DrawPrimitiveUP(pg::D3DPT_TRIANGLEFAN, 2, quad, sizeof(tSceneVertex));
                }
    }

    // The texels of a target level or surface, A8R8G8B8.
    static std::vector<uint32_t> Read(pg::Surface* surface)
    {
        // CopyRects neither scales nor converts, so the surface passed in must be kSide square and
        // A8R8G8B8. The copy goes to an image surface because that one can be locked for reading.
        pg::Surface* image = nullptr;
        EXPECT_EQ(g_pDXDevice->CreateImageSurface(kSide, kSide, pg::D3DFMT_A8R8G8B8, &image), pg::D3D_OK);
        EXPECT_EQ(g_pDXDevice->CopyRects(surface, nullptr, 0, image, nullptr), pg::D3D_OK);
        std::vector<uint32_t> texels(kSide * kSide);
        pg::tGfxLockedRect locked;
        image->LockRect(&locked, nullptr, pg::D3DLOCK_READONLY);
        // Copied row by row because the pitch may be larger than the 256 bytes of a row.
        for (int y = 0; y < kSide; ++y)
            memcpy(&texels[size_t(y * kSide)], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, kSide * 4);
        image->UnlockRect();
        image->Release();
        return texels;
    }
    static std::vector<uint32_t> ReadTarget()
    {
        pg::Surface* target = nullptr;
        g_pDXDevice->GetRenderTarget(&target);
        std::vector<uint32_t> texels = Read(target);
        // GetRenderTarget added a reference, which has to be given back here.
        target->Release();
        return texels;
    }
    static std::vector<uint32_t> ReadLevel(pg::Texture* texture)
    {
        pg::Surface* level = nullptr;
        texture->GetSurfaceLevel(0, &level);
        std::vector<uint32_t> texels = Read(level);
        level->Release();
        return texels;
    }
    // A quad of 0x80FF0000 drawn into a texture target of its own with the states left
    // as they are, and what one of its texels holds.
    uint32_t DrawnAfter()
    {
        const int index = m_World.AddTexture(kSide, kSide, {}, true);
        auto* record = dynamic_cast<cTextureDX*>(g_pTextureManager->GetTexture(index));
        auto* texture = dynamic_cast<pg::Texture*>(record->GetDeviceTexture());
        pg::Surface* level = nullptr;
        texture->GetSurfaceLevel(0, &level);
        pg::Surface* target = nullptr;
        pg::Surface* depth = nullptr;
        g_pDXDevice->GetRenderTarget(&target);
        g_pDXDevice->GetDepthStencilSurface(&depth);
        g_pDXDevice->SetRenderTarget(level, nullptr);
        g_pDXDevice->Clear(0, nullptr, pg::D3DCLEAR_TARGET, 0, 1.0f, 0);
        // No depth surface is bound to this target, so depth testing is off; blending is off so
        // that the half-transparent colour arrives unchanged.
        g_pDXDevice->SetRenderState(pg::D3DRS_ZENABLE, 0);
        g_pDXDevice->SetRenderState(pg::D3DRS_ALPHABLENDENABLE, 0);
        g_pDXDevice->SetTexture(0, nullptr);
        g_pDXDevice->SetTextureStageState(0, pg::D3DTSS_COLOROP, pg::D3DTOP_SELECTARG2);
        g_pDXDevice->SetTextureStageState(0, pg::D3DTSS_COLORARG2, pg::D3DTA_DIFFUSE);
        g_pDXDevice->SetTextureStageState(0, pg::D3DTSS_ALPHAOP, pg::D3DTOP_SELECTARG2);
        g_pDXDevice->SetTextureStageState(0, pg::D3DTSS_ALPHAARG2, pg::D3DTA_DIFFUSE);
        g_pDXDevice->SetVertexShader(pg::D3DFVF_XYZRHW | pg::D3DFVF_DIFFUSE);
        const float s = float(kSide);
        const tSceneVertex quad[4] = { { 0, 0, 0, 1, 0x80FF0000 }, { 0, s, 0, 1, 0x80FF0000 },
                                       { s, s, 0, 1, 0x80FF0000 }, { s, 0, 0, 1, 0x80FF0000 } };
        g_pDXDevice->DrawPrimitiveUP(pg::D3DPT_TRIANGLEFAN, 2, quad, sizeof(tSceneVertex));
        const uint32_t texel = Read(level)[size_t(8 * kSide + 8)];
        g_pDXDevice->SetRenderTarget(target, depth);
        for (pg::Surface* surface : { level, target, depth })
            surface->Release();
        return texel;
    }
    // The blur amount sits in the top byte, 0 for sharp and 255 for full blur. It is returned as a
    // signed int so that differences around 0 cannot wrap.
    static int AlphaAt(const std::vector<uint32_t>& texels, int x, int y)
    {
        return int(texels[size_t(y * kSide + x)] >> 24);
    }

    test::water::cWaterWorld m_World;
};

TEST_F(DofDXPixels, SlicesTheDepthsIntoBlurAmountsAndKeepsTheFocusSharp)
{
    cDofDX dof;
    // Fatal, because the texture is dereferenced when its level is read.
    ASSERT_NE(dof.m_pAlphaTexture, nullptr);
    DrawScene();
    const std::vector<uint32_t> before = ReadTarget();
    pg::Surface* target = nullptr;
    pg::Surface* depth = nullptr;
    g_pDXDevice->GetRenderTarget(&target);
    g_pDXDevice->GetDepthStencilSurface(&depth);

    dof.Process(nullptr, nullptr, nullptr, nullptr, nullptr);

    // The slices: near and far blurred fully, the focus and the sky sharp.
    const std::vector<uint32_t> slices = ReadLevel(dof.m_pAlphaTexture);
    // One sample inside each column, then one in the sky. A plain linear ramp would give 4.2 about
    // 25 (0.2 / 2 of 255), yet it has to come out as 0. The sky has the depth of kFar, far out of
    // range, and still must stay at 0.
    EXPECT_NEAR(AlphaAt(slices, 10, 40), 255, 1);
    EXPECT_NEAR(AlphaAt(slices, 31, 40), 0, 1);
    EXPECT_NEAR(AlphaAt(slices, 52, 40), 255, 1);
    EXPECT_EQ(AlphaAt(slices, 31, 4), 0);

    const std::vector<uint32_t> after = ReadTarget();
    int changedNear = 0, changedFar = 0;
    // The rows next to the sky and at the bottom edge are left out, as are the pixels around the
    // column borders (19 to 22 and 40 to 43), where blurred and sharp areas meet.
    for (int y = 18; y < kSide - 2; ++y)
        for (int x = 0; x < kSide; ++x) {
            const size_t at = size_t(y * kSide + x);
            // Only colour is compared; alpha is masked off.
            const uint32_t was = before[at] & 0xFFFFFF, now = after[at] & 0xFFFFFF;
            if (x >= 23 && x < 40)
                EXPECT_EQ(now, was) << x << "," << y;
            else if (x < 19 && now != was)
                ++changedNear;
            else if (x >= 44 && now != was)
                ++changedFar;
        }
    // About 800 pixels are checked on each side, so 100 proves a visible blur without fixing its
    // exact shape.
    EXPECT_GT(changedNear, 100);
    EXPECT_GT(changedFar, 100);
    // The sky stays as it was.
    EXPECT_EQ(after[size_t(4 * kSide + 31)] & 0xFFFFFF, before[size_t(4 * kSide + 31)] & 0xFFFFFF);

    // The device as it was found: all four channels written, the same target and depth.
    pg::Surface* targetAfter = nullptr;
    pg::Surface* depthAfter = nullptr;
    g_pDXDevice->GetRenderTarget(&targetAfter);
    g_pDXDevice->GetDepthStencilSurface(&depthAfter);
    // Compared before DrawnAfter runs, since that binds a target of its own and changes states.
    EXPECT_EQ(targetAfter, target);
    EXPECT_EQ(depthAfter, depth);
    EXPECT_EQ(DrawnAfter(), 0x80FF0000u) << "all four channels are written again";
    EXPECT_EQ(dof.m_pSavedTarget, nullptr);
    EXPECT_EQ(dof.m_pSavedDepth, nullptr);
    for (pg::Surface* surface : { target, depth, targetAfter, depthAfter })
        surface->Release();
}

TEST_F(DofDXPixels, WithoutAPositiveRangeNothingIsDrawn)
{
    cDofDX dof;
    // NaN needs its own case: it compares false with everything, so a test for range <= 0 alone
    // would let it through.
    for (float range : { 0.0f, -1.0f, std::nanf("") }) {
        DrawScene();
        // The scene is redrawn and captured on each round, so one range cannot hide behind the
        // result of another. Here the whole texel has to match, alpha included.
        const std::vector<uint32_t> before = ReadTarget();
        SetSettings(4.0f, range, 25, 1);
        dof.Process(nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(ReadTarget(), before) << range;
    }
}

// A focus that is no number (a lure lost to a fault, whose distance the game passes on) once
// put the focus plane at an index far outside the planes.
TEST_F(DofDXPixels, WithAFocusOrRangeThatIsNotFiniteNothingIsDrawn)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        // Each case has one bad value beside a good one, so it is clear which value stopped the
        // pass. An infinite range is greater than 0 and so would pass a check for a positive
        // range.
        float focus, range;
    } cases[] = { { std::nanf(""), 2.0f }, { inf, 2.0f }, { -inf, 2.0f }, { 4.0f, inf } };
    cDofDX dof;
    for (const auto& c : cases) {
        DrawScene();
        const std::vector<uint32_t> before = ReadTarget();
        SetSettings(c.focus, c.range, 25, 1);
        dof.Process(nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(ReadTarget(), before) << c.focus << " " << c.range;
    }
}

TEST_F(DofDXPixels, AReleasedAndRestoredPipelineDrawsAgain)
{
    cDofDX dof;
    dof.DestroyPlatformData();
    EXPECT_EQ(dof.m_pBlurTexture, nullptr);
    EXPECT_EQ(dof.m_pFrameTexture, nullptr);
    dof.Restore(nullptr);
    // Fatal, since drawing without the textures would prove nothing about the restore.
    ASSERT_NE(dof.m_pBlurTexture, nullptr);
    DrawScene();
    const std::vector<uint32_t> before = ReadTarget();
    dof.Process(nullptr, nullptr, nullptr, nullptr, nullptr);
    // The settings from SetUp still apply, so the outer columns must blur; a single changed texel
    // is enough here.
    EXPECT_NE(ReadTarget(), before);
}

} // namespace
