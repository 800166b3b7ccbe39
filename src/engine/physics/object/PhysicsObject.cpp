/*
 * Wraps a cPhysObj of the class that fits the object's type and offers forces, speeds, placement,
 * mass and sleep on top of it. A constructor creates the body, calls Init, which needs m_pBody and
 * m_iType in place, and then sets the solve priority. Setters of speed, position, orientation and
 * mass change the body first and then call ForceActivateObject, which wakes it and informs the
 * manager if there is one. The object owns its body, its ignore and paired lists and its point
 * array, while the manager is only referred to and stays null until SetPhysManager.
 */
#include "engine/physics/object/PhysicsObject.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/physics/GeomObject.h"
#include "engine/physics/body/PhysCilinder.h"
#include "engine/physics/body/PhysMover.h"
#include "engine/physics/body/PhysParalelipiped.h"
#include "engine/physics/body/PhysSphere.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysList.h"
#include "engine/physics/object/PhysObjVehicle.h"
#include "engine/physics/object/PhysRollingBand.h"
#include "engine/physics/object/PhysWall.h"

namespace {

// The facade's masses, forces and impulses are ten times the body's.
constexpr float FORCE_SCALE = 0.1f;
constexpr int PER_OBJECT_LIST = 32;
constexpr int LIST_SMALL = 0;

tVect3 Scaled(const tVect3& force)
{
    tVect3 out;
    VecScaleTo(&out, &force, FORCE_SCALE);
    return out;
}

// The comparison is exact, because the callers use it to recognise a basis that was never set. A
// basis set to the identity on purpose passes too.
bool IsIdentity(const float* m)
{
    for (int i = 0; i < 9; ++i)
        if (m[i] != g_mIdentity33[i])
            return false;
    return true;
}

float InvertOrZero(float x)
{
    return x != 0.0f ? 1.0f / x : 0.0f;
}

// The geometric type and body class an object type starts with.
int32_t GeometricTypeOf(int32_t type)
{
    // Types 2 and 3 have no entry and give 0, which the constructor takes to mean that no
    // geometric type is to be set.
    switch (type) {
    case 0:
    case 1:
    case 4:
    case 10: return GEOM_BOX;
    case 5: return GEOM_CYLINDER;
    case 6: return GEOM_SPHERE;
    default: return 0;
    }
}

cPhysObj* BodyOfType(int32_t type)
{
    switch (type) {
    case 0: return new cPhysWall;
    case 1: return new cPhysRollingBand;
    case 2:
    case 3: return new cPhysMover;
    case 4: return new cPhysParalelipiped;
    case 5: return new cPhysCilinder;
    case 6: return new cPhysSphere;
    case 10: return new cPhysObjVehicle;
    default: return nullptr;
    }
}

// The shaped constructors: the body as that type, or a wall (type 0) when it is null
// for a zero mass; the dimensions are set after Init, which clears them, and size the box.
void MakeSolid(cPhysicsObject& object, cPhysObj* body, int32_t type, int32_t geometric, const tVect3& dimensions)
{
    // Only the body and the type change for a zero mass; the geometry is kept. A sphere of mass 0
    // thus becomes a wall of type 0 that still has GEOM_SPHERE and its radius.
    object.m_pBody = body ? body : new cPhysWall;
    object.m_iType = body ? type : 0;
    object.Init();
    object.m_vDimensions = dimensions;
    object.SetGeometricType(geometric);
    object.ModifyBBox(object.m_vDimensions);
    object.SetColisionSolvePriority();
}

} // namespace

int32_t ValidateColisionResult(tColisionData* contact, cPhysicsObject* object, cPhysicsObject* other)
{
    return 1;
}

// Construction

cPhysicsObject::cPhysicsObject()
{
    guard(cPhysicsObject::cPhysicsObject);
    m_pBody = new cPhysParalelipiped;
    m_iType = 4;
    Init();
    SetGeometricType(GEOM_BOX);
    SetColisionSolvePriority();
    unguard;
}

