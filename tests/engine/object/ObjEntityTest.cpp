/*
 * Exercises a single entity through its life: the state it is constructed with, its reference
 * count, and what its destruction hands back to the model manager, the physics manager and its
 * relatives. Further tests check the rotation matrix built from angles and the placement of an
 * attached child. Attachment works through table slots, so those tests add the entities to an
 * object manager first. Fakes count live models, added and removed bodies and destructions, and
 * the tests read the results from these counters.
 */
#include "engine/object/ObjEntity.h"

#include <cstring>
#include <gtest/gtest.h>

#include "engine/core/math/Matrix.h"
#include "engine/object/ObjManager.h"
#include "support/LogCapture.h"
#include "support/ObjectFakes.h"
#include "support/VectorExpect.h"

using test::cCountedEntity;
using test::ExpectVect;
using test::NewCounted;

namespace {

} // namespace

TEST(ObjEntity, ANewEntityHasTheClearedState)
{
    // The mass is static, so it is spoiled first; the check for 1.0 below then shows that
    // constructing an entity resets it.
    cObjEntity::s_fMass = 5.0f;
    cObjEntity entity;
    const tEntityState& s = entity.m_State;
    EXPECT_EQ(s.m_nSlot, -1);
    EXPECT_EQ(s.m_wFlags, cObjEntity::STATE_LIT);
    EXPECT_EQ(s.m_wModelIndex, 2047);
    EXPECT_EQ(s.m_nParent, -1);
    EXPECT_EQ(s.m_nParentTag, -1);
    EXPECT_EQ(s.m_bAttachFlags, 1);
    EXPECT_EQ(s.m_bReserved165, 1);
    EXPECT_EQ(s.m_bLightMask, 0xFF);
    for (const tVect3* v : { &s.m_vOrigin, &s.m_vAngles, &s.m_vAttachOffset, (const tVect3*)&entity.m_vPos,
                             (const tVect3*)&entity.m_vAngles })
        ExpectVect(*v, 0, 0, 0, "zero vector");
    ExpectVect(entity.m_vLastPos, 12345.678f, 23456.789f, 34567.891f, "last position");
    EXPECT_EQ(entity.m_nRefCount, 1);
    EXPECT_EQ(entity.m_nEntityFlags, 1);
    EXPECT_EQ(entity.m_nShadowId, -1);
    EXPECT_EQ(entity.m_aUserWords[4], -1);
    EXPECT_EQ(entity.m_aChildren[15], -1);
    EXPECT_EQ(cObjEntity::s_fMass, 1.0f);

    // Clearing empties all other bytes, whatever they held.
    tEntityState state;
    memset(&state, 0xAB, sizeof(state));
    cObjEntity::ClearState(&state);
    // ClearState leaves the flags at 0, so the STATE_LIT of a new entity is set by its
    // construction on top of the cleared record.
    EXPECT_EQ(state.m_wFlags, 0);
    EXPECT_EQ(state.m_aReserved82[77], 0);
    EXPECT_EQ(state.m_aReserved170[5], 0);
    EXPECT_EQ(state.m_bLightMask, 0xFF);
}

TEST(ObjEntity, ReferenceCounting)
{
    const int base = cCountedEntity::s_nDestroyed;
    cObjEntity* entity = NewCounted();
    // The creator holds the first reference, so the count goes 1, 2, 1 and then 0, and just the
    // last step destroys the entity.
    entity->AddRef();
    entity->Release();
    EXPECT_EQ(cCountedEntity::s_nDestroyed, base);
    entity->Release();
    EXPECT_EQ(cCountedEntity::s_nDestroyed, base + 1);

    // A release without a reference is reported and destroys nothing.
    test::cLogCapture log;
    cObjEntity* unheld = NewCounted();
    unheld->m_nRefCount = 0;
    // The count drops from 0 to -1 and is reported as such; the index is -1 as the entity is in no
    // table.
    unheld->InternalRelease();
    EXPECT_TRUE(log.Has("InternalRelease: Negative reference count -1 on entity 'test_counted' (idx=-1)\n"));
    EXPECT_EQ(cCountedEntity::s_nDestroyed, base + 1);
    // Puts back one reference so that the ordinary Release reaches 0 and frees the entity.
    unheld->m_nRefCount = 1;
    unheld->Release();
}

