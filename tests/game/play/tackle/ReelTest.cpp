// The fishing line: its bones, the cast, retrieving, buoyancy, the drawn curve and
// the line effect.

#include "game/play/tackle/Reel.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/fx/mods/ModBase.h"
#include "engine/fx/mods/ModEmission.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/pointmass/PhysBaseLink.h"
#include "engine/physics/pointmass/PhysMov.h"
#include "engine/render/front/RenderRecords.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/ModChannels.h"
#include "game/module/GameConsole.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "game/play/world/ObjTimeController.h"
#include "support/BridgeScope.h"
#include "support/LineRender.h"
#include "support/LogCapture.h"
#include "support/LogFile.h"
#include "support/RecordingFX.h"
#include "support/RecordingRender.h"
#include "support/VectorExpect.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// The water at 0, the default line masses and gravity, a rod with no tension.
class Reel : public ::testing::Test
{
protected:
    // The water level and line masses are globals that the tests change freely; they are saved
    // here and restored by the destructor.
    Reel() : m_fWater(g_fWaterLevel), m_fMass0(g_afLineMass[0]), m_fMass1(g_afLineMass[1])
    {
        g_fWaterLevel = 0.0f;
        g_afLineMass[0] = 0.4f;
        g_afLineMass[1] = 0.05f;
        // The channel is registered and opened before a test builds a reel, because the reel's
        // constructor already writes to it when the line effect is missing.
        cDebugSystem::AddChannel(CH_MOD_FX, "MOD_FX");
        cDebugSystem::OpenChannel(CH_MOD_FX, OUT_ALL);
    }
    ~Reel() override
    {
        g_fWaterLevel = m_fWater;
        g_afLineMass[0] = m_fMass0;
        g_afLineMass[1] = m_fMass1;
    }

    // Bone 0 is the flying end at the lure, and m_nLastBone is the bone at the rod.
    static tVect3 Pos(const cReel& reel, int i)
    {
        tVect3 p;
        reel.GetModel(i)->GetPosition(&p);
        return p;
    }
    static float Dist(const tVect3& a, const tVect3& b)
    {
        const tVect3 d = VecDiff(a, b);
        return VecLength(&d);
    }
    // Link i joins bones i and i + 1, and its parameter 4 is the rest length, which may differ
    // from the actual distance between the bones.
    static float RestLen(const cReel& reel, int link) { return reel.GetLink(link)->GetParams()[4]; }
    // Bones at the points, bone 0 first, each linked to the one before at 0.3.
    static void Lay(cReel& reel, const std::vector<tVect3>& points)
    {
        // Bone 0 has nothing before it, so its link flag is 0, and it takes the end mass. The
        // points must not be empty.
        reel.SpawnBone(&g_vZero, &points[0], g_afLineMass[0], 0, 0.3f);
        for (size_t i = 1; i < points.size(); ++i)
            reel.SpawnBone(&g_vZero, &points[i], g_afLineMass[1], 1, 0.3f);
    }
    static std::vector<tVect3> Row(int count, float y = 0.5f)
    {
        std::vector<tVect3> points;
        // The x values run downwards so that the rod end lies at x = 0: five points give 1.2, 0.9,
        // 0.6, 0.3 and 0, each pair exactly one rest length apart.
        for (int i = 0; i < count; ++i)
            points.emplace_back(0.3f * float(count - 1 - i), y, 0.0f);
        return points;
    }

    // Declared first so that it outlives the other members, and reels local to a test can still
    // unregister from it.
    test::tBridgeScope<> m_Bridge;
    test::cLogCapture m_Log;
    cObjFishingRod m_Rod;
    float m_fWater, m_fMass0, m_fMass1;
};

// A floor at y = 0 over 200 m square, solid below.
class FloorLevel
{
public:
    // Builds the level and installs it as the global one only once it is finished. Bones pick it
    // up when they are made, or through a later Spawn for bones that already exist.
    FloorLevel() : m_pPrevious(g_pLevel)
    {
        cDebugSystem::AddChannel(CH_BSP, "BSP");
        tools::cLevelBuilder b(m_Level);
        const int shader = b.Shader("floor");
        const int floor = b.Plane(tVect3(0.0f, 1.0f, 0.0f), 0.0f);
        b.Node(floor, ~int16_t(0), 0, tAABB(-100.0f, -1.0f, -100.0f, 100.0f, 100.0f, 100.0f));
        b.Leaf(tAABB(-100.0f, 0.0f, -100.0f, 100.0f, 100.0f, 100.0f), 0);
        const tVect3 ground[4] = { { -100, 0, -100 }, { 100, 0, -100 }, { 100, 0, 100 }, { -100, 0, 100 } };
        b.Quad(shader, floor, ground);
        std::string why;
        EXPECT_TRUE(b.Finish(why)) << why;
        g_pLevel = &m_Level;
    }
    // The body runs before m_Level is destroyed, so the global never points at a dead level.
    ~FloorLevel() { g_pLevel = m_pPrevious; }

private:
    cBspTree m_Level;
    cBspTree* m_pPrevious;
};