cPhysicsObject::cPhysicsObject(float mass, int32_t unused)
{
    guard(cPhysicsObject::cPhysicsObject1);
    m_pBody = new cPhysMover(mass);
    m_iType = 2;
    Init();
    SetColisionSolvePriority();
    unguard;
}

cPhysicsObject::cPhysicsObject(int32_t type, int32_t player)
{
    guard(cPhysicsObject::cPhysicsObject2);
    m_iType = type;
    m_pBody = BodyOfType(type);
    // An unknown type, such as 7, ends here with a null body, and Init does not run.
    // ForceActivateObject and the destructor test m_pBody and accept such an object.
    if (!m_pBody)
        return;
    if (type == 3)
        MakePlayer(player != 0);
    Init();
    if (const int32_t geometric = GeometricTypeOf(type))
        SetGeometricType(geometric);
    SetColisionSolvePriority();
    unguard;
}

cPhysicsObject::cPhysicsObject(float mass, float radius, int32_t unused)
{
    guard(cPhysicsObject::cPhysicsObject3);
    MakeSolid(*this, mass == 0.0f ? nullptr : new cPhysSphere(mass, radius), 6, GEOM_SPHERE,
              tVect3(radius, 0.0f, 0.0f));
    unguard;
}

cPhysicsObject::cPhysicsObject(float mass, float radius, float halfHeight, int32_t unused)
{
    guard(cPhysicsObject::cPhysicsObject4);
    MakeSolid(*this, mass == 0.0f ? nullptr : new cPhysCilinder(mass, radius, halfHeight), 5, GEOM_CYLINDER,
              tVect3(radius, halfHeight, 0.0f));
    unguard;
}

cPhysicsObject::cPhysicsObject(float mass, float hx, float hy, float hz, int32_t unused)
{
    guard(cPhysicsObject::cPhysicsObject5);
    MakeSolid(*this, mass == 0.0f ? nullptr : new cPhysParalelipiped(mass, hx, hy, hz), 4, GEOM_BOX,
              tVect3(hx, hy, hz));
    unguard;
}

cPhysicsObject::~cPhysicsObject()
{
    // A registered object leaves its manager first: the manager's tables and its
    // partners' contacts must not keep a deleted object.
    if (m_pPhysManager && m_pBody)
        m_pPhysManager->RemoveObject(this, 0, 1);
    delete m_pBody;
    m_pBody = nullptr;
    delete m_pIgnoreList;
    m_pIgnoreList = nullptr;
    delete m_pPairedList;
    m_pPairedList = nullptr;
    delete[] m_pPoints;
    m_pPoints = nullptr;
}

// Puts the object in its starting state and may run again on the same one: the old lists and
// points are deleted before new ones are made, so those pointers must be null or valid on entry.
// Dimensions, manager, entity and callback are cleared, so whatever is to last has to be set
// afterwards.
void cPhysicsObject::Init()
{
    guard(cPhysicsObject::Init);
    if (!m_pBody)
        return;
    m_iUnsupportedSteps = 0;
    m_iColisionSolvePriority = 0;
    m_fSpeedCoef = 1.0f;
    delete m_pIgnoreList;
    delete m_pPairedList;
    m_pIgnoreList = new cPhysList(PER_OBJECT_LIST, LIST_SMALL);
    m_pPairedList = new cPhysList(PER_OBJECT_LIST, LIST_SMALL);
    m_dwTestMask = MASK_NONE;
    m_dwSolveMask = 7;
    m_dwIgnoreMask = MASK_NONE;
    // Points into the body, so it follows every move without copying and is good only as long as
    // this body exists.
    m_pPosition = &m_pBody->m_vPosition;
    m_pBody->Build(m_iType);
    m_vDimensions = g_vZero;
    m_fVolume = 0.0f;
    // Null before ForceStop runs below, so that call skips the manager's lists.
    m_pPhysManager = nullptr;
    m_pEntity = nullptr;
    m_pCallbackOwner = nullptr;
    m_pfnOnCollision = nullptr;
    m_dwNotifyFlags = 1;
    InitSpeeds();
    InitMovement();
    InitColPriority();
    ForceStop();
    SetState();
    m_vMoveSpeed = g_vZero;
    unguard;
}

