#include "engine/physics/body/PhysSphere.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/physics/WorldConstants.h"

cPhysSphere::cPhysSphere()
{
    guard(cPhysSphere::cPhysSphere);
    Init();
    unguard;
}

cPhysSphere::cPhysSphere(float mass)
{
    guard(cPhysSphere::cPhysSphere1);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    Init();
    unguard;
}

cPhysSphere::cPhysSphere(float mass, float radius)
{
    guard(cPhysSphere::cPhysSphere2);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    m_fRadius = radius;
    Init();
    unguard;
}

cPhysSphere::cPhysSphere(float mass, float radius, const tVect3& position)
{
    guard(cPhysSphere::cPhysSphere3);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    m_fRadius = radius;
    m_vPosition = position;
    Init();
    unguard;
}

void cPhysSphere::Init()
{
    guard(cPhysSphere::Init);
    if (m_fInvMass != 0.0f) {
        m_fMass = 1.0f / m_fInvMass;
        // A sphere of radius 0 has no inertia: no rotational response, not an infinite one.
        const float k = m_fRadius != 0.0f ? m_fInvMass * 2.5f / m_fRadius / m_fRadius : 0.0f;
        const float inertia = k != 0.0f ? 1.0f / k : 0.0f;
        for (int i = 0; i < 9; i += 4) {
            m_mWorldInvInertia[i] = k;
            m_mBodyInertia[i] = inertia;
        }
        SetPermForce(&m_nWeightForceId, tVect3(0.0f, g_WorldConstants.m_fGravity * m_fMass, 0.0f));
    } else if (m_nWeightForceId == -1) {
        m_nWeightForceId = AddPermForce2(g_vZero);
    }
    SetPermForce(&m_nSecondForceId, g_vZero);
    m_nBodyKind = 6;
    unguard;
}

void cPhysSphere::ComputeForcesAndTorques()
{
    guard(cPhysSphere::ComputeForcesAndTorques);
    totalResultantOfForces();
    totalMomentumOfForces(g_vZero);
    unguard;
}

// Air drags both speeds; no speed increment; rounded to the body's digits.
void cPhysSphere::Integrate(float dt)
{
    guard(cPhysSphere::Integrate);
    AccelerateLinear(dt);
    AccelerateAngular(dt);
    ApplyLinearAirFriction();
    ApplyAngularAirFriction();
    Truncate5(&m_vLinearSpeed, m_nRoundDigits);
    Truncate5(&m_vAngularSpeed, m_nRoundDigits);
    FilterSpeeds(0, 12.0f, 5.0f);
    MovePosition(dt);
    m_vLastPosition = m_vPosition;
    TurnOrientation(dt);
    ClearStepForces();
    unguard;
}

int32_t cPhysSphere::TestStop()
{
    guard(cPhysSphere::TestStop);
    if (!(m_dwFlags & PHYS_ACTIVE) && !(m_dwFlags & PHYS_TOUCHED))
        return 1;
    tVect3 speed;
    VecAdd(&speed, &m_vLinearSpeed, &m_vSpeedIncrement);
    return VecLengthSq(&speed) < 0.25f && VecLengthSq(&m_vAngularSpeed) < 0.25f ? 1 : 0;
    unguard;
}
