/*
 * Checks the base of the effects and the simplest class derived from it, from construction through
 * Init and Update to drawing. Lifetimes come from the engine's global random sequence, so the
 * tests seed it first. Drawing goes to a recording renderer installed for the scope of a test,
 * whose quads and line batches are then read back as text, colours and vertices.
 */
#include "engine/fx/FXBase.h"

#include <cstring>
#include <gtest/gtest.h>

#include "engine/core/system/Random.h"
#include "engine/fx/core/FXOne.h"
#include "engine/render/front/Render.h"
#include "support/GlyphFont.h"
#include "support/RecordingRender.h"

TEST(FXBase, StartsStoppedWithALongLifeAndAUnitBox)
{
    const cFXBase fx;
    EXPECT_EQ(fx.classId, CLASSID_CFXBASE);
    EXPECT_EQ(fx.state, FXSTATE_STOPPED);
    EXPECT_FLOAT_EQ(fx.life, 36000.0f);
    EXPECT_FLOAT_EQ(fx.lifeMin, 36000.0f);
    EXPECT_FLOAT_EQ(fx.lifeMax, 36000.0f);
    EXPECT_EQ(fx.loops, 1);
    EXPECT_EQ(fx.autoStart, 1);
    EXPECT_EQ(fx.removeOwner, 1);
    EXPECT_FLOAT_EQ(fx.boxMin.x, -1.0f);
    EXPECT_FLOAT_EQ(fx.boxMax.z, 1.0f);
    EXPECT_EQ(cFXOne().classId, CLASSID_CFXONE);
}

TEST(FXBase, InitPicksTheLifeFromTheEngineSequence)
{
    // One draw scales the range: lo + (hi - lo) × draw / 32767. Seed 0 advances to 2531011, whose
    // bits above the lowest 16 are 38, so the life is 1 + 2 × 38 / 32767 = 1.00232.
    const struct { float lo, hi; uint32_t seed; float expected; } cases[] = {
        { 2.0f, 2.0f, 0, 2.0f },
        { 1.0f, 3.0f, 0, 1.0f + 2.0f * 38.0f / 32767.0f },  // the first draw after seed 0 is 38
    };
    for (const auto& c : cases) {
        cFXBase fx;
        fx.lifeMin = c.lo;
        fx.lifeMax = c.hi;
        fx.age = 0.5f;
        SetRandomSeed(c.seed);
        EXPECT_EQ(fx.Init(), 0);
        EXPECT_NEAR(fx.life, c.expected, 1e-5f) << c.lo << " " << c.hi;
        // The base Init leaves the age alone. The derived class resets it, as the next test shows.
        EXPECT_FLOAT_EQ(fx.age, 0.5f);
        // No draw is spent when the bounds agree.
        EXPECT_EQ(GetRandomSeed(), c.lo == c.hi ? c.seed : c.seed * 214013u + 2531011u);
    }
    EXPECT_NEAR(1.0f + 2.0f * 38.0f / 32767.0f, 1.00232f, 1e-5f);
}

TEST(FXBase, OneLivesItsLifeAndPacksItsColour)
{
    cFXOne one;
    one.lifeMin = one.lifeMax = 1.0f;
    one.age = 3.0f;
    one.Init();
    EXPECT_FLOAT_EQ(one.age, 0.0f);
    EXPECT_EQ(one.Update(0.5f), 0);
    // The second half second brings the age up to the life of 1. Reaching it is enough to end the
    // effect, and the return value of 1 reports that.
    EXPECT_EQ(one.Update(0.5f), 1);
    EXPECT_EQ(one.state, FXSTATE_STOPPED);

    // The result is alpha, red, green, blue from the top byte down. Fractions are cut off: 0.5 ×
    // 255 = 127.5 becomes 7F and 0.25 × 255 = 63.75 becomes 3F. 2.0 is held at FF and -1.0 at 00.
    const struct { float r, g, b, a; uint32_t expected; } cases[] = {
        { 1.0f, 0.5f, 0.0f, 1.0f, 0xFFFF7F00 },
        { 2.0f, -1.0f, 0.25f, 0.0f, 0x00FF003F },  // out of range channels stay in their byte
    };
    for (const auto& c : cases) {
        one.color[0] = c.r;
        one.color[1] = c.g;
        one.color[2] = c.b;
        one.color[3] = c.a;
        EXPECT_EQ(one.PackedColor(), c.expected);
    }
}

