/*
 * Runs the sprite particle system by hand: a test fills its key arrays, flags and burst fields,
 * calls Init, steps Update with chosen times and reads particles, state or light back. Settings go
 * in before Init, since that call fixes the container's size, and an Update of zero length is
 * enough to emit a burst. The drawing tests compare recorded quads, not pixels. The light and
 * collision tests point globals at short-lived objects, so those globals must be put back before
 * the objects die.
 */
#include "engine/fx/classes/FXPS.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/math/RayHit.h"
#include "engine/core/system/Random.h"
#include "engine/fx/FXManager.h"
#include "engine/render/front/Render.h"
#include "engine/terrain/LightEngine.h"
#include "support/LevelFixture.h"
#include "support/RecordingRender.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// A particle system that runs at once, without a burst or a stream, particles
// living long.
struct tEmitter
{
    // The least and greatest life are both 100, so no particle dies within a test; the test about
    // dying replaces the range. The fixed seed makes each run draw the same numbers.
    tEmitter()
    {
        SetRandomSeed(0);
        ps.lifeRange.Init(1);
        const float life[2] = { 100.0f, 100.0f };
        ps.lifeRange.Add(0.0f, life);
    }
    void Debit(float rate)
    {
        ps.debit.Init(1);
        ps.debit.Add(0.0f, &rate);
    }
    cFXPS ps;
};

TEST(FXPSTest, FirstUpdateBurstsPreagedAlongTheSpan)
{
    SetRandomSeed(0);
    cFXPS ps;
    ps.maxParticles = 16;
    ps.burstMin = ps.burstMax = 5;
    ps.burstSpan = 1.0f;
    const float life[2] = { 2.0f, 2.0f };
    ps.lifeRange.Init(1);
    ps.lifeRange.Add(0.0f, life);
    ps.Init();
    ASSERT_EQ(ps.Update(0.05f), 0);
    ASSERT_EQ(ps.count, 5);
    // The burst is spread over a span of 1, so particle k is born k / 5 old and then aged by this
    // update's 0.05: 0.05, 0.25, 0.45, 0.65, 0.85.
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(ps.particles[k].age, float(k) / 5.0f + 0.05f, 1e-5f) << k;
    // The burst waits for the next start.
    ps.Update(0.05f);
    EXPECT_EQ(ps.count, 5);
    EXPECT_EQ(ps.state, FXSTATE_PLAYING);
}

TEST(FXPSTest, DebitEmitsWholeParticlesAndDropsTheRemainder)
{
    // Both rates give half a particle a frame (8 * 0.0625 and 4 * 0.125), so the fraction must be
    // kept between frames: 10 frames make 5 particles and 8 make 4.
    const struct { float rate, dt; int frames, expected; } cases[] = {
        { 8.0f, 0.0625f, 10, 5 },
        { 4.0f, 0.125f, 8, 4 },
        { 0.0f, 0.1f, 10, 0 },
    };
    for (const auto& c : cases) {
        tEmitter e;
        e.Debit(c.rate);
        e.ps.Init();
        for (int f = 0; f < c.frames; ++f)
            e.ps.Update(c.dt);
        EXPECT_EQ(e.ps.count, c.expected) << c.rate;
    }
}

TEST(FXPSTest, AJumpOfTheEmitterRestartsItsEmission)
{
    // The limit lies above 2.4 and no higher than 2.5 in one update. At 2.5 the frame emits
    // nothing; below the limit the rate of 100 still adds particles.
    const struct { float step; bool emits; } cases[] = { { 2.5f, false }, { 2.4f, true } };
    for (const auto& c : cases) {
        tEmitter e;
        e.Debit(100.0f);
        e.ps.maxParticles = 4096;
        e.ps.Init();
        e.ps.Update(0.1f);
        const int before = e.ps.count;
        e.ps.pos.x += c.step;
        e.ps.Update(0.1f);
        EXPECT_EQ(e.ps.count > before, c.emits) << c.step;
    }
}

