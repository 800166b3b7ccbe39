// The fishing rod: spawn and items, the bending skeleton, the cast and the tip link,
// the lure at the line end, tension, drag and reeling, and its drawing.

#include "game/play/tackle/ObjFishingRod.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/DynaSkeletonComplex.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/console/Console.h"
#include "engine/input/Input.h"
#include "engine/input/InputDX.h"
#include "engine/physics/pointmass/PhysBaseLink.h"
#include "engine/physics/pointmass/PhysComplex.h"
#include "engine/physics/pointmass/PhysMov.h"
#include "engine/server/GameSteps.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameState.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/RodItem.h"
#include "game/base/net/GameMessages.h"
#include "game/module/GameConsole.h"
#include "game/module/GameModule.h"
#include "game/module/server/GameServer.h"
#include "game/play/angler/PlayerFxs.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fx/FFManager.h"
#include "game/play/tackle/Reel.h"
#include "platform/window/Window.h"
#include "support/BridgeScope.h"
#include "support/DrawnLines.h"
#include "support/GameDataWorld.h"
#include "support/ObjectFakes.h"
#include "support/PartFixtures.h"
#include "support/RecordingInput.h"
#include "support/VectorExpect.h"
#include "support/VirtualPads.h"
#include "support/angler/AnglerKit.h"
#include "support/angler/ClientMessages.h"
#include "tools/modelbuilder/ParticleSkeleton.h"

namespace {

// A machine whose state is the last one it was sent to.
class cNamedStates : public cBodyStateMachine
{
public:
    int GotoState(const char* name) override
    {
        m_State = name;
        m_Visited.push_back(name);
        return 1;
    }
    const char* GetCurrentState() const override { return m_State.c_str(); }
    std::string m_State = "Idle";
    std::vector<std::string> m_Visited;
};

// Every model asked for is an instance of the one definition.
class cRodModels : public cModelManager
{
public:
    explicit cRodModels(cModelDef* def) : m_pDef(def), m_pPrevious(g_pModelManager) { g_pModelManager = this; }
    ~cRodModels() override { g_pModelManager = m_pPrevious; }
    cModel* GetModel(const char* name, int) override
    {
        m_Asked.push_back(name);
        return new test::cPartsInstance(m_pDef);
    }
    void RemoveModel(cModel** model, int) override
    {
        delete *model;
        *model = nullptr;
    }
    cModelDef* m_pDef;
    cModelManager* m_pPrevious;
    std::vector<std::string> m_Asked;
};

// A rod model of three bones one apart along x, "rod_line" at the tip, and the
// three-particle skeleton over them; the rod spawned from it, not attached.
class Rod : public ::testing::Test
{
protected:
    Rod()
        : m_Rig({ "root", "rod_mid", "rod_line" }, { -1, 0, 1 }), m_Models(&m_Rig.def), m_fWater(g_fWaterLevel),
          m_fReelSpeed(g_fReelSpeed)
    {
        g_fWaterLevel = 0.0f;
        g_fReelSpeed = 0.75f;
        m_Rig.AddPart("body", "root");
        m_Rig.Gather();
        tools::AddParticleSkeleton(m_Rig.def, { { "root", "rod_mid", 0 }, { "rod_mid", "rod_line", 0 } });
        m_Rod.Spawn();
        if (m_Rod.m_pModel && m_Rod.m_pModel->GetPart(0))
            m_Rod.m_pModel->GetPart(0)->m_pstmBody = &m_Machine;
    }
    ~Rod() override
    {
        if (m_Rod.m_pModel && m_Rod.m_pModel->GetPart(0))
            m_Rod.m_pModel->GetPart(0)->m_pstmBody = nullptr;
        m_Rod.m_pLure = nullptr;
        g_fWaterLevel = m_fWater;
        g_fReelSpeed = m_fReelSpeed;
    }

    cPhysComplex* Chain() { return m_Rod.DynaSkeleton() ? m_Rod.DynaSkeleton()->GetChain() : nullptr; }
    tVect3 Particle(int i)
    {
        tVect3 p;
        Chain()->GetModel(i)->GetPosition(&p);
        return p;
    }
    cReel& Line() { return *m_Rod.m_pReel; }
    tVect3 Bone(int i)
    {
        tVect3 p;
        Line().GetModel(i)->GetPosition(&p);
        return p;
    }
    // The line's bones at the points, bone 0 first.
    void Lay(const std::vector<tVect3>& points)
    {
        while (Line().m_nLastBone >= 0)
            Line().Retrieve(150.0f, 0);
        Line().SpawnBone(&g_vZero, &points[0], 0.4f, 0, 0.3f);
        for (size_t i = 1; i < points.size(); ++i)
            Line().SpawnBone(&g_vZero, &points[i], 0.05f, 1, 0.3f);
    }
    cPhysMan& World() { return *g_pPhysBridge->GetPhysMan(); }
    static float Dist(const tVect3& a, const tVect3& b)
    {
        const tVect3 d = VecDiff(a, b);
        return VecLength(&d);
    }