TEST_F(Reel, ANewLineIsEmptyAtItsAnchorAndRegisteredUntilDestroyed)
{
    {
        cReel reel(&m_Rod);
        EXPECT_EQ(reel.m_nLastBone, -1);
        tVect3 at;
        test::ExpectNear(*reel.GetPosition(&at), tVect3(0, 2, 0), "the anchor until the rod writes it", 0.0f);
        EXPECT_EQ(reel.GetLineLen(), 0.0f);
        EXPECT_EQ(reel.m_aLineVerts[1153].m_dwColour, 0xFFFFFFFFu);
        // The four weights of a cubic Bezier row sum to 1 at any t. At t = 1/2 the last one is t
        // cubed, 0.125.
        EXPECT_FLOAT_EQ(reel.m_afBezierWeights[5][0] + reel.m_afBezierWeights[5][1] + reel.m_afBezierWeights[5][2] +
                            reel.m_afBezierWeights[5][3],
                        1.0f);
        EXPECT_FLOAT_EQ(reel.m_afBezierWeights[5][3], 0.5f * 0.5f * 0.5f) << "row 6 is t = 1/2";
        ASSERT_EQ(m_Bridge.m_Bridge.GetPairCount(), 1);
        EXPECT_EQ(m_Bridge.m_Bridge.GetPair(0)->m_pPhys, static_cast<cPhysBase*>(&reel));
        EXPECT_EQ(m_Bridge.m_Bridge.GetPair(0)->m_pColl, static_cast<cCollModel*>(&reel.m_CollModel));

        // Ninety-six bones, indices 0 to 95, is the capacity that the cast and pay-out tests also
        // run into.
        Lay(reel, Row(96));
        EXPECT_EQ(reel.m_nLastBone, 95);
        EXPECT_EQ(reel.m_CollModel.GetModelCount(), 96);
    }
    EXPECT_EQ(m_Bridge.m_Bridge.GetPairCount(), 0) << "the destructor lets the bridge go";
    EXPECT_EQ(m_Bridge.m_Bridge.GetPhysMan()->GetModel(0), nullptr);
    EXPECT_EQ(m_Bridge.m_Bridge.GetCollManager()->GetModelCount(), 0);
}

// PrepareCast stacks the bones 0.01 m apart from the anchor down, while their links rest at 0.3 m.
// The line therefore starts slack, with a length of 0.02 and not 0.6.
TEST_F(Reel, PreparingMakesThreeBonesBelowTheAnchor)
{
    cReel reel(&m_Rod);
    reel.PrepareCast();
    ASSERT_EQ(reel.m_nLastBone, 2);
    const float ys[] = { 2.0f, 1.99f, 1.98f }, masses[] = { 0.4f, 0.05f, 0.0f }, dampings[] = { 0.95f, 0.95f, 1.0f };
    for (int i = 0; i < 3; ++i) {
        test::ExpectNear(Pos(reel, i), tVect3(0, ys[i], 0), "bone", 1e-6f);
        EXPECT_FLOAT_EQ(reel.GetModel(i)->GetMass(), masses[i]) << i;
        EXPECT_FLOAT_EQ(reel.GetModel(i)->GetDamping(), dampings[i]) << i;
        cCollModel* const model = reel.m_CollModel.cCollManager::GetModel(i);
        EXPECT_EQ(reel.GetModel(i)->GetCollModel(), model) << i;
        EXPECT_EQ(model->GetAttachedModel(), reel.GetModel(i)) << i;
        EXPECT_NE(model->m_dwState & COLL_STATE_OFF, 0u) << i;
        test::ExpectNear(model->m_vDimensions, tVect3(0.2f, 0.2f, 0.2f), "the bone's size", 0.0f);
    }
    EXPECT_FLOAT_EQ(RestLen(reel, 0), 0.3f);
    EXPECT_FLOAT_EQ(RestLen(reel, 1), 0.3f);
    EXPECT_EQ(reel.m_CollModel.m_dwState & 0x40000000u, 0u);
    EXPECT_EQ(reel.m_bIdle, 1);
    // Adding a bone counts the manager's actors at once, so the new bones are summed.
    EXPECT_NEAR(reel.GetLineLen(), 0.02f, 1e-6f);

    // The cached length stands until something moves the bones.
    reel.GetModel(0)->SetPosition(tVect3(0, 3, 0));
    EXPECT_NEAR(reel.GetLineLen(), 0.02f, 1e-6f);
    reel.UpdateReel(0.01f);
    // Bone 0 at 3 and bone 1 at 1.99 are 1.01 m apart, and the second link adds 0.01, which makes
    // 1.02. UpdateReel is what drops the cached value.
    EXPECT_NEAR(reel.GetLineLen(), 1.02f, 1e-5f);

    // Changed mass settings reach only bones made afterwards.
    g_afLineMass[0] = 0.7f;
    g_afLineMass[1] = 0.2f;
    cReel later(&m_Rod);
    later.PrepareCast();
    EXPECT_FLOAT_EQ(later.GetModel(0)->GetMass(), 0.7f);
    EXPECT_FLOAT_EQ(later.GetModel(1)->GetMass(), 0.2f);
    EXPECT_FLOAT_EQ(reel.GetModel(0)->GetMass(), 0.4f);
    EXPECT_FLOAT_EQ(reel.GetModel(1)->GetMass(), 0.05f);
}

// While idle, UpdateIdle places bone 0 0.3 m and bone 1 0.15 m below the tip, and writes the
// previous positions too, so the bones carry no speed into the cast.
TEST_F(Reel, IdleBonesHangBelowTheRodTipAndTheLineEndStaysPut)
{
    cReel reel(&m_Rod);
    reel.PrepareCast();
    reel.m_vRodTip = tVect3(1, 5, 2);
    reel.UpdateIdle();
    test::ExpectNear(Pos(reel, 0), tVect3(1, 4.7f, 2), "bone 0", 1e-6f);
    test::ExpectNear(Pos(reel, 1), tVect3(1, 4.85f, 2), "bone 1", 1e-6f);
    test::ExpectNear(Pos(reel, 2), tVect3(0, 1.98f, 0), "the rod-end bone is not touched", 1e-6f);
    test::ExpectNear(reel.GetModel(0)->GetPrevPosition(), tVect3(1, 4.7f, 2), "at rest", 1e-6f);

    // Prelaunch ends the idle state and lifts bone 0's damping from 0.95 to 1. After that
    // UpdateIdle must do nothing, or it would drag the flying end back to the rod.
    reel.Prelaunch(&g_vZero, 0, g_vZero);
    EXPECT_EQ(reel.m_bIdle, 0);
    EXPECT_FLOAT_EQ(reel.GetModel(0)->GetDamping(), 1.0f);
    reel.m_vRodTip = tVect3(9, 9, 9);
    reel.UpdateIdle();
    test::ExpectNear(Pos(reel, 0), tVect3(1, 4.7f, 2), "a launched line is not held", 1e-6f);
}

