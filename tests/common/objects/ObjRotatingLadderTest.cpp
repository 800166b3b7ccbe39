// The rotating object on its hinge: the motion's start ticks, directions, target test,
// the swing through the physics steps and its save record; the ladder's flags, link and
// collision callback.

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "common/objects/ObjHuman.h"
#include "common/objects/ObjLadder.h"
#include "common/objects/ObjPivotPoint.h"
#include "common/objects/ObjRotating.h"
#include "common/objects/ScrRotating.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Hinge.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

class Rotating : public ::testing::Test
{
protected:
    ~Rotating() override
    {
        // The entities go first, because their bodies and joints are registered with the physics
        // manager and must not outlive it.
        m_Objects.reset();
        m_Physics.reset();
    }
    // A door at (10, 0, 5) on a pivot 1 to its south, so that the body's first axis runs
    // along its circle; spawned and linked.
    cObjRotating* Door(bool link = true)
    {
        // The pivot is added and named before the door spawns, since Spawn looks it up by that
        // name. Keys are in hundredths: the pivot lands at (10, 0, 4) and the door at (10, 0, 5),
        // an arm of 1.
        auto* pivot = static_cast<cObjPivotPoint*>(cObjManager::CreateEntity("info_pivot_point", 0));
        m_Objects->AddEntity(pivot);
        pivot->HandleKey("target_name", "hinge");
        pivot->HandleKey("position", "1000 0 400");
        pivot->HandleKey("angle", "30 40 50");
        auto* door = static_cast<cObjRotating*>(cObjManager::CreateEntity("obj_rotating", 0));
        m_Objects->AddEntity(door);
        door->HandleKey("position", "1000 0 500");
        door->HandleKey("pivot", "x");
        door->HandleKey("pivot", "hinge");
        door->Spawn();
        if (link)
            door->LinkWithPhysics(m_Physics.get());
        return door;
    }
    // Needs a door that has spawned, as there is no joint before that. The result is null if the
    // joint's constraint is not a hinge.
    cHinge* HingeOf(cObjRotating* door) { return dynamic_cast<cHinge*>(door->m_pJoint->m_pConstraint); }
    // The door's angle about the pivot, seen from above, from its place at spawn.
    static float Angle(const cObjRotating* door)
    {
        // The pivot's x and z are subtracted first. At spawn the offset is (0, 1), which gives 0
        // degrees; an offset of (1, 0) would give 90. The factor turns radians into degrees.
        const tVect3& p = door->m_pPhysObj->m_pBody->m_vPosition;
        return std::atan2(p.x - 10.0f, p.z - 4.0f) * 57.29578f;
    }

    std::unique_ptr<cPhysManager> m_Physics = std::make_unique<cPhysManager>(16, 4);
    std::unique_ptr<cObjManager> m_Objects = std::make_unique<cObjManager>();
};

} // namespace

TEST_F(Rotating, SpawnHangsAnAtRestBoxOnAnUprightHingeAtThePivot)
{
    cObjRotating* door = Door();
    EXPECT_STREQ(door->m_szPivot, "hinge") << "the second key replaces the first";
    EXPECT_EQ(door->m_wRenderFlags & 0x48, 0x48);
    ASSERT_NE(door->m_pPhysObj, nullptr);
    EXPECT_EQ(door->m_pPhysObj->m_iType, 4);
    EXPECT_EQ(door->m_pPhysObj->m_dwTestMask, cPhysicsObject::MASK_NONE);
    // The body gets 50 / 10 = 5, and 1 / 5 = 0.2.
    EXPECT_FLOAT_EQ(door->m_pPhysObj->m_pBody->m_fInvMass, 0.2f) << "mass 50, a tenth of it in the body";
    EXPECT_EQ(door->m_vPivot.z, 4.0f);
    EXPECT_EQ(door->m_vAxis.y, 1.0f) << "the pivot's turn is not used";
    EXPECT_EQ(door->m_vAxis.x, 0.0f);
    cHinge* hinge = HingeOf(door);
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->m_pSecond, door->m_pPhysObj);
    EXPECT_EQ(m_Physics->m_nJoints, 1);
    EXPECT_EQ(door->m_fSpeed, 0.0f);
    EXPECT_EQ(door->m_nDirection, 0);

    // Damage does nothing.
    door->OnHurt(nullptr, 500.0f, cObjScriptedEntity::HURT_ABS, g_vZero, g_vZero);
    // The damage is five times the whole health, so any share of it getting through would show.
    EXPECT_EQ(door->m_fHealth, 100.0f);
}

