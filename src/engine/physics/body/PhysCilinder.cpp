#include "engine/physics/body/PhysCilinder.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/WorldConstants.h"

namespace {

int32_t s_nCylinderInits = 0;

} // namespace

cPhysCilinder::cPhysCilinder()
{
    guard(cPhysCilinder::cPhysCilinder);
    Init();
    unguard;
}

cPhysCilinder::cPhysCilinder(float mass)
{
    guard(cPhysCilinder::cPhysCilinder1);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    Init();
    unguard;
}

cPhysCilinder::cPhysCilinder(float mass, float radius, float height)
{
    guard(cPhysCilinder::cPhysCilinder2);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    m_fRadius = radius;
    m_fHeight = height;
    Init();
    unguard;
}

cPhysCilinder::cPhysCilinder(float mass, float radius, float height, const tVect3& position)
{
    guard(cPhysCilinder::cPhysCilinder3);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    m_fRadius = radius;
    m_fHeight = height;
    m_vPosition = position;
    Init();
    unguard;
}

void cPhysCilinder::Init()
{
    guard(cPhysCilinder::Init);
    if (m_fInvMass != 0.0f) {
        m_fMass = 1.0f / m_fInvMass;
        SetPermForce(&m_nWeightForceId, tVect3(0.0f, g_WorldConstants.m_fGravity * m_fMass, 0.0f));
    } else if (m_nWeightForceId == -1) {
        // A weight registered before stays: it cannot move an immovable body.
        m_nWeightForceId = AddPermForce2(g_vZero);
    }
    if (m_nSecondForceId == -1)
        m_nSecondForceId = AddPermForce2(g_vZero);
    m_nInitSerial = s_nCylinderInits++;
    m_nBodyKind = 5;
    unguard;
}

void cPhysCilinder::ComputeForcesAndTorques()
{
    guard(cPhysCilinder::ComputeForcesAndTorques);
    totalResultantOfForces();
    unguard;
}

// Translation only: no torque, no speed increment, no rounding.
void cPhysCilinder::Integrate(float dt)
{
    guard(cPhysCilinder::Integrate);
    AccelerateLinear(dt);
    ApplyLinearAirFriction();
    FilterSpeeds(0, 12.0f, 5.0f);
    MovePosition(dt);
    m_vLastPosition = m_vPosition;
    m_nInstForces = 0;
    m_vTotalForce = g_vZero;
    m_vSpeedIncrement = g_vZero;
    unguard;
}

int32_t cPhysCilinder::TestStop()
{
    guard(cPhysCilinder::TestStop);
    // Untouched in this pass it may rest, awake or not; a sleeping cylinder that a
    // contact of this pass touched is judged by its speeds like any body.
    if (!(m_dwFlags & PHYS_TOUCHED))
        return 1;
    tVect3 speed;
    VecAdd(&speed, &m_vLinearSpeed, &m_vSpeedIncrement);
    if (VecLengthSq(&speed) < 0.25f && m_nLevelFromGround == 0)
        return 1;
    if (VecLengthSq(&m_vLinearSpeed) < 0.25f && m_nLevelFromGround < LEVEL_NO_GROUND && m_nContacts > 0)
        return 1;
    return 0;
    unguard;
}
