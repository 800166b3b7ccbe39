// The guide's simple rod and its rope: the rope hanging from the tip, a cast on
// parabolas that settles below the water with one splash, reeling back to the tip,
// and the rod that hides, draws and bounds its whole line.

#include "game/play/tackle/ObjSimpleRod.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/sound/SndManager.h"
#include "engine/world/bsp/BspTree.h"
#include "game/module/server/GameServer.h"
#include "game/play/angler/ObjGuide.h"
#include "game/play/angler/PlayerFxs.h"
#include "game/play/tackle/ObjSimpleRope.h"
#include "support/LineRender.h"
#include "support/ObjectFakes.h"
#include "support/SoundTable.h"
#include "support/angler/AnglerKit.h"

namespace {

// Knows "lure_splash", installed as the one manager while it lives.
class cSplashSound : public test::cSoundTable
{
public:
    // The manager found at construction is kept before the global is overwritten, so tables that
    // nest unwind in reverse order.
    cSplashSound() : m_pPrevious(g_pSndManager)
    {
        DefineSound(cObjSimpleRope::SPLASH_SOUND);
        DefineSound("line_loose");
        g_pSndManager = this;
    }
    ~cSplashSound() override { g_pSndManager = m_pPrevious; }
    using test::cSoundTable::Stop;
    // Every stop, of whichever source: the guide's cast sound is made before this table.
    bool Stop(int handle, int immediate) override
    {
        // Counts calls, whether or not the handle has a live source, so a test compares the count
        // with one it took earlier.
        ++m_nStops;
        return test::cSoundTable::Stop(handle, immediate);
    }

    cSndManagerBase* m_pPrevious;
    int m_nStops = 0;
};

// The guide of client 0's game with a rod of its own beside it, the rod tip at
// (0, 2, 0) (its model has no "rod_line": the line leaves from the rod), the water at 0.
class SimpleRod : public ::testing::Test
{
protected:
    SimpleRod() : m_fWater(g_fWaterLevel), m_pShaders(g_pShaderManager)
    {
        // The player must exist before the guide is fetched, because the rod and the sound setup
        // below both use that guide.
        m_Kit.SpawnPlayer();
        g_fWaterLevel = 0.0f;
        // Read again after the spawn, so the destructor puts back whatever manager was installed
        // just before the fake one.
        m_pShaders = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
        cObjGuide* guide = test::cAnglerKit::Guide();
        m_Rod.m_pGuide = guide;
        // The guide's sounds again, from this table, which knows the cast sound.
        if (cPlayerFxs* fxs = guide->m_pFxs)
            fxs->Init(guide);
        // The position is set before InitLine, and the sound and shader tables are already
        // installed, because the tests expect the rope's handles to come from them.
        m_Rod.m_vPos = tVect3(0.0f, 2.0f, 0.0f);
        m_Rod.InitLine();
    }
    ~SimpleRod() override
    {
        // The rod is the last member and so the first destroyed. It lets go of the guide here,
        // while the kit that owns the player is still whole.
        m_Rod.m_pGuide = nullptr;
        g_fWaterLevel = m_fWater;
        g_pShaderManager = m_pShaders;
    }
    cObjSimpleRope& Rope() { return *m_Rod.m_pRope; }
    tVect3 Point(int i) { return Rope().m_avPoints[i]; }
    static float Dist(const tVect3& a, const tVect3& b)
    {
        const tVect3 d = VecDiff(a, b);
        return VecLength(&d);
    }
    // Counts the sources made from the rope's splash sound by walking handles 0 to 511. Handles
    // without a source are skipped, and a source with a higher handle would not be counted.
    int Splashes()
    {
        int count = 0;
        for (int handle = 0; handle < 512; ++handle)
            if (const test::cSoundTable::tSource* source = m_Sound.GetSource(handle))
                count += source->m_nProto == Rope().m_hSplashSound ? 1 : 0;
        return count;
    }