TEST(FXPSTest, AFullContainerStopsOrReplacesTheOldest)
{
    // Three particles aged 0, 1/3 and 2/3 into a container of two.
    const struct { uint32_t policy; float ages[2]; } cases[] = {
        { 0, { 0.0f, 1.0f / 3.0f } },
        { 1, { 0.0f, 2.0f / 3.0f } },
    };
    // With policy 0 the third particle is refused. With policy 1 it replaces the oldest one
    // present, aged 1/3 in slot 1, so that slot then reads 2/3. The update of 0 adds no age.
    for (const auto& c : cases) {
        tEmitter e;
        e.ps.maxParticles = 2;
        e.ps.burstMin = e.ps.burstMax = 3;
        e.ps.burstSpan = 1.0f;
        kPSPolicy.Set(e.ps.flags, c.policy);
        e.ps.Init();
        e.ps.Update(0.0f);
        ASSERT_EQ(e.ps.count, 2);
        for (int k = 0; k < 2; ++k)
            EXPECT_NEAR(e.ps.particles[k].age, c.ages[k], 1e-5f) << c.policy << " " << k;
    }
}

TEST(FXPSTest, StoppedSystemTurnsToRemoveWithItsLastParticle)
{
    tEmitter e;
    const float life[2] = { 0.3f, 0.3f };
    e.ps.lifeRange.Init(1);
    e.ps.lifeRange.Add(0.0f, life);
    e.ps.burstMin = e.ps.burstMax = 2;
    e.ps.Init();
    EXPECT_EQ(e.ps.Update(0.1f), 0);
    e.ps.SendCmd(FXCMD_STOP);
    EXPECT_EQ(e.ps.Update(0.1f), 0);
    EXPECT_EQ(e.ps.count, 2);
    // The ages now reach 0.4, beyond the life of 0.3. The update that removes the last particle of
    // a stopped system answers 1 and sets the state in the same call.
    EXPECT_EQ(e.ps.Update(0.2f), 1);
    EXPECT_EQ(e.ps.state, FXSTATE_REMOVE);
    // Pause and play: no new burst; a play after the remove bursts again.
    e.ps.SendCmd(FXCMD_PLAY);
    e.ps.Update(0.01f);
    EXPECT_EQ(e.ps.count, 2);
}

TEST(FXPSTest, WithoutAContainerUpdateAndDrawRefuse)
{
    cFXPS ps;
    ps.autoStart = 0;
    ps.state = FXSTATE_PLAYING;
    EXPECT_EQ(ps.Update(0.1f), -1);
    EXPECT_EQ(ps.Draw(), -1);
    ps.Destroy();
    ps.Destroy();
}

TEST(FXPSTest, ContainerSizesAreClamped)
{
    // The size is held to 1..4096 and written back, so after Init maxParticles is the real
    // capacity and not the number asked for.
    const struct { int32_t asked, got; } cases[] = { { 0, 1 }, { -5, 1 }, { 1 << 30, 4096 }, { 16, 16 } };
    for (const auto& c : cases) {
        cFXPS ps;
        ps.maxParticles = c.asked;
        ps.Init();
        EXPECT_EQ(ps.maxParticles, c.got);
    }
}

TEST(FXPSTest, LocalParticlesFollowTheEmitter)
{
    tEmitter e;
    kPSSpace.Set(e.ps.flags, 1);
    e.ps.burstMin = e.ps.burstMax = 1;
    e.ps.Init();
    e.ps.Update(0.1f);
    ASSERT_EQ(e.ps.count, 1);
    const tVect3 before = e.ps.particles[0].pos;
    // In local space the stored position is relative to the emitter and stays the same when the
    // emitter moves, while the box is in world space and moves to x = 5.
    e.ps.pos = tVect3(5.0f, 0.0f, 0.0f);
    e.ps.Update(0.1f);
    EXPECT_EQ(e.ps.particles[0].pos.x, before.x);
    EXPECT_NEAR(e.ps.boxMin.x, 5.0f - 0.01f, 1e-4f);
}

