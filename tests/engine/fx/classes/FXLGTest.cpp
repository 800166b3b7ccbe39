// The beam and the single thrown model.

#include <gtest/gtest.h>
#include <vector>

#include "engine/core/math/RayHit.h"
#include "engine/core/system/Random.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXG.h"
#include "engine/fx/classes/FXL.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/terrain/LightEngine.h"
#include "support/LevelFixture.h"
#include "support/RecordingRender.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// A recording renderer with a camera looking down +Z.
class FXLDrawTest : public test::cRecordedDrawTest
{
protected:
    FXLDrawTest()
    {
        // Init draws random numbers, so the seed is fixed to make each test repeat.
        SetRandomSeed(0);
    }
    std::vector<tRenderVertexColor> Drawn() { return m_Render.AllColourVertices(); }
    // The beam's two ends, read back from its band: the middles of its short sides.
    static void Ends(const std::vector<tRenderVertexColor>& v, tVect3* a, tVect3* b)
    {
        // Vertices 0 and 3 are the corners at the start, 1 and 2 those at the end. Averaging a
        // pair cancels the width, whichever way the band faces. The caller must have checked that
        // there are four vertices.
        const auto mid = [&](size_t i, size_t j) {
            return tVect3((v[i].m_afPos[0] + v[j].m_afPos[0]) * 0.5f, (v[i].m_afPos[1] + v[j].m_afPos[1]) * 0.5f,
                          (v[i].m_afPos[2] + v[j].m_afPos[2]) * 0.5f);
        };
        *a = mid(0, 3);
        *b = mid(1, 2);
    }
};

void ExpectNear(const tVect3& a, const tVect3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

} // namespace

TEST_F(FXLDrawTest, TheBeamRunsAlongTheEffectsZAxisForItsLength)
{
    // Degrees again: 90 about X takes +Z to -Y, a roll about Z leaves the beam's direction alone,
    // and 90 about Y takes +Z to +X. Each offset is that direction times the length of 2.
    const struct { tVect3 rot, along; } cases[] = {
        { tVect3(90.0f, 0.0f, 0.0f), tVect3(0.0f, -2.0f, 0.0f) },
        { tVect3(0.0f, 0.0f, 45.0f), tVect3(0.0f, 0.0f, 2.0f) },
        { tVect3(0.0f, 90.0f, 0.0f), tVect3(2.0f, 0.0f, 0.0f) },
    };
    for (const auto& c : cases) {
        // Drops the vertices of the case before, which would otherwise spoil the count of four.
        m_Render.Reset();
        cFXL beam;
        beam.lengthMin = beam.lengthMax = 2.0f;
        beam.pos = tVect3(1.0f, 2.0f, 10.0f);
        beam.rot = c.rot;
        beam.shaderName[0] = 0;
        ASSERT_EQ(beam.Init(), 0);
        // Put in after Init by hand, because Draw returns -1 for a beam without a shader.
        beam.shader = 3;
        ASSERT_EQ(beam.Update(0.1f), 0);
        EXPECT_EQ(beam.Draw(), 0);
        const auto v = Drawn();
        ASSERT_EQ(v.size(), 4u) << "one line sprite";
        tVect3 a, b;
        Ends(v, &a, &b);
        ExpectNear(a, beam.pos, "start");
        ExpectNear(b, tVect3(1.0f + c.along.x, 2.0f + c.along.y, 10.0f + c.along.z), "end");
        // Opaque white without colour keys, the whole texture without rectangle keys.
        EXPECT_EQ(v[0].m_dwColour, 0xFFFFFFFFu);
        // Vertices 0 and 2 are opposite corners, so their u values show the full width of the
        // texture.
        EXPECT_EQ(v[0].m_afUV[0], 0.0f);
        EXPECT_EQ(v[2].m_afUV[0], 1.0f);
    }
}

