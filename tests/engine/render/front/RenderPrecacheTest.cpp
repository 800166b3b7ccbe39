/*
 * Saves a renderer's state into a flat memory block, restores it into a second renderer and checks
 * that the two agree. The caller allocates the block, so GetPrecacheSize has to be asked before
 * Precache writes, and Restore then reads the same bytes. Fill supplies a state with distinct
 * values in its parts, so that a swapped or skipped field shows. The remaining tests cover gaps in
 * the lists, a renderer with nothing in them, and the gamma values, which are read straight from
 * the block by offset. The draw flags are globals, so they outlast a renderer and have to be
 * cleared by the test.
 */
#include "engine/render/front/Render.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "engine/render/front/RenderBuffer.h"
#include "engine/render/front/RenderParticleTank.h"
#include "engine/render/null/RenderNULL.h"
#include "support/RecordingRender.h"

namespace {

// The state a reset must keep, made on a fresh renderer.
void Fill(cRender& render, int sources[2], cRenderTarget& target)
{
    // The restore is checked against this very address, so the caller's array must be the same one
    // in both places.
    render.CreateBuffer(2, &sources[0], 30);
    render.CreateBuffer(0, &sources[1], 90);
    const int tank = render.CreateParticleTank(3);
    cRenderParticleTank* particles = render.GetParticleTank(tank);
    tRenderStream position, colour, rect;
    particles->Lock(RENDER_STREAM_POSITION, &position);
    particles->Lock(RENDER_STREAM_COLOUR, &colour);
    particles->Lock(RENDER_STREAM_RECT, &rect);
    // Particles are reached by stride, because a stream's elements need not lie next to each
    // other.
    for (int i = 0; i < 3; ++i) {
        float* at = reinterpret_cast<float*>(static_cast<uint8_t*>(position.m_pData) + i * position.m_nStride);
        at[0] = float(i);
        at[2] = -float(i);
        *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(colour.m_pData) + i * colour.m_nStride) = 0xFF000000u + i;
        reinterpret_cast<float*>(static_cast<uint8_t*>(rect.m_pData) + i * rect.m_nStride)[3] = 0.5f;
    }
    particles->Unlock();
    // Fewer than the capacity of 3, so a restore that confused the two numbers would fail.
    particles->SetDrawingParticleCount(2);
    const float center[2] = { 0.25f, -0.5f };
    particles->SetCenter(center);

    render.CreateTarget(128, 64, PF_A8R8G8B8, &target, 1);
    cRenderTarget* made = render.GetTarget(1);
    // Set by hand to values that the 128 x 64 size alone would not give, so the view edges have to
    // travel in the block.
    made->m_fViewLeft = 8.0f;
    made->m_fViewBottom = 60.0f;

    // The braces give the fields left unset a defined value, which the later byte comparison of
    // whole lights needs.
    tRenderLight light = {};
    light.m_nType = RENDER_LIGHT_SPOT;
    light.m_afDiffuse[1] = 0.75f;
    light.m_vDirection = tVect3(0.0f, -1.0f, 0.0f);
    light.m_fPhi = 1.25f;
    render.SetLight(2, light);
    render.ApplyLights(3);
    render.m_nActiveLights = 3;
    render.m_dwAmbient = 0xFF203040u;
    // Three different settings, so gamma, contrast and brightness cannot change places unnoticed.
    render.SetGammaI(30);
    render.SetContrastI(80);
    render.SetBrightnessI(120);
    render.EnableFog(0x123456, 20.0f, 250.0f);

    cRenderCamera camera;
    camera.SetPosRot(tVect3(5.0f, 6.0f, 7.0f), tVect3(10.0f, 20.0f, 0.0f), 75.0f);
    render.SetCamera(&camera);
    rDrawTris = 1;
    rDrawNormals = 1;
}

} // namespace