// A system of three particles over a recording renderer.
class FXPSDrawTest : public test::cRecordedDrawTest
{
protected:
    FXPSDrawTest()
    {
        m_E.ps.burstMin = m_E.ps.burstMax = 3;
        m_E.ps.pos = tVect3(0.0f, 0.0f, 10.0f);
        m_E.ps.Init();
        // Set after Init so that nothing Init does about the shader replaces it; Draw refuses at
        // -1.
        m_E.ps.shaderIndex = 4;
        m_E.ps.Update(0.0f);
    }
    // The texture rectangles of the quads drawn, left and top u, v.
    std::vector<std::pair<float, float>> Quads()
    {
        m_Render.Flush();
        std::vector<std::pair<float, float>> quads;
        for (const test::tBatch& batch : m_Render.m_Batches) {
            const std::vector<tRenderVertexColor> v = test::cRecordingRender::ColourVertices(batch);
            // Each sprite is four vertices in a row, with q and q + 2 as opposite corners, so
            // their smaller u and v are left and top. The bound q + 3 also copes with an empty
            // batch.
            for (size_t q = 0; q + 3 < v.size(); q += 4)
                quads.emplace_back(std::min(v[q].m_afUV[0], v[q + 2].m_afUV[0]),
                                   std::min(v[q].m_afUV[1], v[q + 2].m_afUV[1]));
        }
        return quads;
    }

    tEmitter m_E;
};

TEST_F(FXPSDrawTest, EveryLiveParticleIsOneSprite)
{
    ASSERT_EQ(m_E.ps.count, 3);
    EXPECT_EQ(m_E.ps.Draw(), 0);
    EXPECT_EQ(Quads().size(), 3u);
    // Without a shader nothing is drawn.
    m_Render.Reset();
    m_E.ps.shaderIndex = -1;
    EXPECT_EQ(m_E.ps.Draw(), -1);
    EXPECT_EQ(Quads().size(), 0u);
}

TEST_F(FXPSDrawTest, SpritesMatchOneByOneDrawingAndFollowEveryNewRotation)
{
    cFXPS ps;
    ps.maxParticles = ps.burstMin = ps.burstMax = 600;
    ps.lifeRange.Init(1);
    const float life[2] = { 100.0f, 100.0f };
    ps.lifeRange.Add(0.0f, life);
    const float size = 0.5f;
    ps.sizeKeys.Init(1);
    ps.sizeKeys.Add(0.0f, &size);
    ps.emitShape.shapeBox = tVect3(4.0f, 4.0f, 4.0f);
    ps.flags |= PSFLAG_ROTATION;
    ps.rotMax = 360.0f;
    ps.pos = tVect3(0.0f, 0.0f, 10.0f);
    ps.Init();
    ps.shaderIndex = 4;
    ps.Update(0.0f);
    ASSERT_EQ(ps.count, 600);
    ASSERT_EQ(ps.particles[0].size, 0.5f);
    const auto vertices = [&](bool oneByOne) {
        m_Render.Reset();
        if (oneByOne) {
            const float uv[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
            for (int32_t i = 0; i < ps.count; ++i) {
                const tParticle& p = ps.particles[i];
                m_Render.DrawPointSprite(&p.pos, p.size, p.rot, p.color, uv, ps.shaderIndex);
            }
        } else {
            ps.Draw();
        }
        return m_Render.AllColourVertices();
    };
    // The sizes are compared first, as memcmp over a.size() entries would read past a shorter b.
    // The match is of bytes, so order, position, colour and texture coordinates must all be
    // identical.
    const auto same = [](const std::vector<tRenderVertexColor>& a, const std::vector<tRenderVertexColor>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
    };
    // Twice at rest, then with every other particle turned (a kept turn must not outlive it).
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 2)
            for (int32_t i = 0; i < ps.count; i += 2)
                *ps.GetParticleRot(i) += 45.0f;
        const auto drawn = vertices(false);
        EXPECT_EQ(drawn.size(), 4u * 600u) << pass;
        EXPECT_TRUE(same(drawn, vertices(true))) << pass;
    }
}

