// The scripted entity's body, joint and physics links, and the entity following its
// body after each physics step.
//
// - The body is a mover or a box fitted to the model's unturned box, offset so that
//   it sits at the box's centre; every operation but the creators, Phys_UseAngles and
//   Phys_GetSpeed makes a mover first when there is no body.
// - The joint is a rail of length zero (holding the body where it stands, or, given an
//   axis, letting it slide along that line) or a hinge; it is made once and follows the
//   body into the physics manager.

#include <cmath>

#include "common/objects/ObjScriptedEntity.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/Model.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Hinge.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/constraint/Prismatic.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

// The collision groups the physics manager's owners are told apart by.
constexpr uint32_t kBrushGroupBits = 0x50;
// Given to a free box and to a non-brush body of either kind once it has a joint.
constexpr uint32_t kSolidGroup = 0x51;
constexpr uint32_t kPlayerGroup = 8;
constexpr uint32_t kMoverGroup = 4;
// The physics object kinds that choose a group.
constexpr int32_t kMoverKind = 2;
constexpr int32_t kBoxKind = 4;

// Collide with the level, objects and movers.
constexpr uint32_t kAllMasks = 7;
// One bit of kAllMasks (7 = 4 + 2 + 1), so Phys_TestColisionObj narrows what Phys_TestColision
// opens.
constexpr uint32_t kMoverMask = 4;
constexpr uint32_t kLevelMask = 1;
constexpr uint32_t kNotifyLevel = 2;
constexpr uint32_t kNotifyObjects = 1;

// SetMaxSpeeds takes both limits at once, so Phys_SetSpeedLimit passes this one beside the
// script's linear limit.
constexpr float kAngularSpeedLimit = 8.0f;
// A model box whose squared diagonal is no larger is too small to size the body.
constexpr float kLeastSizeSq = 0.01f;

// A null model counts as not a brush, so callers need no check of their own.
bool IsBrushModel(cModel* model)
{
    return model && model->GetModelType() == cModel::MODEL_BRUSH;
}

} // namespace

// Finishes the mover Phys_CreateMover has just stored in m_pPhysObj. The pointer must be set
// first: both resets call Phys_CreateMover again, and the stored body is what makes those calls
// return at once.
void cObjScriptedEntity::SettleNewBody()
{
    m_pPhysObj->SetPosition(m_vPos);
    if (m_pJoint)
        m_pJoint->SetBodies(m_pPhysObj, nullptr);
    Phys_ResetDimension();
    Phys_ResetOffset();
    if (m_pPhysManager)
        LinkWithPhysics(m_pPhysManager);
}

// Works with or without a body. A joint made first stays unattached until SettleNewBody or
// Phys_CreateBox hands it the new body.
void cObjScriptedEntity::Phys_CreateJoint()
{
    guard(cObjScriptedEntity::Phys_CreateJoint);
    if (m_pJoint)
        return;
    m_pJoint = new cJoint(cJoint::TYPE_PRISMATIC);
    if (m_pPhysObj)
        m_pJoint->SetBodies(m_pPhysObj, nullptr);
    if (auto* rail = dynamic_cast<cPrismatic*>(m_pJoint->m_pConstraint))
        rail->Init(m_vPos, m_vPos);
    if (m_pPhysManager)
        LinkWithPhysics(m_pPhysManager);
    unguard;
}

// Makes neither joint nor body. The call is ignored without a joint, on a hinge (the cast gives
// null), without a body, or for an axis of length zero, which names no direction.
void cObjScriptedEntity::Phys_SetJointAxis(const tVect3& axis)
{
    guard(cObjScriptedEntity::Phys_SetJointAxis);
    auto* rail = m_pJoint ? dynamic_cast<cPrismatic*>(m_pJoint->m_pConstraint) : nullptr;
    if (rail && m_pPhysObj && VecLength(&axis) > 0.0f)
        rail->Init(axis);
    unguard;
}

// Any earlier joint, a rail included, makes this do nothing, so one kind never replaces the other.
void cObjScriptedEntity::Phys_CreateHinge(const tVect3& first, const tVect3& second)
{
    guard(cObjScriptedEntity::Phys_CreateHinge);
    if (m_pJoint)
        return;
    m_pJoint = new cJoint(cJoint::TYPE_HINGE);
    if (m_pPhysObj) {
        // The body goes into the second slot here, while the rail takes it in the first.
        m_pJoint->SetBodies(nullptr, m_pPhysObj);
        m_pPhysObj->SetMass(0.0f);
    }
    if (auto* hinge = dynamic_cast<cHinge*>(m_pJoint->m_pConstraint)) {
        hinge->Init(second, first);
        // A door stops dead at its limits.
        hinge->SetLimitBounce(0.0f);
    }
    if (m_pPhysManager)
        LinkWithPhysics(m_pPhysManager);
    unguard;
}