TEST(RenderPrecache, ANewRendererComesBackToTheSameState)
{
    int sources[2];
    cRenderTarget target;
    test::cRecordingRender old(640, 480);
    Fill(old, sources, target);
    // Two standalone buffers of 20 bytes (the source in an 8-byte slot), one tank of three
    // particles, one further target, the camera, the lights and the flags.
    const int size = old.GetPrecacheSize();
    // The terms follow the block's order. Buffers and tanks take 4 + 40 + 4 + 20 + 132 = 200
    // bytes, after which come 36 for the nine gamma floats and 16 for the fog.
    EXPECT_EQ(size, 4 + 2 * 20 + 4 + 20 + 3 * 44 + 36 + 16 + 4 + 32 + 104 + 8 + 4 * 104 + 8);
    EXPECT_EQ(size, 824);
    // The 16 extra bytes hold a known pattern, which shows a write past the reported size.
    std::vector<uint8_t> block(size_t(size) + 16, 0xCD);
    old.Precache(block.data());
    for (size_t i = size_t(size); i < block.size(); ++i)
        ASSERT_EQ(block[i], 0xCD) << "written past the block at " << i;
    // Cleared so that the values found after Restore can only have come from the block.
    rDrawTris = rDrawNormals = 0;

    test::cRecordingRender fresh(640, 480);
    fresh.Restore(block.data());
    // The standalone buffers at their indices; the tank's own buffers are made again with it.
    EXPECT_EQ(fresh.m_nBufferCount, 4);
    ASSERT_NE(fresh.GetBuffer(0), nullptr);
    EXPECT_EQ(fresh.GetBuffer(0)->GetSource(), &sources[0]);
    EXPECT_EQ(fresh.GetBuffer(1)->GetType(), 0);
    EXPECT_EQ(fresh.GetBuffer(1)->GetCount(), 90);
    // Two standalone buffers and the tank's two fill the list without a gap.
    EXPECT_EQ(fresh.GetBufferListCount(), 4);

    EXPECT_EQ(fresh.m_nParticleTankCount, 1);
    cRenderParticleTank* tank = fresh.GetParticleTank(0);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->GetCapacity(), 3);
    EXPECT_EQ(tank->GetDrawingParticleCount(), 2);
    EXPECT_FLOAT_EQ(tank->GetCenter()[1], -0.5f);
    // Compares all three particles, not just the two being drawn: the contents up to the capacity
    // are saved.
    for (int s = 0; s < RENDER_STREAM_COUNT; ++s) {
        tRenderStream was, now;
        old.GetParticleTank(0)->Lock(s, &was);
        tank->Lock(s, &now);
        EXPECT_EQ(memcmp(was.m_pData, now.m_pData, size_t(3 * g_anRenderStreamSize[s])), 0) << "stream " << s;
    }

    ASSERT_EQ(fresh.GetTargetCount(), 2);
    const cRenderTarget* made = fresh.GetTarget(1);
    EXPECT_EQ(made->m_nWidth, 128);
    EXPECT_EQ(made->m_nHeight, 64);
    EXPECT_EQ(made->m_nFormat, PF_A8R8G8B8);
    EXPECT_NE(made->m_pDepthSurface, nullptr);
    EXPECT_FLOAT_EQ(made->m_fViewLeft, 8.0f);
    EXPECT_FLOAT_EQ(made->m_fViewBottom, 60.0f);

    // The tolerance allows for rounding, as the matrices need not come back bit for bit.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(fresh.GetCamera().m_mCamera[i], old.GetCamera().m_mCamera[i], 1e-5f) << i;
        EXPECT_NEAR(fresh.GetCamera().m_mProj[i], old.GetCamera().m_mProj[i], 1e-6f) << i;
    }
    EXPECT_FLOAT_EQ(fresh.GetCamera().m_fFov, 75.0f);
    EXPECT_EQ(fresh.m_nActiveLights, 3);
    EXPECT_EQ(fresh.m_dwAmbient, 0xFF203040u);
    EXPECT_EQ(memcmp(&fresh.GetLight(2), &old.GetLight(2), sizeof(tRenderLight)), 0);
    EXPECT_EQ(fresh.m_bFogEnabled, 1);
    EXPECT_EQ(fresh.m_dwFogColour, 0x123456u);
    EXPECT_FLOAT_EQ(fresh.m_fFogEnd, 250.0f);
    EXPECT_EQ(rDrawTris, 1);
    EXPECT_EQ(rDrawNormals, 1);
    // Left set, the flags would carry over into later tests.
    rDrawTris = rDrawNormals = 0;

    // The gamma triples come back: the block of the fresh renderer equals the old one's there.
    std::vector<uint8_t> again(size_t(fresh.GetPrecacheSize()));
    ASSERT_EQ(again.size(), size_t(size));
    fresh.Precache(again.data());
    const size_t gamma = 4 + 2 * 20 + 4 + 20 + 3 * 44;
    // The offset is 200, and the 52 bytes compared cover the gamma triples and the fog.
    EXPECT_EQ(memcmp(again.data() + gamma, block.data() + gamma, 36 + 16), 0);
}

