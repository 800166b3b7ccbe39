// The scripted entity's body and joint: fitting the body to the model, the collision
// settings, linking into the physics manager and following the body after a step.

#include <cmath>
#include <gtest/gtest.h>

#include "common/objects/ObjScriptedEntity.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/Model.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Hinge.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/constraint/Prismatic.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

// A model whose box is the given one at its position while it stands unturned, and a
// larger one while it is turned, so that only an unturned measure gives the first.
class cBoxModel : public cModel
{
public:
    // The type matters to the tests: a mesh body is centred on the box, while a brush-model body
    // keeps a zero offset.
    explicit cBoxModel(int type = MODEL_MESH) : m_nType(type) {}
    int GetModelType() override { return m_nType; }
    void SetPos(const tVect3* pos) override { m_vAt = *pos; }
    void SetRotAngles(const tVect3* angles) override { m_vTurn = *angles; }
    void GetAABB(tAABB* box) override
    {
        const bool turned = m_vTurn.x != 0.0f || m_vTurn.y != 0.0f || m_vTurn.z != 0.0f;
        const float grow = turned ? 5.0f : 0.0f;
        // At (10, 0, 5) the unturned minimum is (9.5, 0, 4); turned, it is (4.5, -5, -1). The
        // growth is the same on both sides, so it changes the box's size but not its centre.
        VecSet(&box->min, m_vAt.x + m_vMin.x - grow, m_vAt.y + m_vMin.y - grow, m_vAt.z + m_vMin.z - grow);
        VecSet(&box->max, m_vAt.x + m_vMax.x + grow, m_vAt.y + m_vMax.y + grow, m_vAt.z + m_vMax.z + grow);
    }

    int m_nType;
    tVect3 m_vAt = g_vZero;
    tVect3 m_vTurn = g_vZero;
    // 2 x 4 x 2, its centre 0.5 along x and 2 up from the model's position.
    tVect3 m_vMin = tVect3(-0.5f, 0.0f, -1.0f);
    tVect3 m_vMax = tVect3(1.5f, 4.0f, 1.0f);
};