void cPhysicsObject::InitSpeeds()
{
    m_fForwardAccel = 0.0f;
    m_fBackwardAccel = 0.0f;
    m_fStrafeLeftAccel = 0.0f;
    m_fStrafeRightAccel = 0.0f;
    m_vUserSpeed = g_vZero;
    m_fCrouch = 1.0f;
}

void cPhysicsObject::InitMovement()
{
    guard(cPhysicsObject::InitMovement);
    delete[] m_pPoints;
    m_iMaxPoints = 32;
    // Sized from m_iMaxPoints, which is set just before, so the stored limit and the array agree.
    m_pPoints = new tVect3[m_iMaxPoints];
    m_vMoveDir = g_vZero;
    m_iCurPoint = -1;
    m_iNumPoints = 0;
    if (m_pBody)
        m_pBody->m_dwFlags |= PHYS_MOVE_ENDED;
    unguard;
}

void cPhysicsObject::ForceStop()
{
    guard(cPhysicsObject::ForceStop);
    m_fBackward = 0.0f;
    m_fForward = 0.0f;
    m_fStrafeLeft = 0.0f;
    m_fStrafeRight = 0.0f;
    m_fRun = 0.0f;
    m_fJump = 0.0f;
    m_vDirection = g_vZero;
    // Only the count goes to zero; the point array stays allocated for the next path.
    m_iNumPoints = 0;
    Idle();
    if (m_pBody)
        m_pBody->m_dwFlags |= PHYS_MOVE_ENDED | PHYS_STOPPED;
    if (m_pPhysManager) {
        m_pPhysManager->m_pMovingObjects->m_pList->RemoveObjectFromList(this);
        m_pPhysManager->RemoveObjectFromObject2ActivateByPlayerList1(this);
    }
    unguard;
}

int32_t cPhysicsObject::GetColisionSolvePriority(int32_t type)
{
    static const int32_t s_aPriorities[11] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    // Types 0 to 10 map to themselves; anything else, such as -1 or 11, gets 0, the same as a
    // wall.
    return type >= 0 && type <= 10 ? s_aPriorities[type] : 0;
}

// The box belongs to the manager's geometry record and is only lent. Null is an ordinary answer
// here, for an object without body, geometry or manager and for a shape that is not a box, so
// callers have to test for it.
tOOBB* cPhysicsObject::GetBoundingBox()
{
    if (!m_pBody || !(m_pBody->m_dwFlags & PHYS_HAS_GEOMETRY) || !m_pPhysManager)
        return nullptr;
    tGeomObject* record = m_pPhysManager->GetGeomObject(m_pBody->m_nObjIndex);
    return record && record->m_nType == GEOM_BOX ? static_cast<tOOBB*>(record->m_pShape) : nullptr;
}

bool cPhysicsObject::IsUnsupportedWithin(int32_t n)
{
    // Both sides are compared as unsigned: 3 steps are within 5, while a negative n becomes a very
    // large number, so -1 accepts any count.
    return static_cast<uint32_t>(m_iUnsupportedSteps) <= static_cast<uint32_t>(n);
}

void cPhysicsObject::Freeze()
{
    if (m_pBody)
        m_pBody->m_dwFlags |= PHYS_FROZEN;
}

void cPhysicsObject::Unfreeze()
{
    if (m_pBody)
        m_pBody->m_dwFlags &= ~PHYS_FROZEN;
}

// Forces

void cPhysicsObject::AddInstForceLocal(const tVect3& force)
{
    guard(cPhysicsObject::AddInstForceLocal);
    m_pBody->AddInstForceLocal(Scaled(force));
    ForceActivateObject();
    unguard;
}