TEST(FXBase, ClassesWithoutParticlesShareZeroValues)
{
    cFXBase a;
    cFXOne b;
    EXPECT_EQ(*a.GetParticleCount(), 0);
    // These compare addresses, not values. Different getters, indices and objects lead to the same
    // zero vector, so writing through one of these pointers would change what the others read.
    EXPECT_EQ(a.GetParticlePos(3), b.GetParticleVel(0));
    EXPECT_EQ(a.GetParticleOldPos(0), b.GetParticlePos(9));
    EXPECT_EQ(a.GetParticleSize(0), b.GetScatter());
    EXPECT_EQ(a.GetParticleAge(0), a.GetBounce());
    EXPECT_EQ(a.GetParticleLife(0), a.GetParticleRot(0));
    EXPECT_EQ(a.GetParticleScale(0), a.GetParticleRot(1));
    // The colour and flip zeros are separate variables, unlike the shared float and vector ones.
    EXPECT_NE(a.GetParticleColor(0), a.GetParticleFlip(0));
    EXPECT_EQ(*a.GetParticleColor(0), 0u);
    EXPECT_EQ(*a.GetParticleFlip(0), 0u);
    EXPECT_EQ(a.GetParticleCount(), b.GetMaxParticles());
    EXPECT_FLOAT_EQ(a.GetParticlePos(0)->y, 0.0f);
}

TEST(FXBase, DebugInfoShowsNameStateAndLife)
{
    test::cRecordingRender render(640, 480);
    test::cRenderScope scope(&render);
    test::cFontHome home;
    home.Put("Fonts/grid.fnt", test::GridFont(8, 10));
    cFont font;
    ASSERT_TRUE(font.Load("Fonts\\grid.fnt"));

    cFXBase fx;
    std::strcpy(fx.name, "Splash");
    fx.state = FXSTATE_PAUSED;
    fx.life = 36000.0f;
    fx.DrawDebugInfo(10.0f, 20.0f, &font);
    // Groups the recorded glyph quads back into strings, each with a colour and a place.
    const std::vector<test::tGlyphRun> runs = test::GlyphRuns(render.Quads2D(), font);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "\"Splash\"");
    EXPECT_EQ(runs[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(runs[1].text, "paused");
    EXPECT_EQ(runs[1].colour, 0xFF0030FFu);
    EXPECT_FLOAT_EQ(runs[1].y - runs[0].y, 12.0f);
    // The line holds the age, the life and the number of loops.
    EXPECT_EQ(runs[2].text, "life: 0.0 / 36000.0 x 1");
    EXPECT_EQ(runs[2].colour, 0xFFFFFFFFu);
    // The font keeps the 0.7 scale after the call, so a caller that goes on using it must set its
    // own.
    EXPECT_FLOAT_EQ(font.m_fScaleX, 0.7f);

    // A null font is allowed and draws nothing.
    render.Reset();
    fx.DrawDebugInfo(0.0f, 0.0f, nullptr);
    EXPECT_TRUE(render.Quads2D().empty());

    // A state outside the known ones, such as 4, gives an empty string and white.
    const struct { int32_t state; const char* text; uint32_t colour; } states[] = {
        { FXSTATE_PLAYING, "playing", 0xFF00A000 }, { FXSTATE_STOPPED, "stopped", 0xFFFF3000 },
        { FXSTATE_FREEZED, "freezed", 0xFF00B0FF }, { FXSTATE_REMOVE, "remove", 0xFFFFFFFF },
        { 4, "", 0xFFFFFFFF },
    };
    for (const auto& s : states) {
        uint32_t colour = 0;
        EXPECT_STREQ(FXStateText(s.state, &colour), s.text);
        EXPECT_EQ(colour, s.colour) << s.state;
    }
}

TEST(FXBase, OneDrawsAWireSphereAtItsPlaceInItsColour)
{
    test::cRecordingRender render(640, 480);
    test::cRenderScope scope(&render);
    cRenderCamera camera;
    camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
    render.SetCamera(&camera);
    cFXOne one;
    // Red and alpha keep their starting value of 1, so the packed colour is FFFF7F00.
    one.color[1] = 0.5f;
    one.color[2] = 0.0f;
    // The same sphere ahead of the camera and behind it. The second must be culled and leave no
    // lines.
    const struct { tVect3 at; bool seen; } cases[] = { { tVect3(0, 0, 10), true }, { tVect3(0, 0, -10), false } };
    for (const auto& c : cases) {
        render.Reset();
        one.pos = c.at;
        EXPECT_EQ(one.Draw(), 0);
        // Lines are collected until the flush, so the batches can only be inspected after it.
        render.Flush();
        int edges = 0;
        for (const test::tBatch& batch : render.m_Batches)
            if (batch.m_nPrimType == RENDER_PRIM_LINELIST)
                for (const tRenderVertexColor& v : test::cRecordingRender::ColourVertices(batch)) {
                    EXPECT_EQ(v.m_dwColour, 0xFFFF7F00u);
                    ++edges;
                }
        EXPECT_EQ(edges > 0, c.seen) << c.at.z;
    }
}