::testing::AssertionResult Near(const tVect3& v, float x, float y, float z, float tolerance = 1e-5f)
{
    // The tolerance holds for each axis alone and includes its limit. A NaN fails the test, since
    // comparing it gives false.
    if (std::fabs(v.x - x) <= tolerance && std::fabs(v.y - y) <= tolerance && std::fabs(v.z - z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ") is not (" << x << ", " << y
                                         << ", " << z << ")";
}

// Owns the entities and the one physics manager of a test. The entities stand in no entity
// manager, so nothing but the destructor here releases them.
class ScriptedEntityPhys : public ::testing::Test
{
protected:
    ~ScriptedEntityPhys() override
    {
        for (cObjScriptedEntity* entity : m_Entities) {
            // The models are locals of the test bodies and are gone when the fixture is destroyed,
            // so the pointer is cleared before the release can reach it.
            entity->m_pModel = nullptr;
            entity->InternalRelease();
        }
        // The manager goes last, because linked bodies and joints still point to it while their
        // entities are released.
        m_Manager.reset();
    }
    // At (10, 0, 5), turned 30 degrees about y, with the model when one is given.
    cObjScriptedEntity* Make(cModel* model = nullptr)
    {
        auto* entity = new cObjScriptedEntity;
        m_Entities.push_back(entity);
        // The model is assigned directly, without SetModel, so that a local cBoxModel can be used
        // and no model has to be loaded.
        entity->m_pModel = model;
        const tVect3 position(10.0f, 0.0f, 5.0f), angles(0.0f, 30.0f, 0.0f);
        entity->SetPos(&position);
        entity->SetAngle(&angles);
        return entity;
    }
    cPhysManager& Manager()
    {
        // Made on first use, so tests that never link a body run without a manager, and later
        // calls in a test get the same one.
        if (!m_Manager)
            m_Manager = std::make_unique<cPhysManager>(16, 4);
        return *m_Manager;
    }

    std::vector<cObjScriptedEntity*> m_Entities;
    std::unique_ptr<cPhysManager> m_Manager;
};

} // namespace

TEST_F(ScriptedEntityPhys, TheFirstOperationMakesAMoverFittedToTheUnturnedModel)
{
    cBoxModel model;
    cObjScriptedEntity* entity = Make(&model);
    // The speed query and the angle flag come first, while there is no body yet: they must work
    // without one and must not make one.
    EXPECT_EQ(entity->Phys_GetSpeed(), 0.0f);
    entity->Phys_UseAngles(1);
    EXPECT_EQ(entity->m_pPhysObj, nullptr) << "neither makes a body";

    // Setting the mass needs a body, so this call makes the mover. Mass 5 becomes 0.5 in the body,
    // and 1 / 0.5 gives the inverse mass of 2 checked below.
    entity->Phys_SetMass(5.0f);
    cPhysicsObject* body = entity->m_pPhysObj;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->m_iType, 2);
    // The dimensions are half sizes: the 2 x 4 x 2 box gives (1, 2, 1). Measured while turned, the
    // box would be 12 x 14 x 12 and give (6, 7, 6).
    EXPECT_TRUE(Near(body->m_vDimensions, 1.0f, 2.0f, 1.0f));
    // The offset is the box's centre relative to the entity: (-0.5 + 1.5) / 2 = 0.5, (0 + 4) / 2 =
    // 2 and (-1 + 1) / 2 = 0.
    EXPECT_TRUE(Near(entity->m_vPhysOffset, 0.5f, 2.0f, 0.0f));
    // The new body stands at the entity's own position; the offset is not added yet, or this would
    // be (10.5, 2, 5).
    EXPECT_TRUE(Near(body->m_pBody->m_vPosition, 10.0f, 0.0f, 5.0f));
    EXPECT_FLOAT_EQ(body->m_pBody->m_fInvMass, 2.0f) << "the body's mass is a tenth: 0.5";
    // Fitting sets the model's angles to zero for the measure, so they have to be put back
    // afterwards.
    EXPECT_TRUE(Near(model.m_vTurn, 0.0f, 30.0f, 0.0f));
    EXPECT_TRUE(Near(entity->m_AABB.min, 4.5f, -5.0f, -1.0f)) << "the box is the turned model's again";
    EXPECT_EQ(body->m_pBody->m_dwFlags & (PHYS_SWIMS | PHYS_PLAYER), PHYS_SWIMS | PHYS_PLAYER);
    EXPECT_EQ(body->m_dwTestMask, 7u);
    EXPECT_EQ(body->m_dwNotifyFlags, 1u);
    EXPECT_EQ(body->m_pCallbackOwner, entity);
    EXPECT_EQ(body->m_pEntity, entity);
    EXPECT_EQ(body->m_pfnOnCollision, &cObjScriptedEntity::OnCollision);

    entity->Phys_CreateBox();
    EXPECT_EQ(entity->m_pPhysObj, body) << "the mover stays";
    EXPECT_EQ(entity->Phys_GetSpeed(), 0.0f);
    // The speed is the length of the linear velocity: the root of 9 + 16 is 5.
    body->m_pBody->m_vLinearSpeed = tVect3(3.0f, 0.0f, 4.0f);
    EXPECT_FLOAT_EQ(entity->Phys_GetSpeed(), 5.0f);
}

TEST_F(ScriptedEntityPhys, ATinyModelLeavesTheBodysSizeAndABoxTakesTheEntitysTurn)
{
    cBoxModel tiny;
    tiny.m_vMin = tVect3(0.0f, 0.0f, 0.0f);
    // Half of 0.05 would be 0.025 on each axis. Such a small box is not used, and the body keeps
    // its size of 1.
    tiny.m_vMax = tVect3(0.05f, 0.05f, 0.05f);
    cObjScriptedEntity* mover = Make(&tiny);
    mover->Phys_CreateMover();
    EXPECT_TRUE(Near(mover->m_pPhysObj->m_vDimensions, 1.0f, 1.0f, 1.0f));

    cBoxModel model;
    cObjScriptedEntity* entity = Make(&model);
    entity->Phys_CreateBox();
    cPhysicsObject* box = entity->m_pPhysObj;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_iType, 4);
    EXPECT_TRUE(Near(box->m_vDimensions, 1.0f, 2.0f, 1.0f));
    // Masking with both flags and comparing with one shows that the box swims and also that it
    // lacks the player flag a mover has.
    EXPECT_EQ(box->m_pBody->m_dwFlags & (PHYS_SWIMS | PHYS_PLAYER), uint32_t(PHYS_SWIMS));
    float turn[9];
    const tVect3 angles(0.0f, 30.0f, 0.0f);
    // The expected basis comes from the entity's own angle conversion, so body and entity must
    // agree on the order and sign of the turns.
    EntityRotMatrix(&angles, turn);
    for (int i = 0; i < 9; i++)
        EXPECT_FLOAT_EQ(box->m_pBody->m_mBasis[i], turn[i]) << i;
    // Whichever body is made first stays: here a mover does not replace a box, as a box did not
    // replace a mover above.
    entity->Phys_CreateMover();
    EXPECT_EQ(entity->m_pPhysObj, box);
}