void cPhysicsObject::AddInstForceLocal(const tVect3& force, const tVect3& point)
{
    guard(cPhysicsObject::AddInstForceLocal1);
    m_pBody->AddInstForceLocal1(Scaled(force), point);
    ForceActivateObject();
    unguard;
}

void cPhysicsObject::AddInstForce(const tVect3& force, bool activate)
{
    guard(cPhysicsObject::AddInstForce);
    m_pBody->AddInstForce(Scaled(force), activate ? 1 : 0);
    // With activate false the force is stored without waking the object here, and the body is told
    // the same through its last argument.
    if (activate)
        ForceActivateObject();
    unguard;
}

void cPhysicsObject::AddInstForce(const tVect3& force)
{
    guard(cPhysicsObject::AddInstForce1);
    // Measured on the caller's vector, before scaling. A length of 0.01 is dropped and does not
    // wake the object; 0.05 goes on and reaches the body as 0.005.
    if (VecLength(&force) < 0.02f)
        return;
    m_pBody->AddInstForce1(Scaled(force));
    ForceActivateObject();
    unguard;
}

void cPhysicsObject::AddInstForce(const tVect3& force, const tVect3& point, bool activate)
{
    guard(cPhysicsObject::AddInstForce2);
    m_pBody->AddInstForce(Scaled(force), point, activate ? 1 : 0);
    if (activate)
        ForceActivateObject();
    unguard;
}

void cPhysicsObject::AddInstForce(const tVect3& force, const tVect3& point)
{
    guard(cPhysicsObject::AddInstForce3);
    m_pBody->AddInstForce2(Scaled(force), point);
    ForceActivateObject();
    unguard;
}

int32_t cPhysicsObject::AddPermForceLocal(const tVect3& force)
{
    guard(cPhysicsObject::AddPermForceLocal);
    // The id is what GetForce and ModifyPermForce later take to find this force again.
    const int32_t id = m_pBody->AddPermForceLocal(Scaled(force));
    ForceActivateObject();
    return id;
    unguard;
}

int32_t cPhysicsObject::AddPermForceLocal(const tVect3& force, const tVect3& point)
{
    guard(cPhysicsObject::AddPermForceLocal1);
    const int32_t id = m_pBody->AddPermForceLocal1(Scaled(force), point);
    ForceActivateObject();
    return id;
    unguard;
}

int32_t cPhysicsObject::AddPermForce(const tVect3& force)
{
    guard(cPhysicsObject::AddPermForce);
    const int32_t id = m_pBody->AddPermForce2(Scaled(force));
    ForceActivateObject();
    return id;
    unguard;
}

int32_t cPhysicsObject::AddPermForce(const tVect3& force, const tVect3& point)
{
    guard(cPhysicsObject::AddPermForce1);
    const int32_t id = m_pBody->AddPermForce1(Scaled(force), point);
    ForceActivateObject();
    return id;
    unguard;
}

void cPhysicsObject::ModifyPermForce(int32_t id, const tVect3& force, const tVect3& point)
{
    guard(cPhysicsObject::ModifyPermForce);
    m_pBody->ModifyPermForce(id, force, point);
    ForceActivateObject();
    unguard;
}

// The force is in the body's own units and is not scaled by 0.1 as in the Add methods. Fly relies
// on this: it negates what GetForce read from the body and passes it on as it is.
void cPhysicsObject::ModifyPermForce(int32_t id, const tVect3& force)
{
    guard(cPhysicsObject::ModifyPermForce1);
    m_pBody->ModifyPermForce(id, force);
    ForceActivateObject();
    unguard;
}

tVect3& cPhysicsObject::GetForce(tVect3& out, int32_t id)
{
    // An id outside the table, such as the -1 of a weight not yet set, gives the zero force
    // instead of a read past the array.
    out = id >= 0 && id < PHYS_PERM_FORCES ? m_pBody->m_aPermForces[id].m_vForce : g_vZero;
    return out;
}