    test::tBridgeScope<> m_Bridge;
    test::tPartRig m_Rig;
    cRodModels m_Models;
    cNamedStates m_Machine;
    cObjFishingBait m_Lure;
    cObjBaseFish m_Fish;
    cObjFishingRod m_Rod;
    float m_fWater, m_fReelSpeed;
};

TEST_F(Rod, SpawnLoadsTheDefaultSkinFindsItsTipAndKeepsOneLine)
{
    ASSERT_EQ(m_Models.m_Asked, std::vector<std::string>{ cObjFishingRod::DEFAULT_SKIN });
    ASSERT_NE(m_Rod.m_pTipBone, nullptr);
    EXPECT_STREQ(m_Rod.m_pTipBone->GetName(), "rod_line");
    ASSERT_NE(m_Rod.DynaSkeleton(), nullptr);
    EXPECT_EQ(Chain()->m_nModels, 3);
    cReel* line = m_Rod.m_pReel;
    ASSERT_NE(line, nullptr);
    // The second spawn loads the model anew: the part lets the machine go first.
    m_Rod.m_pModel->GetPart(0)->m_pstmBody = nullptr;
    m_Rod.Spawn();
    EXPECT_EQ(m_Rod.m_pReel, line) << "a second spawn keeps the line";
    EXPECT_EQ(m_Rod.m_State.m_wFlags & 0x18, 0x18);
    EXPECT_EQ(m_Rod.m_wRenderFlags & cObjEntity::RENDER_BLEND9, 0);
}

TEST_F(Rod, PrepareWorksOnlyOnAnActiveRodAndALaunchTiesTheTipOneBoneBack)
{
    for (const char* inactive : { "Deactivate", "Inactive" }) {
        m_Machine.m_State = inactive;
        m_Rod.Prepare(0);
        EXPECT_EQ(Line().m_nLastBone, -1) << inactive;
    }
    m_Machine.m_State = "Active";
    m_Rod.Prepare(0);
    ASSERT_EQ(Line().m_nLastBone, 2) << "three fresh bones";
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(Dist(Bone(i), m_Rod.GetTipPos()), 0.05f) << "at the tip, bone " << i;

    // Without a lure: no cast, but the anchor moves to the tip.
    Line().m_vAnchor = tVect3(9, 9, 9);
    Line().m_vLaunchVel = tVect3(1, 2, 3);
    EXPECT_EQ(m_Rod.Launch(0, g_vZero), 0);
    EXPECT_EQ(m_Rod.m_bLaunched, 0);
    test::ExpectNear(Line().m_vAnchor, m_Rod.GetTipPos(), "anchor", 0.0f);
    tVect3 body;
    Line().cPhysBase::GetPosition(&body);
    test::ExpectNear(body, m_Rod.GetTipPos(), "the line's body", 0.0f);
    test::ExpectNear(Line().m_vLaunchVel, tVect3(1, 2, 3), "velocity untouched", 0.0f);

    m_Rod.SetLure(&m_Lure);
    EXPECT_EQ(m_Lure.m_pRod, &m_Rod) << "mounted";
    EXPECT_EQ(m_Rod.Launch(0, g_vZero), 1);
    EXPECT_EQ(m_Rod.m_bLaunched, 1);
    EXPECT_EQ(m_Lure.m_nLureState, LURESTATE_LAUNCH);
    ASSERT_NE(m_Rod.m_nTipLink, -1);
    cPhysBaseLink* link = World().GetLink(m_Rod.m_nTipLink);
    ASSERT_EQ(link, m_Rod.m_pTipLink);
    EXPECT_EQ(link->GetTypeId(), uint32_t(PHYS_LINK_RIGID));
    const float expected[7] = { 0, 0, 0, 0, 0.3f, 0, 0 };
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(link->GetParams()[i], expected[i]) << "field " << i;
    EXPECT_EQ(link->GetFirst(), Chain()->GetModel(2));
    EXPECT_EQ(link->GetSecond(), Line().GetModel(Line().m_nLastBone - 1));

    // A full retrieve empties the line and takes the link away; a second finds none to remove.
    m_Rod.RetrieveAll();
    EXPECT_EQ(Line().m_nLastBone, -1);
    EXPECT_EQ(m_Rod.m_nTipLink, -1);
    EXPECT_EQ(m_Rod.m_pTipLink, nullptr);
    World().CountActors();
    EXPECT_EQ(World().m_nLinks, 0);
    m_Rod.RetrieveAll();
    EXPECT_EQ(m_Rod.m_nTipLink, -1);
}

TEST_F(Rod, ActivationPutsTheLureBackOnTheRodAndAForcedStopLeavesIt)
{
    m_Rod.SetLure(&m_Lure);
    m_Lure.m_nLureState = LURESTATE_WATER;
    m_Rod.ForceDeactivate();
    EXPECT_EQ(m_Lure.m_nLureState, LURESTATE_WATER);
    EXPECT_EQ(m_Machine.m_State, "Inactive");

    m_Rod.Activate(1);
    EXPECT_EQ(m_Lure.m_nLureState, LURESTATE_STAY);
    EXPECT_EQ(Line().m_nLastBone, 2) << "the line is prepared at the tip";
    EXPECT_EQ(m_Rod.DynaSkeleton()->m_bPhysActive, 1u);
    m_Lure.m_nLureState = LURESTATE_WATER;
    m_Rod.Activate(0);
    EXPECT_EQ(m_Lure.m_nLureState, LURESTATE_STAY);
    EXPECT_EQ(Line().m_nLastBone, -1);
    EXPECT_EQ(m_Rod.DynaSkeleton()->m_bPhysActive, 0u);

    // With a lure far away the bounds still hold both.
    m_Rod.m_vPos = tVect3(1, 2, 3);
    m_Lure.m_vPos = tVect3(-40, 7, 90);
    m_Rod.UpdateAABB();
    for (const tVect3& p : { m_Rod.m_vPos, m_Lure.m_vPos })
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(p[axis], m_Rod.m_AABB.min[axis]);
            EXPECT_LE(p[axis], m_Rod.m_AABB.max[axis]);
        }
}

TEST_F(Rod, WithoutItsTipBoneTheRodCastsFromItsOwnPlace)
{
    m_Rod.m_pTipBone = nullptr;
    m_Rod.m_vPos = tVect3(1, 2, 3);
    m_Rod.SetLure(&m_Lure);
    m_Lure.m_vPos = tVect3(1, 2, 7);
    EXPECT_FLOAT_EQ(m_Rod.GetThrowDist(), 4.0f);
    m_Machine.m_State = "Active";
    m_Rod.CheckPhysics();
    test::ExpectNear(Line().m_vAnchor, tVect3(1, 2, 3), "anchor", 0.0f);
    EXPECT_EQ(m_Rod.Launch(0, g_vZero), 1);
}