TEST_F(FXPSDrawTest, AnimationBySecondsStepsThroughTheRectanglesAndLoops)
{
    m_E.ps.flags |= PSFLAG_ANIMLOOP | PSFLAG_ANIMSECONDS;
    m_E.ps.rectKeys.Init(3);
    const float rects[3][4] = { { 0.0f, 0.0f, 0.5f, 0.5f }, { 0.5f, 0.0f, 1.0f, 0.5f }, { 0.0f, 0.5f, 0.5f, 1.0f } };
    for (int k = 0; k < 3; ++k)
        m_E.ps.rectKeys.Add(0.1f * float(k), rects[k]);
    // The keys at 0, 0.1 and 0.2 loop with a period of 0.2, so the ages fall at 0.05, 0.15 and
    // again 0.05: rectangles 0, 1, 0. They are written straight before Draw, as an update would
    // move them on.
    const float ages[3] = { 0.05f, 0.15f, 0.25f };
    for (int k = 0; k < 3; ++k)
        m_E.ps.particles[k].age = ages[k];
    m_E.ps.Draw();
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    const std::pair<float, float> expected[3] = { { 0.0f, 0.0f }, { 0.5f, 0.0f }, { 0.0f, 0.0f } };
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(quads[size_t(k)].first, expected[k].first, 1e-5f) << k;
        EXPECT_NEAR(quads[size_t(k)].second, expected[k].second, 1e-5f) << k;
    }
}

TEST(FXPSLightTest, ResetTakesTheAmbientLightWithAFloor)
{
    // Mode 1 averages red, green and blue: 0x10 is 0.063 and is raised to 0.2, while FF, 80, 00
    // give about 0.501. Modes 0 and 3 leave the light at 1.
    const struct { uint32_t mode, ambient; float light; } cases[] = {
        { 1, 0x00101010, 0.2f },
        { 1, 0x00FF8000, (1.0f + 128.0f / 255.0f) / 3.0f },
        { 0, 0x00101010, 1.0f },
        { 3, 0x00101010, 1.0f },
    };
    cLightEngine engine;
    cLightEngine* saved = g_pLightEngine;
    g_pLightEngine = &engine;
    for (const auto& c : cases) {
        engine.m_dwAmbient = c.ambient;
        cFXPS ps;
        kPSLighting.Set(ps.flags, c.mode);
        ps.SendCmd(FXCMD_RESET);
        EXPECT_NEAR(ps.light, c.light, 1e-5f) << c.mode << " " << c.ambient;
    }
    g_pLightEngine = saved;
}

// The box rooms, with the floor found under a point of room 0.
class FXPSCollisionTest : public ::testing::Test
{
protected:
    FXPSCollisionTest()
    {
        EXPECT_TRUE(test::ReadLevel(m_Level, tools::BoxRoomsLevel()));
        m_Manager.world = &m_Level;
        g_fxManager = &m_Manager;
    }
    ~FXPSCollisionTest() override { g_fxManager = nullptr; }

    test::cLevelQueryScope m_Scope;
    cBspTree m_Level;
    cFXManager m_Manager;
};

