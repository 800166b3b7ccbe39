#include "engine/fx/classes/FXPS.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/math/RayHit.h"
#include "engine/core/system/Random.h"
#include "engine/fx/FXManager.h"
#include "support/LevelFixture.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// A particle system that runs at once, without a burst or a stream, particles
// living long.
struct tEmitter
{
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
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(ps.particles[k].age, float(k) / 5.0f + 0.05f, 1e-5f) << k;
    // The burst waits for the next start.
    ps.Update(0.05f);
    EXPECT_EQ(ps.count, 5);
    EXPECT_EQ(ps.state, FXSTATE_PLAYING);
}

TEST(FXPSTest, DebitEmitsWholeParticlesAndDropsTheRemainder)
{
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
    e.ps.pos = tVect3(5.0f, 0.0f, 0.0f);
    e.ps.Update(0.1f);
    EXPECT_EQ(e.ps.particles[0].pos.x, before.x);
    EXPECT_NEAR(e.ps.boxMin.x, 5.0f - 0.01f, 1e-4f);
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

TEST_F(FXPSCollisionTest, FallingParticlesBounceOffTheFloor)
{
    tRayHit hit;
    const tVect3 top(60.0f, 100.0f, 60.0f), down(0.0f, -1.0f, 0.0f);
    ASSERT_EQ(FXRayHit(top, down, 1000.0f, &hit, 0x147AB7), 1);
    const float floor = hit.m_vPoint.y;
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
        p.pos = tVect3(top.x, floor + 0.5f, top.z);
        p.vel = c.vel;
        e.ps.UpdateOneParticle(0, 0.2f);
        EXPECT_NEAR(p.vel.x, c.expected.x, 1e-4f) << c.bounce;
        EXPECT_NEAR(p.vel.y, c.expected.y, 1e-4f) << c.bounce;
        EXPECT_NEAR(p.pos.y, floor + 0.5f, 1e-4f) << c.bounce;
    }
}

} // namespace
