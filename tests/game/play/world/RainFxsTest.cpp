// The rain and ripple particles: the fade's carried fraction, the limits on what is
// alive, the run-out after the rain ends, streaks only above the water, and the
// ripples started last in, first out.

#include "game/play/world/RainFxs.h"

#include <gtest/gtest.h>
#include <memory>

#include "engine/core/system/Random.h"
#include "engine/render/front/RenderParticleTank.h"
#include "support/RainRender.h"

namespace {

// Reads a tank's particles by index. It keeps the stream pointers after Unlock, so it relies on
// the buffers of the test tank staying where they are, and it shows their contents at the time of
// reading, not a copy.
struct tTankView
{
    explicit tTankView(cRenderParticleTank* tank)
    {
        tank->Lock(RENDER_STREAM_POSITION, &m_Pos);
        tank->Lock(RENDER_STREAM_SIZE, &m_Size);
        tank->Lock(RENDER_STREAM_COLOUR, &m_Colour);
        tank->Unlock();
    }
    // The stride is in bytes, so the offset is added to a byte pointer before the cast to floats.
    // Index 0 of the result is x, 1 is the height and 2 is z.
    const float* Pos(int i) const { return reinterpret_cast<const float*>(static_cast<uint8_t*>(m_Pos.m_pData) + i * m_Pos.m_nStride); }
    const float* Size(int i) const { return reinterpret_cast<const float*>(static_cast<uint8_t*>(m_Size.m_pData) + i * m_Size.m_nStride); }
    // The alpha is the top byte of the 32-bit colour; a particle with alpha 0 counts as not
    // visible.
    int Alpha(int i) const { return int(*reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(m_Colour.m_pData) + i * m_Colour.m_nStride) >> 24); }
    int Visible(int count) const
    {
        int n = 0;
        for (int i = 0; i < count; ++i)
            n += Alpha(i) > 0 ? 1 : 0;
        return n;
    }
    tRenderStream m_Pos{}, m_Size{}, m_Colour{};
};

// Runs the rain on a test renderer whose tanks count their draws. 512 drops and 256 streaks are
// the sizes of the two tanks, and the loops over particles below depend on them.
class RainFxs : public ::testing::Test
{
protected:
    // m_Render is declared before m_pRain, so the renderer stands when the rain asks for its tanks
    // and is still there when the rain is deleted.
    RainFxs() : m_pRain(new cRainFX_All("DropShader", 512, "fx_rainwater", 256))
    {
        // No shader manager: the test gives the shaders indices of its own.
        m_pRain->m_nDropShader = 3;
        m_pRain->m_nStreakShader = 4;
    }
    ~RainFxs() override
    {
        // The indices were made up by the constructor, so they go back to -1 before the rain is
        // destroyed and nothing is released under them.
        m_pRain->m_nDropShader = m_pRain->m_nStreakShader = -1;
    }
    test::cCountingTank* Drops() { return m_Render.Tank(m_pRain->m_nDropTank); }
    test::cCountingTank* Streaks() { return m_Render.Tank(m_pRain->m_nStreakTank); }

    test::cRainRender m_Render;
    std::unique_ptr<cRainFX_All> m_pRain;
};

} // namespace

TEST(RainFade, AFrameTooShortForOneStepFadesNothingAndCarriesTheFraction)
{
    float remainder = 0.0f;
    // 0.003 s at 255 steps a second is 0.765 of a step. The second call adds another 0.765 to the
    // carried part, which makes 1.53: one step now, 0.53 carried on. Without the carry, frames
    // this short would never fade anything.
    EXPECT_EQ(FadeSteps(0.003f, 1.0f, remainder), 0);  // 0.765 of a step
    EXPECT_NEAR(remainder, 0.765f, 1e-4f);
    EXPECT_EQ(FadeSteps(0.003f, 1.0f, remainder), 1);
    EXPECT_NEAR(remainder, 0.53f, 1e-4f);
    remainder = 0.0f;
    EXPECT_EQ(FadeSteps(1.0f, 1.0f, remainder), 255) << "255 steps a second whatever the rate";
}

TEST_F(RainFxs, TanksStartWhiteAtAlpha15AndFadeOutWithoutRain)
{
    ASSERT_NE(Drops(), nullptr);
    ASSERT_NE(Streaks(), nullptr);
    EXPECT_EQ(m_pRain->m_bRaining, 0);
    // The run-out starts at its full time, so a new effect still updates without rain and its
    // first particles can fade away.
    EXPECT_FLOAT_EQ(m_pRain->m_fRunOut, cRainFX::RUN_OUT_TIME);
    EXPECT_EQ(tTankView(Drops()).Alpha(0), 15);
    EXPECT_EQ(Drops()->m_vHeight.z, 1.0f) << "drops lie flat on the water";
    m_pRain->Update(0.003f);
    EXPECT_EQ(tTankView(Drops()).Alpha(7), 15) << "a step not yet whole fades nothing";
    // 0.1 s is about 25 steps, more than the 15 the particles start with, so one update clears
    // them all.
    m_pRain->Update(0.1f);
    EXPECT_EQ(tTankView(Drops()).Visible(512), 0);
    EXPECT_EQ(m_pRain->m_nDropsAlive, 0) << "nothing respawns while not raining";
}