TEST_F(Rod, ALandingEndsTheCastAtTheWaterAndAFishPullsTheLineEnd)
{
    m_Machine.m_State = "Active";
    m_Rod.SetLure(&m_Lure);
    m_Lure.m_vHalfSize = tVect3(0.01f, 0.02f, 0.01f);
    // A straight line above the water, its end about to land.
    std::vector<tVect3> points;
    for (int i = 0; i < 6; ++i)
        points.emplace_back(0.0f, 0.04f + 0.0f * float(i), 3.0f - 0.3f * float(i));
    Lay(points);
    m_Rod.m_bLaunched = 1;
    m_Lure.SetLureState(LURESTATE_LAUNCH);
    m_Lure.m_vPos = tVect3(0, 0.3f, 3);
    m_Rod.UpdateLurePos();
    EXPECT_EQ(m_Rod.m_bLaunched, 0);
    EXPECT_EQ(m_Lure.m_vPos.y, 0.0f) << "at the water level";
    EXPECT_EQ(Line().m_nLastBone, 5) << "a straight line is not trimmed";

    // A swimming lure and the line end are joined by a damped spring; at the line end, by nothing.
    auto* end = static_cast<cPhysMov*>(Line().GetModel(0));
    m_Lure.m_nLureState = LURESTATE_WATER;
    m_Lure.m_vPos = Bone(0);
    int forces = end->GetInstForceCount();
    m_Rod.HoldLineToBait();
    EXPECT_EQ(end->GetInstForceCount(), forces);
    m_Lure.m_vPos = VecSum(Bone(0), tVect3(0.5f, 0, 0));
    m_Rod.HoldLineToBait();
    ASSERT_EQ(end->GetInstForceCount(), forces + 1);
    test::ExpectNear(end->GetInstForce(forces).m_vForce, tVect3(50, 0, 0), "spring at rest", 1e-3f);

    // A fish holding the lure 1 m from the line end pulls it with 100.
    m_Lure.m_pBiteFish = &m_Fish;
    m_Lure.m_nLureState = LURESTATE_BITE;
    m_Rod.m_bLaunched = 1;
    m_Lure.m_vPos = VecSum(Bone(0), tVect3(1, 0, 0));
    forces = end->GetInstForceCount();
    m_Rod.UpdateLurePos();
    EXPECT_EQ(m_Rod.m_bLaunched, 0) << "a fish ends the cast";
    ASSERT_EQ(end->GetInstForceCount(), forces + 1);
    test::ExpectNear(end->GetInstForce(forces).m_vForce, tVect3(100, 0, 0), "towards the lure", 1e-3f);
    // Within the dead zone no force.
    m_Lure.m_vPos = VecSum(Bone(0), tVect3(0.005f, 0, 0));
    m_Rod.UpdateLurePos();
    EXPECT_EQ(end->GetInstForceCount(), forces + 1);
    m_Lure.m_pBiteFish = nullptr;
}

TEST_F(Rod, BunchedLineIsStraightenedFromTheLureAndTheSlackTrimmedAtTheRod)
{
    m_Rod.SetLure(&m_Lure);
    // Ten bones: the first five bunched 0.1 apart, the rest 0.3 apart in a straight row.
    std::vector<tVect3> points;
    float x = 0.0f;
    for (int i = 0; i < 10; ++i) {
        points.emplace_back(x, 0.0f, 0.0f);
        x += i < 4 ? 0.1f : 0.3f;
    }
    Lay(points);
    m_Rod.m_bLaunched = 1;
    m_Rod.EndLaunch(0);
    EXPECT_EQ(m_Rod.m_bLaunched, 0);
    EXPECT_NEAR(Bone(1).x, 0.3f, 1e-5f) << "put 0.3 from bone 0";
    EXPECT_LT(Line().m_nLastBone, 9) << "the slack is trimmed at the rod end";
    EXPECT_GE(Line().m_nLastBone, 3);

    // Fewer than four bones: only the flag.
    Lay({ { 0, 0, 0 }, { 0.05f, 0, 0 }, { 0.1f, 0, 0 } });
    m_Rod.m_bLaunched = 1;
    m_Rod.EndLaunch(1);
    EXPECT_EQ(m_Rod.m_bLaunched, 0);
    EXPECT_NEAR(Bone(1).x, 0.05f, 1e-6f);
}

TEST_F(Rod, TensionFollowsTheStretchAndTheFishAndStaysZeroOnAnEmptyLine)
{
    m_Rod.SetLure(&m_Lure);
    m_Lure.m_pBiteFish = &m_Fish;
    m_Fish.m_fMass = 10.0f;  // no species: the computed mass stays
    const struct { float dt; float expected; } cases[] = { { 0.1f, 0.12f }, { 1.0f / 6.0f, 0.2f }, { 0.5f, 0.2f } };
    for (const auto& c : cases) {
        Line().m_fLineLen = 10.0f;
        m_Lure.m_vPos = VecSum(m_Rod.GetTipPos(), tVect3(0, 0, 11));
        m_Rod.m_fLineTension = 0.0f;
        m_Rod.m_fFrameTime = c.dt;
        m_Rod.CalcLineTension();
        EXPECT_NEAR(m_Rod.GetLineTension(), c.expected, 1e-5f) << c.dt;
    }
    // Slack gives nothing whatever the fish.
    Line().m_fLineLen = 12.0f;
    m_Rod.CalcLineTension();
    EXPECT_EQ(m_Rod.GetLineTension(), 0.0f);

    // An emptied line while the rod keeps its lure: no stretch, no NaN.
    m_Rod.RetrieveAll();
    m_Rod.m_fLineTension = 0.5f;
    m_Rod.Update(0.5f);
    EXPECT_FALSE(std::isnan(m_Rod.GetLineTension()));
    EXPECT_EQ(m_Rod.GetLineTension(), 0.0f);
    m_Rod.m_fRetrieveSpeed = 0.3f;
    m_Rod.Retrieve();
    EXPECT_EQ(m_Rod.m_fRetrieveSpeed, 5.0f) << "no length counts as slack";

    // Without a lure the tension drops at once.
    m_Rod.m_fLineTension = 0.7f;
    m_Rod.SetLure(nullptr);
    m_Rod.CalcLineTension();
    EXPECT_EQ(m_Rod.GetLineTension(), 0.0f);
    m_Lure.m_pBiteFish = nullptr;
}

