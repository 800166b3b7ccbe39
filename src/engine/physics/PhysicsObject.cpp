/*
 * Carries the game's force, size and player calls to the one rigid body the object owns. The
 * constructors choose the body's class and record it in m_iType, which later decides the cast in
 * SetDimensions and who may become a player, so the type and the body must change together. The
 * force calls share one path: return if there is no body, convert the units, hand the force to the
 * body, then wake it. Adding a permanent force returns an id, which the caller keeps for
 * ModifyPermForce.
 */
#include "engine/physics/PhysicsObject.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/body/PhysCilinder.h"
#include "engine/physics/body/PhysMover.h"
#include "engine/physics/body/PhysParalelipiped.h"
#include "engine/physics/body/PhysSphere.h"

namespace {

// The facade's forces are ten times the body's.
constexpr float FORCE_SCALE = 0.1f;

// Works on a copy, so the caller's vector keeps its units: a force of (0, 50, 0) reaches the body
// as (0, 5, 0). Points of application are lengths, not forces, and are passed on without scaling.
tVect3 Scaled(const tVect3& force)
{
    tVect3 out;
    VecScaleTo(&out, &force, FORCE_SCALE);
    return out;
}

} // namespace

cPhysicsObject::cPhysicsObject(int32_t type, int32_t player)
{
    guard(cPhysicsObject::cPhysicsObject2);
    switch (type) {
    case 2:
    case 3:
        // Both mover types leave m_iGeometricType at 0, since a mover has no entry among the
        // shapes 4 to 6.
        m_pBody = new cPhysMover;
        break;
    case 4:
        m_pBody = new cPhysParalelipiped;
        m_iGeometricType = 4;
        break;
    case 5:
        m_pBody = new cPhysCilinder;
        m_iGeometricType = 5;
        break;
    case 6:
        m_pBody = new cPhysSphere;
        m_iGeometricType = 6;
        break;
    default:
        // Leaves m_pBody null and m_iType at -1, and player is ignored. The null checks in the
        // methods below exist for this state.
        return;
    }
    m_iType = type;
    if (type == 3)
        MakePlayer(player);
    unguard;
}

cPhysicsObject::cPhysicsObject(float mass, int32_t unused)
{
    guard(cPhysicsObject::cPhysicsObject1);
    m_pBody = new cPhysMover(mass);
    // Type 2 is what MakePlayer asks for, so an object built from a mass can take the player flag
    // later.
    m_iType = 2;
    unguard;
}

cPhysicsObject::~cPhysicsObject()
{
    // The body is owned here, and deleting a null pointer does nothing, so an object without a
    // body needs no check.
    delete m_pBody;
    m_pBody = nullptr;
}

void cPhysicsObject::SetDimensions(const tVect3* halfExtents)
{
    guard(cPhysicsObject::SetDimensions);
    // Stored before the body check, so an object without a body, or with a mover, still remembers
    // its dimensions. The pointer is read at once and must not be null.
    m_vDimensions = *halfExtents;
    if (!m_pBody)
        return;
    switch (m_iType) {
    case 4: {
        // The casts in this switch are unchecked: they hold because the constructor sets types 4,
        // 5 and 6 together with the matching class.
        auto* box = static_cast<cPhysParalelipiped*>(m_pBody);
        box->m_fSizeX = halfExtents->x;
        box->m_fSizeY = halfExtents->y;
        box->m_fSizeZ = halfExtents->z;
        break;
    }
    case 5: {
        auto* cylinder = static_cast<cPhysCilinder*>(m_pBody);
        // Half extents of (0.5, 1, 0.5) give radius 0.5 and height 1; z plays no part.
        cylinder->m_fRadius = halfExtents->x;
        cylinder->m_fHeight = halfExtents->y;
        break;
    }
    case 6:
        static_cast<cPhysSphere*>(m_pBody)->m_fRadius = halfExtents->x;
        break;
    default:
        // A mover has no size to take, so it returns here and its Init does not run again.
        return;
    }
    m_pBody->Init();
    m_iGeometricType = m_iType;
    unguard;
}

void cPhysicsObject::ForceActivateObject()
{
    if (m_pBody)
        m_pBody->ForceActivate();
}

void cPhysicsObject::MakePlayer(int32_t on)
{
    guard(cPhysicsObject::MakePlayer);
    if (!m_pBody)
        return;
    if (on && m_iType == 2) {
        m_pBody->m_dwFlags |= PHYS_PLAYER;
        for (int i = 0; i < 9; ++i) {
            m_pBody->m_mBodyInertia[i] = 0.0f;
            // Collision impulses become spin through this inverse matrix, so with zeros in it a
            // hit adds no angular speed.
            m_pBody->m_mWorldInvInertia[i] = 0.0f;
        }
    } else {
        m_pBody->m_dwFlags &= ~PHYS_PLAYER;
    }
    unguard;
}

