/*
 * Makes the constraint that matches a type id, owns it and passes bodies and records on to it. An
 * unknown id raises an error and leaves the pointer null, so the forwarding calls test it first.
 */
#include "engine/physics/constraint/Joint.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/constraint/BallAndSocket2.h"
#include "engine/physics/constraint/CarWheel.h"
#include "engine/physics/constraint/Hinge.h"
#include "engine/physics/constraint/Pendulum.h"
#include "engine/physics/constraint/PhysPicker.h"
#include "engine/physics/constraint/Planar.h"
#include "engine/physics/constraint/Prismatic.h"
#include "engine/physics/constraint/Spring.h"
#include "engine/physics/constraint/UniversalJoint.h"

namespace {

// Returns a new constraint for the caller to own, or null for an id without a case. A new type
// needs a case here as well as its constant, and MAX_TYPE and the range in Forwards have to agree
// with it.
cConstraint* MakeConstraint(int32_t type)
{
    switch (type) {
    case cJoint::TYPE_SPRING: return new cSpring;
    case cJoint::TYPE_PLANAR: return new cPlanar;
    case cJoint::TYPE_PENDULUM: return new cPendulum;
    case cJoint::TYPE_PRISMATIC: return new cPrismatic;
    case cJoint::TYPE_BALL_AND_SOCKET: return new cBallAndSocket2;
    case cJoint::TYPE_HINGE: return new cHinge;
    case cJoint::TYPE_UNIVERSAL: return new cUniversalJoint;
    case cJoint::TYPE_CAR_WHEEL: return new cCarWheel;
    case cJoint::TYPE_PICKER: return new cPhysPicker;
    default: return nullptr;
    }
}

} // namespace

cJoint::cJoint(int32_t type) : m_nType(type)
{
    guard(cJoint::cJoint);
    m_pConstraint = MakeConstraint(type);
    if (!m_pConstraint)
        error_exit(CH_PHYS, "This type of joint is not yet implemented\n");
    unguard;
}

cJoint::~cJoint()
{
    delete m_pConstraint;
    m_pConstraint = nullptr;
}

void cJoint::SetBodies(cPhysicsObject* first, cPhysicsObject* second)
{
    if (m_pConstraint)
        m_pConstraint->SetBodies(first, second);
}

int cJoint::Load(cStream* stream)
{
    if (Forwards())
        m_pConstraint->Load(stream);
    // The constraint's own result is dropped; the answer depends on the type id alone. A picker
    // (8) gives 1 though nothing was forwarded, and an id of 9 gives 0.
    return Known();
}

int cJoint::Load(FILE* file)
{
    if (Forwards())
        m_pConstraint->Load(file);
    return Known();
}

int cJoint::Save(cStream* stream)
{
    if (Forwards())
        m_pConstraint->Save(stream);
    return Known();
}

int cJoint::Save(FILE* file)
{
    if (Forwards())
        m_pConstraint->Save(file);
    return Known();
}