// The target is 10 m away and the launch speed along x is 10, so the flight lasts 1 s. In that
// time -1.75 m/s takes the end from 2 to 0.25, and the fall term covers the rest down to the water
// at 0.
TEST_F(Reel, ATargetCastReachesTheWaterAboveTheTargetAfterItsFlightTime)
{
    cReel reel(&m_Rod);
    reel.PrepareCast();
    const tVect3 target(10, -1, 0), unused(5, 5, 5);
    // With the target flag set the given velocity is ignored; (5, 5, 5) would show up in the
    // launch velocity if it were used.
    reel.Prelaunch(&unused, 1, target);
    test::ExpectNear(reel.m_vLaunchVel, tVect3(10, -1.75f, 0), "launch velocity", 1e-6f);
    reel.Launch(&unused, 0);
    for (int tick = 0; tick < 100; ++tick) {
        // Launch takes no time step, so UpdateReel has to run before it in each tick to supply
        // one.
        reel.UpdateReel(0.01f);
        ASSERT_EQ(reel.Launch(&unused, 0), 1) << tick;
        tVect3 landing;
        reel.GetCastPos(&landing);
        test::ExpectNear(landing, target, "the landing point is the target", 0.0f);
    }
    test::ExpectNear(Pos(reel, 0), tVect3(10, 0, 0), "bone 0 after a second", 1e-4f);
    // The bones behind the end were laid out at the spacing.
    for (int i = 1; i + 1 < reel.m_nLastBone; ++i)
        EXPECT_NEAR(Dist(Pos(reel, i), Pos(reel, i - 1)), 0.3f, 1e-4f) << i;
    // The straight way from (0, 2) to (10, 0) is about 10.2 m, which at 0.3 m a bone comes to some
    // 34 bones.
    EXPECT_GT(reel.m_nLastBone, 30);
}

// The target lies straight below the anchor, so there is no horizontal distance to aim along. The
// target flag is dropped and the caller's velocity used as it is.
TEST_F(Reel, ATargetAtTheAnchorsOwnSpotIsThrownAsAFreeCast)
{
    cReel reel(&m_Rod);
    reel.PrepareCast();
    const tVect3 vel(0, 3, 0);
    reel.Prelaunch(&vel, 1, tVect3(0, -5, 0));
    EXPECT_EQ(reel.m_bTargetCast, 0);
    test::ExpectNear(reel.m_vLaunchVel, vel, "the given velocity", 0.0f);
    for (int tick = 0; tick < 50; ++tick) {
        reel.UpdateReel(0.02f);
        reel.Launch(&vel, 0);
    }
    for (int i = 0; i <= reel.m_nLastBone; ++i) {
        const tVect3 p = Pos(reel, i);
        // A division by the zero distance would show here as an infinite or NaN position.
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
        EXPECT_EQ(p.x, 0.0f) << "straight up and down: " << i;
    }
    EXPECT_GT(reel.m_nLastBone, 2) << "bones still grow at the rod end";
}

TEST_F(Reel, ALongFreeCastStopsAtNinetySixBonesAndThenOnlyProbesBelowTheEnd)
{
    cReel reel(&m_Rod);
    reel.PrepareCast();
    FloorLevel floor;
    // The three bones were made before the level was installed, so Spawn has to hand it to them.
    reel.Spawn();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reel.m_CollModel.cCollManager::GetModel(i)->GetBsp(), g_pLevel) << "bones made before the level";
    const tVect3 vel(20, 10, 0);
    reel.Prelaunch(&vel, 0, g_vZero);
    reel.Launch(&vel, 0);
    int ticks = 0;
    // The limit of 400 ticks keeps the test finite if the line should stop growing before it is
    // full.
    for (; ticks < 400 && reel.m_nLastBone < 95; ++ticks) {
        reel.UpdateReel(0.01f);
        ASSERT_EQ(reel.Launch(&vel, 0), 1) << ticks;
    }
    ASSERT_EQ(reel.m_nLastBone, 95);
    test::ExpectNear(Pos(reel, 95), reel.m_vAnchor, "the last bone is made at the anchor", 0.0f);
    tVect3 predicted;
    reel.GetCastPos(&predicted);
    EXPECT_LE(predicted.y, 0.0f);
    EXPECT_GT(predicted.x, Pos(reel, 0).x);
    // Without gravity a level throw never comes down: the prediction still ends.
    const float gravity = g_WorldConstants.m_fGravity;
    // The fixture does not restore gravity, so it is changed for this one prediction only and put
    // back before any check runs.
    g_WorldConstants.m_fGravity = 0.0f;
    reel.m_vLaunchVel = tVect3(3, 0, 0);
    reel.GetCastPos(&predicted);
    g_WorldConstants.m_fGravity = gravity;
    // The prediction gives up after a fixed number of steps, which puts it 10002 * 0.1 = 1000.2 m
    // beyond bone 0.
    EXPECT_NEAR(predicted.x, Pos(reel, 0).x + 10002.0f * 0.1f, 0.5f);

    // Once the last bone index is 95, Launch stops moving bone 0 and only tests the space just
    // below it, so the caller must move the bone itself.
    const tVect3 end = Pos(reel, 0);
    reel.UpdateReel(0.01f);
    EXPECT_EQ(reel.Launch(&vel, 0), 1);
    test::ExpectNear(Pos(reel, 0), end, "at capacity the end is not flown", 0.0f);
    EXPECT_EQ(reel.m_nLastBone, 95);
    // The floor is out of reach of the probe at 0.05 m and within it at 0.03 m. The last case
    // returns to 1, so an earlier hit is not remembered.
    const struct { float y; int result; } cases[] = { { 0.05f, 1 }, { 0.03f, 0 }, { 2.0f, 1 } };
    for (const auto& c : cases) {
        reel.GetModel(0)->SetPosition(tVect3(end.x, c.y, end.z));
        EXPECT_EQ(reel.Launch(&vel, 0), c.result) << "bone 0 at " << c.y;
    }
    reel.ReleaseReel(0.0f);
    EXPECT_EQ(reel.m_nLastBone, 95) << "a full line pays out nothing";
}

