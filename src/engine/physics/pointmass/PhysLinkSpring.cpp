/*
 * Works out one spring and damper force from the ends' distance and relative speed, then gives
 * half of it to each end in opposite directions.
 */
#include "engine/physics/pointmass/PhysLinkSpring.h"

#include "engine/physics/pointmass/PhysBase.h"

void cPhysLinkSpring::ApplyConstraint()
{
    if (!m_pAtomA || !m_pAtomB)
        return;
    const float stiffness = m_afParams[0], damping = m_afParams[1], rest = m_afParams[4];
    tVect3 a, b, d;
    m_pAtomA->GetPosition(&a);
    m_pAtomB->GetPosition(&b);
    VecSub(&d, &b, &a);
    const float length = VecLength(&d);
    // Stiffness 100, rest length 1 and a length of 1.5 give -50, so each end is drawn toward the
    // other with 25 N.
    const float stretch = (rest - length) * stiffness;
    tVect3 force;
    if (length > 0.0001f)
        VecScaleTo(&force, &d, stretch / length);
    else
        VecSet(&force, stretch, 0.0f, 0.0f); // coincident ends push along X
    tVect3 speedA, speedB, relative;
    m_pAtomA->GetLinearSpeed(&speedA);
    m_pAtomB->GetLinearSpeed(&speedB);
    VecSub(&relative, &speedB, &speedA);
    VecScale(&relative, damping);
    VecSub(&force, &relative);
    tPhysForce onA{ g_vZero, g_vZero }, onB{ g_vZero, g_vZero };
    VecScaleTo(&onA.m_vForce, &force, -0.5f);
    VecScaleTo(&onB.m_vForce, &force, 0.5f);
    m_pAtomA->AddInstForce(onA);
    m_pAtomB->AddInstForce(onB);
}