void cPhysicsObject::AddInstForceLocal1(const tVect3& force)
{
    guard(cPhysicsObject::AddInstForceLocal1);
    if (!m_pBody)
        return;
    // The number suffixes do not line up between the two classes: the call without a point goes to
    // the body's AddInstForceLocal, the one with a point to its AddInstForceLocal1. Check the
    // arguments, not the names, when changing these forwards.
    m_pBody->AddInstForceLocal(Scaled(force));
    ForceActivateObject();
    unguard;
}

void cPhysicsObject::AddInstForceLocal(const tVect3& force, const tVect3& point)
{
    guard(cPhysicsObject::AddInstForceLocal);
    if (!m_pBody)
        return;
    m_pBody->AddInstForceLocal1(Scaled(force), point);
    ForceActivateObject();
    unguard;
}

void cPhysicsObject::AddInstForce1(const tVect3& force, int32_t activate)
{
    guard(cPhysicsObject::AddInstForce1);
    if (!m_pBody)
        return;
    // The activate value is used twice: the body receives it, and it also decides whether this
    // object wakes the body afterwards.
    m_pBody->AddInstForce(Scaled(force), activate);
    if (activate)
        ForceActivateObject();
    unguard;
}

void cPhysicsObject::AddInstForce1(const tVect3& force)
{
    guard(cPhysicsObject::AddInstForce2);
    // The length is tested before scaling, so the limit is 0.02 in the caller's units and 0.002 in
    // the body's. A force of 0.015 is dropped; one of 0.03 is passed on as 0.003.
    if (!m_pBody || VecLength(&force) < 0.02f)
        return;
    m_pBody->AddInstForce1(Scaled(force));
    ForceActivateObject();
    unguard;
}

void cPhysicsObject::AddInstForce(const tVect3& force, const tVect3& point, int32_t activate)
{
    guard(cPhysicsObject::AddInstForce);
    if (!m_pBody)
        return;
    m_pBody->AddInstForce(Scaled(force), point, activate);
    if (activate)
        ForceActivateObject();
    unguard;
}

void cPhysicsObject::AddInstForce(const tVect3& force, const tVect3& point)
{
    guard(cPhysicsObject::AddInstForce1);
    if (!m_pBody)
        return;
    m_pBody->AddInstForce2(Scaled(force), point);
    ForceActivateObject();
    unguard;
}

int32_t cPhysicsObject::AddPermForceLocal1(const tVect3& force)
{
    guard(cPhysicsObject::AddPermForceLocal1);
    // Without a body there is no force to name, so the caller gets -1 in place of an id.
    if (!m_pBody)
        return -1;
    const int32_t id = m_pBody->AddPermForceLocal(Scaled(force));
    ForceActivateObject();
    return id;
    unguard;
}

int32_t cPhysicsObject::AddPermForceLocal(const tVect3& force, const tVect3& point)
{
    guard(cPhysicsObject::AddPermForceLocal);
    if (!m_pBody)
        return -1;
    const int32_t id = m_pBody->AddPermForceLocal1(Scaled(force), point);
    ForceActivateObject();
    return id;
    unguard;
}

int32_t cPhysicsObject::AddPermForce1(const tVect3& force)
{
    guard(cPhysicsObject::AddPermForce1);
    if (!m_pBody)
        return -1;
    const int32_t id = m_pBody->AddPermForce2(Scaled(force));
    // The wake does not depend on the id: the body is woken even when no new force could be added.
    ForceActivateObject();
    return id;
    unguard;
}

int32_t cPhysicsObject::AddPermForce(const tVect3& force, const tVect3& point)
{
    guard(cPhysicsObject::AddPermForce);
    if (!m_pBody)
        return -1;
    const int32_t id = m_pBody->AddPermForce1(Scaled(force), point);
    ForceActivateObject();
    return id;
    unguard;
}

void cPhysicsObject::ModifyPermForce(int32_t id, const tVect3& force, const tVect3& point)
{
    guard(cPhysicsObject::ModifyPermForce);
    if (!m_pBody)
        return;
    // No scaling here, unlike the Add calls: a force added as 50 is held by the body as 5, so
    // passing 5 keeps its strength and passing 50 makes it ten times stronger.
    m_pBody->ModifyPermForce(id, force, point);
    ForceActivateObject();
    unguard;
}

void cPhysicsObject::ModifyPermForce(int32_t id, const tVect3& force)
{
    guard(cPhysicsObject::ModifyPermForce1);
    if (!m_pBody)
        return;
    m_pBody->ModifyPermForce(id, force);
    ForceActivateObject();
    unguard;
}