TEST_F(Rod, ReelingAStraightLineBuildsUpToTheReelSpeed)
{
    m_Machine.m_State = "Active";
    m_Rod.Prepare(0);
    m_Rod.SetLure(&m_Lure);
    m_Lure.m_vPos = VecSum(m_Rod.GetTipPos(), tVect3(0, 0, 0.95f * Line().GetLineLen() + 1e-4f));
    m_Rod.m_fFrameTime = 0.1f;
    for (int i = 1; i <= 16; ++i) {
        m_Rod.Retrieve();
        EXPECT_NEAR(m_Rod.m_fRetrieveSpeed, std::min(0.05f * float(i), 0.75f), 1e-5f) << i;
    }
    EXPECT_FLOAT_EQ(m_Rod.GetReelAnimSpeed(), 1.0f);
    m_Rod.m_fLineTension = 0.8f;
    EXPECT_EQ(m_Rod.GetReelAnimSpeed(), 0.0f) << "too tight to reel";
    m_Rod.m_fLineTension = 0.0f;

    // The reel animation: in from idle only; off brakes and retrieves once more from rest.
    m_Machine.m_State = "Idle";
    m_Rod.ReelIn();
    EXPECT_EQ(m_Machine.m_State, "Reel");
    m_Rod.ReelIn();
    EXPECT_EQ(m_Machine.m_Visited.size(), 1u);
    m_Rod.ReelOff();
    EXPECT_EQ(m_Machine.m_State, "Idle");
    EXPECT_NEAR(m_Rod.m_fRetrieveSpeed, 0.05f, 1e-6f) << "set to 0, then one step";
    m_Rod.ReelOff();
    EXPECT_EQ(m_Machine.m_Visited.size(), 2u) << "idle stays idle";
}

TEST_F(Rod, TheSkeletonLiesStraightInTheHandForTenPlacingsThenTheTipTrails)
{
    // The hand: a bone turned so that its x axis points along +z, at (0, 1, 0).
    auto* hand = static_cast<cBoneStatic*>(cBoneStatic::CreateModel());
    const tVect3 at(0, 1, 0), turn(0, -90, 0);
    hand->SetPos(&at);
    hand->SetRotAngles(&turn);
    m_Rod.m_pAttachBone = hand;
    hand->MakeTMCurrent();
    const tVect3 axis(hand->GetTM()[0], hand->GetTM()[1], hand->GetTM()[2]);
    m_Rod.m_State.m_vAttachOffset = g_vZero;
    m_Rod.Reset(0);
    EXPECT_EQ(m_Rod.m_nSkelResetTicks, 10);
    const float len0 = Chain()->GetLink(0)->GetParams()[4], len1 = Chain()->GetLink(1)->GetParams()[4];
    for (int i = 0; i < 10; ++i) {
        Chain()->GetModel(2)->SetPosition(tVect3(5, 5, 5));
        m_Rod.UpdateDynaSkelPos(m_Rod.DynaSkeleton());
        test::ExpectNear(Particle(2), VecSum(at, VecTimes(axis, len0 + len1)), "straight", 1e-4f);
    }
    EXPECT_EQ(m_Rod.m_nSkelResetTicks, 0);
    EXPECT_EQ(Chain()->GetModel(0)->GetMass(), 0.0f);
    EXPECT_EQ(Chain()->GetModel(1)->GetMass(), 0.0f);

    // Now the tip keeps its direction, turned back a little, at link 1's length.
    const tVect3 p1 = VecSum(at, VecTimes(axis, len0));
    Chain()->GetModel(2)->SetPosition(VecSum(at, tVect3(0, 5, 0)));
    m_Rod.m_fFrameTime = 1.0f;
    m_Rod.UpdateDynaSkelPos(m_Rod.DynaSkeleton());
    const tVect3 tip = VecDiff(Particle(2), p1);
    EXPECT_NEAR(VecLength(&tip), len1, 1e-4f);
    EXPECT_GT(tip.y, 0.9f * len1) << "mostly up still";
    test::ExpectNear(Chain()->GetModel(2)->GetPrevPosition(), Particle(2), "at rest", 0.0f);
    // A frame of 20 s turns it all the way; a tip on the butt lies along the axis.
    for (float dt : { 20.0f, 0.1f }) {
        m_Rod.m_fFrameTime = dt;
        Chain()->GetModel(2)->SetPosition(dt > 1.0f ? VecSum(at, tVect3(0, 5, 0)) : at);
        m_Rod.UpdateDynaSkelPos(m_Rod.DynaSkeleton());
        test::ExpectNear(Particle(2), VecSum(p1, VecTimes(axis, len1)), "along the axis", 1e-4f);
    }
    m_Rod.m_pAttachBone = nullptr;
    hand->Destroy();
}

TEST_F(Rod, SpringParametersAreReachedByTheirIndexAmongTheSprings)
{
    for (int i = 0; i < 3; ++i)
        Chain()->cPhysMan::AddLink(PHYS_LINK_SPRING);
    m_Rod.SetRodParams(1, 2.5f, 40.0f);
    float damping = -1.0f, stiffness = -1.0f;
    m_Rod.GetRodParams(1, &damping, &stiffness);
    EXPECT_EQ(damping, 2.5f);
    EXPECT_EQ(stiffness, 40.0f);
    EXPECT_EQ(Chain()->GetLink(3)->GetParams()[0], 40.0f);
    EXPECT_EQ(Chain()->GetLink(2)->GetParams()[0], 0.0f) << "the first spring is untouched";
    EXPECT_EQ(Chain()->GetLink(4)->GetParams()[1], 0.0f);
    damping = stiffness = -1.0f;
    m_Rod.GetRodParams(3, &damping, &stiffness);
    EXPECT_EQ(damping, -1.0f) << "no fourth spring: nothing written";
}