void cPhysicsObject::AddImpulse(float x, float y, float z, const tVect3* point)
{
    guard(cPhysicsObject::AddImpulse);
    // The pointer is followed without a test, so the caller must pass a real point.
    AddImpulse(tVect3(x, y, z), *point);
    unguard;
}

// Changes the speeds at once instead of queuing a force. The point is used directly as the arm
// from the body's centre; no position is subtracted. An impulse of 50 on a body of inverse mass
// 0.2 adds 50 * 0.1 * 0.2 = 1 to the speed. A wall, whose inverse mass and inertia are zero, keeps
// its speeds.
void cPhysicsObject::AddImpulse(const tVect3& impulse, const tVect3& point)
{
    guard(cPhysicsObject::AddImpulse1);
    tVect3 change;
    VecScaleTo(&change, &impulse, FORCE_SCALE * m_pBody->m_fInvMass);
    VectAddTo(&m_pBody->m_vLinearSpeed, &change);
    tVect3 torque, spin;
    VecCross(&torque, &point, &impulse);
    VecMulMat33To(&spin, &torque, m_pBody->m_mWorldInvInertia);
    VecScale(&spin, FORCE_SCALE);
    VectAddTo(&m_pBody->m_vAngularSpeed, &spin);
    ForceActivateObject();
    unguard;
}

// Speeds, placement and mass

void cPhysicsObject::SetLinearSpeed(float x, float y, float z)
{
    guard(cPhysicsObject::SetLinearSpeed);
    SetLinearSpeed(tVect3(x, y, z));
    unguard;
}

void cPhysicsObject::SetLinearSpeed(const tVect3& speed)
{
    guard(cPhysicsObject::SetLinearSpeed1);
    m_pBody->SetLinearSpeed(speed);
    ForceActivateObject();
    unguard;
}

void cPhysicsObject::SetAngularSpeed(float x, float y, float z)
{
    guard(cPhysicsObject::SetAngularSpeed);
    SetAngularSpeed(tVect3(x, y, z));
    unguard;
}

void cPhysicsObject::SetAngularSpeed(const tVect3& speed)
{
    guard(cPhysicsObject::SetAngularSpeed1);
    m_pBody->SetAngularSpeed(speed);
    ForceActivateObject();
    unguard;
}

void cPhysicsObject::SetPosition(float x, float y, float z)
{
    guard(cPhysicsObject::SetPosition);
    SetPosition(tVect3(x, y, z));
    unguard;
}

void cPhysicsObject::SetPosition(const tVect3& position)
{
    guard(cPhysicsObject::SetPosition1);
    const tVect3& now = m_pBody->m_vPosition;
    // A body never placed would otherwise roll back to the origin.
    if (now.x == 0.0f && now.y == 0.0f && now.z == 0.0f) {
        // Three coordinates of exactly zero stand for a body never placed, so its first position
        // goes into both stored states. Later calls change the current position alone.
        m_pBody->m_pNewState->m_vPosition = position;
        m_pBody->m_pOldState->m_vPosition = position;
    }
    m_pBody->m_vPosition = position;
    ForceActivateObject();
    unguard;
}

void cPhysicsObject::SetOrientation(float x, float y, float z)
{
    guard(cPhysicsObject::SetOrientation);
    SetOrientation(tVect3(x, y, z));
    unguard;
}

void cPhysicsObject::SetOrientation(const float* matrix)
{
    guard(cPhysicsObject::SetOrientation1);
    // Has to be read before the copy below overwrites the basis. On the first setting the old
    // state receives the matrix too, so that going back to it does not undo the placement.
    const bool first = IsIdentity(m_pBody->m_mBasis);
    Mat33Copy(m_pBody->m_mBasis, matrix);
    Mat33Copy(m_pBody->m_mBasis2, matrix);
    if (first) {
        Mat33Copy(m_pBody->m_pOldState->m_mBasis, matrix);
        Mat33Copy(m_pBody->m_pOldState->m_mBasis2, matrix);
    }
    ForceActivateObject();
    unguard;
}