TEST(ObjEntity, DestructionGivesBackModelPhysicsAndChildren)
{
    test::cFakeModelManager models;
    test::cFakePhysManager physics;
    cObjManager manager;
    int bodiesDeleted = 0;

    cObjEntity* grandParent = NewCounted();
    cObjEntity* parent = NewCounted();
    cObjEntity* child = NewCounted();
    manager.AddEntity(grandParent);
    manager.AddEntity(parent);
    manager.AddEntity(child);
    parent->SetModel("boat.mdl");
    parent->m_pPhysObj = new test::cFakePhysicsObject(&bodiesDeleted);
    parent->LinkWithPhysics(&physics);
    ASSERT_EQ(parent->m_pPhysObj->m_pPhysManager, &physics);
    EXPECT_EQ(parent->m_pPhysObj->m_pEntity, parent);
    // Linking again to the same manager must not register the body twice.
    parent->LinkWithPhysics(&physics);
    EXPECT_EQ(physics.m_nAdded, 1);

    const tVect3 at(1, 2, 3);
    parent->SetPos(&at);
    const tVect3 turned(10, 20, 30);
    child->SetAngle(&turned);
    ASSERT_EQ(child->Attach(parent->GetSlot(), -1, 1, g_vZero), 1);
    ASSERT_EQ(parent->Attach(grandParent->GetSlot(), -1, 0, tVect3(0, 0, 1)), 1);
    ASSERT_EQ(grandParent->m_nChildCount, 1);

    // The table holds the parent's one reference, so removing it with release runs the destructor
    // at once.
    manager.RemoveEntity2(parent, 1);
    EXPECT_EQ(models.m_nLive, 0);
    EXPECT_EQ(physics.m_nRemoved, 1);
    EXPECT_EQ(bodiesDeleted, 1);
    EXPECT_FALSE(child->IsAttached());
    // The grandparent is at the origin, so the offset (0, 0, 1) moved the parent there from (1, 2,
    // 3). The child has a zero offset from the parent and is left at the same point when the
    // parent goes.
    ExpectVect(child->m_vPos, 0, 0, 1, "child keeps its world position");
    ExpectVect(child->m_vAngles, 0, 0, 0, "child takes zero angles");
    // The destroyed parent is also taken out of its own parent's child slots; its number left
    // there would later name whichever entity took over the slot.
    EXPECT_EQ(grandParent->m_nChildCount, 0);
    EXPECT_EQ(grandParent->m_aChildren[0], -1);
}

TEST(ObjEntity, UnlinkKeepsOrDeletesThePhysicsObject)
{
    test::cFakePhysManager physics;
    int deleted = 0;
    cObjEntity entity;
    entity.m_pPhysObj = new test::cFakePhysicsObject(&deleted);
    entity.LinkWithPhysics(&physics);
    // Argument 0 takes the body out of the manager but leaves it with the entity, with its manager
    // pointer cleared.
    entity.UnlinkWithPhysics(0);
    ASSERT_NE(entity.m_pPhysObj, nullptr);
    EXPECT_EQ(entity.m_pPhysObj->m_pPhysManager, nullptr);
    EXPECT_EQ(deleted, 0);
    // The body is already out of the manager, so this call just deletes it; the removal count
    // stays at 1.
    entity.UnlinkWithPhysics(1);
    EXPECT_EQ(entity.m_pPhysObj, nullptr);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(physics.m_nRemoved, 1);
}

TEST(ObjEntity, RotationMatrixRowsAreRightUpForward)
{
    // Angles are in degrees, and each row of three is one axis. A yaw of 90 turns forward from +z
    // to +x, a pitch of 90 turns it to -y, and a roll of 90 turns right to +y.
    const struct { tVect3 angles; float rows[9]; } cases[] = {
        { { 0, 0, 0 }, { 1, 0, 0, 0, 1, 0, 0, 0, 1 } },
        { { 0, 90, 0 }, { 0, 0, -1, 0, 1, 0, 1, 0, 0 } },
        { { 90, 0, 0 }, { 1, 0, 0, 0, 0, 1, 0, -1, 0 } },
        { { 0, 0, 90 }, { 0, 1, 0, -1, 0, 0, 0, 0, 1 } },
    };
    for (const auto& c : cases) {
        float m[9];
        EntityRotMatrix(&c.angles, m);
        // The sine and cosine of 90 degrees are not exact in floating point, hence the small
        // tolerance.
        for (int i = 0; i < 9; i++)
            EXPECT_NEAR(m[i], c.rows[i], 1e-6f) << c.angles.x << " " << c.angles.y << " " << c.angles.z << " [" << i << "]";
    }
}

TEST(ObjEntity, UpdateRunsTheModelAndReappliesThePlacement)
{
    test::cFakeModelManager models;
    cObjManager manager;
    cObjEntity* parent = NewCounted();
    cObjEntity* child = NewCounted();
    manager.AddEntity(parent);
    manager.AddEntity(child);
    parent->SetModel("boat.mdl");
    child->SetModel("rod.mdl");
    ASSERT_EQ(child->Attach(parent->GetSlot(), -1, 0, tVect3(0, 0, 2)), 1);
    ExpectVect(child->m_vPos, 0, 0, 2, "before the turn");

    // Turning the parent reaches the child's offset only with the next update.
    const tVect3 yaw(0, 90, 0);
    parent->SetAngle(&yaw);
    ExpectVect(child->m_vPos, 0, 0, 2, "turned, not updated");
    // The parent itself is not updated; the child works from its parent's current angles.
    child->Update(0.25f);
    // The offset is two units along the parent's forward axis, which a yaw of 90 turns to +x: (0,
    // 0, 2) becomes (2, 0, 0).
    ExpectVect(child->m_vPos, 2, 0, 0, "updated");
    // The cast holds because the model came from the fake model manager of this test.
    auto* model = static_cast<test::cFakeModel*>(child->m_pModel);
    ASSERT_EQ(model->m_Updates.size(), 1u);
    EXPECT_EQ(model->m_Updates[0], 0.25f);
    ExpectVect(model->m_vPos, 2, 0, 0, "the model follows");
}