TEST_F(FXPSCollisionTest, ResetTakesTheGroundsColourBelowOrTheAmbient)
{
    tRayHit hit;
    const tVect3 top(60.0f, 100.0f, 60.0f), down(0.0f, -1.0f, 0.0f);
    ASSERT_EQ(FXRayHit(top, down, 1000.0f, &hit, 0x4001), 1);
    const tVect3 above(top.x, hit.m_vPoint.y + 1.0f, top.z);
    // The floor lit from a page of one texel.
    ASSERT_GE(hit.m_nSurf, 0);
    m_Level.m_nLightmaps = m_Level.m_nLightmapWidth = m_Level.m_nLightmapHeight = 1;
    m_Level.m_Lightmaps.assign(1, 0);
    m_Level.m_LightSamples.assign(1, tBspLightSample{});
    // The index is cast to size_t, where a negative surface would become a huge one; hence the
    // check above.
    m_Level.m_SurfInfos[size_t(hit.m_nSurf)].m_nLightSample = 0;
    m_Level.m_SurfInfos[size_t(hit.m_nSurf)].m_bCurFrame = 0;
    cLightEngine engine;
    engine.m_dwAmbient = 0x00FF8000;
    cLightEngine* saved = g_pLightEngine;
    g_pLightEngine = &engine;
    // About 0.5007, against 128 / 255 = 0.5020 for the grey floor. The two are so close that the
    // tolerance of 1e-5 is what tells ambient from ground.
    const float ambient = (1.0f + 128.0f / 255.0f) / 3.0f;
    const struct { uint32_t mode, ground; int32_t surfaceColours; tVect3 at; float light; } cases[] = {
        { 2, 0x00808080, 1, above, 128.0f / 255.0f },
        { 2, 0x00101010, 1, above, 0.2f },  // the floor of 0.2
        { 2, 0x00808080, 0, above, 1.0f },  // surface colours off: white
        { 1, 0x00808080, 1, above, ambient },
        // Nothing within reach below: the ambient stays.
        { 2, 0x00808080, 1, tVect3(above.x, above.y + 150.0f, above.z), ambient },
    };
    for (const auto& c : cases) {
        for (uint32_t& texel : m_Level.m_Lightmaps)
            texel = 0xFF000000 | c.ground;
        m_Manager.useSurfaceColor = c.surfaceColours;
        cFXPS ps;
        kPSLighting.Set(ps.flags, c.mode);
        // The search for the ground starts here, so the position goes in before the reset.
        ps.pos = c.at;
        ps.SendCmd(FXCMD_RESET);
        EXPECT_NEAR(ps.light, c.light, 1e-5f) << c.mode << " " << c.ground << " " << c.surfaceColours;
    }
    g_pLightEngine = saved;
}

TEST_F(FXPSCollisionTest, FallingParticlesBounceOffTheFloor)
{
    tRayHit hit;
    const tVect3 top(60.0f, 100.0f, 60.0f), down(0.0f, -1.0f, 0.0f);
    ASSERT_EQ(FXRayHit(top, down, 1000.0f, &hit, 0x147AB7), 1);
    const float floor = hit.m_vPoint.y;
    // The bounce scales only the part of the velocity along the floor's normal: -5 becomes 5 at 1
    // and 0 at 0, and the 3 along the floor stays.
    const struct { float bounce; tVect3 vel, expected; } cases[] = {
        { 1.0f, tVect3(0.0f, -5.0f, 0.0f), tVect3(0.0f, 5.0f, 0.0f) },
        { 0.0f, tVect3(3.0f, -5.0f, 0.0f), tVect3(3.0f, 0.0f, 0.0f) },
    };
    for (const auto& c : cases) {
        tEmitter e;
        e.ps.burstMin = e.ps.burstMax = 1;
        kPSCollision.Set(e.ps.flags, 1);
        e.ps.bounce = c.bounce;
        e.ps.Init();
        e.ps.Update(0.0f);
        ASSERT_EQ(e.ps.count, 1);
        tParticle& p = e.ps.particles[0];
        // From 0.5 above, a fall of 5 * 0.2 = 1 would end 0.5 below the floor. The expected height
        // is the starting one in both cases, so the blocked step does not lower the particle.
        p.pos = tVect3(top.x, floor + 0.5f, top.z);
        p.vel = c.vel;
        e.ps.UpdateOneParticle(0, 0.2f);
        EXPECT_NEAR(p.vel.x, c.expected.x, 1e-4f) << c.bounce;
        EXPECT_NEAR(p.vel.y, c.expected.y, 1e-4f) << c.bounce;
        EXPECT_NEAR(p.pos.y, floor + 0.5f, 1e-4f) << c.bounce;
    }
}

} // namespace