void cPhysicsObject::SetOrientation(const tVect3& rotation)
{
    guard(cPhysicsObject::SetOrientation2);
    cPhysObj* body = m_pBody;
    if (m_iType == 2 || m_iType == 5) {
        // Movers and cylinders only translate.
        Mat33Copy(body->m_mBasis, g_mIdentity33);
        Mat33Copy(body->m_mBasis2, g_mIdentity33);
    } else if (IsIdentity(body->m_mBasis)) {
        Mat33Copy(body->m_mBasis2, g_mIdentity33);
        body->Rotate(rotation);
        Mat33Copy(body->m_pOldState->m_mBasis, body->m_mBasis);
        Mat33Copy(body->m_pOldState->m_mBasis2, body->m_mBasis);
    } else {
        // Rotate turns the basis the body already has, as the wall's Integrate uses it. Starting
        // from the identity makes the rotation absolute, so giving the same vector twice leaves
        // the same orientation.
        Mat33Copy(body->m_mBasis, g_mIdentity33);
        Mat33Copy(body->m_mBasis2, g_mIdentity33);
        body->Rotate(rotation);
    }
    ForceActivateObject();
    unguard;
}

void cPhysicsObject::SetMass(float mass)
{
    guard(cPhysicsObject::SetMass);
    // A mass of 50 given here is 5 in the body.
    m_pBody->SetMass(FORCE_SCALE * mass);
    ForceActivateObject();
    unguard;
}

void cPhysicsObject::AddSupplMass(float extra)
{
    guard(cPhysicsObject::AddSupplMass);
    // An inverse mass of zero marks an immovable body; skipping it avoids a division by zero and
    // keeps it immovable.
    if (m_pBody->m_fInvMass > 0.0001f)
        SetMass(10.0f / m_pBody->m_fInvMass + FORCE_SCALE * extra);
    unguard;
}

void cPhysicsObject::SetState()
{
    guard(cPhysicsObject::SetState);
    m_pBody->SetState();
    // A body that is not active counts as supported whatever its level. Three calls in a row for
    // an active body without ground leave the counter three higher, and one supported call takes
    // it back to 0; IsUnsupportedWithin reads it.
    const bool supported = !(m_pBody->m_dwFlags & PHYS_ACTIVE) || m_pBody->GetLevelFromGround() < LEVEL_NO_GROUND;
    if (supported)
        m_iUnsupportedSteps = 0;
    else
        ++m_iUnsupportedSteps;
    unguard;
}

void cPhysicsObject::Return2PrevPosition()
{
    guard(cPhysicsObject::Return2PrevPosition);
    m_pBody->Return2PrevState();
    unguard;
}

void cPhysicsObject::SetFrictionCoef(float friction)
{
    m_pBody->m_fFriction = friction;
}

void cPhysicsObject::SetBodyFrictionCoef(float friction)
{
    m_pBody->m_fFriction = friction;
}

void cPhysicsObject::ResetLevelFromGround()
{
    guard(cPhysicsObject::ResetLevelFromGround);
    m_pBody->ResetLevelFromGround();
    unguard;
}

bool cPhysicsObject::IsCrushed()
{
    guard(cPhysicsObject::IsCrushed);
    return m_pBody->IsCrushed() != 0;
    unguard;
}

void cPhysicsObject::MakePlayer(bool on)
{
    guard(cPhysicsObject::MakePlayer);
    if (on && m_iType == 2) {
        m_pBody->m_dwFlags |= PHYS_PLAYER;
        // With a zero inverse inertia a torque yields no spin, so AddImpulse, for one, moves a
        // player without turning him.
        Mat33Copy(m_pBody->m_mBodyInertia, g_mZero33);
        Mat33Copy(m_pBody->m_mWorldInvInertia, g_mZero33);
    } else {
        m_pBody->m_dwFlags &= ~PHYS_PLAYER;
    }
    unguard;
}