void cObjScriptedEntity::Phys_CreateMover()
{
    guard(cObjScriptedEntity::Phys_CreateMover);
    if (m_pPhysObj)
        return;
    // Stored before the setup below, because SettleNewBody leads back into this method.
    m_pPhysObj = new cPhysicsObject(1.0f, 0);
    HookCollision();
    m_pPhysObj->m_dwNotifyFlags = kNotifyObjects;
    // Dimensions are half sizes, so this is a box 2 units wide on each axis. It stays in force
    // when there is no model or the model's box is too small for Phys_ResetDimension.
    m_pPhysObj->SetDimensions(1.0f, 1.0f, 1.0f);
    m_pPhysObj->m_pBody->m_dwFlags |= PHYS_SWIMS | PHYS_PLAYER;
    m_pPhysObj->m_dwTestMask = kAllMasks;
    SettleNewBody();
    unguard;
}

// Must come before any operation that makes a mover on demand. After Phys_SetMass, for example, a
// mover is already there and this returns without making a box.
void cObjScriptedEntity::Phys_CreateBox()
{
    guard(cObjScriptedEntity::Phys_CreateBox);
    if (m_pPhysObj)
        return;
    m_pPhysObj = new cPhysicsObject(1.0f, 1.0f, 1.0f, 1.0f, 0);
    HookCollision();
    m_pPhysObj->m_dwNotifyFlags = kNotifyObjects;
    m_pPhysObj->m_dwTestMask = kAllMasks;
    m_pPhysObj->SetPosition(m_vPos);
    m_pPhysObj->m_pBody->m_dwFlags |= PHYS_SWIMS;
    Phys_ResetDimension();
    Phys_ResetOffset();
    // The size and offset were measured on the unturned model, so the entity's angles have to be
    // given to the body itself.
    float rotation[9];
    EntityRotMatrix(&m_vAngles, rotation);
    m_pPhysObj->SetOrientation(rotation);
    if (m_pJoint)
        m_pJoint->SetBodies(m_pPhysObj, nullptr);
    if (m_pPhysManager)
        LinkWithPhysics(m_pPhysManager);
    unguard;
}

void cObjScriptedEntity::Phys_SetMass(float mass)
{
    guard(cObjScriptedEntity::Phys_SetMass);
    Phys_CreateMover();
    m_pPhysObj->SetMass(mass);
    unguard;
}

void cObjScriptedEntity::Phys_TestColision(int flag)
{
    guard(cObjScriptedEntity::Phys_TestColision);
    Phys_CreateMover();
    m_pPhysObj->m_dwTestMask = flag ? kAllMasks : cPhysicsObject::MASK_NONE;
    unguard;
}

// Shares the test mask with Phys_TestColision, so the later call decides it. The solve and ignore
// masks are written only here, and a later Phys_TestColision leaves them as they are.
void cObjScriptedEntity::Phys_TestColisionObj(int flag)
{
    guard(cObjScriptedEntity::Phys_TestColisionObj);
    Phys_CreateMover();
    m_pPhysObj->m_dwTestMask = flag ? kMoverMask : cPhysicsObject::MASK_NONE;
    m_pPhysObj->m_dwSolveMask = flag ? kMoverMask : cPhysicsObject::MASK_NONE;
    m_pPhysObj->m_dwIgnoreMask = flag ? kLevelMask : cPhysicsObject::MASK_NONE;
    unguard;
}

void cObjScriptedEntity::Phys_SetPlayer(int flag)
{
    guard(cObjScriptedEntity::Phys_SetPlayer);
    Phys_CreateMover();
    m_pPhysObj->MakePlayer(flag != 0);
    unguard;
}

// Takes full sizes and stores halves: an x of 3 becomes 1.5. A later Phys_ResetDimension replaces
// them if the model's box is large enough.
void cObjScriptedEntity::Phys_SetDimension(float x, float y, float z)
{
    guard(cObjScriptedEntity::Phys_SetDimension);
    Phys_CreateMover();
    m_pPhysObj->SetDimensions(x * 0.5f, y * 0.5f, z * 0.5f);
    unguard;
}