TEST_F(Reel, AFlyingEndThatWouldHitTheLevelStays)
{
    FloorLevel floor;
    cReel reel(&m_Rod);
    // The anchor is moved before PrepareCast, which lays the bones out from it.
    reel.m_vAnchor = tVect3(0, 0.5f, 0);
    reel.PrepareCast();
    const tVect3 vel(0, -10, 0);
    reel.Prelaunch(&vel, 0, g_vZero);
    // A 0.1 s step at 10 m/s would carry the end 1 m down from 0.5 m, through the floor. Launch
    // refuses the whole step and returns 0, leaving the bone where it was.
    reel.UpdateReel(0.1f);
    const int bones = reel.m_nLastBone;
    EXPECT_EQ(reel.Launch(&vel, 0), 0);
    test::ExpectNear(Pos(reel, 0), tVect3(0, 0.5f, 0), "nothing moved", 0.0f);
    EXPECT_EQ(reel.m_nLastBone, bones) << "no bone added";
}

TEST_F(Reel, PayingOutAddsBonesWhileTheLastLinkIsStretched)
{
    cReel reel(&m_Rod);
    // Both bones are laid by hand, so the length of the last link is known: 0.1 m at first, then
    // 1.0 m once bone 1 has been moved.
    Lay(reel, { tVect3(2, 0.5f, 0), tVect3(1.9f, 0.5f, 0) });
    reel.m_vAnchor = tVect3(0, 0.5f, 0);
    reel.ReleaseReel(0.0f);
    EXPECT_EQ(reel.m_nLastBone, 1) << "a 0.1 m link is not stretched";
    reel.GetModel(1)->SetPosition(tVect3(1.0f, 0.5f, 0));
    reel.ReleaseReel(0.0f);
    // The rod-end bone steps 0.3 m back along the stretched link and a new bone takes its
    // place, then bones 0.3 m apart towards the anchor until the gap left is at most 0.29:
    // the line runs one way from its end to the anchor, never doubling back.
    ASSERT_EQ(reel.m_nLastBone, 5);
    // Bone 1 goes from 1.0 to 1.3 and a new bone takes 1.0. Three more follow at 0.7, 0.4 and 0.1,
    // where the 0.1 m left to the anchor is too short for another.
    const float xs[] = { 2.0f, 1.3f, 1.0f, 0.7f, 0.4f, 0.1f };
    for (int i = 0; i <= reel.m_nLastBone; ++i)
        test::ExpectNear(Pos(reel, i), tVect3(xs[i], 0.5f, 0), ("bone " + std::to_string(i)).c_str(), 1e-5f);
    EXPECT_FLOAT_EQ(RestLen(reel, 4), 0.3f);
    // Bones added while paying out get the ordinary line mass; the end mass belongs to bone 0
    // alone.
    for (int i = 1; i <= reel.m_nLastBone; ++i)
        EXPECT_EQ(reel.GetModel(i)->GetMass(), g_afLineMass[1]) << "bone " << i;

    // A fish pulling the line from a rod end at the anchor: the stretched link takes one
    // bone, and the rod end stays at the anchor.
    cReel pulled(&m_Rod);
    pulled.m_vAnchor = tVect3(0, 0.5f, 0);
    // The link is 0.35 m long, just over its rest length. One bone at 0.3 m fills it, and as the
    // rod end is already at the anchor no further bones are needed.
    Lay(pulled, { tVect3(0.35f, 0.5f, 0), pulled.m_vAnchor });
    pulled.ReleaseReel(0.0f);
    ASSERT_EQ(pulled.m_nLastBone, 2);
    test::ExpectNear(Pos(pulled, 1), tVect3(0.3f, 0.5f, 0), "into the stretched link", 1e-5f);
    test::ExpectNear(Pos(pulled, 2), pulled.m_vAnchor, "the rod end", 1e-5f);

    cReel single(&m_Rod);
    // Launching a line that was never prepared makes bone 0 alone, with no link that could be
    // stretched.
    single.Launch(&g_vZero, 0);
    ASSERT_EQ(single.m_nLastBone, 0);
    single.ReleaseReel(0.0f);
    EXPECT_EQ(single.m_nLastBone, 0) << "a line of one bone pays out nothing";
}

TEST_F(Reel, RetrievingShortensTheRodEndLinkAndRemovesItsBoneAtZero)
{
    cReel reel(&m_Rod);
    reel.m_vAnchor = tVect3(0, 3, 0);
    Lay(reel, Row(5));
    // Only the rest length of link 3 changes, from 0.3 to 0.2. The bone stays until its link is
    // used up.
    reel.Retrieve(0.1f, 3);
    EXPECT_EQ(reel.m_nLastBone, 4);
    EXPECT_NEAR(RestLen(reel, 3), 0.2f, 1e-6f);
    {
        // In float arithmetic 0.3 - 0.1 - 0.2 leaves a tiny positive rest, so the bone survives. A
        // test that needs a removal must pull by clearly more than what is left.
        cReel twin(&m_Rod);
        Lay(twin, Row(5));
        twin.Retrieve(0.1f, 3);
        twin.Retrieve(0.2f, 3);
        EXPECT_EQ(twin.m_nLastBone, 4) << "0.3f - 0.1f - 0.2f stays above zero";
    }
    // Link 3 has 0.2 left, so 0.25 uses it up and bone 4 goes. The 0.05 over is lost: link 2 keeps
    // its full 0.3.
    reel.Retrieve(0.25f, 3);
    ASSERT_EQ(reel.m_nLastBone, 3);
    EXPECT_EQ(reel.m_CollModel.GetModelCount(), 4);
    EXPECT_EQ(reel.GetLink(3), nullptr);
    test::ExpectNear(Pos(reel, 3), tVect3(0, 3, 0), "the new rod end jumps to the anchor", 0.0f);
    test::ExpectNear(reel.GetModel(3)->GetPrevPosition(), tVect3(0, 3, 0), "at rest", 0.0f);
    EXPECT_NEAR(RestLen(reel, 2), 0.3f, 1e-6f) << "the rest is not carried over";

    // Takes link 2 down to 0.05, which is still above zero, so the bone stays until the next pull.
    reel.Retrieve(0.25f, 3);
    EXPECT_EQ(reel.m_nLastBone, 3);
    reel.Retrieve(1.0f, 3);
    EXPECT_EQ(reel.m_nLastBone, 2);
    reel.Retrieve(1.0f, 3);
    EXPECT_EQ(reel.m_nLastBone, 2) << "minLast 3 stops at three bones";

    cReel pair(&m_Rod);
    Lay(pair, Row(2));
    // With a minimum of 0, losing its only link empties the line: bone 0 does not stay behind
    // alone, and the last index becomes -1.
    pair.Retrieve(1.0f, 0);
    EXPECT_EQ(pair.m_nLastBone, -1);
    EXPECT_EQ(pair.GetModel(0), nullptr);
    EXPECT_EQ(pair.m_CollModel.GetModelCount(), 0);
}