// Fills the diagonal inertia of a mover with box geometry. SetOrientation keeps movers at the
// identity, so the world inverse can be taken straight from the body's own inertia without turning
// it.
void cPhysicsObject::SetInertia()
{
    guard(cPhysicsObject::SetInertia);
    if (m_iType != 2 || m_iGeometricType != GEOM_BOX)
        return;
    float* inertia = m_pBody->m_mBodyInertia;
    float* inverse = m_pBody->m_mWorldInvInertia;
    if (m_pBody->m_fInvMass == 0.0f) {
        // An immovable body: no infinite inertia is written, none turns it.
        inverse[0] = inverse[4] = inverse[8] = 0.0f;
        return;
    }
    // For mass 12 and dimensions 2, 1, 1 the diagonal comes to about 2, 5, 5 and the inverse to
    // 0.5, 0.2, 0.2.
    const float m = 1.0f / m_pBody->m_fInvMass;
    const float x2 = m_vDimensions.x * m_vDimensions.x;
    const float y2 = m_vDimensions.y * m_vDimensions.y;
    const float z2 = m_vDimensions.z * m_vDimensions.z;
    inertia[0] = m * (y2 + z2) * 0.0833333f;
    inertia[4] = m * (x2 + z2) * 0.0833333f;
    inertia[8] = m * (x2 + y2) * 0.0833333f;
    // Indices 0, 4 and 8 are the diagonal. If two dimensions are zero, one moment is zero, and
    // InvertOrZero then writes 0 where a division would give infinity.
    for (int i = 0; i < 9; i += 4)
        inverse[i] = InvertOrZero(inertia[i]);
    unguard;
}

// Flight and collision masks

void cPhysicsObject::Fly(bool on)
{
    guard(cPhysicsObject::Fly);
    const bool flying = (m_pBody->m_dwFlags & PHYS_FLYING) != 0;
    // Nothing is written when the state already matches, so a repeated call neither changes the
    // forces nor wakes the object.
    if (on == flying)
        return;
    if (on) {
        // Flying leaves the weight in place and cancels it with a second permanent force: a weight
        // of (0, -98, 0) gets a lift of (0, 98, 0). Landing sets that force to zero under the same
        // id.
        tVect3 weight;
        GetForce(weight, m_pBody->m_nWeightForceId);
        tVect3 lift;
        VectNegate(&lift, &weight);
        ModifyPermForce(m_pBody->m_nThirdForceId, lift);
        m_pBody->m_dwFlags |= PHYS_FLYING;
    } else {
        ModifyPermForce(m_pBody->m_nThirdForceId, g_vZero);
        m_pBody->m_dwFlags &= ~PHYS_FLYING;
    }
    unguard;
}

void cPhysicsObject::NoClip(bool on)
{
    guard(cPhysicsObject::NoClip);
    if (on) {
        DontTestAllColisions();
        IgnoreAllColisions();
        Fly(true);
    } else {
        // Leaving the mode writes fixed mask values, so masks chosen before it was entered are not
        // brought back.
        m_dwTestMask = 7;
        m_dwIgnoreMask = MASK_NONE;
        Fly(false);
    }
    unguard;
}

bool cPhysicsObject::TestStop()
{
    guard(cPhysicsObject::TestStop);
    // A solve mask with a bit above the lowest three, such as 8, lets the object stop without
    // asking the body; the value 7 from Init does not.
    if (m_dwSolveMask & ~7u)
        return true;
    return m_pBody->TestStop() != 0;
    unguard;
}

// The manager

int32_t cPhysicsObject::GetPhysManagerIndex()
{
    return m_pPhysManager ? m_pPhysManager->m_nId : -1;
}

// Body and lists receive the manager together, because a list accepts an object only when the
// body's m_nManIndex equals the list's own number. A null manager is ignored, so this call cannot
// detach an object.
void cPhysicsObject::SetPhysManager(cPhysManager* manager)
{
    guard(cPhysicsObject::SetPhysManager);
    if (!manager)
        return;
    m_pPhysManager = manager;
    m_pBody->m_nManIndex = manager->m_nId;
    m_pIgnoreList->SetPhysManager(manager);
    m_pPairedList->SetPhysManager(manager);
    unguard;
}

