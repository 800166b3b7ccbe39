/*
 * Drives the base rigid body directly and checks what each call leaves in its fields: default
 * state, permanent and instantaneous forces, mass and inertia, snapshots, locking, sleep and
 * ground level. The fixture sets up the world and empties the message store before a test builds
 * its bodies. Warnings are compared as whole text, so a leftover message would spoil a check. The
 * id of a permanent force is its slot in the body's list, with the weight in slot 0.
 */
#include "engine/physics/body/PhysObj.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/WorldConstants.h"
#include "support/ChannelScope.h"

namespace {

// The warnings as the log shows them, channel name first, through the message store.
class PhysObjTest : public ::testing::Test
{
protected:
    test::cChannelScope m_Phys{ CH_PHYS, "PHYS", OUT_STORAGE };

    PhysObjTest()
    {
        // World first, log second: whatever the setup reports is gone before a test compares the
        // log.
        PhysWorldInit();
        ClearLog();
    }
    ~PhysObjTest() override { cDebugSystem::EnableMsgStorage(0); }
    static void ClearLog()
    {
        // Off and then on: the tests rely on this pair leaving an empty store, so that Log() holds
        // only what came after the last ClearLog.
        cDebugSystem::EnableMsgStorage(0);
        cDebugSystem::EnableMsgStorage(1);
    }
    static const std::string& Log() { return cDebugSystem::GetMsgStorage(); }
};

void ExpectVect(const tVect3& got, const tVect3& want, const char* what)
{
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

TEST_F(PhysObjTest, ConstructionGivesTheDefaultsAndTheTwoPermanentForces)
{
    cPhysObj body;
    EXPECT_EQ(body.m_dwFlags, 0x44440u);
    EXPECT_EQ(body.m_nBodyKind, 4);
    EXPECT_FLOAT_EQ(body.m_fInvMass, 1.0f);
    EXPECT_FLOAT_EQ(body.m_fMass, 1.0f);
    EXPECT_FLOAT_EQ(body.m_fTimeStep, 0.02f);
    EXPECT_FLOAT_EQ(body.m_fLinearFriction, 0.12f);
    EXPECT_FLOAT_EQ(body.m_fMaxLinearSpeed, 24.0f);
    EXPECT_FLOAT_EQ(body.m_fMaxAngularSpeed, 8.0f);
    EXPECT_EQ(body.m_nLevelFromGround, LEVEL_NO_GROUND);
    EXPECT_EQ(body.m_nObjIndex, -1);
    EXPECT_EQ(body.m_nManIndex, -1);
    EXPECT_EQ(body.m_nWeightForceId, 0);
    EXPECT_EQ(body.m_nSecondForceId, 1);
    EXPECT_EQ(body.m_nThirdForceId, -1);
    EXPECT_EQ(body.m_nPermForces, 2);
    ExpectVect(body.m_aPermForces[0].m_vForce, tVect3(0, -9.81f, 0), "the weight");
    // Unused entries of the two contact tables carry different markers, -2 and -1, so a scan of
    // one must not look for the other's value.
    EXPECT_EQ(body.m_aContacts[5].m_nOtherObjIndex, -2);
    EXPECT_EQ(body.m_aBodiesInContact[5].m_nObjIndex, -1);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(body.m_mBasis[i], i % 4 == 0 ? 1.0f : 0.0f);

    cPhysObj heavy(4.0f, tVect3(1, 2, 3), tVect3(0, 0, 5));
    EXPECT_FLOAT_EQ(heavy.m_fMass, 4.0f);
    ExpectVect(heavy.m_aPermForces[0].m_vForce, tVect3(0, -39.24f, 0), "four times the weight");
    ExpectVect(heavy.m_vPosition, tVect3(1, 2, 3), "position");
    ExpectVect(heavy.m_vLinearSpeed, tVect3(0, 0, 5), "velocity");

    // Mass 0 is immovable: no weight, and the mass field keeps its 1.
    cPhysObj immovable(0.0f);
    // The inverse mass is what tells an immovable body; m_fMass reads 1 here, just as it does for
    // the default body.
    EXPECT_EQ(immovable.m_fInvMass, 0.0f);
    ExpectVect(immovable.m_aPermForces[0].m_vForce, g_vZero, "no weight");
    EXPECT_FLOAT_EQ(immovable.m_fMass, 1.0f);
}

TEST_F(PhysObjTest, PermanentForcesAreAddressedByIdAndBoundedWithWarnings)
{
    cPhysObj body;
    body.m_dwFlags &= ~PHYS_ACTIVE;
    EXPECT_EQ(body.AddPermForce1(tVect3(1, 0, 0), tVect3(0, 1, 0)), 2);
    EXPECT_TRUE(body.m_dwFlags & PHYS_ACTIVE) << "a force wakes the body";
    EXPECT_EQ(body.AddPermForce2(tVect3(2, 0, 0)), 3);
    EXPECT_TRUE(Log().empty()) << Log();

    // Four slots are in use, two from construction and two added above, so the fifth force is
    // refused: -1, two warning lines, and the list is left as it was.
    EXPECT_EQ(body.AddPermForce1(tVect3(3, 0, 0), g_vZero), -1);
    EXPECT_EQ(Log(), "[PHYS    ] [WARNING] countPforce = 4\n[PHYS    ] [WARNING] objIndex = -1\n");
    EXPECT_EQ(body.m_nPermForces, 4);
    ExpectVect(body.m_aPermForces[3].m_vForce, tVect3(2, 0, 0), "the fourth force is unchanged");

    ClearLog();
    body.ModifyPermForce(-1, tVect3(9, 9, 9));
    EXPECT_TRUE(Log().empty()) << "id -1 is no force";
    body.m_nObjIndex = 7;
    // Id 4 equals the count, the first value past the list, so it is refused with a warning. The
    // index 7 set above shows that the second line names the body itself.
    body.ModifyPermForce(4, tVect3(9, 9, 9), g_vZero);
    EXPECT_EQ(Log(), "[PHYS    ] [WARNING] forceID = 4\n[PHYS    ] [WARNING] objIndex = 7\n");

    body.ModifyPermForce(2, tVect3(5, 0, 0));
    ExpectVect(body.m_aPermForces[2].m_vForce, tVect3(5, 0, 0), "force replaced");
    ExpectVect(body.m_aPermForces[2].m_vPoint, tVect3(0, 1, 0), "point kept");
    body.ModifyPermForce(2, tVect3(6, 0, 0), tVect3(0, 0, 1));
    ExpectVect(body.m_aPermForces[2].m_vPoint, tVect3(0, 0, 1), "point replaced");
}

TEST_F(PhysObjTest, InstantaneousForcesDropShortOnesAndWarnOnlyWithAPoint)
{
    cPhysObj body;
    body.m_dwFlags &= ~PHYS_ACTIVE;
    body.AddInstForce1(tVect3(0.001f, 0, 0));
    EXPECT_EQ(body.m_nInstForces, 0) << "length 0.001 is dropped";
    EXPECT_FALSE(body.m_dwFlags & PHYS_ACTIVE) << "and wakes nothing";
    body.AddInstForce(tVect3(1, 0, 0), 0);
    EXPECT_EQ(body.m_nInstForces, 1);
    EXPECT_FALSE(body.m_dwFlags & PHYS_ACTIVE) << "activate 0";
    body.AddInstForce2(tVect3(1, 0, 0), tVect3(0, 1, 0));
    EXPECT_TRUE(body.m_dwFlags & PHYS_ACTIVE);
    // Two forces are stored so far, so 14 more fill the list to 16. The loop ends only because a
    // force of length 1 is long enough to be stored.
    while (body.m_nInstForces < PHYS_INST_FORCES)
        body.AddInstForce1(tVect3(1, 0, 0));
    EXPECT_EQ(body.m_aInstForces[15].m_nId, 15);

    body.AddInstForce1(tVect3(1, 0, 0));
    EXPECT_TRUE(Log().empty()) << "without a point a full list is silent";
    body.AddInstForce2(tVect3(1, 0, 0), tVect3(1, 0, 0));
    EXPECT_EQ(Log(), "[PHYS    ] [WARNING] countIforce = 16\n[PHYS    ] [WARNING] objIndex = -1\n");
    EXPECT_EQ(body.m_nInstForces, 16);
}

TEST_F(PhysObjTest, SetMassScalesInertiaAndWeightAndZeroMakesImmovable)
{
    cPhysObj body(2.0f);
    // The stride of 4 walks the diagonal. The two matrices are set as a matching pair, 3 and 1/3,
    // because SetMass scales each by the mass ratio: 4 / 2 = 2 gives 6 and 1/6.
    for (int i = 0; i < 9; i += 4) {
        body.m_mBodyInertia[i] = 3.0f;
        body.m_mWorldInvInertia[i] = 1.0f / 3.0f;
    }
    body.SetMass(4.0f);
    EXPECT_FLOAT_EQ(body.m_fInvMass, 0.25f);
    EXPECT_FLOAT_EQ(body.m_mBodyInertia[4], 6.0f);
    EXPECT_FLOAT_EQ(body.m_mWorldInvInertia[4], 1.0f / 6.0f);
    ExpectVect(body.m_aPermForces[0].m_vForce, tVect3(0, -39.24f, 0), "weight doubled");
    // From here on the current mass is 1 / m_fInvMass = 4, not m_fMass.
    EXPECT_FLOAT_EQ(body.m_fMass, 2.0f) << "SetMass leaves the mass field";

    // A mass this small counts as zero. Inverting it would give 100000; instead the body becomes
    // immovable, its level goes to 0 and its inertia is cleared.
    body.SetMass(0.00001f);
    EXPECT_EQ(body.m_fInvMass, 0.0f);
    EXPECT_EQ(body.m_nLevelFromGround, 0);
    EXPECT_EQ(body.m_mBodyInertia[4], 0.0f);
    ExpectVect(body.m_aPermForces[0].m_vForce, g_vZero, "no weight");

    // Leaving the immovable state builds the weight again for the new mass.
    body.SetMass(3.0f);
    // Scaling cannot do this step: the old weight is zero and any factor leaves it zero.
    EXPECT_FLOAT_EQ(body.m_fInvMass, 1.0f / 3.0f);
    ExpectVect(body.m_aPermForces[0].m_vForce, tVect3(0, -29.43f, 0), "the weight of 3 kg");
}

TEST_F(PhysObjTest, ZeroInertiaGivesNoRotationalResponse)
{
    cPhysObj body;
    // Only x gets inertia. Plain inversion would divide by zero for y and z, and infinity times a
    // zero of the rotation matrix is not a number, so a zero inertia has to give a zero inverse.
    body.m_mBodyInertia[0] = 0.5f;
    body.Rotate(tVect3(0, 0.3f, 0));
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(body.m_mWorldInvInertia[i] == body.m_mWorldInvInertia[i]) << "not a number at " << i;
    EXPECT_EQ(body.m_mWorldInvInertia[4], 0.0f);
    // The turn of 0.3 about y mixes x and z only: the inverse 2 along x becomes 2 * cos²(0.3),
    // about 1.83.
    EXPECT_GT(body.m_mWorldInvInertia[0], 0.0f);
}

TEST_F(PhysObjTest, RotateRoundsTheVectorAndTurnsTheInertiaWithTheBody)
{
    cPhysObj body;
    body.m_mBodyInertia[0] = 1.0f;
    body.m_mBodyInertia[4] = 2.0f;
    body.m_mBodyInertia[8] = 4.0f;
    const float quarter = 1.5707963f;
    body.Rotate(quarter, tVect3(0, 0, 1));
    // Cut, not rounded to nearest, which would give 1.57080.
    EXPECT_FLOAT_EQ(body.m_vLastRotation.z, 1.57079f) << "five decimals kept";
    // The body's x axis now lies along world y: the world inverse inertia swaps x and y.
    EXPECT_NEAR(body.m_mWorldInvInertia[0], 0.5f, 1e-5f);
    EXPECT_NEAR(body.m_mWorldInvInertia[4], 1.0f, 1e-5f);
    EXPECT_NEAR(body.m_mWorldInvInertia[8], 0.25f, 1e-5f);
}

TEST_F(PhysObjTest, SnapshotsRollTheBodyBackToTheOlderPose)
{
    cPhysObj body;
    body.m_vPosition = tVect3(1, 0, 0);
    body.SetState();
    body.m_vPosition = tVect3(2, 0, 0);
    body.Rotate(tVect3(0, 1, 0));
    body.SetState();
    body.m_vPosition = tVect3(3, 0, 0);
    body.m_vLinearSpeed = tVect3(0, 7, 0);
    // Two snapshots are held, and SetState moves the newer one into the older place. After the
    // calls at x = 1 and x = 2 the rollback goes to 1, not to the latest 2. The speed is outside
    // the rollback.
    body.Return2PrevState();
    ExpectVect(body.m_vPosition, tVect3(1, 0, 0), "the first snapshot's position");
    EXPECT_EQ(body.m_mBasis[0], 1.0f) << "and orientation";
    ExpectVect(body.m_vLinearSpeed, tVect3(0, 7, 0), "the current velocity");

    // Before any SetState the older snapshot is the body's own start.
    cPhysObj fresh(1.0f, tVect3(4, 5, 6));
    fresh.m_vPosition = tVect3(9, 9, 9);
    // The constructor's (4, 5, 6) did not reach the older snapshot, so a rollback before SetState
    // lands at the origin.
    fresh.Return2PrevState();
    ExpectVect(fresh.m_vPosition, g_vZero, "the state MainInit set");
}

TEST_F(PhysObjTest, LockThenUnlockGivesBackWeightAndMotion)
{
    cPhysObj body(2.0f);
    body.SetLinearSpeed(tVect3(1, 0, 0));
    body.Lock();
    EXPECT_EQ(body.m_fInvMass, 0.0f);
    ExpectVect(body.m_vLinearSpeed, g_vZero, "locked still");
    body.Unlock();
    EXPECT_FLOAT_EQ(body.m_fInvMass, 0.5f);
    ExpectVect(body.m_aPermForces[0].m_vForce, tVect3(0, -19.62f, 0), "the weight of 2 kg");
    body.Update(0.02f);
    EXPECT_LT(body.m_vLinearSpeed.y, 0.0f) << "it falls again";
}

TEST_F(PhysObjTest, ActivationDamageAndGround)
{
    cPhysObj body;
    body.m_vLinearSpeed = tVect3(1, 2, 3);
    body.m_dwFlags |= PHYS_KEEP_SPEEDS;
    body.AddInstForce1(tVect3(1, 0, 0));
    // The pending force and the active flag go, while PHYS_KEEP_SPEEDS saves the speeds, so a held
    // body sleeps with its motion intact.
    body.DeactivateObject(1);
    ExpectVect(body.m_vLinearSpeed, tVect3(1, 2, 3), "a held body keeps its speeds");
    EXPECT_EQ(body.m_nInstForces, 0);
    EXPECT_FALSE(body.m_dwFlags & PHYS_ACTIVE);
    EXPECT_EQ(body.IsOnGround(), 1) << "a sleeping body counts as on the ground";
    body.m_dwFlags &= ~PHYS_KEEP_SPEEDS;
    body.ForceDeactivate(1);
    ExpectVect(body.m_vLinearSpeed, g_vZero, "stopped");

    const struct { float impulse; int friction; float damage; } cases[] = {
        { 7.0f, 0, 0.0f }, { 8.0f, 0, 8.0f }, { 8.0f, 1, 0.0f },
    };
    for (const auto& c : cases) {
        cPhysObj hit;
        float impulse = c.impulse;
        hit.ApplyAbsoluteImpulse(&impulse, c.friction, 0);
        EXPECT_FLOAT_EQ(hit.m_fDamage, c.damage) << c.impulse << " friction " << c.friction;
    }

    // The level already stored decides, not the argument: 5 lies within 0..1000 and is still
    // refused.
    body.m_nLevelFromGround = 1001;
    body.SetLevelFromGround(5);
    EXPECT_EQ(body.m_nLevelFromGround, 1001) << "outside 0..1000 the level stays";
    body.m_nLevelFromGround = 0;
    // A fall is judged against the newer snapshot, here edited by hand: at level 0 now, 101 before
    // counts as a fall and 100 does not.
    body.m_pNewState->m_nLevelFromGround = 101;
    EXPECT_EQ(body.FalledOnGround(), 1);
    body.m_pNewState->m_nLevelFromGround = 100;
    EXPECT_EQ(body.FalledOnGround(), 0);
    body.ResetLevelFromGround();
    EXPECT_EQ(body.m_nLevelFromGround, LEVEL_NO_GROUND);
}

} // namespace