TEST_F(Rod, TheLineIsDrawnFromTheTipToTheLureOrItsEndBoneOutsideTheSecondaryPasses)
{
    Lay({ tVect3(0, -1, 0), tVect3(0, -0.7f, 0), tVect3(0, -0.4f, 0) });
    const tVect3 unset(99, 99, 99);
    Line().m_vLineEnd = Line().m_vRodTip = unset;
    m_Rod.Draw();
    test::ExpectNear(Line().m_vLineEnd, Bone(0), "no lure: the line's bone 0", 1e-6f);
    test::ExpectNear(Line().m_vRodTip, m_Rod.GetTipPos(), "the tip", 1e-6f);

    // A lure with its "line" bone, then a lure model without one.
    test::cFakeBone eye;
    eye.m_vPos = tVect3(3, -1, 2);
    m_Lure.m_pLineBone = &eye;
    m_Lure.m_vPos = tVect3(3, -1.1f, 2.1f);
    m_Rod.m_pLure = &m_Lure;
    m_Rod.Draw();
    test::ExpectNear(Line().m_vLineEnd, eye.m_vPos, "the lure's line bone", 1e-6f);
    m_Lure.m_pLineBone = nullptr;
    m_Rod.Draw();
    test::ExpectNear(Line().m_vLineEnd, m_Lure.m_vPos, "no line bone: the lure", 1e-6f);

    Line().m_vLineEnd = unset;
    for (uint32_t* flags : { &g_dwBspPassFlagsA, &g_dwBspPassFlagsB }) {
        *flags = 0x20;
        m_Rod.Draw();
        *flags = 0;
        test::ExpectNear(Line().m_vLineEnd, unset, "nothing drawn in a secondary pass", 0.0f);
    }
}

TEST_F(Rod, TheDebugDrawingShowsTheSpringsInRedAndLeavesTheFontSmallAndWhite)
{
    for (int i = 0; i < 2; ++i)
        Chain()->cPhysMan::AddLink(PHYS_LINK_SPRING);
    int springs = 0;
    for (int i = 0; cPhysBaseLink* link = Chain()->GetLink(i); ++i) {
        if (link->GetTypeId() != PHYS_LINK_SPRING)
            continue;
        link->SetAtoms(Chain()->GetModel(0), Chain()->GetModel(1));
        ++springs;
    }
    ASSERT_EQ(springs, 2);
    cFontMod font;
    cFontMod* previous = g_pFontMod;
    g_pFontMod = &font;
    const std::map<uint32_t, int> lines = test::LinesByColour([this] { m_Rod.DrawDebug(); });
    g_pFontMod = previous;
    EXPECT_EQ(lines, (std::map<uint32_t, int>{ { 0xFFFF0000u, 2 } })) << "one red line a spring";
    EXPECT_FLOAT_EQ(font.m_fScaleX, 0.3f);
    EXPECT_FLOAT_EQ(font.m_fScaleY, 0.3f);
    EXPECT_EQ(font.m_dwColor, 0xFFFFFFFFu);
}

TEST(RodItems, ARodItemGivesTheSkinPathAndALineItemItsBreakingWeight)
{
    test::cGameDataWorld data;
    auto* rods = static_cast<cRodItem*>(AddGameItem(ITEM_TYPE_ROD));
    CopyString(&rods->m_pszBaseName, "SportM");
    rods->AddModel(3, 6, 0);
    auto* lines = static_cast<cLineItem*>(AddGameItem(ITEM_TYPE_LINE));
    lines->SetBreakingWeight("mono");
    lines->SetBreakingWeight(14.0f, 2.0f);
    const int rodId = rods->GetFirstIndex(), lineId = lines->GetFirstIndex();

    cObjFishingRod rod;
    EXPECT_EQ(rod.UseLineGameItem(rodId), -2);
    EXPECT_EQ(rod.m_fBreakingWeight, 10.0f);
    EXPECT_EQ(rod.UseLineGameItem(lineId), lineId);
    EXPECT_EQ(rod.m_fBreakingWeight, 14.0f);
    EXPECT_EQ(rod.UseRodGameItem(lineId), -2);
    EXPECT_EQ(rod.m_pszModelName, nullptr);
    EXPECT_EQ(rod.UseRodGameItem(rodId), rodId);
    ASSERT_NE(rod.m_pszModelName, nullptr);
    char name[256];
    float scale;
    ASSERT_TRUE(rods->GetModelName(0, name, sizeof name, &scale));
    EXPECT_EQ(std::string(rod.m_pszModelName), std::string("Objects/Items/Rod/SportM/") + name + ".skin");

    // A name that does not fit the path is refused and the model name stays.
    const std::string kept = rod.m_pszModelName;
    CopyString(&rods->m_pszBaseName, std::string(250, 'r').c_str());
    EXPECT_EQ(rod.UseRodGameItem(rodId), -2);
    EXPECT_EQ(std::string(rod.m_pszModelName), kept);
    CopyString(&rod.m_pszModelName, nullptr);
}

// Client 0's angler with its rod and lure in a joined game.
class AnglerRod : public ::testing::Test
{
protected:
    AnglerRod()
    {
        m_Kit.SpawnPlayer();
        Angler()->UseRod(7, 0);
        Angler()->UseBait(9, 0);
        test::cAnglerKit::SetLine(Rod(), 10.0f, 10.0f);
        if (!g_pFFManager)
            g_pFFManager = m_pOwnFF = new cFFManager;
    }
    ~AnglerRod() override
    {
        if (m_pOwnFF) {
            g_pFFManager = nullptr;
            delete m_pOwnFF;
        }
    }
    static cObjPlayer* Angler() { return test::cAnglerKit::Angler(); }
    static cObjFishingRod* Rod() { return Angler()->GetPlayerRod(); }

    test::cAnglerKit m_Kit;
    cFFManager* m_pOwnFF = nullptr;
};