TEST_F(ScriptedEntityPhys, CollisionSettingsStoreTheirWords)
{
    cObjScriptedEntity* entity = Make();
    const uint32_t none = cPhysicsObject::MASK_NONE;
    // The call makes the mover and then applies its setting to it, so the mask is already none and
    // not the 7 a new mover starts with.
    entity->Phys_TestColision(0);
    cPhysicsObject* body = entity->m_pPhysObj;
    ASSERT_NE(body, nullptr) << "a setting makes a mover";
    EXPECT_EQ(body->m_dwTestMask, none);
    entity->Phys_TestColision(1);
    EXPECT_EQ(body->m_dwTestMask, 7u);
    // This setting writes three masks at once, and turning it off puts all three to none; it does
    // not bring back the 7 set before.
    entity->Phys_TestColisionObj(1);
    EXPECT_EQ(body->m_dwTestMask, 4u);
    EXPECT_EQ(body->m_dwSolveMask, 4u);
    EXPECT_EQ(body->m_dwIgnoreMask, 1u);
    entity->Phys_TestColisionObj(0);
    EXPECT_EQ(body->m_dwTestMask, none);
    EXPECT_EQ(body->m_dwSolveMask, none);
    EXPECT_EQ(body->m_dwIgnoreMask, none);

    const struct { int first, second; uint32_t flags; } signals[] = { { 1, 1, 3 }, { 1, 0, 2 }, { 0, 1, 1 }, { 0, 0, 0 } };
    for (const auto& s : signals) {
        // Cleared in each round, so the check below passes only if the call itself names the
        // entity as owner, even when both signals are off.
        body->m_pCallbackOwner = nullptr;
        entity->Phys_SignalCollision(s.first, s.second);
        // The first argument gives bit 2 and the second bit 1, so { 1, 0 } stores 2. The word is
        // replaced, not added to: the last round must come back to 0.
        EXPECT_EQ(body->m_dwNotifyFlags, s.flags) << s.first << s.second;
        EXPECT_EQ(body->m_pCallbackOwner, entity);
    }

    // Switched off first, because a mover starts with both the swim and the player flag; switching
    // on first would prove nothing.
    entity->Phys_SetCanSwim(0);
    EXPECT_FALSE(body->m_pBody->m_dwFlags & PHYS_SWIMS);
    entity->Phys_SetCanSwim(1);
    EXPECT_TRUE(body->m_pBody->m_dwFlags & PHYS_SWIMS);
    entity->Phys_SetPlayer(0);
    EXPECT_FALSE(body->m_pBody->m_dwFlags & PHYS_PLAYER);
    entity->Phys_SetPlayer(1);
    EXPECT_TRUE(body->m_pBody->m_dwFlags & PHYS_PLAYER);
    entity->Phys_SetFly(1);
    EXPECT_TRUE(body->m_pBody->m_dwFlags & PHYS_FLYING);
    entity->Phys_SetSpeedLimit(3.0f);
    // The argument limits the linear speed only; the angular limit is expected at 8, not at 3.
    EXPECT_FLOAT_EQ(body->m_pBody->m_fMaxLinearSpeed, 3.0f);
    EXPECT_FLOAT_EQ(body->m_pBody->m_fMaxAngularSpeed, 8.0f);
    // Full sizes go in and half sizes are stored: (2, 4, 6) becomes (1, 2, 3).
    entity->Phys_SetDimension(2.0f, 4.0f, 6.0f);
    EXPECT_TRUE(Near(body->m_vDimensions, 1.0f, 2.0f, 3.0f));
    entity->Phys_SetOffset(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(Near(entity->m_vPhysOffset, 1.0f, 2.0f, 3.0f));
    entity->Phys_UseAngles(1);
    EXPECT_TRUE(entity->m_wRenderFlags & cObjScriptedEntity::FLAG_PHYS_ANGLES);
    entity->Phys_UseAngles(0);
    EXPECT_FALSE(entity->m_wRenderFlags & cObjScriptedEntity::FLAG_PHYS_ANGLES);
}

TEST_F(ScriptedEntityPhys, LinkedBodiesTakeTheGroupOfTheirKind)
{
    // The same box as a mesh would give the offset (0.5, 2, 0); the brush type alone makes it
    // zero.
    cBoxModel brushModel(cModel::MODEL_BRUSH);
    cObjScriptedEntity* brush = Make(&brushModel);
    brush->Phys_CreateMover();
    EXPECT_TRUE(Near(brush->m_vPhysOffset, 0.0f, 0.0f, 0.0f)) << "a brush model's body sits at the entity";
    cObjScriptedEntity* jointed = Make();
    // The joint is made before the body here, and linking must still register both.
    jointed->Phys_CreateJoint();
    jointed->Phys_CreateMover();
    cObjScriptedEntity* box = Make();
    box->Phys_CreateBox();
    cObjScriptedEntity* mover = Make();
    mover->Phys_CreateMover();

    cPhysManager& manager = Manager();
    // A brush model, a joint or a box body each puts the body in group 81; only the plain mover
    // without a joint gets 4.
    const struct { cObjScriptedEntity* entity; uint32_t group; } cases[] = {
        { brush, 81 }, { jointed, 81 }, { box, 81 }, { mover, 4 },
    };
    for (const auto& c : cases) {
        c.entity->LinkWithPhysics(&manager);
        EXPECT_EQ(c.entity->m_pPhysManager, &manager);
        EXPECT_EQ(c.entity->m_pPhysObj->m_pPhysManager, &manager);
        EXPECT_EQ(c.entity->m_pPhysObj->m_dwCollisionGroup, c.group) << (&c - cases);
    }
    // Linking also enters the brush model in the manager's table, at the index the manager gave
    // the body.
    EXPECT_EQ(manager.m_ppColModels[brush->m_pPhysObj->m_pBody->m_nObjIndex], &brushModel);
    EXPECT_EQ(jointed->m_pJoint->m_pPhysManager, &manager) << "the joint follows the body";

    // A joint made once the body is linked waits for the next link.
    mover->Phys_CreateHinge(tVect3(1.0f, 2.0f, 3.0f), tVect3(0.0f, 0.0f, 4.0f));
    ASSERT_NE(mover->m_pJoint, nullptr);
    EXPECT_EQ(mover->m_pJoint->m_pPhysManager, nullptr);
    // The argument 0 keeps the body and the joint, so the same pair can be linked again.
    mover->UnlinkWithPhysics(0);
    mover->LinkWithPhysics(&manager);
    EXPECT_EQ(mover->m_pJoint->m_pPhysManager, &manager);
    // The group is chosen at each link: the same mover had 4 before, and now that it has a joint
    // it gets 81.
    EXPECT_EQ(mover->m_pPhysObj->m_dwCollisionGroup, 81u);

    // Unlinked without deleting, the joint stays the entity's; with deleting, both go.
    jointed->UnlinkWithPhysics(0);
    ASSERT_NE(jointed->m_pJoint, nullptr);
    EXPECT_EQ(jointed->m_pJoint->m_pPhysManager, nullptr);
    EXPECT_EQ(jointed->m_pPhysObj->m_pPhysManager, nullptr);
    jointed->UnlinkWithPhysics(1);
    EXPECT_EQ(jointed->m_pJoint, nullptr);
    EXPECT_EQ(jointed->m_pPhysObj, nullptr);
    // Two joints were linked. The deleted one has left the manager's count, and the one that
    // remains is the mover's hinge.
    EXPECT_EQ(manager.m_nJoints, 1);
}

TEST_F(ScriptedEntityPhys, TheRailHoldsTheBodyWhereItStandsAndTheHingeMakesItImmovable)
{
    cObjScriptedEntity* railed = Make();
    railed->Phys_CreateMover();
    railed->Phys_CreateJoint();
    cJoint* joint = railed->m_pJoint;
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->m_nType, 3);
    auto* rail = dynamic_cast<cPrismatic*>(joint->m_pConstraint);
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(rail->m_pFirst, railed->m_pPhysObj);
    EXPECT_EQ(rail->m_pSecond, nullptr);
    // Start and end are both the body's position, so the rail has no length and no direction until
    // an axis is set.
    EXPECT_TRUE(Near(rail->m_vStart, 10.0f, 0.0f, 5.0f));
    EXPECT_TRUE(Near(rail->m_vEnd, 10.0f, 0.0f, 5.0f));
    EXPECT_EQ(rail->m_fLength, 0.0f);
    railed->Phys_CreateHinge(g_vZero, g_vAxisY);
    EXPECT_EQ(railed->m_pJoint, joint) << "the joint is made once";

    // Given an axis, the rail lets the body slide along the line through where it stands
    // (a buoy on its anchor line), both ways, and holds it off that line.
    railed->Phys_SetJointAxis(g_vZero);
    // A zero vector has no direction to normalize, so the call must leave the rail as it is.
    EXPECT_EQ(rail->m_vAxis.y, 0.0f) << "no axis, no change";
    railed->Phys_SetJointAxis(tVect3(0.0f, 2.0f, 0.0f));
    // The axis is stored with length 1: (0, 2, 0) becomes (0, 1, 0).
    EXPECT_TRUE(Near(rail->m_vAxis, 0.0f, 1.0f, 0.0f));
    cPhysObj& body = *railed->m_pPhysObj->m_pBody;
    // A copy, not a reference: the loop below overwrites the body's position and still needs the
    // starting point.
    const tVect3 stands = body.m_vPosition;
    body.m_vLinearSpeed = tVect3(1.0f, -2.0f, 0.5f);
    body.m_vTotalForce = tVect3(5.0f, 5.0f, 5.0f);
    rail->ComputeConstraint();
    // Only the part along the axis is left: (1, -2, 0.5) projected on (0, 1, 0) gives (0, -2, 0).
    // The force is cut in the same way.
    EXPECT_TRUE(Near(body.m_vLinearSpeed, 0.0f, -2.0f, 0.0f));
    EXPECT_TRUE(Near(body.m_vTotalForce, 0.0f, 5.0f, 0.0f));
    for (const float dy : { 0.4f, -0.7f }) {
        // The body is pushed 0.3 and -0.2 off the line. The constraint must take back those two
        // and keep dy, whether it is up or down.
        body.m_vPosition = tVect3(stands.x + 0.3f, stands.y + dy, stands.z - 0.2f);
        rail->ApplyConstraint();
        EXPECT_TRUE(Near(body.m_vPosition, stands.x, stands.y + dy, stands.z)) << dy;
    }

    cObjScriptedEntity* door = Make();
    door->Phys_CreateMover();
    door->Phys_CreateHinge(tVect3(1.0f, 2.0f, 3.0f), tVect3(0.0f, 0.0f, 4.0f));
    auto* hinge = dynamic_cast<cHinge*>(door->m_pJoint->m_pConstraint);
    ASSERT_NE(hinge, nullptr);
    ASSERT_NE(hinge->m_pFirst, nullptr) << "the hinge makes its own fixed first body";
    EXPECT_TRUE(hinge->OwnsFirstBody());
    // An inverse mass of zero makes a body immovable, so the hinge has a fixed point to hold the
    // door to.
    EXPECT_EQ(hinge->m_pFirst->m_pBody->m_fInvMass, 0.0f);
    EXPECT_EQ(hinge->m_pSecond, door->m_pPhysObj);
    // The axis (0, 0, 4) is normalized to (0, 0, 1), while the anchor below is kept exactly as
    // given.
    EXPECT_TRUE(Near(hinge->m_vAxis, 0.0f, 0.0f, 1.0f)) << "the second vector is the axis";
    EXPECT_TRUE(Near(hinge->m_vAnchor, 1.0f, 2.0f, 3.0f));
    EXPECT_EQ(hinge->m_fRestitution, 0.0f);
    EXPECT_EQ(door->m_pPhysObj->m_pBody->m_fInvMass, 0.0f);

    // A body made after the joint joins it.
    cObjScriptedEntity* late = Make();
    late->Phys_CreateJoint();
    // A joint may exist without a body; its first place stays null until the entity makes one.
    EXPECT_EQ(late->m_pJoint->m_pConstraint->m_pFirst, nullptr);
    late->Phys_CreateMover();
    EXPECT_EQ(late->m_pJoint->m_pConstraint->m_pFirst, late->m_pPhysObj);
}