TEST_F(FXLDrawTest, OnlyAPlayingBeamWithAShaderDraws)
{
    cFXL beam;
    beam.Init();
    EXPECT_EQ(beam.Draw(), -1) << "no shader";
    beam.shader = 3;
    // Not playing is no error: with a shader Draw returns 0 and simply adds no vertices, unlike
    // the -1 above.
    EXPECT_EQ(beam.Draw(), 0);
    EXPECT_TRUE(Drawn().empty()) << "stopped";
    // The first update starts the beam. Once paused, a further update must leave the age as it is.
    beam.Update(0.1f);
    beam.SendCmd(FXCMD_PAUSE);
    const float age = beam.age;
    beam.Update(0.1f);
    EXPECT_EQ(beam.age, age);
    EXPECT_EQ(beam.Draw(), 0);
    EXPECT_TRUE(Drawn().empty()) << "paused";
}

TEST_F(FXLDrawTest, RectangleKeysStepWithoutBlending)
{
    cFXL beam;
    // With a life of 1 the age in seconds and the share of life lived are the same number, so the
    // key times can be compared with the age directly.
    beam.lifeMin = beam.lifeMax = 1.0f;
    beam.loops = 0;
    beam.animLoop = 0;
    beam.rectKeys.Init(2);
    const float first[4] = { 0.0f, 0.0f, 0.5f, 1.0f }, second[4] = { 0.5f, 0.0f, 1.0f, 1.0f };
    beam.rectKeys.Add(0.0f, first);
    beam.rectKeys.Add(0.5f, second);
    beam.Init();
    beam.shader = 3;
    // The ages are 0.3, 0.4 and 0.6, around the key at 0.5. Blending would give u = 0.3 at the
    // first step; stepping keeps 0 until the key is passed and then gives 0.5.
    const struct { float dt, u; } steps[] = { { 0.3f, 0.0f }, { 0.1f, 0.0f }, { 0.2f, 0.5f } };
    for (const auto& s : steps) {
        m_Render.Reset();
        beam.Update(s.dt);
        beam.Draw();
        const auto v = Drawn();
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[0].m_afUV[0], s.u) << beam.age;
    }
}

TEST(FXLTest, EqualLengthBoundsDrawNoRandomNumber)
{
    // Records the first four numbers of the seed, then replays it. If Init takes three, the next
    // is expected[3]; one more draw for the length would shift the sequence.
    SetRandomSeed(7);
    std::vector<uint32_t> expected;
    for (int k = 0; k < 4; ++k)
        expected.push_back(uint32_t(RandomInt()));
    SetRandomSeed(7);
    cFXL beam;
    beam.lengthMin = beam.lengthMax = 2.0f;
    beam.Init();
    EXPECT_EQ(beam.length, 2.0f);
    // Only the three colour draws.
    EXPECT_EQ(uint32_t(RandomInt()), expected[3]);
    // A scale range scales both half widths by one draw.
    cFXL scaled;
    scaled.scaleMin = 0.5f;
    scaled.sizeStart = 0.2f;
    scaled.sizeEnd = 0.4f;
    scaled.Init();
    // The start is 0.2 times a scale from 0.5 to 1, so it lies between 0.1 and 0.2. The end stays
    // twice the start only if both use the same draw.
    EXPECT_NEAR(scaled.endWidth, 2.0f * scaled.startWidth, 1e-6f);
    EXPECT_GE(scaled.startWidth, 0.1f);
    EXPECT_LE(scaled.startWidth, 0.2f);
}

TEST(FXLTest, WithoutAutoStartTheFirstUpdateRemovesIt)
{
    cFXL beam;
    beam.autoStart = 0;
    beam.Init();
    // A return of 1 goes with the state FXSTATE_REMOVE, where a living beam returns 0.
    EXPECT_EQ(beam.Update(0.1f), 1);
    EXPECT_EQ(beam.state, FXSTATE_REMOVE);
}