TEST_F(AnglerRod, ACastAt8MetresASecondLandsAheadAndEndsTwoSecondsLater)
{
    test::cClientMessages heard;
    ASSERT_TRUE(g_pGameServer->ChangePlayerPos(0, PLAYER_FISHING, 1));
    cObjFishingRod* rod = Rod();
    cObjFishingBait* lure = Angler()->GetPlayerBait();
    ASSERT_EQ(rod->m_pLure, lure);
    rod->RetrieveAll();
    // The tip 2 m above the water; the lure moved 0.08 m in the last 0.01 s tick.
    const tVect3 tip(0, 2, 0);
    rod->m_vPos = tip;
    lure->m_vHalfSize = tVect3(0.01f, 0.02f, 0.03f);
    lure->m_vTrackMove = tVect3(0, 0, 0.08f);
    lure->m_fTrackMoveTime = 0.01f;
    ASSERT_NEAR(Angler()->GetLaunchSpeed(), 8.0f, 1e-4f);
    const tVect3 heading = Angler()->GetLaunchDir();
    ASSERT_EQ(rod->Launch(0, g_vZero), 1);
    test::ExpectNear(rod->m_pReel->m_vLaunchVel, VecTimes(heading, 8.0f), "launched along the heading", 1e-4f);
    int ticks = 0;
    for (; rod->m_bLaunched && ticks < 500; ++ticks) {
        rod->m_vPos = tip;
        rod->m_pReel->UpdateReel(0.02f);
        g_pPhysBridge->Update(0.02f);
        rod->CheckPhysics();
    }
    ASSERT_EQ(rod->m_bLaunched, 0) << "landed after " << ticks << " ticks";
    EXPECT_EQ(lure->m_vPos.y, 0.0f) << "at the water level";
    const tVect3 out = VecDiff(lure->m_vPos, tip);
    EXPECT_GT(VecDot(out, heading), 2.0f) << "ahead";
    EXPECT_EQ(lure->m_nLureState, LURESTATE_LAUNCH);

    // The lure takes to the water and tells the angler 2.0 s later.
    test::cGameWorld::Server().Listen();
    heard.Clear();
    Angler()->m_byFishingState = cObjPlayer::AS_CASTING;
    for (int i = 0; i < 119; ++i)
        lure->Update(1.0f / 60.0f);
    EXPECT_EQ(Angler()->m_byFishingState, cObjPlayer::AS_CASTING) << "not before 2.0 s";
    for (int i = 0; i < 3; ++i)
        lure->Update(1.0f / 60.0f);
    EXPECT_EQ(Angler()->m_byFishingState, cObjPlayer::AS_REELING) << "the cast has ended";
    test::cGameWorld::Server().Listen();
    const std::vector<tMsgSvLureInWater> sent = heard.Of<tMsgSvLureInWater>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_byValue, 1);
}

// Before any drawing, as on a dedicated server: the idle line and its lure hang below the
// tip where the rod is now.
TEST_F(AnglerRod, TheLureHangsBelowTheTipBeforeTheCastWithoutDrawing)
{
    ASSERT_TRUE(g_pGameServer->ChangePlayerPos(0, PLAYER_FISHING, 1));
    cObjFishingRod* rod = Rod();
    cObjFishingBait* lure = Angler()->GetPlayerBait();
    ASSERT_EQ(rod->m_pLure, lure);
    for (const tVect3& at : { tVect3(3, 2, -4), tVect3(-1, 2.5f, 6) }) {
        rod->m_vPos = at;
        rod->CheckPhysics();
        const tVect3 tip = rod->GetTipPos();
        EXPECT_EQ(lure->m_nLureState, LURESTATE_STAY);
        test::ExpectNear(lure->LinePoint(), VecDiff(tip, tVect3(0, 0.3f, 0)), "0.3 below the tip", 0.01f);
    }
}

TEST_F(AnglerRod, TheDragPaysOutAtItsThresholdOnlyInAFight)
{
    cObjFishingRod* rod = Rod();
    rod->m_fFrameTime = 0.1f;
    const struct { uint8_t drag; float tension; bool fighting; int dragging; } cases[] = {
        { 3, 0.5f, true, 1 },  { 3, 0.49f, true, 0 }, { 3, 0.9f, false, 0 },
        { 1, 0.15f, true, 1 }, { 5, 1.0f, true, 0 },
    };
    for (const auto& c : cases) {
        Angler()->m_byFighting = c.fighting ? 1 : 0;
        rod->m_nDrag = c.drag;
        rod->m_fLineTension = c.tension;
        Angler()->m_pFxs->m_bDragStarted = uint8_t(1 - c.dragging);
        rod->UpdateReelDrag();
        EXPECT_EQ(rod->m_bDragging, c.dragging) << int(c.drag) << " " << c.tension;
        EXPECT_EQ(Angler()->m_pFxs->m_bDragStarted, c.dragging) << "the angler is told every time";
    }
    Angler()->m_byFighting = 0;
}

