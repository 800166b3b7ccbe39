/*
 * Pins how a fish's model part turns its animation into movement. An update blends from the old
 * animation's speed to the new one, then moves the fish, or its physics body when a fight has
 * given it one. Part flags, a global freeze and the water level can hold back or limit that move.
 * The last test follows a scaled and turned body on into the physics manager to check its box and
 * its contact with the floor.
 */
#include "game/play/fish/FishPart.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"
#include "game/module/GameConsole.h"
#include "game/module/server/GameServer.h"
#include "support/PhysFloor.h"
#include "support/fish/FishRig.h"

namespace {

class FishPartMoves : public ::testing::Test
{
protected:
    FishPartMoves() : m_Rigged(m_Fish, { { "slow", 2.0f }, { "fast", 4.0f }, { "still", 0.0f } }, false)
    {
        // A high water level keeps the surface limit from touching fish that swim at height 0.
        g_fWaterLevel = 100.0f;
    }
    ~FishPartMoves() override
    {
        // Both are globals, so they are reset for the tests that follow.
        g_fWaterLevel = 0.0f;
        g_nFreezeFish = 0;
    }

    cFishPart* Part() const { return m_Rigged.m_Model.Part(); }
    // The distance the part moves the fish along z in one update, per second.
    float Step(float dt)
    {
        const float before = m_Fish.m_vPos.z;
        Part()->Update(dt);
        return (m_Fish.m_vPos.z - before) / dt;
    }