    // Declaration order matters: the rod goes first on destruction, then the shader and sound
    // tables, and the kit last, so the rod never outlives what it was set up with.
    test::cAnglerKit m_Kit;
    cSplashSound m_Sound;
    test::cLineShaders m_Shaders;
    float m_fWater;
    cShaderManager* m_pShaders;
    cObjSimpleRod m_Rod;
};

} // namespace

// The fixture has already called InitLine once, so the call in this test is the second one and
// must leave the same rope in place.
TEST_F(SimpleRod, TheLineIsMadeOnceAndAHangingRopeIsTwoPointsFollowingTheTip)
{
    ASSERT_NE(m_Rod.m_pRope, nullptr);
    cObjSimpleRope* rope = m_Rod.m_pRope;
    m_Rod.InitLine();
    EXPECT_EQ(m_Rod.m_pRope, rope);
    EXPECT_EQ(Rope().m_pRod, &m_Rod);
    EXPECT_EQ(Rope().m_hShader, test::cLineShaders::LINE_SHADER);
    EXPECT_NE(Rope().m_hSplashSound, -1);
    EXPECT_EQ(Rope().m_nState, cObjSimpleRope::STATE_OFF);

    m_Rod.Activate(1);
    m_Rod.PrepareCast();
    // The second tip shows that the rope follows the rod: from (1, 3, -1) the lower point must
    // hang at (1, 2.5, -1), with nothing left over from the first position.
    for (const tVect3& tip : { tVect3(0, 2, 0), tVect3(1, 3, -1) }) {
        m_Rod.m_vPos = tip;
        m_Rod.Update(0.1f);
        ASSERT_EQ(Rope().m_nPoints, 2);
        EXPECT_FLOAT_EQ(Point(0).y, tip.y);
        EXPECT_FLOAT_EQ(Point(1).x, tip.x);
        EXPECT_FLOAT_EQ(Point(1).y, tip.y - 0.5f);
        EXPECT_FLOAT_EQ(Point(1).z, tip.z);
    }
}

// The end follows y = 2 - t * t from the tip at 2 m, so it reaches -1.5 at t = sqrt(3.5), about
// 1.87 s, well inside the 4 s that 120 frames cover.
TEST_F(SimpleRod, AHorizontalCastFallsAsYMinusTSquaredAndSettlesOnceBelowTheWater)
{
    m_Rod.Activate(1);
    m_Rod.PrepareCast();
    Rope().Launch(tVect3(4.0f, 0.0f, 0.0f));
    // Taken after the launch, so stops made while preparing or throwing do not count towards the
    // single one expected at landing.
    const int brakes = m_Sound.m_nStops;
    ASSERT_NE(test::cAnglerKit::Guide()->m_pFxs, nullptr);
    ASSERT_GE(test::cAnglerKit::Guide()->m_pFxs->m_nLineRunSource, 0) << "the guide's cast sound";
    bool grew = false;
    for (int frame = 0; frame < 120; ++frame) {
        // The speed, point count and landed flag are copied before Update, because the checks
        // below compare the two sides of one frame.
        const float before = Rope().m_vLaunchVel.x;
        const int points = Rope().m_nPoints;
        const bool landed = Rope().m_bLanded;
        m_Rod.Update(1.0f / 30.0f);
        // Read after Update, since a frame may add points and the flying end is the last index.
        const int end = Rope().m_nPoints - 1;
        // The landing frame is left out: there the end is held at -1.5 and no longer lies on the
        // parabola.
        if (!landed && !Rope().m_bLanded) {
            // The end's own flight, its extra 0.02 s a frame added after it moved.
            const float t = Rope().m_afPointTime[end] - cObjSimpleRope::END_EXTRA_TIME;
            EXPECT_NEAR(Point(end).y, 2.0f - t * t, 1e-4f) << "frame " << frame;
            // A frame that adds a point takes the speed from 4 to 3.9, for example; a frame that
            // adds none must leave it untouched.
            EXPECT_FLOAT_EQ(Rope().m_vLaunchVel.x, Rope().m_nPoints > points ? before * 0.975f : before)
                << "each new point slows the later ones by 2.5 %, frame " << frame;
        }
        grew = grew || Rope().m_nPoints > 2;
        ASSERT_LE(Rope().m_nPoints, cObjSimpleRope::MAX_POINTS);
        for (int i = 1; i <= end; ++i)
            ASSERT_LE(Dist(Point(i - 1), Point(i)), 0.5f + 1e-4f) << "frame " << frame << ", link " << i;
        for (int i = 0; i <= end; ++i)
            ASSERT_GE(Point(i).y, -1.5f) << "frame " << frame << ", point " << i;
        // True in one frame only, when the flag changes. The checks after the loop then prove that
        // the remaining frames add no second splash or stop.
        if (Rope().m_bLanded && !landed) {
            EXPECT_FLOAT_EQ(Point(end).y, -1.5f) << "the end stops 1.5 m below the water";
            EXPECT_EQ(Splashes(), 1);
            EXPECT_EQ(m_Sound.m_nStops, brakes + 1) << "the cast sound stops with it";
        }
    }
    EXPECT_TRUE(grew);
    EXPECT_EQ(Rope().m_bLanded, 1);
    EXPECT_EQ(Splashes(), 1) << "once a cast";
    EXPECT_EQ(m_Sound.m_nStops, brakes + 1);
}