TEST_F(Reel, RetrievingAllEmptiesALineOfBoneZeroAlone)
{
    cReel reel(&m_Rod);
    const tVect3 step(0.1f, 0, 0);
    EXPECT_EQ(reel.Launch(&step, 0), 1);
    ASSERT_EQ(reel.m_nLastBone, 0);
    // The step is a displacement per tick. It is stored as the difference between the position (0,
    // 2, 0) and the previous position.
    test::ExpectNear(reel.GetModel(0)->GetPrevPosition(), tVect3(-0.1f, 2, 0), "the step", 1e-6f);
    int calls = 0;
    // The call limit ends the loop if bone 0 were never removed, since a line of one bone has no
    // link to shorten.
    while (reel.m_nLastBone >= 0 && calls < 10) {
        reel.Retrieve(150.0f, 0);
        ++calls;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reel.GetModel(0), nullptr);
    EXPECT_EQ(reel.m_CollModel.GetModelCount(), 0);
    // An empty line counts as reeled in as well, although it has no rod-end bone whose height
    // could be tested.
    EXPECT_EQ(reel.IsReelComplete(), 1);
}

TEST_F(Reel, TheLineIsReeledInWithFourBonesOrFewerAndItsRodEndOutOfTheWater)
{
    // Both conditions must hold: five bones fail in the air and four fail 0.01 m under water,
    // while a rod end exactly at the surface passes.
    const struct { int bones; float y; int complete; } cases[] = {
        { 4, 0.0f, 1 }, { 4, 0.5f, 1 }, { 5, 0.5f, 0 }, { 4, -0.01f, 0 }, { 2, 1.0f, 1 },
    };
    for (const auto& c : cases) {
        cReel reel(&m_Rod);
        Lay(reel, Row(c.bones, c.y));
        EXPECT_EQ(reel.IsReelComplete(), c.complete) << c.bones << " bones at " << c.y;
    }
}

TEST_F(Reel, BuoyancyLiftsSunkenBonesAndFadesAtTheSurface)
{
    // The force grows with the time step: 3.914190 at 0.02 s becomes 7.828380 at 0.04 s. A quarter
    // of the first is 0.9785, and drag at 0.1 m/s takes 0.03 off.
    const struct
    {
        const char* what;
        float depth;
        float dt;
        tVect3 vel;
        float up;
    } cases[] = {
        { "a quarter 0.015 m deep", 0.015f, 0.02f, g_vZero, 0.9785f },
        { "none at the surface", 0.0f, 0.02f, g_vZero, 0.0f },
        { "whole below the band", 0.5f, 0.02f, g_vZero, 3.914190f },
        { "doubled at 0.04 s", 0.5f, 0.04f, g_vZero, 7.828380f },
        { "no drag below 0.1 m/s", 0.5f, 0.02f, tVect3(0, 0.05f, 0), 3.914190f },
        { "drag at 0.1 m/s", 0.5f, 0.02f, tVect3(0, 0.1f, 0), 3.914190f - 0.03f },
    };
    for (const auto& c : cases) {
        cReel reel(&m_Rod);
        Lay(reel, { tVect3(0, -c.depth, 0), tVect3(0, 1, 0) });
        static_cast<cPhysMov*>(reel.GetModel(0))->SetLinearSpeed(c.vel.x, c.vel.y, c.vel.z);
        // UpdateReel only queues the force. The bridge is not stepped, so the force can still be
        // read from the bone.
        reel.UpdateReel(c.dt);
        auto* bone = static_cast<cPhysMov*>(reel.GetModel(0));
        // A bone exactly at the surface also gets one queued force, with a height component of
        // zero.
        ASSERT_EQ(bone->GetInstForceCount(), 1) << c.what;
        EXPECT_NEAR(bone->GetInstForce(0).m_vForce.y, c.up, 1e-4f) << c.what;
        EXPECT_EQ(static_cast<cPhysMov*>(reel.GetModel(1))->GetInstForceCount(), 0) << "above the water";
    }
}

TEST_F(Reel, UnderWaterTheLineSinksSlowlyThroughThePhysicsStep)
{
    // The same two bones in the air and under water, stepped by the bridge.
    float drops[2];
    const float tops[2] = { 10.0f, -1.0f };
    for (int w = 0; w < 2; ++w) {
        cReel reel(&m_Rod);
        Lay(reel, { tVect3(0, tops[w] - 0.3f, 0), tVect3(0, tops[w], 0) });
        for (int frame = 0; frame < 25; ++frame) {
            // The lift has to be queued before the bridge steps, or the sunken line would fall
            // through that step as if it were in the air.
            reel.UpdateReel(0.02f);
            m_Bridge.m_Bridge.Update(0.02f);
        }
        // Bone 0 starts 0.3 m below the top, so that is taken off too, and a positive drop means
        // it sank. Neither bone is held, so the pair falls together.
        drops[w] = tops[w] - 0.3f - Pos(reel, 0).y;
        EXPECT_NEAR(Dist(Pos(reel, 0), Pos(reel, 1)), 0.3f, 1e-3f) << "the link holds";
    }
    EXPECT_GT(drops[0], 1.0f) << "falls in the air";
    EXPECT_GT(drops[1], 0.0f) << "sinks under water";
    EXPECT_LT(drops[1], 0.25f * drops[0]) << "but slowly";
}