// A fish holding the line 11 % past its length against the drag, over the same second of
// game time in the game's steps of frames 16, 33, 66 and 200 ms long: the tension rises
// alike and the drag slips for as long at every frame rate. Stepped once a frame, a 200 ms
// frame took the tension to its end at once and slipped the drag from the first frame on.
TEST_F(AnglerRod, TheFightsTensionAndDragRunAlikeAtAnyFrameRate)
{
    cObjFishingRod* rod = Rod();
    cObjBaseFish fish;
    fish.m_fMass = rod->m_fBreakingWeight * 5.0f; // no species: the computed mass stays
    Angler()->GetPlayerBait()->m_pBiteFish = &fish;
    Angler()->m_byFighting = 1;
    rod->m_nDrag = 3;
    struct tFight
    {
        std::vector<float> m_afTension; // at 0.2, 0.4, 0.6 and 0.8 s
        float m_fSlipping = 0.0f;       // game time the drag slipped
    };
    const auto fight = [&](float frame) {
        test::cAnglerKit::SetLine(rod, 10.0f, 11.1f);
        rod->m_fLineTension = 0.0f;
        tFight out;
        float carry = 0.0f, played = 0.0f;
        for (int frames = int(std::lround(1.0f / frame)); frames > 0; --frames) {
            float step = 0.0f;
            for (int k = cGameSteps::Take(frame, &carry, &step); k > 0; --k) {
                rod->m_fFrameTime = step;
                rod->CalcLineTension();
                rod->UpdateReelDrag();
                if (rod->m_bDragging)
                    out.m_fSlipping += step;
                played += step;
                if (out.m_afTension.size() < 4 && std::fabs(played - 0.2f * float(out.m_afTension.size() + 1)) < 0.001f)
                    out.m_afTension.push_back(rod->GetLineTension());
            }
        }
        return out;
    };
    const tFight base = fight(0.01f);
    ASSERT_EQ(base.m_afTension.size(), 4u);
    EXPECT_LT(base.m_afTension[0], 0.5f) << "the tension builds over the first 0.2 s";
    EXPECT_GT(base.m_afTension[3], 0.5f) << "past the drag's threshold";
    EXPECT_GT(base.m_fSlipping, 0.2f);
    for (float frame : { 0.016f, 0.033f, 0.066f, 0.2f }) {
        const tFight other = fight(frame);
        ASSERT_EQ(other.m_afTension.size(), base.m_afTension.size()) << frame;
        for (size_t i = 0; i < base.m_afTension.size(); ++i)
            EXPECT_NEAR(other.m_afTension[i], base.m_afTension[i], 0.02f * base.m_afTension[i]) << frame << " at " << i;
        // The frames leave at most a step carried: the slipping ends within one.
        EXPECT_NEAR(other.m_fSlipping, base.m_fSlipping, 0.0101f) << frame;
    }
    Angler()->GetPlayerBait()->m_pBiteFish = nullptr;
    Angler()->m_byFighting = 0;
}

// A line at most 1.04 times the distance it spans, the lure in the water, pulses
// "tension" for a second, which the rod's own rumble leaves to run.
TEST_F(AnglerRod, ATautLineInTheWaterPulsesTensionForASecond)
{
    test::cRecordingInput input;
    test::cInputScope scope(&input);
    g_GameState.m_byVibration = 1;
    cObjFishingBait* lure = Angler()->GetPlayerBait();
    const struct { float length; uint8_t lureState; bool pulses; } cases[] = {
        { 10.4f, LURESTATE_WATER, true },
        { 10.0f, LURESTATE_WATER, true },
        { 10.5f, LURESTATE_WATER, false },  // slack
        { 10.0f, LURESTATE_LAUNCH, false }, // still flying
        { 10.0f, LURESTATE_STAY, false },
    };
    for (const auto& c : cases) {
        g_pFFManager->Reset();
        g_pFFManager->Update(0.0f);
        input.m_Calls.clear();
        test::cAnglerKit::SetLine(Rod(), c.length, 10.0f);
        lure->m_nLureState = c.lureState;
        Angler()->Update(0.01f);
        g_pFFManager->Update(0.01f);
        EXPECT_EQ(input.m_Calls, c.pulses ? std::vector<std::string>{ "play 1 tension" } : std::vector<std::string>{})
            << c.length << " " << int(c.lureState);
    }

    g_pFFManager->Reset();
    g_pFFManager->Update(0.0f);
    test::cAnglerKit::SetLine(Rod(), 10.0f, 10.0f);
    lure->m_nLureState = LURESTATE_WATER;
    input.m_Calls.clear();
    Angler()->Update(0.01f);
    float ran = 0.0f;
    for (int i = 0; i < 100 && g_pFFManager->m_byState == cFFManager::FF_RUNNING; ++i) {
        Rod()->m_bFishOn = 0;
        Rod()->Update(0.125f);
        g_pFFManager->Update(0.125f);
        ran += 0.125f;
    }
    EXPECT_EQ(ran, 1.125f) << "sent on the first update, a second after it";
    EXPECT_EQ(input.m_Calls, (std::vector<std::string>{ "play 1 tension", "stop 1" }));
    lure->m_nLureState = LURESTATE_STAY;
}

TEST_F(AnglerRod, AFishOnRumblesAboveHalfTensionAndTheConsoleSetsTheLineMasses)
{
    cObjFishingRod* rod = Rod();
    rod->m_bFishOn = 1;
    rod->m_fLineTension = 0.9f;
    test::cAnglerKit::SetLine(rod, 10.0f, 20.0f);
    g_GameState.m_byVibration = 1;
    g_pFFManager->Reset();
    g_pFFManager->Update(0.0f);
    rod->Update(1.0f);
    EXPECT_EQ(g_pFFManager->m_nMode, cFFManager::FFMODE_MOTORS);
    EXPECT_NEAR(g_pFFManager->m_fMotor1, rod->GetLineTension() - 0.5f, 1e-6f);
    EXPECT_EQ(g_pFFManager->m_fMotor2, g_pFFManager->m_fMotor1) << "both motors";
    EXPECT_EQ(g_pFFManager->m_fTimeLeft, 3.0f);
    EXPECT_NEAR(rod->m_State.m_vAttachOffset.y, 0.01f * std::sin(3.1415927f), 1e-6f) << "the rod shakes";
    rod->m_bFishOn = 0;
    rod->Update(0.1f);
    EXPECT_EQ(g_pFFManager->m_byState, cFFManager::FF_STOPPED);

    // "LineMass" reaches the line of client 0's rod at once.
    const bool ownConsole = !g_pConsole;
    if (ownConsole)
        g_pConsole = new cConsole;
    GameAddConsoleCommands();
    while (rod->m_pReel->m_nLastBone >= 0)
        rod->m_pReel->Retrieve(150.0f, 0);
    for (int i = 0; i < 5; ++i) {
        const tVect3 at(0, 1, 0.3f * float(i));
        rod->m_pReel->SpawnBone(&g_vZero, &at, 0.4f, i > 0, 0.3f);
    }
    EXPECT_EQ(g_pConsole->RealExec("LineMass 1.0 0.1"), 1);
    EXPECT_FLOAT_EQ(rod->m_pReel->GetModel(0)->GetMass(), 1.0f);
    for (int i = 1; i < 4; ++i)
        EXPECT_FLOAT_EQ(rod->m_pReel->GetModel(i)->GetMass(), 0.1f) << i;
    EXPECT_FLOAT_EQ(rod->m_pReel->GetModel(4)->GetMass(), 0.4f) << "the rod-end bone keeps its mass";
    EXPECT_FLOAT_EQ(g_afLineMass[0], 1.0f);
    EXPECT_FLOAT_EQ(g_afLineMass[1], 0.1f);
    GameRemoveConsoleCommands();
    if (ownConsole) {
        delete g_pConsole;
        g_pConsole = nullptr;
    }
    g_afLineMass[0] = 0.4f;
    g_afLineMass[1] = 0.05f;
}

} // namespace

