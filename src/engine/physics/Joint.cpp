/*
 * Picks the constraint that matches a joint's type, owns it, and passes it the two bodies.
 */
#include "engine/physics/Joint.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/Hinge.h"
#include "engine/physics/Prismatic.h"

cJoint::cJoint(int32_t type) : m_nType(type)
{
    guard(cJoint::cJoint);
    if (type < 0 || type > MAX_TYPE)
        error_exit(CH_PHYS, "This type of joint is not yet implemented");
    if (type == TYPE_PRISMATIC)
        m_pConstraint = new cPrismatic;
    else if (type == TYPE_HINGE)
        m_pConstraint = new cHinge;
    else
        m_pConstraint = new cConstraint;
    unguard;
}

cJoint::~cJoint()
{
    // The bodies stay alive; cConstraint's virtual destructor lets the derived kind be freed
    // through the base pointer.
    delete m_pConstraint;
}

void cJoint::SetBodies(cPhysicsObject* first, cPhysicsObject* second)
{
    // A default-constructed joint has no constraint, so the bodies are not kept.
    if (!m_pConstraint)
        return;
    m_pConstraint->m_pFirst = first;
    m_pConstraint->m_pSecond = second;
}