TEST_F(Reel, BuoyancyReachesBoneZeroAndTheBonesBeforeTheLastThree)
{
    // Besides bone 0, a bone i is lifted when i < count - 3: seven bones give 0 to 3, five give 0
    // and 1, and four give bone 0 alone. A single bone gets no lift.
    const struct { int bones; std::vector<int> lifted; } cases[] = {
        { 1, {} }, { 2, { 0 } }, { 3, { 0 } }, { 4, { 0 } }, { 5, { 0, 1 } }, { 7, { 0, 1, 2, 3 } },
    };
    for (const auto& c : cases) {
        cReel reel(&m_Rod);
        Lay(reel, Row(c.bones, -1.0f));
        reel.UpdateReel(0.02f);
        for (int i = 0; i < c.bones; ++i) {
            const bool lifted = std::find(c.lifted.begin(), c.lifted.end(), i) != c.lifted.end();
            EXPECT_EQ(static_cast<cPhysMov*>(reel.GetModel(i))->GetInstForceCount(), lifted ? 1 : 0)
                << c.bones << " bones, bone " << i;
        }
    }
}

// Puts a recording renderer and a shader table in place of the real ones, so a test can read back
// the vertices that Draw hands over.
class ReelDraw : public Reel
{
protected:
    ReelDraw() : m_Scope(&m_Render), m_pShaders(g_pShaderManager) { g_pShaderManager = &m_Shaders; }
    ~ReelDraw() override
    {
        g_pShaderManager = m_pShaders;
        // The rod belongs to the base class and outlives the lure declared here, so its pointer is
        // cleared first.
        m_Rod.m_pLure = nullptr;
    }

    // Bones 0.3 m apart along x, every odd one up at the height, the others at 1.
    static std::vector<tVect3> Zigzag(int count, float high)
    {
        std::vector<tVect3> points;
        for (int i = 0; i < count; ++i)
            points.emplace_back(0.3f * float(i), i % 2 ? high : 1.0f, 0.0f);
        return points;
    }
    // The distance of the point from the line through a and b.
    static float OffLine(const tVect3& p, const tVect3& a, const tVect3& b)
    {
        // The part of p - a that runs along the line is subtracted and the length of the rest
        // returned: (0.5, 0.2, 0) is 0.2 from the x axis. The points a and b must differ, or there
        // is no direction to normalise.
        tVect3 d = VecDiff(b, a);
        VecNormalize(&d);
        const tVect3 off = VecDiff(VecDiff(p, a), VecTimes(d, VecDot(VecDiff(p, a), d)));
        return VecLength(&off);
    }

    test::cLineRender m_Render;
    test::cRenderScope m_Scope;
    test::cLineShaders m_Shaders;
    cShaderManager* m_pShaders;
    // A fish on the lure is a fight.
    cObjBaseFish m_Fish;
    cObjFishingBait m_Lure;
};

TEST_F(ReelDraw, AFullLineIsOneListOfSegmentsAlongItsCurve)
{
    cReel reel(&m_Rod);
    reel.Spawn();
    EXPECT_EQ(reel.m_hShader, 7);
    Lay(reel, Zigzag(96, 1.2f));
    reel.m_vLineEnd = tVect3(-0.1f, 1.0f, 0);
    // The tip is written to the reel and to the rod's position alike, so that the two agree when
    // the line is drawn.
    reel.m_vRodTip = m_Rod.m_vPos = tVect3(28.8f, 1.1f, 0);
    reel.Draw();
    ASSERT_EQ(m_Render.m_Draws.size(), 1u);
    const auto& draw = m_Render.m_Draws[0];
    EXPECT_EQ(draw.m_Verts.size(), 1130u);
    EXPECT_EQ(draw.m_nPrims, 565);
    // The world matrix is the identity because the vertices are already in world space.
    EXPECT_EQ(draw.m_World, std::vector<float>(g_mIdentity44, g_mIdentity44 + 16));
    EXPECT_EQ(draw.m_nShader, 7);
    EXPECT_EQ(draw.m_nVertexType, RENDER_VERTEX_TMESH);
    EXPECT_EQ(draw.m_nPrimType, RENDER_PRIM_LINELIST);
    test::ExpectNear(draw.m_Verts.front().m_vPos, reel.m_vLineEnd, "from the lure", 0.0f);
    test::ExpectNear(draw.m_Verts.back().m_vPos, reel.m_vRodTip, "to the rod tip", 0.0f);
    float worst = 0.0f;
    // Even vertices start a segment, so each must equal the odd vertex before it; a difference
    // would be a gap in the line.
    for (size_t i = 2; i < draw.m_Verts.size(); i += 2) {
        test::ExpectNear(draw.m_Verts[i].m_vPos, draw.m_Verts[i - 1].m_vPos, "one unbroken line", 0.0f);
        worst = std::max(worst, OffLine(draw.m_Verts[i].m_vPos, reel.m_vLineEnd, reel.m_vRodTip));
    }
    EXPECT_GT(worst, 0.01f) << "slack: the curve follows the bones";
    EXPECT_EQ(draw.m_Verts[5].m_dwColour, 0xFFFFFFFFu);
    EXPECT_EQ(draw.m_Verts[5].m_afNormal[1], 0.0f);
}

