// The car wheel and the car made of bodies.

#include "engine/physics/constraint/Car.h"

#include <gtest/gtest.h>

#include "JointFixture.h"
#include "engine/physics/constraint/CarWheel.h"
#include "engine/physics/constraint/Hinge.h"
#include "engine/physics/constraint/Spring.h"

using test::ExpectNearVec;

// Checks the car wheel joint, which carries a spring and a hinge on its own two bodies, and then
// the car, which ties four wheels to a chassis by springs. The wheel joint is examined alone first
// and then inside a stepping manager, where it must move nothing. The car is built without
// arguments and updated directly.
TEST(CarWheel, SharesItsBodiesAndSetsOnlyTheSpringsRestLength)
{
    auto chassis = test::JointBox(g_vZero);
    auto wheel = test::JointBox(tVect3(1, -1, 0));
    // The flag is cleared first, so finding it set afterwards shows that SetBodies did it.
    for (auto* o : { chassis.get(), wheel.get() })
        o->m_pBody->m_dwFlags &= ~PHYS_KEEP_SPEEDS;
    cJoint joint(cJoint::TYPE_CAR_WHEEL);
    joint.SetBodies(chassis.get(), wheel.get());
    auto* car = static_cast<cCarWheel*>(joint.m_pConstraint);
    for (const cConstraint* c : { static_cast<const cConstraint*>(car), static_cast<const cConstraint*>(car->m_pSpring),
                                  static_cast<const cConstraint*>(car->m_pHinge) }) {
        EXPECT_EQ(c->m_pFirst, chassis.get());
        EXPECT_EQ(c->m_pSecond, wheel.get());
    }
    EXPECT_NE(chassis->m_pBody->m_dwFlags & PHYS_KEEP_SPEEDS, 0u);
    EXPECT_NE(wheel->m_pBody->m_dwFlags & PHYS_KEEP_SPEEDS, 0u);
    car->Init(tVect3(1, 2, 0), tVect3(0, 1, 0));
    // The rest length is the distance from the anchor (1, 2, 0) to the wheel's centre (1, -1, 0),
    // which is 3. The stiffness stays 0, so the spring has no pull of its own yet.
    EXPECT_FLOAT_EQ(car->m_pSpring->m_fRestLength, 3.0f);
    EXPECT_EQ(car->m_pSpring->m_fStiffness, 0.0f);
    ExpectNearVec(car->m_vAnchor, tVect3(1, 2, 0), 0.0f);
}

TEST(CarWheel, ARegisteredWheelChangesNothingInAStep)
{
    test::cJointWorld world;
    // With mass 0 neither body falls under the world's gravity, so any movement of the wheel would
    // have to come from the joint.
    cPhysicsObject* chassis = world.Add(tVect3(0, 10, 0), 0.0f);
    cPhysicsObject* wheel = world.Add(tVect3(1, 9, 0), 0.0f);
    cJoint* joint = world.Join(cJoint::TYPE_CAR_WHEEL, chassis, wheel);
    static_cast<cCarWheel*>(joint->m_pConstraint)->Init(tVect3(1, 10, 0), g_vZero);
    world.Steps(3);
    ExpectNearVec(wheel->m_pBody->m_vPosition, tVect3(1, 9, 0), 0.0f);
}

TEST(Car, EachSpringJoinsTheChassisToItsWheel)
{
    cCar car;
    ASSERT_EQ(car.m_nWheels, 4);
    EXPECT_EQ(car.m_pChassis->m_iGeometricType, 4);
    for (int i = 0; i < car.m_nWheels; ++i) {
        EXPECT_EQ(car.m_apWheels[i]->m_iGeometricType, 6) << i;
        EXPECT_EQ(car.m_apSprings[i]->m_pFirst, car.m_pChassis) << i;
        EXPECT_EQ(car.m_apSprings[i]->m_pSecond, car.m_apWheels[i]) << i;
        EXPECT_EQ(car.m_apSprings[i]->m_fStiffness, 50.0f) << i;
        EXPECT_EQ(car.m_apSprings[i]->m_fDamping, 5.0f) << i;
    }
    // A wheel pulled away gets the spring's force at once.
    car.m_apWheels[2]->m_pBody->m_vPosition = tVect3(0, -2, 0);
    car.Update();
    // The stretch of 2 times the stiffness of 50 gives 100, directed up towards the chassis. The
    // wheel was moved without a speed, so damping adds nothing. The untouched wheel 0 gets no
    // force.
    ExpectNearVec(car.m_apSprings[2]->m_vConstraint, tVect3(0, 100, 0), 1e-4f);
    ExpectNearVec(car.m_apSprings[0]->m_vConstraint, g_vZero, 0.0f);
}
