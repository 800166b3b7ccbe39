// The ribbons: the trail effect, the particles that drag ribbons, and the
// ribbon behind a single model.

#include "engine/fx/classes/FXTrail.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/core/system/Random.h"
#include "engine/fx/classes/FXG.h"
#include "engine/fx/mods/ModBase.h"
#include "engine/fx/mods/ModDrawing.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "support/RecordingRender.h"

namespace {

class FXTrailTest : public test::cRecordedDrawTest
{
protected:
    FXTrailTest()
    {
        SetRandomSeed(0);
    }
    std::vector<tRenderVertexColor> Drawn() { return m_Render.AllColourVertices(); }
};

} // namespace

TEST_F(FXTrailTest, ATrailNeverHoldsMoreThanItsMaximum)
{
    cFXTrail trail;
    ASSERT_EQ(trail.Init(), 0);
    EXPECT_EQ(trail.state, FXSTATE_PLAYING);
    int32_t most = 0;
    for (int f = 0; f < 100; ++f) {
        trail.pos.x += 0.1f;
        trail.Update(0.021f);
        most = trail.count > most ? trail.count : most;
    }
    EXPECT_EQ(most, 10);
    // One long step lays one segment and keeps only the remainder of the timer.
    cFXTrail fresh;
    fresh.Init();
    fresh.Update(0.1f);
    EXPECT_EQ(fresh.count, 1);
    EXPECT_LT(fresh.timer, 0.02f);
    // Paused, the ribbon neither ages nor grows.
    fresh.SendCmd(FXCMD_PAUSE);
    fresh.Update(0.1f);
    EXPECT_EQ(fresh.count, 1);
    EXPECT_FLOAT_EQ(fresh.segments[0].age, 0.1f);
    // Stop and reset do not touch a trail.
    fresh.SendCmd(FXCMD_STOP);
    EXPECT_EQ(fresh.state, FXSTATE_PAUSED);
}

TEST_F(FXTrailTest, TwoSegmentsDrawOneQuadFadingFromTransparentBlack)
{
    cFXTrail trail;
    trail.Init();
    trail.shader = 3;
    trail.color[0] = 1.0f;
    trail.color[1] = 0.5f;
    trail.color[2] = 0.0f;
    trail.Update(0.03f);
    EXPECT_EQ(trail.Draw(), 0);
    EXPECT_TRUE(Drawn().empty()) << "one segment draws nothing";
    trail.pos.z += 1.0f;
    trail.Update(0.03f);
    ASSERT_EQ(trail.count, 2);
    EXPECT_EQ(trail.Draw(), 0);
    const auto v = Drawn();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].m_dwColour, 0u);
    EXPECT_EQ(v[1].m_dwColour, 0u);
    const uint32_t alpha = uint32_t((1.0f - trail.segments[1].age / 0.5f) * 255.0f);
    EXPECT_EQ(v[2].m_dwColour, alpha << 24 | 0xFF7F00u);
    EXPECT_EQ(v[3].m_dwColour, v[2].m_dwColour);
    // Across the trail's X axis, the width apart.
    EXPECT_NEAR(v[3].m_afPos[0] - v[2].m_afPos[0], 0.2f, 1e-5f);
    EXPECT_EQ(v[2].m_afUV[0], 1.0f);
    trail.shader = -1;
    EXPECT_EQ(trail.Draw(), -1);
}

TEST_F(FXTrailTest, ParticleRibbonsLiveWithTheirParticlesAndDrawAt254)
{
    cFXPST pst;
    pst.burstMin = pst.burstMax = 2;
    pst.lifeRange.Init(1);
    const float life[2] = { 0.3f, 0.3f };
    pst.lifeRange.Add(0.0f, life);
    pst.emitShape.velBoxCenter = tVect3(1.0f, 0.0f, 0.0f);
    pst.Init();
    pst.shader = 3;
    pst.Update(0.0f);
    ASSERT_EQ(pst.count, 2);
    for (int f = 0; f < 3; ++f)
        pst.Update(0.025f);
    // One shared timer, advanced by each particle: three crossings in three frames
    // (a timer of each particle's own would have crossed twice).
    int32_t segments = 0;
    for (int32_t i = 0; i < pst.count; ++i) {
        ASSERT_NE(pst.Trail(i), nullptr);
        segments += pst.Trail(i)->count;
    }
    EXPECT_EQ(segments, 3);
    m_Render.Reset();
    EXPECT_EQ(pst.Draw(), 0);
    for (const tRenderVertexColor& v : Drawn())
        EXPECT_TRUE(v.m_dwColour == 0 || v.m_dwColour == 0xFEFFFFFFu) << std::hex << v.m_dwColour;
    // The particles die with their ribbons (the leak check sees any left).
    for (int f = 0; f < 10; ++f)
        pst.Update(0.05f);
    EXPECT_EQ(pst.count, 0);
}

TEST_F(FXTrailTest, TheModelTrailLaysOnlyBehindASingleModel)
{
    cFXG g;
    auto* mod = new cModTrail;
    ASSERT_TRUE(FXModsAttach(&g, mod));
    g.Init();
    for (int f = 0; f < 5; ++f)
        g.Update(0.021f);
    EXPECT_EQ(mod->count, 5) << "a standing model gets one segment per interval";
    EXPECT_EQ(mod->segments[0].left.x, mod->segments[4].left.x);
    mod->shader = 3;
    // The model effect draws its modifiers only with a model: the ribbon is drawn here by itself.
    EXPECT_EQ(mod->Draw(), 0);
    EXPECT_EQ(Drawn().size(), 4u * 4u);

    cFXTrail other;
    cModTrail stray;
    stray.owner = &other;
    stray.Init();
    EXPECT_EQ(stray.Update(0.1f), -1);
    EXPECT_EQ(stray.count, 0);
}

TEST(FXTrailClampTest, SegmentCountsStayInTheirRange)
{
    EXPECT_EQ(FXClampSegments(0, kTrailMaxSegments), 1);
    EXPECT_EQ(FXClampSegments(-5, kTrailMaxSegments), 1);
    EXPECT_EQ(FXClampSegments(100000, kTrailMaxSegments), 4096);
    EXPECT_EQ(FXClampSegments(300, kPSTMaxSegments), 255);
}