TEST_F(RainFxs, DropsAliveNeverExceedTheLimit)
{
    m_pRain->SetRaining(1);
    m_pRain->m_vCenter = tVect3(100.0f, 0.0f, 50.0f);
    // Two seconds of rain in steps of 0.02 s, long enough for drops to fade and be replaced many
    // times over. The limit is checked after each step and not just at the end.
    for (int frame = 0; frame < 100; ++frame) {
        m_pRain->Update(0.02f);
        ASSERT_LE(m_pRain->m_nDropsAlive, 512);
        ASSERT_LE(tTankView(Drops()).Visible(512), 512);
    }
    // Lowering the limit does not cut off the drops already there. They fade as usual and are not
    // replaced while more than 100 are alive, so the new limit is checked after another two
    // seconds.
    m_pRain->m_nDropLimit = 100;
    for (int frame = 0; frame < 100; ++frame)
        m_pRain->Update(0.02f);
    EXPECT_LE(m_pRain->m_nDropsAlive, 100);
    EXPECT_LE(tTankView(Drops()).Visible(512), 100);
    const tTankView view(Drops());
    // Slots with alpha 0 are left out, as they may still hold old positions. The visible drops lie
    // within 15 of the centre on x and z, at height 0.
    for (int i = 0; i < 512; ++i)
        if (view.Alpha(i) > 0) {
            EXPECT_NEAR(view.Pos(i)[0], 100.0f, 15.0f);
            EXPECT_NEAR(view.Pos(i)[2], 50.0f, 15.0f);
            EXPECT_EQ(view.Pos(i)[1], 0.0f);
        }
}

TEST_F(RainFxs, ASheltersDropsShowNothing)
{
    m_pRain->m_bShelter = 1;
    // The radius is compared as a square: 1e6 stands for 1000, far more than the scatter of 15, so
    // no drop can fall outside the shelter.
    m_pRain->m_fShelterRadiusSq = 1e6f;
    m_pRain->SetRaining(1);
    m_pRain->Update(0.1f);  // the particles as created run out and respawn
    EXPECT_EQ(m_pRain->m_nDropsAlive, 512) << "counted";
    EXPECT_EQ(tTankView(Drops()).Visible(512), 0) << "but invisible";
}

TEST_F(RainFxs, AfterTheRainEndsNothingRespawnsAndAfterThreeSecondsNothingRunsOrDraws)
{
    m_pRain->SetRaining(1);
    for (int frame = 0; frame < 10; ++frame)
        m_pRain->Update(0.05f);
    EXPECT_GT(m_pRain->m_nStreaksAlive, 0);
    m_pRain->Draw();
    EXPECT_EQ(Drops()->m_nDraws, 1);
    EXPECT_EQ(Streaks()->m_nDraws, 1);
    EXPECT_EQ(Streaks()->m_nShader, 4);

    m_pRain->SetRaining(0);
    // The first of the three seconds of the run-out. The count may fall or stay but not rise,
    // since nothing is started again.
    for (int frame = 0; frame < 20; ++frame) {
        const int before = m_pRain->m_nDropsAlive;
        m_pRain->Update(0.05f);
        ASSERT_LE(m_pRain->m_nDropsAlive, before) << "no respawns";
    }
    m_pRain->Draw();
    EXPECT_EQ(Drops()->m_nDraws, 2) << "still running out";
    // 45 steps add 2.25 s to the 1 s above, which makes 3.25 s and ends the run-out.
    for (int frame = 0; frame < 45; ++frame)
        m_pRain->Update(0.05f);
    // Sizes and heights are noted after the run-out and compared after a long update. A particle
    // still being updated would have changed in half a second.
    const float size = tTankView(Drops()).Size(0)[0];
    const float height = tTankView(Streaks()).Pos(0)[1];
    m_pRain->Update(0.5f);
    m_pRain->Draw();
    EXPECT_EQ(tTankView(Drops()).Size(0)[0], size) << "not updated after the run-out";
    EXPECT_EQ(tTankView(Streaks()).Pos(0)[1], height);
    EXPECT_EQ(Drops()->m_nDraws, 2) << "nor drawn";
    EXPECT_EQ(Streaks()->m_nDraws, 2);

    m_pRain->SetRaining(1);
    m_pRain->Update(0.02f);
    EXPECT_GT(m_pRain->m_nDropsAlive, 0) << "raining again spawns at once";
}