TEST(FXGTest, LightingTakesTheAmbientWithAFloor)
{
    cLightEngine engine;
    // Put back by hand in the last line. The checks between are EXPECT, not ASSERT, as an early
    // return would leave the global pointing at a destroyed local engine.
    cLightEngine* saved = g_pLightEngine;
    g_pLightEngine = &engine;
    engine.m_dwAmbient = 0;
    cFXG g;
    g.lighting = 1;
    g.Init();
    EXPECT_FLOAT_EQ(g.light, 0.2f);
    // Without colour keys the model is white dimmed by the light.
    g.Update(0.1f);
    // 0.2 * 255 = 51, which is 0x33 in each colour channel; the alpha stays full.
    EXPECT_EQ(g.color, 0xFF333333u);
    g_pLightEngine = saved;
}

TEST(FXGTest, TheLaunchSpinFollowsTheVelocityAndDampingStopsIt)
{
    SetRandomSeed(3);
    cFXG g;
    g.coneSpeedMin = g.coneSpeedMax = 4.0f;
    g.Init();
    // A cone of 0 throws along +Z; the default follow spins it by the velocity.
    EXPECT_NEAR(g.vel.z, 4.0f, 1e-5f);
    EXPECT_NEAR(g.spin.z, 4.0f, 1e-5f);
    // Damping takes 100 * 0.1 = 10 in this step, more than the spin of 4, so the result is held at
    // 0 and does not become -6.
    g.spinDamping = 100.0f;
    g.Update(0.1f);
    EXPECT_EQ(g.spin.z, 0.0f) << "damping stops at 0";
    // Without size keys the model collapses to a point.
    EXPECT_EQ(g.size.x, 0.0f);
    EXPECT_EQ(g.Draw(), -1) << "no model";
}

TEST(FXGTest, ASecondModelNameReplacesTheFirst)
{
    cFXG g;
    g.SetModelName("a/one.skin");
    g.SetModelName("a/two.skin");
    EXPECT_STREQ(g.modelName, "a/two.skin");
    // An empty name clears the stored one to null instead of keeping an empty string.
    g.SetModelName("");
    EXPECT_EQ(g.modelName, nullptr);
}

// The box rooms, with the model dropped onto the floor of room 0.
class FXGRestTest : public ::testing::Test
{
protected:
    FXGRestTest()
    {
        EXPECT_TRUE(test::ReadLevel(m_Level, tools::BoxRoomsLevel()));
        m_Manager.world = &m_Level;
        g_fxManager = &m_Manager;
    }
    // The body runs before the members are destroyed, so the global never points at a dead
    // manager.
    ~FXGRestTest() override { g_fxManager = nullptr; }

    test::cLevelQueryScope m_Scope;
    cBspTree m_Level;
    cFXManager m_Manager;
};

TEST_F(FXGRestTest, TenSlowBouncesLeaveItOnTheFloorAndStill)
{
    tRayHit hit;
    const tVect3 top(60.0f, 100.0f, 60.0f), down(0.0f, -1.0f, 0.0f);
    ASSERT_EQ(FXRayHit(top, down, 1000.0f, &hit, 0x147E3F), 1);
    const float floor = hit.m_vPoint.y;
    cFXG g;
    g.collision = 1;
    g.bounce = 0.5f;
    g.gForce = tVect3(0.0f, -20.0f, 0.0f);
    g.pos = tVect3(top.x, floor + 1.0f, top.z);
    g.Init();
    // Set after Init, which works out a spin from the launch velocity and would overwrite it.
    g.spin = tVect3(30.0f, 0.0f, 0.0f);
    // Each update must return 0, so the model may not be removed before its bounces are used up.
    // The bound of 400 steps ends the loop if it never settles.
    for (int f = 0; f < 400 && g.restCount > 0; ++f)
        ASSERT_EQ(g.Update(0.05f), 0);
    ASSERT_EQ(g.restCount, 0);
    // The resting height is a fixed 0.02 above the surface.
    EXPECT_NEAR(g.pos.y, floor + 0.02f, 1e-4f);
    const tVect3 rest = g.pos, rot = g.rot;
    // A spin of 30 would turn it by 1.5 in this step; at rest neither the height nor the angle may
    // change.
    g.Update(0.05f);
    EXPECT_EQ(g.pos.y, rest.y);
    EXPECT_EQ(g.rot.x, rot.x);
}