TEST_F(Rotating, MotionsTakeTurnsAndTheFirstFourQueriesAnswerFalse)
{
    // Without Spawn there is no joint, and Move has to give up before it touches the direction.
    auto* unspawned = static_cast<cObjRotating*>(cObjManager::CreateEntity("obj_rotating", 0));
    m_Objects->AddEntity(unspawned);
    unspawned->Move(90.0f, 10.0f);
    EXPECT_EQ(unspawned->m_nDirection, 0) << "no joint, no motion";
    EXPECT_FALSE(unspawned->TargetReached());

    cObjRotating* door = Door();
    cHinge* hinge = HingeOf(door);
    door->Move(90.0f, 10.0f);
    // The sign of the speed becomes the direction, 1 or -1.
    EXPECT_EQ(door->m_nDirection, 1);
    EXPECT_EQ(door->m_fSpeed, 10.0f);
    // The hinge is put past its lower limit by hand, so that the test needs no physics steps. A
    // positive motion is the one that ends at the lower limit.
    hinge->m_bLimitHit = 1;
    hinge->m_fAngle = hinge->m_fLower - 1.0f;
    // Move sets m_nStartTicks to 4 and each query uses one up. Until they are gone the answer is
    // false even though the limit is already marked as hit.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(door->TargetReached()) << i;
    EXPECT_TRUE(door->TargetReached()) << "the limit the positive motion runs to";
    door->Update(0.02f);
    EXPECT_EQ(door->m_fSpeed, 0.0f) << "reached, the object stops";
    // With an inverse mass of 0 the solver cannot move the body, so the stopped object holds its
    // place until another Move gives it its mass back.
    EXPECT_EQ(door->m_pPhysObj->m_pBody->m_fInvMass, 0.0f);
    EXPECT_EQ(door->m_nDirection, 1);

    // The stop left the direction at 1, which is why this positive motion is dropped and only the
    // negative one after it gets through.
    door->Move(0.0f, 10.0f);
    EXPECT_EQ(door->m_fSpeed, 0.0f) << "the same direction again is ignored";
    door->Move(0.0f, -10.0f);
    EXPECT_EQ(door->m_nDirection, -1);
    EXPECT_EQ(door->m_fSpeed, -10.0f);
    EXPECT_GT(door->m_pPhysObj->m_pBody->m_fInvMass, 0.0f);
    // Clearing the ticks skips the four false answers, so the next query looks at the hinge at
    // once.
    door->m_nStartTicks = 0;
    hinge->m_bLimitHit = 1;
    hinge->m_fAngle = hinge->m_fUpper + 1.0f;
    EXPECT_EQ(door->TargetReached(), hinge->LimitHit() == 1);
    // A speed of zero sets the direction to 0, after which a motion of either sign is accepted
    // again.
    door->Move(0.0f, 0.0f);
    EXPECT_EQ(door->m_nDirection, 0);
    door->m_nStartTicks = 0;
    EXPECT_FALSE(door->TargetReached()) << "no direction reaches nothing";

    // A speed too small is neither driven nor tested.
    door->Move(45.0f, 0.0005f);
    door->Update(0.02f);
    // A query inside Update would have brought the count down to 3. The full 4 shows that so slow
    // a motion is not even tested.
    EXPECT_EQ(door->m_nStartTicks, 4);
}

TEST_F(Rotating, TheHingeSwingsTheDoorToItsTargetAndBack)
{
    cObjRotating* door = Door();
    // One step in the order it needs: the door drives its hinge and tests for the target, the
    // physics moves the body, and CheckPhysics lets the door take up the result. The loop ends
    // when Update sets the speed to 0; the number of steps is only a cap, so a door that never
    // arrives fails the checks below.
    const auto run = [&](int steps) {
        for (int i = 0; i < steps && std::fabs(door->m_fSpeed) > 0.001f; ++i) {
            door->Update(0.02f);
            m_Physics->Update(0.02f);
            door->CheckPhysics();
        }
    };
    door->Move(90.0f, 2.0f);
    run(200);
    EXPECT_EQ(door->m_fSpeed, 0.0f) << "the motion ends at its limit";
    const float open = Angle(door);
    EXPECT_NEAR(std::fabs(open), 90.0f, 5.0f) << open;
    // The hinge may turn the door but not pull it away: its distance from the pivot has to stay
    // the 1 it had at spawn.
    const tVect3 arm = VecDiff(door->m_pPhysObj->m_pBody->m_vPosition, door->m_vPivot);
    EXPECT_NEAR(VecLength(&arm), 1.0f, 1e-2f);

    // The way back turns through the same 90 degrees: the hinge measures from where it starts.
    door->Move(90.0f, -2.0f);
    run(200);
    EXPECT_EQ(door->m_fSpeed, 0.0f);
    // The angle is always taken from the place at spawn, so a full way back ends near 0 again.
    EXPECT_NEAR(Angle(door), 0.0f, 5.0f);
}

