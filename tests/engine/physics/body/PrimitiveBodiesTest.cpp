/*
 * Checks what box, sphere, cylinder and mover add to the common body: their mass properties, how
 * Update integrates them and when TestStop lets them rest. Bodies are built after the world setup,
 * changed through their fields, then stepped, locked or given a new mass. Where kinds are
 * compared, they are driven through cPhysObj pointers, so the virtual behaviour of each kind is
 * what gets tested.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysCilinder.h"
#include "engine/physics/body/PhysMover.h"
#include "engine/physics/body/PhysParalelipiped.h"
#include "engine/physics/body/PhysSphere.h"

namespace {

class PrimitiveBodies : public ::testing::Test
{
protected:
    PrimitiveBodies() { PhysWorldInit(); }
};

void ExpectVect(const tVect3& got, const tVect3& want, const char* what)
{
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

// The matrix is 3x3 and stored flat. Its off-diagonal elements are compared exactly, since without
// a rotation they are true zeros.
void ExpectDiagonal(const float* m, float a, float b, float c, const char* what)
{
    EXPECT_FLOAT_EQ(m[0], a) << what;
    EXPECT_FLOAT_EQ(m[4], b) << what;
    EXPECT_FLOAT_EQ(m[8], c) << what;
    for (int i : { 1, 2, 3, 5, 6, 7 })
        EXPECT_EQ(m[i], 0.0f) << what << " element " << i;
}

TEST_F(PrimitiveBodies, EachKindHasItsMassPropertiesAndForces)
{
    cPhysParalelipiped box;
    EXPECT_EQ(box.m_nBodyKind, 4);
    // Fits sides of 2 and mass 1: (4 + 4) / 12 = 0.6667, with inverse 1.5.
    ExpectDiagonal(box.m_mBodyInertia, 0.6666667f, 0.6666667f, 0.6666667f, "box inertia");
    ExpectDiagonal(box.m_mWorldInvInertia, 1.5f, 1.5f, 1.5f, "box inverse inertia");
    ExpectVect(box.m_aPermForces[box.m_nWeightForceId].m_vForce, tVect3(0, -9.81f, 0), "box weight");

    cPhysParalelipiped brick(2.0f, 1.0f, 2.0f, 3.0f, tVect3(0, 5, 0));
    // Sides 1, 2 and 3: x gets 4 + 9 = 13, y 1 + 9 = 10, z 1 + 4 = 5.
    ExpectDiagonal(brick.m_mBodyInertia, 2.0f * 13 / 12, 2.0f * 10 / 12, 2.0f * 5 / 12, "m (sy² + sz²) / 12");
    ExpectVect(brick.m_vPosition, tVect3(0, 5, 0), "brick position");

    cPhysSphere sphere;
    EXPECT_EQ(sphere.m_nBodyKind, 6);
    ExpectDiagonal(sphere.m_mWorldInvInertia, 2.5f, 2.5f, 2.5f, "sphere inverse inertia");
    ExpectDiagonal(sphere.m_mBodyInertia, 0.4f, 0.4f, 0.4f, "sphere inertia");
    cPhysSphere ball(2.0f, 0.5f);
    ExpectDiagonal(ball.m_mBodyInertia, 0.2f, 0.2f, 0.2f, "0.4 m r²");

    cPhysCilinder cylinder(3.0f, 0.5f, 4.0f);
    EXPECT_EQ(cylinder.m_nBodyKind, 5);
    ExpectDiagonal(cylinder.m_mBodyInertia, 0, 0, 0, "a cylinder has no inertia");
    ExpectDiagonal(cylinder.m_mWorldInvInertia, 0, 0, 0, "nor an inverse");
    ExpectVect(cylinder.m_aPermForces[cylinder.m_nWeightForceId].m_vForce, tVect3(0, -29.43f, 0), "weight");

    cMover mover;
    EXPECT_EQ(mover.m_nBodyKind, 2);
    EXPECT_EQ(mover.m_nWeightForceId, 0);
    EXPECT_EQ(mover.m_nSecondForceId, 1);
    // The mover registers a third force at construction, so of the four permanent slots just one
    // is left for callers.
    EXPECT_EQ(mover.m_nThirdForceId, 2);
    EXPECT_EQ(mover.m_nPermForces, 3);
    cPhysMover heavy(4.0f, tVect3(1, 0, 0), tVect3(0, 0, 2));
    ExpectVect(heavy.m_aPermForces[0].m_vForce, tVect3(0, -39.24f, 0), "the mover's weight");
    ExpectVect(heavy.m_vLinearSpeed, tVect3(0, 0, 2), "its velocity");

    // Immovable kinds: no weight moves them.
    cPhysParalelipiped wall(0.0f);
    // The box holds an infinite mass where the plain body keeps 1, so m_fMass must not be used to
    // recognise an immovable body across kinds.
    EXPECT_TRUE(std::isinf(wall.m_fMass));
    ExpectDiagonal(wall.m_mBodyInertia, 0, 0, 0, "an immovable box");
    ExpectVect(wall.m_aPermForces[0].m_vForce, g_vZero, "no weight");
    cPhysMover elevator(0.0f);
    ExpectVect(elevator.m_aPermForces[0].m_vForce, g_vZero, "an elevator has no weight");
}

TEST_F(PrimitiveBodies, TheCylinderCountsItsInitsApartFromItsSlot)
{
    cPhysCilinder first;
    first.m_nObjIndex = 7; // the manager's slot
    cPhysCilinder second;
    // The serial comes from a counter shared by the cylinders and moves on with each Init. Only
    // differences are checked, since cylinders built by other tests in the same run count too.
    EXPECT_EQ(second.m_nInitSerial, first.m_nInitSerial + 1);
    first.Init();
    EXPECT_EQ(first.m_nObjIndex, 7) << "Init leaves the slot alone";
    EXPECT_EQ(first.m_nInitSerial, second.m_nInitSerial + 1);
    EXPECT_EQ(first.m_nPermForces, 2) << "and registers no second weight";
}

TEST_F(PrimitiveBodies, LockAndUnlockGiveTheBoxItsInertiaBack)
{
    cPhysParalelipiped box(2.0f);
    box.Lock();
    ExpectDiagonal(box.m_mBodyInertia, 0, 0, 0, "locked");
    box.Unlock();
    // Lock cleared the matrix, so scaling by a mass ratio could not bring it back. The expected
    // value is 2 * (4 + 4) / 12 = 4/3, with inverse 0.75.
    ExpectDiagonal(box.m_mBodyInertia, 4.0f / 3.0f, 4.0f / 3.0f, 4.0f / 3.0f, "unlocked");
    ExpectDiagonal(box.m_mWorldInvInertia, 0.75f, 0.75f, 0.75f, "its inverse");
    ExpectVect(box.m_aPermForces[0].m_vForce, tVect3(0, -19.62f, 0), "and its weight");
}

TEST_F(PrimitiveBodies, TheMoverOnlyTranslatesAndIsDraggedOffTheGround)
{
    cMover mover(2.0f);
    mover.m_vAngularSpeed = tVect3(0, 3, 0);
    mover.AddPermForce2(tVect3(0, 0, 0));
    mover.Update(0.02f);
    ExpectVect(mover.m_vAngularSpeed, tVect3(0, 3, 0), "no angular integration");
    EXPECT_EQ(mover.m_mBasis[0], 1.0f) << "no rotation";
    // Off the ground the air drags: v -= v * 0.12 * 61.3 / m * dt.
    const float fall = -0.1962f;
    // The weight first gives -9.81 * 0.02 = -0.1962. The drag share is 0.12 * 61.3 / 2 * 0.02 =
    // 0.07356, which leaves about -0.18177.
    const float dragged = fall - fall * (0.12f * 61.3f) * 0.5f * 0.02f;
    float want = dragged;
    // Works in place. The expected value is cut like the body's speed, or the last digits would
    // fail the comparison.
    cPhysObj::Truncate4(&want, 5);
    EXPECT_FLOAT_EQ(mover.m_vLinearSpeed.y, want);
    ExpectVect(mover.m_vLastPosition, g_vZero, "the position before the move");
    // The position moves with the speed after weight and drag, so the order within the step
    // matters.
    EXPECT_FLOAT_EQ(mover.m_vPosition.y, want * 0.02f);

    // A light mover, whose drag share of the step would pass 1, keeps falling instead of
    // rising against its weight, at its terminal speed 9.81 / (0.12 * 61.3 / 0.1).
    cMover light(0.1f);
    // With mass 0.1 the share is 7.356 / 0.1 * 0.02 = 1.47. Subtracting it plainly would turn
    // -0.1962 into about +0.092, so the drag has to be limited. Falling at about 0.133 for 0.4 s
    // covers some 0.05, which the position check below relies on.
    for (int step = 0; step < 20; ++step) {
        light.Update(0.02f);
        ASSERT_LT(light.m_vLinearSpeed.y, 0.0f) << "step " << step;
    }
    EXPECT_NEAR(light.m_vLinearSpeed.y, -9.81f / 73.56f, 1e-4f);
    EXPECT_LT(light.m_vPosition.y, -0.04f);

    cMover grounded(2.0f);
    grounded.m_nLevelFromGround = 999;
    grounded.Update(0.02f);
    EXPECT_FLOAT_EQ(grounded.m_vLinearSpeed.y, -0.1962f) << "near the ground, no drag";

    // An elevator that is given a mass gets no weight.
    cMover elevator(0.0f);
    // Unlike the plain body, which builds its weight when it leaves the immovable state, a mover
    // started at mass 0 stays without one.
    elevator.SetMass(5.0f);
    EXPECT_FLOAT_EQ(elevator.m_fInvMass, 0.2f);
    ExpectVect(elevator.m_aPermForces[0].m_vForce, g_vZero, "no weight");
    cMover walker(1.0f);
    walker.SetMass(3.0f);
    ExpectVect(walker.m_aPermForces[0].m_vForce, tVect3(0, -29.43f, 0), "the weight scales");
    walker.SetMass(0.0f);
    EXPECT_EQ(walker.m_nLevelFromGround, 0);
}

TEST_F(PrimitiveBodies, EachKindIntegratesItsOwnWay)
{
    // Frozen or not; the cylinder ignores the speed increment and never turns.
    cPhysParalelipiped box;
    cPhysCilinder cylinder;
    cPhysSphere sphere;
    cPhysObj* bodies[] = { &box, &cylinder, &sphere };
    for (cPhysObj* body : bodies) {
        body->SetFrozen(1);
        body->m_vSpeedIncrement = tVect3(1, 0, 0);
        // The force points along z, so a speed along x can only come from the increment. Acting at
        // (1, 0, 0) it gives the torque (0, -1, 0), which is why the spin is looked for in y.
        body->AddPermForce1(tVect3(0, 0, 1), tVect3(1, 0, 0));
        body->Update(0.02f);
    }
    EXPECT_FLOAT_EQ(box.m_vLinearSpeed.x, 1.0f);
    EXPECT_FLOAT_EQ(cylinder.m_vLinearSpeed.x, 0.0f);
    EXPECT_FLOAT_EQ(sphere.m_vLinearSpeed.x, 0.0f);
    EXPECT_NE(box.m_vAngularSpeed.y, 0.0f);
    EXPECT_EQ(cylinder.m_vAngularSpeed.y, 0.0f);
    EXPECT_EQ(cylinder.m_mBasis[0], 1.0f);
    EXPECT_NE(sphere.m_vAngularSpeed.y, 0.0f);
    EXPECT_NE(sphere.m_mBasis[0], 1.0f);
    ExpectVect(box.m_vLastSpeed, box.m_vLinearSpeed, "the box keeps its last velocity");
    ExpectVect(cylinder.m_vLastSpeed, g_vZero, "the cylinder does not");

    // The sphere's air drags its spin too.
    cPhysSphere spinner;
    spinner.m_vAngularSpeed = tVect3(0, 3, 0);
    spinner.Update(0.02f);
    // One step keeps 97 percent of the spin: 3 * 0.97 = 2.91.
    EXPECT_FLOAT_EQ(spinner.m_vAngularSpeed.y, 2.91f);
}

// A slow mover rests only near the ground, so the top of a jump does not stop it; a held one goes
// by a lower speed limit even at level 1000. A cylinder untouched in this pass stops even at speed
// 9, while a touched one must be slow and on the ground, or near it with a contact. For an
// untouched sphere that is awake the spin counts too: 0.4 stops, 0.6 does not.
TEST_F(PrimitiveBodies, TestStopOfEachKind)
{
    const struct
    {
        const char* what;
        int kind; // 2 mover, 5 cylinder, 6 sphere
        uint32_t clear, set;
        tVect3 speed, spin;
        int level, contacts;
        float invMass;
        int stop;
    } cases[] = {
        { "mover asleep, untouched", 2, PHYS_ACTIVE, 0, { 9, 0, 0 }, {}, 1000, 0, 1, 1 },
        { "mover slow near the ground", 2, 0, 0, { 0.4f, 0, 0 }, {}, 999, 0, 1, 1 },
        { "mover slow in the air", 2, 0, 0, { 0.4f, 0, 0 }, {}, 1000, 0, 1, 0 },
        { "held elevator, slow", 2, 0, PHYS_KEEP_SPEEDS, { 0.09f, 0, 0 }, {}, 1000, 0, 0, 1 },
        { "held elevator, moving", 2, 0, PHYS_KEEP_SPEEDS, { 0.2f, 0, 0 }, {}, 0, 0, 0, 0 },
        { "elevator slow near the ground", 2, 0, 0, { 0.4f, 0, 0 }, {}, 10, 0, 0, 1 },
        { "cylinder awake, untouched in this pass", 5, 0, 0, { 9, 0, 0 }, {}, 1000, 0, 1, 1 },
        { "cylinder touched, slow on the ground", 5, 0, PHYS_TOUCHED, { 0.4f, 0, 0 }, {}, 0, 0, 1, 1 },
        { "cylinder touched, slow near the ground in contact", 5, 0, PHYS_TOUCHED, { 0.4f, 0, 0 }, {}, 3, 1, 1, 1 },
        { "cylinder touched, slow near the ground, no contact", 5, 0, PHYS_TOUCHED, { 0.4f, 0, 0 }, {}, 3, 0, 1, 0 },
        { "cylinder asleep but touched, fast", 5, PHYS_ACTIVE, PHYS_TOUCHED, { 9, 0, 0 }, {}, 0, 0, 1, 0 },
        { "sphere awake, untouched, slow", 6, 0, 0, { 0.4f, 0, 0 }, { 0.4f, 0, 0 }, 1000, 0, 1, 1 },
        { "sphere awake, untouched, spinning", 6, 0, 0, { 0.4f, 0, 0 }, { 0.6f, 0, 0 }, 1000, 0, 1, 0 },
        { "sphere asleep, untouched", 6, PHYS_ACTIVE, 0, { 9, 0, 0 }, {}, 1000, 0, 1, 1 },
    };
    for (const auto& c : cases) {
        cPhysMover mover;
        cPhysCilinder cylinder;
        cPhysSphere sphere;
        cPhysObj* body = c.kind == 2 ? static_cast<cPhysObj*>(&mover)
                                     : (c.kind == 5 ? static_cast<cPhysObj*>(&cylinder) : &sphere);
        body->m_dwFlags = (body->m_dwFlags & ~c.clear) | c.set;
        body->m_vLinearSpeed = c.speed;
        body->m_vAngularSpeed = c.spin;
        body->m_nLevelFromGround = c.level;
        body->m_nContacts = c.contacts;
        // Written straight to the field, because SetMass(0) would also set the mover's level to 0
        // and spoil the case.
        body->m_fInvMass = c.invMass;
        EXPECT_EQ(body->TestStop(), c.stop) << c.what;
    }
}

} // namespace