TEST_F(ReelDraw, TensionStraightensTheLineSoonerInAFight)
{
    // The same tension of 0.1 leaves the line slack without a fish and straight with one, so a
    // fight lowers the threshold. Without a fight it lies between 0.1 and 0.15.
    const struct { float tension; bool fight; bool straight; } cases[] = {
        { 0.0f, false, false }, { 0.1f, false, false }, { 0.15f, false, true },
        { 0.1f, true, true },   { 2.0f, false, true },
    };
    for (const auto& c : cases) {
        m_Render.m_Draws.clear();
        m_Rod.m_fLineTension = c.tension;
        m_Lure.m_pBiteFish = c.fight ? &m_Fish : nullptr;
        m_Rod.m_pLure = &m_Lure;
        cReel reel(&m_Rod);
        reel.Spawn();
        Lay(reel, Zigzag(9, 1.5f));
        reel.m_vLineEnd = tVect3(-0.3f, 1.0f, 0);
        reel.m_vRodTip = m_Rod.m_vPos = tVect3(2.7f, 1.0f, 0);
        reel.Draw();
        ASSERT_EQ(m_Render.m_Draws.size(), 1u);
        float worst = 0.0f;
        // The zigzag lifts every odd bone 0.5 m above the line between the ends, so a curve that
        // still follows the bones is clearly off it.
        for (const tLineVertex& v : m_Render.m_Draws[0].m_Verts)
            worst = std::max(worst, OffLine(v.m_vPos, reel.m_vLineEnd, reel.m_vRodTip));
        if (c.straight)
            EXPECT_LT(worst, 1e-5f) << c.tension << (c.fight ? " in a fight" : "");
        else
            EXPECT_GT(worst, 0.01f) << c.tension << (c.fight ? " in a fight" : "");
    }
}

TEST_F(ReelDraw, ShortLinesAreStraightSegmentsThroughTheirBones)
{
    // The path runs from the lure through each bone to the tip: n bones make n + 1 segments and 2
    // * (n + 1) vertices.
    const struct { int bones; size_t verts; } cases[] = { { 1, 4 }, { 2, 6 } };
    for (const auto& c : cases) {
        m_Render.m_Draws.clear();
        cReel reel(&m_Rod);
        reel.Spawn();
        Lay(reel, Row(c.bones, 1.0f));
        reel.m_vLineEnd = tVect3(1, -0.5f, 0);
        reel.m_vRodTip = tVect3(0, 2, 0);
        reel.Draw();
        ASSERT_EQ(m_Render.m_Draws.size(), 1u) << c.bones;
        const auto& verts = m_Render.m_Draws[0].m_Verts;
        ASSERT_EQ(verts.size(), c.verts) << c.bones;
        test::ExpectNear(verts[0].m_vPos, reel.m_vLineEnd, "the lure", 0.0f);
        for (int i = 0; i < c.bones; ++i) {
            test::ExpectNear(verts[2 * i + 1].m_vPos, Pos(reel, i), "through the bone", 0.0f);
            test::ExpectNear(verts[2 * i + 2].m_vPos, Pos(reel, i), "from the bone", 0.0f);
        }
        test::ExpectNear(verts.back().m_vPos, reel.m_vRodTip, "the tip", 0.0f);
        EXPECT_EQ(reel.m_nWaterCrossings, 1) << "the lure lies in the water";
    }
}

TEST_F(ReelDraw, WithoutTheShaderOrBonesNothingIsDrawn)
{
    {
        // This reel has its shader but no bones; the one below has bones but no shader. Either
        // lack is enough to draw nothing.
        cReel reel(&m_Rod);
        reel.Spawn();
        reel.Draw();
    }
    g_pShaderManager = nullptr;
    cReel reel(&m_Rod);
    reel.Spawn();
    EXPECT_EQ(reel.m_hShader, -1);
    Lay(reel, Row(5, -1.0f));
    reel.m_vRodTip = tVect3(0, 2, 0);
    // A stale count is planted to show that Draw clears it even when it draws nothing. Otherwise
    // the effect would go on playing at an old crossing.
    reel.m_nWaterCrossings = 3;
    reel.Draw();
    EXPECT_TRUE(m_Render.m_Draws.empty());
    EXPECT_EQ(reel.m_nWaterCrossings, 0);
}

TEST_F(ReelDraw, OnlyTheFirstCrossingOutOfTheWaterIsKept)
{
    // In the last case the line leaves the water between bones 0 and 1, dips in after bone 2 and
    // leaves again before the tip. Only the first exit counts, so the crossing must have x < 1.
    const struct { const char* what; float ys[5]; float tipY; int crossings; } cases[] = {
        { "above", { 1, 1, 1, 1, 1 }, 2, 0 },
        { "below", { -1, -1, -1, -1, -1 }, -0.5f, 0 },
        { "out, in, out", { -1, 1.5f, 1, -1, -1 }, 2, 1 },
    };
    for (const auto& c : cases) {
        m_Render.m_Draws.clear();
        cReel reel(&m_Rod);
        reel.Spawn();
        std::vector<tVect3> points;
        for (int i = 0; i < 5; ++i)
            points.emplace_back(float(i), c.ys[i], 0.0f);
        Lay(reel, points);
        reel.m_vLineEnd = tVect3(-1, c.ys[0], 0);
        reel.m_vRodTip = m_Rod.m_vPos = tVect3(5, c.tipY, 0);
        reel.Draw();
        EXPECT_EQ(reel.m_nWaterCrossings, c.crossings) << c.what;
        if (c.crossings) {
            EXPECT_NEAR(reel.m_vWaterCross.y, 0.0f, 1e-6f) << c.what;
            EXPECT_LT(reel.m_vWaterCross.x, 1.0f) << "the first, near the lure";
        }
    }
}

// An effects manager whose effects are particle systems with an input modifier.
class cInputFXManager : public test::cRecordingFXManager
{
public:
    cFXBase* CreateFX(const char* name) override
    {
        cFXBase* fx = test::cRecordingFXManager::CreateFX(name);
        // The class id marks the effect as a particle system, and the attached modifier is the one
        // the reel is expected to find and keep.
        fx->classId = CLASSID_CFXPS;
        m_pInput = new cModInput;
        FXModsAttach(fx, m_pInput);
        return fx;
    }
    // Points at the modifier of the effect created last, so a test with two reels would see only
    // the second one's.
    cModInput* m_pInput = nullptr;
};

class ReelFx : public ReelDraw
{
protected:
    // Installed before the test body builds a reel, because the reel's constructor loads and
    // creates its effect.
    ReelFx() : m_pPrevious(g_fxManager) { g_fxManager = &m_Fx; }
    ~ReelFx() override { g_fxManager = m_pPrevious; }

    cInputFXManager m_Fx;
    cFXManager* m_pPrevious;
};