// With the water 1000 m down the line has no landing to end its growth, so only the point limit
// can. The rod is not activated here, which also shows that Update moves the rope regardless.
TEST_F(SimpleRod, ACastThatNeverLandsHoldsAtMost79Points)
{
    g_fWaterLevel = -1000.0f;
    Rope().PrepareCast();
    Rope().Launch(tVect3(20.0f, 30.0f, 0.0f));
    for (int frame = 0; frame < 400; ++frame)
        m_Rod.Update(1.0f / 30.0f);
    EXPECT_EQ(Rope().m_nPoints, cObjSimpleRope::MAX_POINTS);
    EXPECT_EQ(Rope().m_bLanded, 0);
}

TEST_F(SimpleRod, ReelingPullsThePointsToTheTipAtItsSpeedAndDropsTheOneWithinATenth)
{
    m_Rod.Activate(1);
    m_Rod.PrepareCast();
    // One update lays out the two hanging points 0.5 m apart, which is the starting gap of the
    // trace below.
    m_Rod.Update(0.1f);
    m_Rod.Retrieve();
    EXPECT_EQ(Rope().m_nState, cObjSimpleRope::STATE_REELING);
    EXPECT_FLOAT_EQ(Rope().m_fRetrieveSpeed, 0.7f);
    float gap = 0.5f;
    // Each update closes 0.7 * 0.1 = 0.07 m, so the gap runs 0.43, 0.36, 0.29, 0.22, 0.15, 0.08.
    // The point still exists at 0.08 and is dropped by the following update.
    while (gap > 0.1f + 1e-4f) {
        m_Rod.Update(0.1f);
        ASSERT_EQ(Rope().m_nPoints, 2);
        gap -= 0.07f;
        EXPECT_NEAR(Dist(Point(0), Point(1)), gap, 1e-4f);
    }
    m_Rod.Update(0.1f);
    EXPECT_EQ(Rope().m_nPoints, 1) << "the point within 0.1 m of the tip is dropped";
    for (int i = 0; i < 5; ++i)
        m_Rod.Update(0.1f);
    EXPECT_EQ(Rope().m_nPoints, 0) << "reeled past the last point: none is left";
    // The box starts inside out, with min at 1 and max at -1, so a single point added to it would
    // show.
    tAABB box(1, 1, 1, -1, -1, -1);
    Rope().UpdateAABB(&box);
    EXPECT_EQ(box.min.x, 1.0f) << "no point bounds";
}