TEST_F(Rotating, AReloadKeepsPivotSpeedAnchorAndAxisAndForgetsTheDirection)
{
    cByteStream stream;
    {
        cObjRotating* door = Door(false);
        door->Move(90.0f, 3.0f);
        // Saved without its body and joint, which the physics manager's block would carry.
        door->UnlinkWithPhysics(1);
        // The record refers to other entities through a global list, which has to be built from
        // this manager before Save and cleared afterwards.
        SetReferenceEntityList(m_Objects.get());
        BuildReferenceList();
        EXPECT_EQ(door->Save(&stream), 1);
        ClearReferenceList();
        SetReferenceEntityList(nullptr);
    }
    // The door comes back in the slot it was saved from, behind its pivot's.
    cObjManager manager;
    manager.AddEntity(cObjManager::CreateEntity("info_pivot_point", 0));
    auto* door = static_cast<cObjRotating*>(cObjManager::CreateEntity("obj_rotating", 0));
    manager.AddEntity(door);
    // These values are planted so that the zeros found after the load must come from Load and not
    // from construction.
    door->m_nDirection = 1;
    door->m_nStartTicks = 2;
    SetReferenceEntityList(&manager);
    BuildReferenceList();
    stream.Rewind();
    ASSERT_EQ(door->Load(&stream), 1);
    // Turns the references that Load has read into pointers. It needs the list that is cleared on
    // the next line.
    RelinkEntityReferences();
    ClearReferenceList();
    SetReferenceEntityList(nullptr);
    EXPECT_STREQ(door->m_szPivot, "hinge");
    EXPECT_EQ(door->m_fSpeed, 3.0f);
    EXPECT_EQ(door->m_vPivot.z, 4.0f);
    EXPECT_EQ(door->m_vAxis.y, 1.0f);
    // The speed comes back as 3 but the direction as 0, so the first Move after a load is not
    // dropped as a repeat of the old one.
    EXPECT_EQ(door->m_nDirection, 0);
    EXPECT_EQ(door->m_nStartTicks, 0);
}

TEST_F(Rotating, AWaitForStopGoesOnOnlyOnceTheTargetIsReached)
{
    cObjRotating* door = Door();
    cScrRotating script;
    script.m_pEntity = door;
    door->Move(90.0f, 10.0f);
    // The door has not arrived yet, so the call leaves the script waiting, and LatentCare has to
    // be asked until it returns 1.
    script.WaitForStop();
    EXPECT_EQ(script.m_bLatent, 1);
    EXPECT_EQ(script.m_cLatentKind, cScrRotating::LATENT_STOP);
    HingeOf(door)->m_bLimitHit = 1;
    HingeOf(door)->m_fAngle = HingeOf(door)->m_fLower - 1.0f;
    int care = 0;
    // Five rounds are enough to use up the four start ticks and then see the limit that was set by
    // hand above.
    for (int i = 0; i < 5 && !care; ++i)
        care = script.LatentCare();
    EXPECT_EQ(care, 1);
    EXPECT_EQ(script.m_bLatent, 0);
    EXPECT_EQ(door->m_fSpeed, 0.0f) << "the wait's end stops the object";
    script.WaitForStop();
    EXPECT_EQ(script.m_bLatent, 0) << "reached already: the script goes on";
    // The door belongs to the manager, so the script lets go of it before its own destructor runs.
    script.m_pEntity = nullptr;
}

namespace {

class Ladder : public ::testing::Test
{
protected:
    // The ladder is returned neither spawned nor linked; each test takes only the steps it is
    // about.
    cObjLadder* Make()
    {
        auto* ladder = static_cast<cObjLadder*>(cObjManager::CreateEntity("func_ladder", 0));
        m_Objects.AddEntity(ladder);
        return ladder;
    }
    cObjManager m_Objects;
};

} // namespace