bool cPhysicsObject::IsInActiveList()
{
    return m_pPhysManager && m_pPhysManager->m_pActiveObjects->m_pList->IsInList(this);
}

void cPhysicsObject::ActivateObject()
{
    guard(cPhysicsObject::ActivateObject);
    if (m_pPhysManager)
        m_pPhysManager->AddObject2Activate(this);
    unguard;
}

void cPhysicsObject::ForceActivateObject()
{
    guard(cPhysicsObject::ForceActivateObject);
    if (!m_pBody)
        return;
    m_pBody->ForceActivate();
    if (m_pPhysManager) {
        // A waiting ordinary activation is withdrawn before the forced one is handed to the
        // manager.
        m_pPhysManager->m_pObjectsToActivate->m_pList->RemoveObjectFromList(this);
        m_pPhysManager->AddObject2ForceActivate(this);
    }
    unguard;
}

// Only hands a request to the manager and leaves the body as it is; without a manager nothing
// happens. Stop is the call that puts the body to rest directly.
void cPhysicsObject::DeactivateObject(int32_t unused)
{
    guard(cPhysicsObject::DeactivateObject);
    if (m_pPhysManager)
        m_pPhysManager->AddObject2Deactivate(this);
    unguard;
}

void cPhysicsObject::ForceDeactivateObject(int32_t x)
{
    guard(cPhysicsObject::ForceDeactivateObject);
    DeactivateObject(x);
    unguard;
}

void cPhysicsObject::Start()
{
    guard(cPhysicsObject::Start);
    m_pBody->ForceActivate();
    if (m_pPhysManager) {
        m_pPhysManager->AddActiveObject2List2(this, 0);
        m_pPhysManager->ActivateBodiesInContact(this);
    }
    m_pBody->ResetColisionParameters();
    unguard;
}

// Takes effect at once, on the body first and then on the manager's lists. Without a manager the
// body is still deactivated, its pairs forgotten and its state stored.
void cPhysicsObject::Stop()
{
    guard(cPhysicsObject::Stop);
    m_pBody->DeactivateObject(1);
    m_nWaterTestStep = -1;  // the water force went with the body's forces
    m_pBody->ResetColisionParameters();
    m_pPairedList->ResetList();
    SetState();
    if (m_pPhysManager) {
        m_pPhysManager->RemoveObjectFromActiveList1(this, 0);
        // Membership needs no test first, since RemoveObjectFromList does nothing for an object
        // the list does not hold.
        m_pPhysManager->m_pObjectsToActivate->m_pList->RemoveObjectFromList(this);
        m_pPhysManager->m_pMovingObjects->m_pList->RemoveObjectFromList(this);
        m_pPhysManager->Flush(this);
    }
    m_pBody->m_dwFlags |= PHYS_STOPPED;
    unguard;
}

void cPhysicsObject::TakeNoDamage()
{
    m_pBody->TakeNoDamage();
}

void cPhysicsObject::TakeDamage()
{
    m_pBody->TakeDamage();
}

// Stepping

void cPhysicsObject::Update(float dt)
{
    guard(cPhysicsObject::Update);
    m_pBody->Update(dt);
    unguard;
}

void cPhysicsObject::ComputeForcesAndTorques()
{
    guard(cPhysicsObject::ComputeForcesAndTorques);
    // A frozen body gathers no forces here and does not move in Integrate, but Update still
    // reaches it.
    if (!(m_pBody->m_dwFlags & PHYS_FROZEN))
        m_pBody->ComputeForcesAndTorques();
    unguard;
}

void cPhysicsObject::Integrate(float dt)
{
    guard(cPhysicsObject::Integrate);
    if (!(m_pBody->m_dwFlags & PHYS_FROZEN))
        m_pBody->Integrate(dt);
    // An instantaneous force lasts one step, frozen or not.
    m_pBody->m_nInstForces = 0;
    unguard;
}

