// The players' user speeds: walk, run, strafe and jump requests become velocity along
// the ground.

#include "engine/physics/manager/PhysManager.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/physics/body/PhysObj.h"

namespace {

// One walker in a manager, on the ground and facing +z.
struct tWalker
{
    // The manager comes first because the constructor body registers o with it. Nothing here
    // deletes o, since it belongs to the manager once added.
    cPhysManager manager{ 4, 0 };
    cPhysicsObject* o = new cPhysicsObject(4, 1);

    tWalker()
    {
        manager.AddObject(o, 1);
        // Level 0 counts as standing on the ground; the jump test raises it to put the walker in
        // the air.
        o->m_pBody->m_nLevelFromGround = 0;
        o->m_pBody->m_vLinearSpeed = g_vZero;
    }
    cPhysObj& Body() { return *o->m_pBody; }
    // One step's user speed from a standing start.
    tVect3 Step()
    {
        // Only the velocity is reset, so the result is what one call adds. State kept on the
        // facade, such as the speed gained by running, carries over from step to step.
        Body().m_vLinearSpeed = g_vZero;
        manager.ApplyUserSpeeds(o->m_pBody->m_nObjIndex);
        return Body().m_vLinearSpeed;
    }
    void Ground(const tVect3& normal)
    {
        // Takes the next free contact entry and raises the count, with no bound check of its own.
        tContactEntry& c = Body().m_aContacts[Body().m_nContacts++];
        c.m_vNormal = normal;
        c.m_nOtherObjIndex = -1;
    }
};

const tVect3 kAhead(0.0f, 0.0f, 1.0f);

} // namespace

TEST(PhysManagerStep, WalkingRunningAndStrafingSpeeds)
{
    // The base speed is 3 and strafing gives half of it. Running adds 0.2 a step, so three steps
    // give 3.6 and the cap of 6 is reached at step 15, well before 40. The crouching case halves
    // the 3.2 of a first running step; its coefficient of 0.4 is not itself the multiplier.
    const struct
    {
        const char* what;
        float forward, backward, left, right, run, speedCoef;
        int steps;
        tVect3 expected;
    } cases[] = {
        { "walking forward", 1, 0, 0, 0, 0, 1.0f, 5, tVect3(0, 0, 3.0f) },
        { "forward and backward cancel", 1, 1, 0, 0, 0, 1.0f, 1, tVect3(0, 0, 0) },
        { "running gains 0.2 a step", 1, 0, 0, 0, 1, 1.0f, 3, tVect3(0, 0, 3.6f) },
        { "running tops out at twice the base", 1, 0, 0, 0, 1, 1.0f, 40, tVect3(0, 0, 6.0f) },
        { "a crouching runner moves at half speed", 1, 0, 0, 0, 1, 0.4f, 1, tVect3(0, 0, 0.5f * 3.2f) },
        { "strafing left goes along direction x up", 0, 0, 1, 0, 0, 1.0f, 1, tVect3(-1.5f, 0, 0) },
        { "strafing right", 0, 0, 0, 1, 0, 1.0f, 1, tVect3(1.5f, 0, 0) },
    };
    for (const auto& c : cases) {
        // A fresh walker for each case keeps the running gain of one from leaking into the next.
        tWalker w;
        w.o->m_fForward = c.forward;
        w.o->m_fBackward = c.backward;
        w.o->m_fStrafeLeft = c.left;
        w.o->m_fStrafeRight = c.right;
        w.o->m_fRun = c.run;
        w.o->m_fSpeedCoef = c.speedCoef;
        // An implementation that skipped normalising would walk at 12 instead of 3.
        w.o->m_vDirection = VecTimes(kAhead, 4.0f); // not unit length
        tVect3 v;
        for (int i = 0; i < c.steps; ++i)
            v = w.Step();
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.what;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.what;
        EXPECT_NE(w.Body().m_dwFlags & PHYS_USER_SPEEDS, 0u) << c.what;
    }
}

