// The movement commands of a physics object, its paths and the interception solver.

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

class PhysicsObjectMoveTest : public ::testing::Test
{
protected:
    // The object is created with new and handed to the manager, which owns it from then on. A test
    // must not delete it.
    PhysicsObjectMoveTest()
    {
        PhysWorldInit();
        m_pObject = new cPhysicsObject(2, 0);
        m_pObject->SetDimensions(tVect3(0.4f, 0.9f, 0.4f));
        m_pObject->MakePlayer(true);
        m_Manager.AddObject(m_pObject, 1);
    }
    // The two helpers read the manager's lists, so the tests also see whether a command enters the
    // object there and takes it out again.
    bool OnPlayers() { return m_Manager.m_pObjectsToActivateByPlayer->m_pList->IsInList(m_pObject) != 0; }
    bool OnMoving() { return m_Manager.m_pMovingObjects->m_pList->IsInList(m_pObject) != 0; }

    cPhysManager m_Manager{ 8, 2 };
    cPhysicsObject* m_pObject; // the manager's
};

TEST_F(PhysicsObjectMoveTest, CommandsOnABusyAxisChangeNothing)
{
    const tVect3 north(0.0f, 0.0f, 1.0f), east(1.0f, 0.0f, 0.0f);
    USER_WALK_FORWARD(m_pObject, &north);
    // Walking already holds the forward axis, so the whole command is dropped, its direction
    // included.
    USER_RUN_FORWARD(m_pObject, &east);
    EXPECT_EQ(m_pObject->m_fForward, 1.0f);
    EXPECT_EQ(m_pObject->m_fRun, 0.0f) << "still walking";
    EXPECT_EQ(m_pObject->m_vDirection.z, 1.0f) << "in the old direction";
    EXPECT_TRUE(OnPlayers());
    // Strafing is a separate axis and is accepted during the walk. Move type 10 is 2 + 8, forward
    // and strafe left as bits.
    USER_WALK_STRAFE_LEFT(m_pObject, &east);
    EXPECT_EQ(m_pObject->GetMoveType(), 10u);
    EXPECT_EQ(m_pObject->m_fStrafeLeft, 1.0f);
    EXPECT_EQ(m_pObject->m_vDirection.x, 1.0f);

    // Jump, crouch and stand up act once each.
    USER_JUMP(m_pObject, &north);
    // The first jump set z to 1. Had this one been taken, the direction would now be east with z =
    // 0.
    USER_JUMP(m_pObject, &east);
    EXPECT_EQ(m_pObject->m_vDirection.z, 1.0f);
    USER_CROUCH(m_pObject);
    // The second call must not apply the coefficient again, otherwise m_fCrouch would be its
    // square.
    USER_CROUCH(m_pObject);
    EXPECT_EQ(m_pObject->m_fCrouch, g_fCrouchCoef);
    USER_STAND_UP(m_pObject);
    EXPECT_EQ(m_pObject->m_fCrouch, 1.0f);

    // Ends the walk, the strafe and the jump in one call and takes the object off the player list.
    USER_FORCE_STOP(m_pObject);
    EXPECT_EQ(m_pObject->m_fForward + m_pObject->m_fStrafeLeft + m_pObject->m_fJump, 0.0f);
    EXPECT_FALSE(OnPlayers());
}

TEST_F(PhysicsObjectMoveTest, OneMoveVelocityPerStep)
{
    const tVect3 first(1.0f, 0.0f, 0.0f), second(0.0f, 0.0f, 3.0f);
    USER_MOVE(m_pObject, &first);
    USER_MOVE(m_pObject, &second);
    EXPECT_EQ(m_pObject->m_vMoveSpeed.x, 1.0f);
    EXPECT_EQ(m_pObject->m_vMoveSpeed.z, 0.0f) << "the second move waits for the step";
    EXPECT_EQ(m_pObject->m_fJump, 1.0f);
    EXPECT_TRUE(OnMoving());

    // Sliding keeps only what runs along the static contacts.
    m_pObject->m_pBody->m_dwFlags |= PHYS_STOPPED | PHYS_SLIDE;
    m_pObject->m_pBody->m_nContacts = 1;
    // A floor contact, with the index -1 marking a static partner. The move (1, -1, 0) loses its
    // part into the normal (0, 1, 0), which leaves (1, 0, 0).
    m_pObject->m_pBody->m_aContacts[0].m_vNormal = tVect3(0.0f, 1.0f, 0.0f);
    m_pObject->m_pBody->m_aContacts[0].m_nOtherObjIndex = -1;
    const tVect3 down(1.0f, -1.0f, 0.0f);
    USER_MOVE(m_pObject, &down);
    EXPECT_EQ(m_pObject->m_vMoveSpeed.x, 1.0f);
    EXPECT_EQ(m_pObject->m_vMoveSpeed.y, 0.0f);

    // The stop is given with the flag set again. It clears the move speed and takes the object off
    // the moving list.
    m_pObject->m_pBody->m_dwFlags |= PHYS_STOPPED;
    USER_STOP(m_pObject);
    EXPECT_EQ(m_pObject->m_vMoveSpeed.x, 0.0f);
    EXPECT_FALSE(OnMoving());
}