TEST(RenderPrecache, ResourcesComeBackToTheirOldIndices)
{
    test::cRecordingRender old(640, 480);
    for (int i = 0; i < 4; ++i)
        old.CreateBuffer(2, nullptr, i);
    // The holes at 0 and 2 are filled by the first tank's two buffers, so the second tank's go to
    // 4 and 5. Deleting the first tank opens 0 and 2 again, leaving gaps that the restore must
    // respect.
    old.DeleteBuffer(0);
    old.DeleteBuffer(2);
    old.CreateParticleTank(1);
    const int tank = old.CreateParticleTank(2);
    old.DeleteParticleTank(0);
    std::vector<uint8_t> block(size_t(old.GetPrecacheSize()));
    old.Precache(block.data());

    test::cRecordingRender fresh(640, 480);
    fresh.Restore(block.data());
    EXPECT_EQ(fresh.GetParticleTank(0), nullptr);
    ASSERT_NE(fresh.GetParticleTank(tank), nullptr);
    EXPECT_EQ(fresh.GetParticleTank(tank)->GetCapacity(), 2);
    // Each standalone buffer was made with its index as its count, so the count proves that it
    // returned to its own slot.
    EXPECT_EQ(fresh.GetBuffer(1)->GetCount(), 1);
    EXPECT_EQ(fresh.GetBuffer(3)->GetCount(), 3);
    EXPECT_EQ(fresh.m_nParticleTankCount, 1);
}

TEST(RenderPrecache, ARendererWithoutItsListsWritesNoNegativeCount)
{
    cRenderNULL bare;
    const int size = bare.GetPrecacheSize();
    std::vector<uint8_t> block(size_t(size) + 8, 0xCD);
    bare.Precache(block.data());
    EXPECT_EQ(block[size_t(size)], 0xCD);
    // The target count after gamma and fog.
    const size_t targets = 4 + 4 + 36 + 16;
    // The block stores the targets beyond the main one, so with no targets a plain subtraction
    // would give -1. Joining the four bytes with OR yields zero only if each of them is zero.
    EXPECT_EQ(block[targets] | block[targets + 1] | block[targets + 2] | block[targets + 3], 0);
}

TEST(RenderGamma, SettingsTurnIntoClampedTriples)
{
    // Expected brightness fits (setting - 50) / 100 with the setting held to 0..200: 75 gives
    // 0.25, and 250 counts as 200 and gives 1.5. Gamma fits 2 - setting / 50 with a floor of 1/6,
    // so 75 gives 0.5 while 100, which would give 0, stops at the floor. From 75 upwards contrast
    // is the reciprocal of gamma.
    const struct
    {
        int setting;
        float gamma, contrast, brightness;
    } cases[] = {
        { -5, 2.0f, -1.0f, -0.5f },
        { 0, 2.0f, -1.0f, -0.5f },
        { 50, 1.0f, 1.0f, 0.0f },
        { 75, 0.5f, 2.0f, 0.25f },
        { 100, 1.0f / 6.0f, 6.0f, 0.5f },
        { 150, 1.0f / 6.0f, 6.0f, 1.0f },
        { 250, 1.0f / 6.0f, 6.0f, 1.5f },
    };
    test::cRecordingRender render(640, 480);
    for (const auto& c : cases) {
        render.SetGammaI(c.setting);
        render.SetContrastI(c.setting);
        render.SetBrightnessI(c.setting);
        std::vector<uint8_t> block(size_t(render.GetPrecacheSize()));
        render.Precache(block.data());
        float triples[9];
        // With no buffers or tanks their two counts take 8 bytes, and the triples start right
        // behind them.
        memcpy(triples, block.data() + 4 + 4, sizeof(triples));
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(triples[i], c.gamma) << c.setting;
            // Brightness is stored before contrast, unlike the order in which the settings are
            // made above.
            EXPECT_FLOAT_EQ(triples[3 + i], c.brightness) << c.setting;
            EXPECT_FLOAT_EQ(triples[6 + i], c.contrast) << c.setting;
        }
    }
}