TEST_F(ReelFx, TheEffectPlaysWhereTheLineLeavesTheWaterWhileThatPointMoves)
{
    cReel reel(&m_Rod);
    EXPECT_EQ(m_Fx.m_Calls, (std::vector<std::string>{ "LoadFX fx_linedist", "CreateFX fx_linedist", "Init" }));
    ASSERT_NE(reel.m_pLineFx, nullptr);
    EXPECT_EQ(reel.m_pLineFxMod, m_Fx.m_pInput);
    auto* fx = static_cast<test::cRecordingFX*>(reel.m_pLineFx);

    // The crossing is written by hand in place of a Draw, which gives exact control over how far
    // the point moves between updates.
    reel.m_nWaterCrossings = 1;
    reel.m_vWaterCross = tVect3(0.1f, 0, 0);
    reel.UpdateReel(0.5f);
    EXPECT_FLOAT_EQ(reel.m_fLineFxTime, 1.0f);
    test::ExpectNear(fx->pos, tVect3(0.1f, 0, 0), "at the crossing", 0.0f);
    EXPECT_EQ(fx->m_Commands.back(), FXCMD_PLAY);
    // The input rises from 0 at a move of 0.02 m to about 10 at 0.2 m; the move of 0.1 m gives
    // 0.08 * 55.555553, about 4.44.
    EXPECT_NEAR(m_Fx.m_pInput->value, (0.1f - 0.02f) * 55.555553f, 1e-4f);
    EXPECT_EQ(m_Fx.m_pInput->previous, m_Fx.m_pInput->value) << "the modifier was updated";
    EXPECT_EQ(fx->m_Updates.back(), 0.5f);

    // Jumps of 0.2 m or more and moves of 0.02 m or less do not renew the life.
    const struct { float x; float life; int command; } steps[] = {
        { 0.4f, 0.5f, FXCMD_PLAY },   { 0.41f, 0.0f, FXCMD_PLAY },
        { 0.42f, -0.5f, FXCMD_STOP }, { 0.5f, 1.0f, FXCMD_PLAY },
    };
    for (const auto& s : steps) {
        reel.m_nWaterCrossings = 1;
        reel.m_vWaterCross = tVect3(s.x, 0, 0);
        reel.UpdateReel(0.5f);
        EXPECT_FLOAT_EQ(reel.m_fLineFxTime, s.life) << s.x;
        EXPECT_EQ(fx->m_Commands.back(), s.command) << s.x;
    }
    // A frame without a crossing keeps the last point.
    reel.m_nWaterCrossings = 0;
    reel.UpdateReel(0.1f);
    test::ExpectNear(reel.m_vLastWaterCross, tVect3(0.5f, 0, 0), "kept", 0.0f);
}

TEST_F(ReelFx, TheEffectIsDrawnLateWhileTheListHasRoom)
{
    cObjTimeController controller;
    cReel reel(&m_Rod);
    reel.Spawn();
    Lay(reel, Row(3));
    reel.Draw();
    ASSERT_EQ(controller.m_byLateDraws, 1);
    controller.DrawLast();
    EXPECT_EQ(static_cast<test::cRecordingFX*>(reel.m_pLineFx)->m_nDraws, 1);
    // Sixteen empty callbacks fill the list, so the entry from reel.Draw is refused and the
    // effect's draw count stays at 1.
    for (int i = 0; i < 16; ++i)
        controller.AddLateDraw([](intptr_t) {}, i);
    reel.Draw();
    EXPECT_EQ(controller.m_byLateDraws, 16) << "a full list drops the line's effect";
    controller.DrawLast();
    EXPECT_EQ(static_cast<test::cRecordingFX*>(reel.m_pLineFx)->m_nDraws, 1);

    // Emptied by hand, so that the count of 2 below consists of the two reels' entries alone.
    controller.m_byLateDraws = 0;
    {
        // Lives only in this block. Its late draw would refer to a destroyed effect unless the
        // destructor removed it, and the other reel's entry must survive that.
        cReel gone(&m_Rod);
        gone.Spawn();
        Lay(gone, Row(3));
        gone.Draw();
        reel.Draw();
        EXPECT_EQ(controller.m_byLateDraws, 2);
    }
    EXPECT_EQ(controller.m_byLateDraws, 1) << "a destroyed line takes its late draw with it";
    controller.DrawLast();
    EXPECT_EQ(static_cast<test::cRecordingFX*>(reel.m_pLineFx)->m_nDraws, 2);

    // The callback receives the address of an effect pointer, so a null address and a null effect
    // behind a valid address are separate cases. Both must simply return.
    cReel::DrawLineFx(nullptr);
    cFXBase* none = nullptr;
    cReel::DrawLineFx(&none);
}

TEST_F(Reel, AMissingLineEffectIsLoggedAndTheLineWorksOn)
{
    struct cRefusing : test::cRecordingFXManager
    {
        // Zero is the answer for an effect that cannot be loaded.
        int32_t LoadFX(const char*) override { return 0; }
    } manager;
    cFXManager* previous = g_fxManager;
    g_fxManager = &manager;
    {
        // Opened before the reel, since the message is written during the reel's construction.
        test::cLogFile log;
        cReel reel(&m_Rod);
        EXPECT_TRUE(log.Has("[MOD_FX  ] Unable to LOAD the FX fx_linedist")) << log.Text();
        EXPECT_EQ(reel.m_pLineFx, nullptr);
        reel.PrepareCast();
        // Without an effect the update must still run and report 1, so missing content costs only
        // the ripple and not the line.
        EXPECT_EQ(reel.UpdateReel(0.02f), 1);
    }
    // Here loading succeeds and only the instance is missing, which is logged with a message of
    // its own.
    struct cNoInstance : test::cRecordingFXManager
    {
        cFXBase* CreateFX(const char*) override { return nullptr; }
    } empty;
    g_fxManager = &empty;
    {
        cReel reel(&m_Rod);
        EXPECT_TRUE(m_Log.Has("Unable to CREATE the FX fx_linedist")) << m_Log.Get();
    }
    // Restored after both blocks have closed, so each reel is destroyed while the manager it was
    // built with is still installed.
    g_fxManager = previous;
}

} // namespace
