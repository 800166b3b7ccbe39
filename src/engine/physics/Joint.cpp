#include "engine/physics/Joint.h"

#include "engine/core/debug/DebugSystem.h"

cJoint::cJoint(int32_t type) : m_nType(type)
{
    guard(cJoint::cJoint);
    if (type < 0 || type > MAX_TYPE)
        error_exit(CH_PHYS, "This type of joint is not yet implemented");
    m_pConstraint = new cConstraint;
    unguard;
}

cJoint::~cJoint()
{
    delete m_pConstraint;
}

void cJoint::SetBodies(cPhysicsObject* first, cPhysicsObject* second)
{
    if (!m_pConstraint)
        return;
    m_pConstraint->m_pFirst = first;
    m_pConstraint->m_pSecond = second;
}
