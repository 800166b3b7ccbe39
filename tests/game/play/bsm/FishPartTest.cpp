/*
 * Drives a rigged fish's part through single updates and checks how far it moves the fish, or the
 * fight body once there is one. Each test picks an animation by name, may jump the blend clock to
 * its end, then calls Update and reads the position. The water level and the freeze switch are
 * globals shared with the game code, so the fixture sets the level high at the start and puts both
 * back afterwards.
 */
#include "game/play/bsm/FishPart.h"

#include <gtest/gtest.h>

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "game/module/GameConsole.h"
#include "game/module/server/GameServer.h"
#include "support/fish/FishRig.h"

namespace {

class FishPartMoves : public ::testing::Test
{
protected:
    FishPartMoves() : m_Rigged(m_Fish, { { "slow", 2.0f }, { "fast", 4.0f }, { "still", 0.0f } }, false)
    {
        g_fWaterLevel = 100.0f;
    }
    ~FishPartMoves() override
    {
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

    // Declared before m_Rigged, whose constructor takes it, so the fish also outlives the rig.
    cObjBaseFish m_Fish;
    test::tRiggedFish m_Rigged;
};

TEST_F(FishPartMoves, TheSpeedBlendsOverTwoSeconds)
{
    // Each update moves at the speed the blend had when it began: the first goes 0, the second 2 *
    // 0.5 / 2 = 0.5. SetAnim restarts the blend, so "fast" begins at 2 and then gives 2 + (4 - 2)
    // * 0.25 = 2.5.
    ASSERT_TRUE(Part()->SetAnim("slow"));
    // From rest the first animation's speed grows linearly.
    const float fromRest[] = { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.0f };
    for (float expected : fromRest)
        EXPECT_NEAR(Step(0.5f), expected, 1e-5f);
    ASSERT_TRUE(Part()->SetAnim("fast"));
    const float toFast[] = { 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.0f };
    for (float expected : toFast)
        EXPECT_NEAR(Step(0.5f), expected, 1e-5f);
}

TEST_F(FishPartMoves, AnAnimationWithoutMovementSwimsForwardWhileTheBlendRuns)
{
    ASSERT_TRUE(Part()->SetAnim("fast"));
    // Ends the blend into "fast", so "still" starts from the full 4; a quarter of the way on, 4 *
    // 0.75 = 3 is left.
    Part()->m_fBlendTime = 2.0f;
    ASSERT_TRUE(Part()->SetAnim("still"));
    EXPECT_NEAR(Step(0.5f), 4.0f, 1e-5f);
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
    EXPECT_FLOAT_EQ(body->m_pBody->m_vPosition.z, 2.0f);
    EXPECT_EQ(m_Fish.m_vPos.z, 0.0f) << "the body, not the fish";

    // The body would reach z = 3 if either case let the update through.
    const struct { uint8_t flags; int freeze; } still[] = { { cFishPart::FLAG_NO_PHYS_DRIVE, 0 }, { 0, 1 } };
    for (const auto& c : still) {
        Part()->m_byFishFlags = c.flags;
        g_nFreezeFish = c.freeze;
        Part()->Update(0.5f);
        EXPECT_FLOAT_EQ(body->m_pBody->m_vPosition.z, 2.0f) << int(c.flags) << c.freeze;
    }
    m_Fish.DestroyPhysFish();
}

} // namespace