// Only records the offset and leaves the body in place. For a non-brush model the entity shifts
// instead, at the next CheckPhysics.
void cObjScriptedEntity::Phys_SetOffset(float x, float y, float z)
{
    guard(cObjScriptedEntity::Phys_SetOffset);
    Phys_CreateMover();
    m_vPhysOffset = tVect3(x, y, z);
    unguard;
}

// Measures from the entity's position to the centre of its unturned box. With the entity at (10,
// 0, 0) and a box from (9, 0, -1) to (11, 4, 1), the centre is (10, 2, 0) and the offset (0, 2,
// 0).
void cObjScriptedEntity::Phys_ResetOffset()
{
    guard(cObjScriptedEntity::Phys_ResetOffset);
    Phys_CreateMover();
    // A brush body shares the entity's position. Returning before the model is turned means there
    // is nothing to restore.
    if (IsBrushModel(m_pModel)) {
        m_vPhysOffset = g_vZero;
        return;
    }
    // CheckPhysics turns the offset by the body's rotation, so it must be measured without one;
    // otherwise the turn would count twice.
    if (m_pModel)
        m_pModel->SetRotAngles(&g_vZero);
    UpdateAABB();
    tVect3 centre;
    VecAdd(&centre, &m_AABB.min, &m_AABB.max);
    VecScale(&centre, 0.5f);
    VecSub(&m_vPhysOffset, &centre, &m_vPos);
    // Puts the model's real angles back and rebuilds the box, which the measuring left unturned.
    if (m_pModel) {
        m_pModel->SetRotAngles(&m_vAngles);
        UpdateAABB();
    }
    unguard;
}

// Without a model the body keeps the dimensions it has.
void cObjScriptedEntity::Phys_ResetDimension()
{
    guard(cObjScriptedEntity::Phys_ResetDimension);
    Phys_CreateMover();
    if (!m_pModel)
        return;
    m_pModel->SetRotAngles(&g_vZero);
    UpdateAABB();
    tVect3 size;
    VecSub(&size, &m_AABB.max, &m_AABB.min);
    // The limit is a diagonal of 0.1. A box of 0.05 on each side gives 0.0075 and is passed over,
    // leaving the old dimensions.
    if (VecLengthSq(&size) > kLeastSizeSq) {
        VecScale(&size, 0.5f);
        m_pPhysObj->SetDimensions(size);
    }
    m_pModel->SetRotAngles(&m_vAngles);
    UpdateAABB();
    unguard;
}

void cObjScriptedEntity::Phys_SetSpeedLimit(float limit)
{
    guard(cObjScriptedEntity::Phys_SetSpeedLimit);
    Phys_CreateMover();
    m_pPhysObj->m_pBody->SetMaxSpeeds(limit, kAngularSpeedLimit);
    unguard;
}

void cObjScriptedEntity::Phys_SetFly(int flag)
{
    guard(cObjScriptedEntity::Phys_SetFly);
    Phys_CreateMover();
    m_pPhysObj->Fly(flag != 0);
    unguard;
}

void cObjScriptedEntity::Phys_SetCanSwim(int flag)
{
    guard(cObjScriptedEntity::Phys_SetCanSwim);
    Phys_CreateMover();
    if (flag)
        m_pPhysObj->m_pBody->m_dwFlags |= PHYS_SWIMS;
    else
        m_pPhysObj->m_pBody->m_dwFlags &= ~uint32_t(PHYS_SWIMS);
    unguard;
}

// The first flag asks for level hits and the second for object hits; both together give 2 + 1 = 3,
// and neither gives 0.
void cObjScriptedEntity::Phys_SignalCollision(int first, int second)
{
    guard(cObjScriptedEntity::Phys_SignalCollision);
    Phys_CreateMover();
    m_pPhysObj->m_dwNotifyFlags = (first ? kNotifyLevel : 0u) + (second ? kNotifyObjects : 0u);
    HookCollision();
    unguard;
}

// Sets a flag on the entity, not on the body, so it can be called before there is a body.
// CheckPhysics reads it.
void cObjScriptedEntity::Phys_UseAngles(int flag)
{
    if (flag)
        m_wRenderFlags |= FLAG_PHYS_ANGLES;
    else
        m_wRenderFlags &= uint16_t(~FLAG_PHYS_ANGLES);
}

float cObjScriptedEntity::Phys_GetSpeed()
{
    if (!m_pPhysObj || !m_pPhysObj->m_pBody)
        return 0.0f;
    return VecLength(&m_pPhysObj->m_pBody->m_vLinearSpeed);
}