TEST_F(PhysicsObjectMoveTest, APathIsFollowedToItsLastPoint)
{
    // Before any path nothing is read outside the points.
    tVect3 forward(9.0f, 9.0f, 9.0f);
    // The vector starts at 9 in each component, so a length of 0 shows that the call wrote a zero
    // direction.
    m_pObject->GetForwardDir(&forward);
    EXPECT_EQ(VecLength(&forward), 0.0f);
    // 6 is 2 + 4, forward and backward. The two cancel each other, so the type stays 0.
    m_pObject->SetMoveType(6);
    EXPECT_EQ(m_pObject->GetMoveType(), 0u) << "forward and backward together are refused";

    m_pObject->SetPosition(tVect3(0.0f, 0.0f, 0.0f));
    // The first point lies 5 higher than the object. If height counted, the direction would not be
    // exactly +Z and the point would not be reached from y = 0.
    const tVect3 points[2] = { tVect3(0.0f, 5.0f, 4.0f), tVect3(3.0f, 0.0f, 4.0f) };
    USER_WALK_FORWARD_TO(m_pObject, points, 2);
    EXPECT_EQ(m_pObject->m_iNumPoints, 2);
    EXPECT_EQ(m_pObject->m_iCurPoint, 0);
    EXPECT_NEAR(m_pObject->m_vMoveDir.z, 1.0f, 1e-6f) << "toward the first point, height ignored";
    // Orientation 0 faces +Z, and the angle grows towards +X, which is 90.
    EXPECT_NEAR(m_pObject->GetOrientation(), 0.0f, 1e-3f);
    EXPECT_TRUE(OnPlayers());

    // Stands on the first point as seen from above. The update then turns to the second, 3 away
    // along +X.
    m_pObject->SetPosition(tVect3(0.0f, 0.0f, 4.0f));
    m_pObject->UpdateMovement();
    EXPECT_EQ(m_pObject->m_iCurPoint, 1);
    EXPECT_NEAR(m_pObject->GetOrientation(), 90.0f, 1e-2f) << "now facing +X";
    // From above this is √(0.1² + 0.1²), about 0.14, from the last point, which is near enough.
    // The height of 7 is again ignored.
    m_pObject->SetPosition(tVect3(2.9f, 7.0f, 4.1f));
    m_pObject->UpdateMovement();
    EXPECT_EQ(m_pObject->m_iNumPoints, 0) << "the last point is reached";
    EXPECT_NE(m_pObject->m_pBody->m_dwFlags & PHYS_MOVE_ENDED, 0u);

    // The buffer grows to the next multiple of 32 above the count.
    std::unique_ptr<tVect3[]> many(new tVect3[33]);
    for (int i = 0; i < 33; ++i)
        many[i] = tVect3(float(i + 10), 0.0f, 0.0f);
    // 33 points do not fit into 32 places, so the buffer goes to 64. Index 32 is the last point,
    // 32 + 10 = 42.
    m_pObject->RunForward2(many.get(), 33);
    EXPECT_EQ(m_pObject->m_iMaxPoints, 64);
    EXPECT_EQ(m_pObject->m_pPoints[32].x, 42.0f);
    // The pointer is valid and only the count is 0: the path of 33 points stays in force.
    m_pObject->RunForward2(many.get(), 0);
    EXPECT_EQ(m_pObject->m_iNumPoints, 33) << "an empty path changes nothing";
}

TEST(HitMovingTargetTest, TheLaunchMeetsTheTarget)
{
    // The target starts 10 away along z. To meet one that moves sideways at 1, the launch needs
    // the same 1 along x, and the rest of its speed 2 goes forward: √(4 - 1) = 1.732. Against a
    // sideways speed of 5 nothing is left, since 4 - 25 is negative, and the answer is 1 for no
    // solution. The target that runs straight away at 1 is still caught, as the launch gains 1 per
    // second.
    const tVect3 origin(0.0f, 0.0f, 0.0f), target(0.0f, 0.0f, 10.0f);
    const struct
    {
        tVect3 velocity;
        float speed;
        int32_t result;
        tVect3 out;
    } cases[] = {
        { tVect3(1.0f, 0.0f, 0.0f), 2.0f, 0, tVect3(1.0f, 0.0f, 1.7320508f) },
        { tVect3(0.0f, 0.0f, 0.0f), 2.0f, 0, tVect3(0.0f, 0.0f, 2.0f) },   // a still target
        { tVect3(0.0f, 0.0f, 1.0f), 2.0f, 0, tVect3(0.0f, 0.0f, 2.0f) },   // on its line of motion
        { tVect3(5.0f, 0.0f, 0.0f), 2.0f, 1, tVect3(7.0f, 7.0f, 7.0f) },   // too fast: out untouched
    };
    for (const auto& c : cases) {
        // The sevens show whether out was written: the failing row expects to find them unchanged.
        tVect3 out(7.0f, 7.0f, 7.0f);
        EXPECT_EQ(HitMovingTarget(&target, &origin, &c.velocity, &c.speed, &out), c.result) << c.velocity.x;
        EXPECT_NEAR(out.x, c.out.x, 1e-5f);
        EXPECT_NEAR(out.y, c.out.y, 1e-5f);
        EXPECT_NEAR(out.z, c.out.z, 1e-5f);
    }
}

} // namespace
