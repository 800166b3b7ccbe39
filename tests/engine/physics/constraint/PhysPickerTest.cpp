// The object picker: carrying, throwing, dropping and the view angles.

#include "engine/physics/constraint/PhysPicker.h"

#include <gtest/gtest.h>

#include "JointFixture.h"
#include "engine/physics/object/PhysList.h"

using test::ExpectNearVec;

namespace {

class cThrown : public cPhysicsObject
{
public:
    cThrown() : cPhysicsObject(1.0f, 0.5f, 0.5f, 0.5f, 0) {}
    // The push is noted instead of applied, so the test can read it exactly. Declaring this
    // overload hides the base's others, so the using line brings them back.
    void AddImpulse(const tVect3& impulse, const tVect3& point) override
    {
        m_vImpulse = impulse;
        m_vPoint = point;
    }
    using cPhysicsObject::AddImpulse;
    tVect3 m_vImpulse = g_vZero;
    // Starts away from zero, so the zero point found after the throw was written by the call.
    tVect3 m_vPoint = tVect3(9, 9, 9);
};

} // namespace

TEST(PhysPicker, CarriesTheObjectBeforeTheTurningUser)
{
    test::cJointWorld world;
    cPhysicsObject* user = world.Add(g_vZero);
    cPhysicsObject* box = world.Add(tVect3(0, 0, 2));
    cJoint* joint = world.Join(cJoint::TYPE_PICKER, nullptr, nullptr);
    auto* picker = static_cast<cPhysPicker*>(joint->m_pConstraint);
    picker->SetUser(user, box, g_vZero, g_vZero);
    ExpectNearVec(picker->m_vLocalOffset, tVect3(0, 0, 2), 1e-6f);
    EXPECT_TRUE(user->m_pIgnoreList->m_pList->IsInList(box)) << "the user is not tested against it";
    EXPECT_NE(box->m_pBody->m_dwFlags & PHYS_KEEP_SPEEDS, 0u);

    // Turning the user 90 degrees about y swings its forward axis from z to x, so the kept offset
    // (0,0,2) puts the box at (2,0,0).
    picker->SetUser(g_vZero, tVect3(0, 90, 0), g_vZero);
    user->m_pBody->m_vLinearSpeed = tVect3(1, 0, 0);
    picker->ComputeConstraint();
    ExpectNearVec(box->m_pBody->m_vPosition, tVect3(2, 0, 0), 1e-5f);
    ExpectNearVec(box->m_pBody->m_vLinearSpeed, tVect3(1, 0, 0), 0.0f, "at the user's speed");
    // Held for a few steps under gravity, it stays in front of the user.
    picker->SetUser(tVect3(0, 5, 0), g_vZero, g_vZero);
    world.Steps(5);
    EXPECT_NEAR(box->m_pBody->m_vPosition.z, 2.0f, 0.1f);
    EXPECT_NEAR(box->m_pBody->m_vPosition.y, 5.0f, 0.1f);

    tVect3 angles;
    EXPECT_EQ(picker->GetAllowedAngle(&angles), 0);
    picker->Drop();
    EXPECT_FALSE(user->m_pIgnoreList->m_pList->IsInList(box));
    EXPECT_EQ(box->m_pBody->m_dwFlags & PHYS_KEEP_SPEEDS, 0u) << "no other joint holds it";
    EXPECT_EQ(picker->m_pHeld, nullptr);
}

TEST(PhysPicker, ThrowPushesAlongTheUsersForwardAxisThenLetsGo)
{
    cThrown box;
    cPhysPicker picker;
    // No user is set, so the picker's forward axis is still plain z and the push of 30 goes along
    // it.
    picker.Pick(&box);
    picker.Throw();
    ExpectNearVec(box.m_vImpulse, tVect3(0, 0, 30), 1e-5f);
    ExpectNearVec(box.m_vPoint, g_vZero, 0.0f);
    EXPECT_EQ(picker.m_pHeld, nullptr);
}

TEST(PhysPicker, DroppingAnObjectAnotherJointHoldsKeepsItsMark)
{
    test::cJointWorld world;
    cPhysicsObject* box = world.Add(tVect3(0, 0, 2));
    // The spring is a second holder of the box. Drop clears the speed mark when no other joint
    // holds the body; here the spring still does, so the mark has to stay.
    world.Join(cJoint::TYPE_SPRING, box, nullptr);
    cJoint* joint = world.Join(cJoint::TYPE_PICKER, nullptr, nullptr);
    auto* picker = static_cast<cPhysPicker*>(joint->m_pConstraint);
    picker->Pick(box);
    picker->Drop();
    EXPECT_NE(box->m_pBody->m_dwFlags & PHYS_KEEP_SPEEDS, 0u);
}

TEST(PhysPicker, TheAnglesToLookAtTheObject)
{
    // A positive x angle turns the view down: (0,-5,5) lies as far below as ahead, giving 45,
    // while straight up gives -90. An object at the user's own place has no direction and answers
    // zeros.
    const struct
    {
        tVect3 at;
        tVect3 angles;
    } cases[] = {
        { tVect3(0, 0, 5), tVect3(0, 0, 0) },
        { tVect3(0, -5, 5), tVect3(45, 0, 0) },
        { tVect3(3, 0, 0), tVect3(0, 90, 0) },
        { tVect3(0, 4, 0), tVect3(-90, 0, 0) },
        { g_vZero, g_vZero },
    };
    for (const auto& c : cases) {
        auto box = test::JointBox(c.at);
        cPhysPicker picker;
        picker.Pick(box.get());
        // Starting from (7,7,7) shows that the angles are written even though the answer is 0.
        tVect3 angles(7, 7, 7);
        EXPECT_EQ(picker.GetAllowedAngle(&angles), 0);
        ExpectNearVec(angles, c.angles, 1e-4f);
        // Looking along those angles, the user's forward axis points at the object.
        if (Length(c.at) > 0.0f) {
            // The check also runs backwards: elements 6 to 8 of the user's matrix are its forward
            // axis, which must match the unit direction to the object. The zero position is left
            // out, having no direction to compare.
            picker.SetUser(g_vZero, angles, g_vZero);
            const tVect3 forward(picker.m_mUser[6], picker.m_mUser[7], picker.m_mUser[8]);
            ExpectNearVec(forward, Unit(c.at), 1e-5f);
        }
    }
    cPhysPicker empty;
    tVect3 none(7, 7, 7);
    EXPECT_EQ(empty.GetAllowedAngle(&none), 0);
    ExpectNearVec(none, g_vZero, 0.0f);
}
