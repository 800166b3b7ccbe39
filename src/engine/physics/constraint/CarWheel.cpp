/*
 * Keeps a spring and a hinge on the same two bodies and sets the spring's rest length.
 */
#include "engine/physics/constraint/CarWheel.h"

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Hinge.h"
#include "engine/physics/constraint/JointMath.h"
#include "engine/physics/constraint/Spring.h"
#include "engine/physics/object/PhysicsObject.h"

cCarWheel::cCarWheel() : m_pSpring(new cSpring), m_pHinge(new cHinge) {}

cCarWheel::~cCarWheel()
{
    delete m_pSpring;
    delete m_pHinge;
}

void cCarWheel::SetBodies(cPhysicsObject* first, cPhysicsObject* second)
{
    cConstraint::SetBodies(first, second);
    m_pSpring->SetBodies(first, second);
    m_pHinge->SetBodies(first, second);
}

void cCarWheel::Init(const tVect3& anchor, const tVect3& vector)
{
    m_vAnchor = anchor;
    m_vVector = vector;
    // Without body B the rest length stays as it was, so SetBodies has to come first. An anchor 3
    // units from B gives 3.
    if (Present(m_pSecond))
        m_pSpring->m_fRestLength = Length(VecDiff(anchor, m_pSecond->m_pBody->m_vPosition));
}