// Safe to call again with the same manager after a body is made: the early return needs the body
// itself to be in that manager, so a new one still goes through.
void cObjScriptedEntity::LinkWithPhysics(cPhysManager* manager)
{
    guard(cObjScriptedEntity::LinkWithPhysics);
    if (m_pPhysManager == manager && m_pPhysObj && m_pPhysObj->m_pPhysManager == manager)
        return;
    m_pPhysManager = manager;
    cObjBaseEntity::LinkWithPhysics(manager);
    // A joint that already has a manager is not added a second time.
    if (m_pJoint && !m_pJoint->m_pPhysManager && manager)
        manager->AddJoint(m_pJoint);
    if (!m_pPhysObj)
        return;
    const bool brush = IsBrushModel(m_pModel);
    // The collision model is filed under the body's index in its manager, so this has to follow
    // the base's link.
    if (brush && m_pPhysObj->m_pPhysManager && m_pPhysObj->m_pBody)
        m_pPhysObj->m_pPhysManager->SetColModel(m_pPhysObj->m_pBody->m_nObjIndex, m_pModel);
    // The order of the tests decides the group: brush first, then joint, then the body's kind. A
    // brush with collision type 2 gets 0x50 | 2 = 0x52. A body that fits no case keeps its group.
    if (brush)
        m_pPhysObj->m_dwCollisionGroup = static_cast<uint32_t>(GetCollisionType()) | kBrushGroupBits;
    else if (m_pJoint)
        m_pPhysObj->m_dwCollisionGroup = kSolidGroup;
    else if (m_pPhysObj->m_iType == kMoverKind)
        m_pPhysObj->m_dwCollisionGroup = IsPlayer() ? kPlayerGroup : kMoverGroup;
    else if (m_pPhysObj->m_iType == kBoxKind)
        m_pPhysObj->m_dwCollisionGroup = kSolidGroup;
    unguard;
}

// Takes the joint out before the base deals with the body the joint refers to.
void cObjScriptedEntity::UnlinkWithPhysics(int destroy)
{
    guard(cObjScriptedEntity::UnlinkWithPhysics);
    if (m_pJoint) {
        if (m_pJoint->m_pPhysManager)
            m_pJoint->m_pPhysManager->RemoveJoint(m_pJoint, 0);
        // The entity owns the joint. Clearing the pointer lets Phys_CreateJoint or
        // Phys_CreateHinge make another later.
        if (destroy) {
            delete m_pJoint;
            m_pJoint = nullptr;
        }
    }
    cObjBaseEntity::UnlinkWithPhysics(destroy);
    unguard;
}

// Needs a body; callers make or check one first.
void cObjScriptedEntity::HookCollision()
{
    m_pPhysObj->SetEntity(this);
    m_pPhysObj->m_pCallbackOwner = this;
    m_pPhysObj->m_pfnOnCollision = OnCollision;
}

// A static function because the body holds a plain function pointer. HookCollision stores the
// entity as owner, which the cast relies on, and the callback brings no point or direction, so
// OnHit gets zero vectors.
void cObjScriptedEntity::OnCollision(void* entity, void* other)
{
    if (entity && other)
        static_cast<cObjScriptedEntity*>(entity)->OnHit(static_cast<cObjEntity*>(other), &g_vZero, &g_vZero);
}

// Carries the body's place back to the entity, undoing the offset: a body at (10, 2, 0) with
// offset (0, 2, 0) and no turn puts the entity at (10, 0, 0).
void cObjScriptedEntity::CheckPhysics()
{
    guard(cObjScriptedEntity::CheckPhysics);
    if (!m_pPhysObj || !m_pPhysObj->m_pBody)
        return;
    const cPhysObj* body = m_pPhysObj->m_pBody;
    const float* r = body->m_mBasis;
    tVect3 position = body->m_vPosition;
    // The offset was measured unturned, so it is turned with the body before it is taken away.
    if (!IsBrushModel(m_pModel)) {
        tVect3 turned;
        VecMulMat33To(&turned, &m_vPhysOffset, r);
        VecSub(&position, &turned);
    }
    SetPos(&position);
    tVect3 angles;
    // The position has been set by now, so a rotation that yields no angles leaves only the old
    // angles in place.
    if (!(m_wRenderFlags & FLAG_PHYS_ANGLES) || !EntityAnglesFromRot(r, &angles))
        return;
    SetAngle(&angles);
    unguard;
}