TEST_F(RainFxs, UnderWaterStreaksAreNeitherUpdatedNorDrawnWhileDropsGoOn)
{
    m_pRain->SetRaining(1);
    // The camera's height decides: below 0 it is under water. The streaks are switched off there,
    // while the drops, which lie on the surface, go on.
    m_Render.Place(tVect3(0.0f, -2.0f, 0.0f), tVect3(0.0f, 0.0f, 0.0f));
    m_pRain->Update(0.05f);
    m_pRain->Draw();
    EXPECT_EQ(m_pRain->m_nStreaksAlive, 0);
    EXPECT_EQ(Streaks()->m_nDraws, 0);
    EXPECT_GT(m_pRain->m_nDropsAlive, 0);
    EXPECT_EQ(Drops()->m_nDraws, 1);

    // Above again, looking along +x: streaks stand upright facing the view.
    m_Render.Place(tVect3(0.0f, 2.0f, 0.0f), tVect3(0.0f, 90.0f, 0.0f));
    m_pRain->Update(0.05f);
    m_pRain->Draw();
    EXPECT_EQ(Streaks()->m_nDraws, 1);
    EXPECT_EQ(Streaks()->m_vHeight.y, 1.0f);
    EXPECT_NEAR(Streaks()->m_vWidth.x, 0.0f, 1e-5f);
    // The view runs along x, so the width of a streak must lie along z. Its sign does not matter,
    // since the quad covers the same place either way.
    EXPECT_NEAR(std::fabs(Streaks()->m_vWidth.z), 1.0f, 1e-5f);
    const tTankView view(Streaks());
    for (int i = 0; i < 256; ++i) {
        // The streaks are spread around the camera, here at x 0: at most 8 to the side and never
        // higher than 7.
        ASSERT_NEAR(view.Pos(i)[0], 0.0f, 8.0f);
        ASSERT_LE(view.Pos(i)[1], 7.0f);
    }
}

TEST(RainFxsWithoutRenderer, AMissingTankIsSkipped)
{
    cRender* kept = g_pRender;
    // Cleared before the effects are created, so they never get a tank. Update, Draw and the
    // delete functions all have to cope with that.
    g_pRender = nullptr;
    cRainFX* rain = CreateRainFX("DropShader", 512, "fx_rainwater", 256);
    ASSERT_NE(rain, nullptr);
    rain->SetRaining(1);
    rain->Update(0.1f);
    rain->Draw();
    DeleteRainFX(&rain);
    EXPECT_EQ(rain, nullptr);
    // Deleting clears the caller's pointer, and a second call with the null pointer does nothing.
    DeleteRainFX(&rain);
    cRippleFX* ripples = CreateRippleFX("DropShader");
    ripples->AddParticle(tVect3(), 1.0f);
    ripples->Update(0.1f);
    ripples->Draw();
    DeleteRippleFX(&ripples);
    g_pRender = kept;
}

TEST(RippleFxs, TheRippleAddedLastStartsFirstAndAFullListIgnoresMore)
{
    SetRandomSeed(0);  // a started ring's alpha is drawn: from the start of the sequence it outlives the fade below
    test::cRainRender render;
    cRippleFX_All ripples("DropShader");
    cRenderParticleTank* tank = render.GetParticleTank(ripples.m_nTank);
    ASSERT_NE(tank, nullptr);
    // The slots must be free before a ripple can start. 0.1 s is about 25 steps, more than the 15
    // of the first particles.
    ripples.Update(0.1f);  // the particles as created (alpha 15) run out
    // Ripple i gets x = i and size 0.5 + i, so a slot shows which ripple it received. Those beyond
    // MAX_PENDING are dropped without an error.
    for (int i = 0; i < 70; ++i)
        ripples.AddParticle(tVect3(float(i), 0.0f, 0.0f), 0.5f + float(i));
    EXPECT_EQ(ripples.m_nPending, cRippleFX::MAX_PENDING);
    ripples.m_nPending = 2;  // keep the first two
    // The pending list is taken from its end: ripple 1 goes into slot 0 with x 1 and size 1.5,
    // then ripple 0 into slot 1. At 0.001 s no whole fade step is due, so the new rings keep their
    // alpha.
    ripples.Update(0.001f);
    EXPECT_EQ(ripples.m_nPending, 0);
    const tTankView view(tank);
    EXPECT_EQ(view.Pos(0)[0], 1.0f) << "the last added takes the first free slot";
    EXPECT_EQ(view.Size(0)[0], 1.5f);
    EXPECT_EQ(view.Pos(1)[0], 0.0f);
    EXPECT_GT(view.Alpha(0), 0);
    EXPECT_EQ(view.Alpha(2), 0) << "no more pending: dead";
    ripples.Update(0.1f);
    // The ring started at 1.5 and gains 0.03 in 0.1 s.
    EXPECT_NEAR(tTankView(tank).Size(0)[0], 1.5f + 0.03f, 1e-4f) << "alive rings widen";
}