TEST_F(SimpleRod, AHiddenRodDrawsNothingAShownOneItsRopeAsALineList)
{
    test::cLineRender render;
    test::cRenderScope scope(&render);
    m_Rod.Activate(1);
    m_Rod.PrepareCast();
    Rope().Launch(tVect3(4.0f, 0.0f, 0.0f));
    // Twenty frames of flight let the line grow past its two hanging points, so that shared
    // segment ends can be checked.
    for (int frame = 0; frame < 20; ++frame)
        m_Rod.Update(1.0f / 30.0f);
    const int points = Rope().m_nPoints;
    ASSERT_GT(points, 2);
    m_Rod.Draw();
    ASSERT_EQ(render.m_Draws.size(), 1u);
    const test::cLineRender::tDraw& draw = render.m_Draws[0];
    // A line list repeats inner points: n points give n - 1 segments and 2 * (n - 1) vertices, so
    // vertices 1 and 2 are both point 1.
    EXPECT_EQ(draw.m_nPrims, points - 1);
    ASSERT_EQ(draw.m_Verts.size(), size_t(2 * (points - 1)));
    EXPECT_EQ(draw.m_nShader, test::cLineShaders::LINE_SHADER);
    EXPECT_EQ(draw.m_nVertexType, RENDER_VERTEX_TMESH);
    EXPECT_EQ(draw.m_nPrimType, RENDER_PRIM_LINELIST);
    EXPECT_EQ(draw.m_Verts[1].m_vPos.x, Point(1).x);
    EXPECT_EQ(draw.m_Verts[2].m_vPos.x, Point(1).x) << "segments as pairs of points";
    EXPECT_EQ(draw.m_Verts.back().m_dwColour, 0xFFFFFFFFu);

    // Without a model the box is the line's.
    m_Rod.UpdateAABB();
    float top = -1e9f, bottom = 1e9f;
    for (int i = 0; i < points; ++i) {
        top = std::fmax(top, Point(i).y);
        bottom = std::fmin(bottom, Point(i).y);
    }
    EXPECT_FLOAT_EQ(m_Rod.m_AABB.max.y, top);
    EXPECT_FLOAT_EQ(m_Rod.m_AABB.min.y, bottom);
    // The cast flies along +x, so the last point is the farthest one.
    EXPECT_FLOAT_EQ(m_Rod.m_AABB.max.x, Point(points - 1).x);

    // The flags are global, so they are set for this one Draw and cleared at once. The draw count
    // staying at 1 shows that the call added nothing.
    g_dwBspPassFlagsA = 0x600;
    m_Rod.Draw();
    g_dwBspPassFlagsA = 0;
    EXPECT_EQ(render.m_Draws.size(), 1u) << "not in a secondary pass";
    m_Rod.Activate(0);
    m_Rod.Draw();
    EXPECT_EQ(render.m_Draws.size(), 1u) << "hidden";
}

// Init looks for the tag by name on the guide's model and attaches the rod at that tag's index,
// here 0. Without the tag the rod is left unattached.
TEST(SimpleRodTag, AGuideWhoseFirstTagIsTheRodsHoldsTheRod)
{
    test::cAnglerKit kit;
    kit.SpawnPlayer();
    cObjGuide* guide = test::cAnglerKit::Guide();
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(guide->m_pSimpleRod, nullptr);
    auto* model = dynamic_cast<test::cFakeModel*>(guide->m_pModel);
    ASSERT_NE(model, nullptr);
    model->m_TagNames = { "hrod" };
    model->m_Tags.resize(1);
    cObjSimpleRod* rod = guide->m_pSimpleRod;
    // Detached before each Init, so the parent checked afterwards can only come from that call.
    rod->Detach();
    rod->Init(guide);
    EXPECT_EQ(rod->m_State.m_nParent, guide->GetSlot());
    EXPECT_EQ(rod->m_State.m_nParentTag, 0);
    EXPECT_NE(rod->m_nEntityFlags & cObjSimpleRod::FLAG_HIDDEN, 0) << "a new rod is hidden";
    rod->Detach();
    model->m_TagNames = { "hand" };
    rod->Init(guide);
    EXPECT_FALSE(rod->IsAttached()) << "no \"hrod\": no rod in the hand";
}