TEST_F(ScriptedEntityPhys, AfterAStepTheEntityFollowsItsBody)
{
    cObjScriptedEntity* entity = Make();
    entity->Phys_CreateMover();
    entity->Phys_SetOffset(1.0f, 2.0f, 0.0f);
    const tVect3 angles(30.0f, 45.0f, 10.0f);
    // Rotate turns the body too. The entity's own angles are then set to zero, so body and entity
    // differ and the checks show which of them is read.
    entity->Rotate(angles);
    const tVect3 level = g_vZero;
    entity->SetAngle(&level);
    cPhysObj* body = entity->m_pPhysObj->m_pBody;
    body->m_vPosition = tVect3(20.0f, 1.0f, -3.0f);

    entity->CheckPhysics();
    tVect3 turned;
    // The offset is turned by the body's basis before it is subtracted. Taken unturned, it would
    // put the entity at (19, -1, -3).
    VecMulMat33To(&turned, &entity->m_vPhysOffset, body->m_mBasis);
    EXPECT_TRUE(Near(entity->m_vPos, 20.0f - turned.x, 1.0f - turned.y, -3.0f - turned.z));
    EXPECT_TRUE(Near(entity->m_vAngles, 0.0f, 0.0f, 0.0f)) << "without flag 8 the angles stay";

    entity->Phys_UseAngles(1);
    entity->CheckPhysics();
    // The angles are worked back from the body's matrix, which costs precision, hence the wider
    // tolerance.
    EXPECT_TRUE(Near(entity->m_vAngles, 30.0f, 45.0f, 10.0f, 1e-3f));

    const struct { tVect3 angles; } more[] = { { tVect3(-60.0f, -170.0f, 120.0f) }, { tVect3(85.0f, 10.0f, -45.0f) } };
    for (const auto& m : more) {
        entity->Rotate(m.angles);
        // The entity is levelled again in each round, so angles left from the round before can't
        // pass for the new ones.
        entity->SetAngle(&level);
        entity->CheckPhysics();
        EXPECT_TRUE(Near(entity->m_vAngles, m.angles.x, m.angles.y, m.angles.z, 1e-2f));
    }

    // A brush-model entity stands where its body stands.
    cBoxModel brushModel(cModel::MODEL_BRUSH);
    cObjScriptedEntity* brush = Make(&brushModel);
    brush->Phys_CreateMover();
    // An offset is forced in to show that it is ignored for a brush model; subtracted, it would
    // give (-5, 1, 6).
    brush->m_vPhysOffset = tVect3(1.0f, 1.0f, 1.0f);
    brush->m_pPhysObj->m_pBody->m_vPosition = tVect3(-4.0f, 2.0f, 7.0f);
    brush->CheckPhysics();
    EXPECT_TRUE(Near(brush->m_vPos, -4.0f, 2.0f, 7.0f));

    cObjScriptedEntity* bodiless = Make();
    // Without a body the call must do nothing, so the entity stays where Make put it.
    bodiless->CheckPhysics();
    EXPECT_TRUE(Near(bodiless->m_vPos, 10.0f, 0.0f, 5.0f));
}