// The chain to a pad, on SDL's dummy window and a virtual pad with motors: every tick
// the angler asks his pulse, the rod its rumble, and the manager sends to port 1, the
// sample game's forces loaded as a map's start loads them.
class PadRumble : public AnglerRod
{
protected:
    void SetUp() override
    {
        if (!m_Pads.Usable())
            GTEST_SKIP() << "no virtual joysticks, or real ones attached";
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (!g_pConsole)
            g_pConsole = m_pOwnConsole = new cConsole;
        ASSERT_NE(m_Pads.Attach("Pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 16, 1, &m_Rumble), nullptr);
        platform::RegisterClass(platform::tWindowClass{ platform::DefWindowProc, "PAD_RUMBLE_TEST", nullptr, 0 });
        m_hWindow = platform::CreateWindow("PAD_RUMBLE_TEST", "pad", platform::WS_POPUP, 0, 0, 64, 64, nullptr);
        ASSERT_NE(m_hWindow, nullptr);
        InputInit(m_hWindow, nullptr, 1);
        auto* input = dynamic_cast<cInputDX*>(g_pInput);
        ASSERT_NE(input, nullptr);
        std::ifstream file(std::string(TOLVAR_SOURCE_DIR) + "/content/src/scripts/lure.ff");
        const std::string lure((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_EQ(input->GetForceScripts().RunText(lure.data(), lure.size(), "scripts/lure.ff"), 1);
        g_GameState.m_byVibration = 1;
        g_pFFManager->Reset();
        g_pFFManager->Update(0.0f);
        Angler()->GetPlayerBait()->m_nLureState = LURESTATE_WATER;
        Rod()->m_bFishOn = 1;
    }
    void TearDown() override
    {
        Angler()->GetPlayerBait()->m_nLureState = LURESTATE_STAY;
        Rod()->m_bFishOn = 0;
        if (g_pFFManager)
            g_pFFManager->Reset();
        InputDone();
        if (m_hWindow)
            platform::ShutdownWindows();
        if (m_pOwnConsole) {
            g_pConsole = nullptr;
            delete m_pOwnConsole;
        }
    }

    // A tick at the tension: the line stretched beyond its length by that part of it.
    void Tick(float tension)
    {
        test::cAnglerKit::SetLine(Rod(), 10.0f, 10.0f * (1.0f + tension));
        Angler()->Update(0.1f);
        Rod()->Update(1.0f);
        g_pFFManager->Update(0.1f);
        g_pInput->Refresh();
    }

    test::cVirtualPads m_Pads;
    test::tRumble m_Rumble;
    platform::tWindow m_hWindow = nullptr;
    cConsole* m_pOwnConsole = nullptr;
};

TEST_F(PadRumble, TheLinesTensionAboveAHalfRumblesBothMotorsAndNothingElseDoes)
{
    // Rising and falling again: the strength follows the tension beyond a half. The
    // angler's pulse, turned into the rod's rumble, ends each second and is asked again
    // after a tick or two: those ticks are still.
    const float tensions[] = { 0.0f, 0.2f, 0.5f, 0.6f, 0.8f, 0.95f, 0.7f, 0.4f, 0.55f };
    for (const float tension : tensions) {
        const int want = tension > 0.5f ? int((tension - 0.5f) * 65535.0f) : 0;
        int strongest = 0;
        for (int i = 0; i < 4; ++i) {
            Tick(tension);
            ASSERT_NEAR(Rod()->GetLineTension(), tension, 1e-4f);
            EXPECT_EQ(m_Rumble.m_wLow, m_Rumble.m_wHigh) << "both motors alike at " << tension;
            if (m_Rumble.m_wLow != 0) {
                EXPECT_NEAR(m_Rumble.m_wLow, want, 2) << tension;
            }
            strongest = std::max(strongest, int(m_Rumble.m_wLow));
        }
        EXPECT_NEAR(strongest, want, 2) << tension;
    }

    // The fish landed and the lure out of the water: still at once, and it stays so.
    Tick(0.9f);
    ASSERT_GT(m_Rumble.m_wLow, 0);
    Rod()->m_bFishOn = 0;
    Angler()->GetPlayerBait()->m_nLureState = LURESTATE_STAY;
    for (int i = 0; i < 12; ++i) {
        Tick(0.9f);
        EXPECT_EQ(m_Rumble.m_wLow, 0) << i;
        EXPECT_EQ(m_Rumble.m_wHigh, 0) << i;
    }

    // Vibration switched off mid-fight, as the option does it: still, whatever the tension.
    Rod()->m_bFishOn = 1;
    Angler()->GetPlayerBait()->m_nLureState = LURESTATE_WATER;
    Tick(0.9f);
    ASSERT_GT(m_Rumble.m_wLow, 0);
    g_GameState.m_byVibration = 0;
    g_pFFManager->StopFF(0);
    for (const float tension : { 0.9f, 0.3f, 1.0f }) {
        Tick(tension);
        EXPECT_EQ(m_Rumble.m_wLow, 0) << tension;
        EXPECT_EQ(m_Rumble.m_wHigh, 0) << tension;
    }
    g_GameState.m_byVibration = 1;
}
