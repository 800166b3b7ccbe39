#include "engine/physics/body/PhysParalelipiped.h"

#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/physics/WorldConstants.h"

cPhysParalelipiped::cPhysParalelipiped()
{
    guard(cPhysParalelipiped::cPhysParalelipiped);
    Init();
    unguard;
}

cPhysParalelipiped::cPhysParalelipiped(float mass)
{
    guard(cPhysParalelipiped::cPhysParalelipiped1);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    Init();
    unguard;
}

cPhysParalelipiped::cPhysParalelipiped(float mass, float sizeX, float sizeY, float sizeZ)
{
    guard(cPhysParalelipiped::cPhysParalelipiped2);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    m_fSizeX = sizeX;
    m_fSizeY = sizeY;
    m_fSizeZ = sizeZ;
    Init();
    unguard;
}

cPhysParalelipiped::cPhysParalelipiped(float mass, float sizeX, float sizeY, float sizeZ, const tVect3& position)
{
    guard(cPhysParalelipiped::cPhysParalelipiped3);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    m_fSizeX = sizeX;
    m_fSizeY = sizeY;
    m_fSizeZ = sizeZ;
    m_vPosition = position;
    Init();
    unguard;
}

void cPhysParalelipiped::Init()
{
    guard(cPhysParalelipiped::Init);
    Mat33Copy(m_mBodyInertia, g_mZero33);
    Mat33Copy(m_mWorldInvInertia, g_mZero33);
    m_fMass = m_fInvMass != 0.0f ? 1.0f / m_fInvMass : INFINITY;
    tVect3 weight = g_vZero;
    if (m_fInvMass != 0.0f) {
        const float sx2 = m_fSizeX * m_fSizeX, sy2 = m_fSizeY * m_fSizeY, sz2 = m_fSizeZ * m_fSizeZ;
        m_mBodyInertia[0] = ((sy2 + sz2) / m_fInvMass) * 0.083333336f;
        m_mBodyInertia[4] = ((sz2 + sx2) / m_fInvMass) * 0.083333336f;
        m_mBodyInertia[8] = ((sx2 + sy2) / m_fInvMass) * 0.083333336f;
        // A flat or empty box has no inertia about an axis: no rotational response there.
        for (int i = 0; i < 9; i += 4)
            m_mWorldInvInertia[i] = m_mBodyInertia[i] != 0.0f ? 1.0f / m_mBodyInertia[i] : 0.0f;
        weight.y = g_WorldConstants.m_fGravity * m_fMass;
    }
    SetPermForce(&m_nWeightForceId, weight);
    SetPermForce(&m_nSecondForceId, g_vZero);
    m_nBodyKind = 4;
    unguard;
}

void cPhysParalelipiped::ComputeForcesAndTorques()
{
    guard(cPhysParalelipiped::ComputeForcesAndTorques);
    totalResultantOfForces();
    totalMomentumOfForces(g_vZero);
    unguard;
}

// The body's integration without the frozen test. In water the water friction drags it as
// it drags a mover: without it nothing takes away what buoyancy gives a floating box, and
// one dropped onto the water bobs for good.
void cPhysParalelipiped::Integrate(float dt)
{
    guard(cPhysParalelipiped::Integrate);
    if ((m_dwFlags & PHYS_IN_WATER) && m_fInvMass != 0.0f)
        DragLinearSpeed(dt);
    IntegrateBody(dt);
    unguard;
}