TEST_F(Ladder, AHiddenMotionlessMoverThatNamesEveryToucherOnTheLadder)
{
    cObjLadder* ladder = Make();
    EXPECT_EQ(ladder->m_wRenderFlags & 0x2, 0x2);
    cPhysicsObject* body = ladder->m_pPhysObj;
    // The body is there before Spawn and before any link, so its settings can be read straight
    // after creation.
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->m_iType, 2);
    EXPECT_EQ(body->m_dwTestMask, cPhysicsObject::MASK_NONE);
    EXPECT_EQ(body->m_dwSolveMask, cPhysicsObject::MASK_NONE);
    EXPECT_EQ(body->m_pCallbackOwner, ladder);
    EXPECT_EQ(body->m_pfnOnCollision, &cObjLadder::OnCollision);
    EXPECT_EQ(body->m_dwNotifyFlags, 1u);
    EXPECT_EQ(body->m_pBody->m_dwFlags & PHYS_SWIMS, 0u);
    // These bits are set beforehand to show that Spawn replaces the flags and does not add to
    // them: both they and the earlier 0x2 are gone afterwards.
    ladder->m_wRenderFlags |= 0x48;
    ladder->Spawn();
    EXPECT_EQ(ladder->m_wRenderFlags, 0x0001);

    auto* human = static_cast<cObjHuman*>(cObjManager::CreateEntity("obj_human", 0));
    m_Objects.AddEntity(human);
    human->m_fLadderTime = 3.0f;
    // The callback is static and gets the two owners, the ladder first. It is called directly
    // here, so no physics step is needed. The time of 3 set above shows that it also resets the
    // human's ladder time.
    cObjLadder::OnCollision(ladder, human);
    EXPECT_EQ(human->m_dwCharacterFlags & 2u, 2u);
    EXPECT_EQ(human->m_fLadderTime, 0.0f);
    EXPECT_EQ(human->IsOnLadder(), 1);

    // A null owner on either side changes nothing; nor does an entity that is no character.
    human->SetOnLadder(0);
    cObjLadder::OnCollision(nullptr, human);
    cObjLadder::OnCollision(ladder, nullptr);
    EXPECT_EQ(human->IsOnLadder(), 0);
    auto* pivot = cObjManager::CreateEntity("info_pivot_point", 0);
    m_Objects.AddEntity(pivot);
    // Nothing is read afterwards: the call only has to return without treating the pivot as a
    // human.
    cObjLadder::OnCollision(ladder, pivot);
}

TEST_F(Ladder, LinkingSetsTheModeAndRestsTheBodyWithOrWithoutAManager)
{
    cObjLadder* alone = Make();
    alone->LinkWithPhysics(nullptr);
    // The collision mode is set even when there is no manager to link with; only the shape and the
    // registration are left out.
    EXPECT_EQ(alone->m_pPhysObj->m_dwCollisionGroup, cObjLadder::COLLISION_MODE);
    EXPECT_EQ(alone->m_pPhysObj->m_pPhysManager, nullptr);
    EXPECT_EQ(alone->m_pPhysObj->m_pBody->m_dwFlags & PHYS_HAS_COLMODEL, 0u) << "no shape without a manager";

    cPhysManager physics(16, 4);
    cObjLadder* linked = Make();
    // The brush model's key sizes the body; a mover without a size stays out of the manager.
    linked->m_pPhysObj->SetDimensions(0.5f, 2.0f, 0.5f);
    linked->LinkWithPhysics(&physics);
    EXPECT_EQ(linked->m_pPhysObj->m_pPhysManager, &physics);
    EXPECT_EQ(linked->m_pPhysObj->m_dwCollisionGroup, cObjLadder::COLLISION_MODE);
    // Linking only queues the body to rest, so one step has to pass before it leaves the active
    // list.
    physics.Update(0.02f);
    EXPECT_FALSE(linked->m_pPhysObj->IsInActiveList()) << "queued to rest at the link, resting after a step";
    // The physics manager is a local and dies before the fixture's entities. The ladder is taken
    // out by hand so that its body does not keep a pointer to it.
    linked->UnlinkWithPhysics(0);
}

TEST_F(Ladder, ItsSaveRecordHoldsNoBytesOfItsOwn)
{
    cPhysManager physics(16, 4);
    m_Objects.m_pPhysManager = &physics;
    cObjLadder* ladder = Make();
    ladder->m_pPhysObj->SetDimensions(0.5f, 2.0f, 0.5f);
    ladder->LinkWithPhysics(&physics);
    cByteStream base, own;
    SetReferenceEntityList(&m_Objects);
    BuildReferenceList();
    // The qualified name calls the base class's Save and bypasses the ladder's override, which
    // gives the length to compare with for the same entity in the same state.
    ASSERT_EQ(ladder->cObjBaseEntity::Save(&base), 1);
    ASSERT_EQ(ladder->Save(&own), 1);
    ClearReferenceList();
    SetReferenceEntityList(nullptr);
    // Only the section's name follows the base entity's record.
    EXPECT_LT(own.GetSize() - base.GetSize(), 32);
    ladder->UnlinkWithPhysics(0);
    // The entity manager belongs to the fixture and outlives the local physics manager, so its
    // pointer is cleared here.
    m_Objects.m_pPhysManager = nullptr;
}