TEST_F(ScriptedEntityPhys, ADoorsHingeHoldsItOnItsCircleThroughTheSteps)
{
    cObjScriptedEntity* door = Make();
    door->Phys_CreateBox();
    // The body stands at (10, 0, 5), one unit from the anchor along z, so it must stay on a circle
    // of radius 1 around the y axis.
    door->Phys_CreateHinge(tVect3(10.0f, 0.0f, 4.0f), g_vAxisY);
    cPhysManager& manager = Manager();
    door->LinkWithPhysics(&manager);
    ASSERT_EQ(manager.m_nJoints, 1);
    cPhysicsObject* body = door->m_pPhysObj;
    // The speed points along x, at right angles to the arm, so it drives the body round the circle
    // and not towards the anchor.
    body->SetLinearSpeed(tVect3(2.0f, 0.0f, 0.0f));
    for (int i = 0; i < 50; ++i) {
        manager.Update(0.02f);
        const tVect3 arm = VecDiff(body->m_pBody->m_vPosition, tVect3(10.0f, 0.0f, 4.0f));
        // Moving straight at 2 units a second, the body would be 0.08 to the side after two steps
        // of 0.02; the arm would then be 1.0032 long and fail. ASSERT stops at the first step that
        // leaves the circle.
        ASSERT_NEAR(VecLength(&arm), 1.0f, 1e-3f) << i;
        ASSERT_NEAR(arm.y, 0.0f, 1e-3f) << i;
    }
}