    cObjBaseFish m_Fish;
    test::tRiggedFish m_Rigged;
};

TEST_F(FishPartMoves, TheSpeedBlendsOverTwoSeconds)
{
    ASSERT_TRUE(Part()->SetAnim("slow"));
    // From rest the first animation's speed grows linearly.
    const float fromRest[] = { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.0f };
    for (float expected : fromRest)
        EXPECT_NEAR(Step(0.5f), expected, 1e-5f);
    ASSERT_TRUE(Part()->SetAnim("fast"));
    // The same quarters now run from 2 to 4, adding 0.5 a step. A new animation restarts the
    // blend.
    const float toFast[] = { 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.0f };
    for (float expected : toFast)
        EXPECT_NEAR(Step(0.5f), expected, 1e-5f);
}

TEST_F(FishPartMoves, AnAnimationWithoutMovementSwimsForwardWhileTheBlendRuns)
{
    ASSERT_TRUE(Part()->SetAnim("fast"));
    // Setting the blend time to its full 2 s makes "fast" count with its whole speed at once, so
    // the next blend starts from 4.
    Part()->m_fBlendTime = 2.0f;
    ASSERT_TRUE(Part()->SetAnim("still"));
    EXPECT_NEAR(Step(0.5f), 4.0f, 1e-5f);
    // A quarter of the way from 4 to 0 is 3: the old speed carries the fish on although "still"
    // has no movement of its own.
    EXPECT_NEAR(Step(0.5f), 3.0f, 1e-5f);
}

TEST_F(FishPartMoves, TheFlagsSkipOneMoveAndLetTheFishSurface)
{
    ASSERT_TRUE(Part()->SetAnim("slow"));
    Part()->m_fBlendTime = 2.0f;
    Part()->m_byFishFlags = cFishPart::FLAG_SKIP_MOVE;
    EXPECT_EQ(Step(0.5f), 0.0f);
    EXPECT_EQ(Part()->m_byFishFlags, 0) << "for one update";
    EXPECT_NEAR(Step(0.5f), 2.0f, 1e-5f);

    g_fWaterLevel = 1.0f;
    m_Fish.m_vPos = tVect3(0.0f, 3.0f, 0.0f);
    Part()->Update(0.1f);
    EXPECT_EQ(m_Fish.m_vPos.y, 1.0f) << "kept at the surface";
    // The earlier update pulled the fish down to 1, so it is lifted again to show that the flag
    // alone lets it stay above the water.
    m_Fish.m_vPos = tVect3(0.0f, 3.0f, 0.0f);
    Part()->m_byFishFlags = cFishPart::FLAG_MAY_SURFACE;
    Part()->Update(0.1f);
    EXPECT_EQ(m_Fish.m_vPos.y, 3.0f);

    g_nFreezeFish = 1;
    EXPECT_EQ(Step(0.5f), 0.0f);
}

TEST_F(FishPartMoves, WithAFightBodyThePartPlacesTheBody)
{
    ASSERT_TRUE(Part()->SetAnim("slow"));
    Part()->m_fBlendTime = 2.0f;
    m_Fish.CreatePhysFish();
    cPhysicsObject* body = m_Fish.m_pPhysObj;
    body->SetPosition(tVect3(0.0f, 0.0f, 1.0f));
    Part()->Update(0.5f);
    // The body starts at z = 1 and moves at 2 for 0.5 s, which gives 2. The fish's own position is
    // left alone.
    EXPECT_FLOAT_EQ(body->m_pBody->m_vPosition.z, 2.0f);
    EXPECT_EQ(m_Fish.m_vPos.z, 0.0f) << "the body, not the fish";

    // Either the flag or the freeze has to stop the body by itself, so each case sets just one of
    // them.
    const struct { uint8_t flags; int freeze; } still[] = { { cFishPart::FLAG_NO_PHYS_DRIVE, 0 }, { 0, 1 } };
    for (const auto& c : still) {
        Part()->m_byFishFlags = c.flags;
        g_nFreezeFish = c.freeze;
        Part()->Update(0.5f);
        EXPECT_FLOAT_EQ(body->m_pBody->m_vPosition.z, 2.0f) << int(c.flags) << c.freeze;
    }
    m_Fish.DestroyPhysFish();
}

TEST_F(FishPartMoves, AScaledFishGivesItsBodyTheRotationAloneAndMeetsTheFloorByItsSize)
{
    test::cRegisteredFloor floor;
    cPhysManager manager(16, 4);
    m_Fish.m_pPhysManager = &manager;
    const tVect3 scale(2.5f, 2.5f, 2.5f);
    const tVect3 turn(0.0f, 30.0f, 0.0f);
    m_Rigged.m_Model.Model()->SetScaleRel(&scale);
    m_Rigged.m_Model.Model()->SetRotAngles(&turn);
    // The size the scaled model measures: the body's extents carry the scale already.
    m_Fish.m_vDims = tVect3(0.2f, 0.5f, 1.6f);
    m_Fish.CreatePhysFish();
    cPhysicsObject* body = m_Fish.m_pPhysObj;
    ASSERT_NE(body->m_pPhysManager, nullptr);
    // The box is 0.5 high and so reaches 0.25 below its centre; from 0.2 that puts its bottom at
    // -0.05.
    body->SetPosition(tVect3(0.0f, 0.2f, 0.0f)); // 0.05 into the floor
    ASSERT_TRUE(Part()->SetAnim("slow"));
    Part()->m_fBlendTime = 2.0f;
    Part()->Update(0.1f);

    float model[9];
    m_Rigged.m_Model.Model()->GetRot(model);
    const float* basis = body->m_pBody->m_mBasis;
    // The model's matrix carries the scale of 2.5 as well as the turn. Dividing it out leaves the
    // pure rotation that the body must hold.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(basis[3 * r + c], model[3 * r + c] / 2.5f, 1e-6f) << r << c;

    // The flush carries the body's new pose over to the manager's collision box, which is read
    // next.
    manager.Flush(body);
    auto* box = static_cast<tOOBB*>(manager.GetGeomObject(body->m_pBody->m_nObjIndex)->m_pShape);
    for (const tVect3* axis : { &box->m_vAxisX, &box->m_vAxisY, &box->m_vAxisZ })
        EXPECT_NEAR(VecLength(axis), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(box->m_vExtents.y, 0.25f);
    const tAABB bounds = GetBoxAABB(*box);
    // The turn is about the vertical axis and leaves the height at twice 0.25. Applying the scale
    // a second time would give 1.25.
    EXPECT_NEAR(bounds.max.y - bounds.min.y, 0.5f, 1e-5f) << "the model's height, scaled once";

    manager.ActivateObjects();
    // With pair tests off, the floor is the one source of contacts, so exactly one is expected.
    manager.m_bNoPairTests = 1;
    manager.TestColisions();
    ASSERT_EQ(manager.m_nColisions, 1);
    const tColisionEntry& floorContact = manager.m_pColisions[0];
    EXPECT_EQ(floorContact.m_Data.m_vNormal.y, 1.0f);
    EXPECT_NEAR(floorContact.m_Data.m_fDepth, 0.05f, 1e-5f);
    EXPECT_NEAR(floorContact.m_Data.m_vPoint.y, 0.0f, 1e-5f) << "the box's bottom, lifted by its depth";
    EXPECT_NEAR(floorContact.m_fSeparation, 0.25f, 1e-5f);
    manager.SolveColisions();
    m_Fish.DestroyPhysFish();
    // The manager is local while the fish belongs to the fixture, so the body is destroyed first
    // and the pointer cleared before the manager goes.
    m_Fish.m_pPhysManager = nullptr;
}

} // namespace