TEST(PhysManagerStep, AJumpOnTheGroundAddsItsSpeedOnceAndWaitsInTheAir)
{
    tWalker w;
    w.o->m_fJump = 1.0f;
    w.Body().m_nLevelFromGround = 1000000; // in the air
    w.Body().m_dwFlags |= PHYS_ACTIVE;
    ASSERT_FALSE(w.Body().IsOnGround());
    EXPECT_EQ(w.Step().y, 0.0f);
    EXPECT_EQ(w.o->m_fJump, 1.0f) << "the request waits for the ground";
    w.Body().m_nLevelFromGround = 0;
    // The granted jump clears the request, so the next step, still on the ground, adds nothing.
    EXPECT_FLOAT_EQ(w.Step().y, 4.6f);
    EXPECT_EQ(w.o->m_fJump, 0.0f);
    EXPECT_EQ(w.Step().y, 0.0f);
}

TEST(PhysManagerStep, TheGroundBendsTheWalk)
{
    // Sine and cosine of 30 degrees, which make the normals below unit length.
    const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
    tWalker slope;
    slope.Ground(tVect3(0, c30, -s30)); // rising towards +z
    slope.o->m_fForward = 1.0f;
    slope.o->m_vDirection = kAhead;
    const tVect3 up = slope.Step();
    EXPECT_NEAR(VecDot(up, tVect3(0, c30, -s30)), 0.0f, 1e-5f) << "parallel to the slope";
    EXPECT_GT(up.y, 0.0f);

    // Two slopes meet in a valley. The cross product of their normals points along z, so only the
    // z part of the walk survives: 3 times 0.8 is 2.4.
    tWalker crease;
    crease.Ground(tVect3(s30, c30, 0));
    crease.Ground(tVect3(-s30, c30, 0));
    crease.o->m_fForward = 1.0f;
    crease.o->m_vDirection = tVect3(0.6f, 0.0f, 0.8f);
    const tVect3 along = crease.Step();
    EXPECT_NEAR(along.x, 0.0f, 1e-5f) << "follows the crease along z";
    EXPECT_NEAR(along.z, 3.0f * 0.8f, 1e-5f);

    // Four ground contacts stop the walk altogether, even though their normals are identical and
    // level.
    tWalker crowded;
    for (int i = 0; i < 4; ++i)
        crowded.Ground(g_vAxisY);
    crowded.o->m_fForward = 1.0f;
    crowded.o->m_vDirection = kAhead;
    const tVect3 none = crowded.Step();
    EXPECT_EQ(VecLength(&none), 0.0f);

    // A wall (a steep normal) does not count as ground.
    tWalker wall;
    wall.Ground(tVect3(0, 0, -1));
    wall.o->m_fForward = 1.0f;
    wall.o->m_vDirection = kAhead;
    EXPECT_FLOAT_EQ(wall.Step().z, 3.0f);
}

TEST(PhysManagerStep, ASteepUpwardWalkIsRefusedUnlessFlying)
{
    for (bool flying : { false, true }) {
        tWalker w;
        w.o->m_fForward = 1.0f;
        // The direction climbs twice as much as it advances.
        w.o->m_vDirection = tVect3(0, 1, 0.5f);
        if (flying)
            w.Body().m_dwFlags |= PHYS_FLYING;
        const tVect3 v = w.Step();
        EXPECT_EQ(v.y > 0.0f, flying) << flying;
    }
}

TEST(PhysManagerStep, TheStepMovesAPlayerTheCommandsRegistered)
{
    tWalker w;
    // The command is given to a body already marked as a player, and it must land on the list that
    // ApplyUserSpeeds2 works through.
    w.Body().m_dwFlags |= PHYS_PLAYER;
    w.o->WalkForward(&kAhead);
    ASSERT_TRUE(w.manager.m_pObjectsToActivateByPlayer->m_pList->IsInList(w.o));
    w.manager.ApplyUserSpeeds2();
    // The expected speed is scaled by the object's own move factor, so the check does not assume a
    // factor of 1.
    EXPECT_FLOAT_EQ(w.Body().m_vLinearSpeed.z, 3.0f * w.o->m_fMoveFactor);
    EXPECT_FLOAT_EQ(w.o->m_vUserSpeed.z, 3.0f * w.o->m_fMoveFactor);
}
