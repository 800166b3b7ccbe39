/*
 * Sets up, steps and puts to sleep a body that only translates. The constructors store inverse
 * mass, position and speed before Init, which turns the inverse mass into a weight in the
 * permanent-force table. Integrate carries the gathered forces into speed and position, then
 * empties the instantaneous forces, and TestStop judges from the speed and the ground level
 * whether the body may sleep.
 */
#include "engine/physics/body/PhysMover.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/WorldConstants.h"

cPhysMover::cPhysMover()
{
    guard(cMover::cMover);
    Init();
    unguard;
}

cPhysMover::cPhysMover(float mass)
{
    guard(cPhysMover::cPhysMover1);
    // The base constructor has already run its own Init for mass 1, so the weight and second force
    // exist; the Init below rewrites them for this mass and adds the third.
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    Init();
    unguard;
}

cPhysMover::cPhysMover(float mass, const tVect3& position)
{
    guard(cPhysMover::cPhysMover2);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    m_vPosition = position;
    Init();
    unguard;
}

cPhysMover::cPhysMover(float mass, const tVect3& position, const tVect3& velocity)
{
    guard(cPhysMover::cPhysMover3);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    m_vPosition = position;
    m_vLinearSpeed = velocity;
    Init();
    unguard;
}

void cPhysMover::Init()
{
    guard(cPhysMover::Init);
    tVect3 weight = g_vZero;
    if (m_fInvMass != 0.0f) {
        m_fMass = 1.0f / m_fInvMass;
        weight.y = g_WorldConstants.m_fGravity * m_fMass;
    }
    SetPermForce(&m_nWeightForceId, weight);
    SetPermForce(&m_nSecondForceId, g_vZero);
    SetPermForce(&m_nThirdForceId, g_vZero);
    m_nBodyKind = 2;
    unguard;
}

void cPhysMover::SetMass(float mass)
{
    guard(cPhysMover::SetMass);
    if (mass == 0.0f) {
        m_fInvMass = 0.0f;
        ModifyPermForce(m_nWeightForceId, g_vZero);
        m_nLevelFromGround = 0;
        return;
    }
    // A body that had infinite mass gets no weight this way.
    tVect3 weight = g_vZero;
    if (m_nWeightForceId >= 0 && m_nWeightForceId < PHYS_PERM_FORCES)
        weight = m_aPermForces[m_nWeightForceId].m_vForce;
    // Going from mass 2 to 4 gives 4 * 0.5 = 2, a doubled weight. The factor needs the old inverse
    // mass, so it comes before the next line.
    VecScale(&weight, mass * m_fInvMass);
    m_fInvMass = 1.0f / mass;
    ModifyPermForce(m_nWeightForceId, weight);
    unguard;
}

void cPhysMover::ComputeForcesAndTorques()
{
    guard(cPhysMover::ComputeForcesAndTorques);
    totalResultantOfForces();
    unguard;
}

void cPhysMover::Integrate(float dt)
{
    guard(cPhysMover::Integrate);
    AccelerateLinear(dt);
    ApplyLinearAirFriction();
    TakeCarriedSpeed();
    Truncate5(&m_vLinearSpeed, 5);
    FilterSpeeds(0, 12.0f, 5.0f);
    // Stored before the move, so it holds where the step began.
    m_vLastPosition = m_vPosition;
    m_vLastSpeed = m_vLinearSpeed;
    MovePosition(dt);
    m_nInstForces = 0;
    m_vSpeedIncrement = g_vZero;
    unguard;
}

void cPhysMover::ApplyLinearAirFriction()
{
    if (m_nLevelFromGround != LEVEL_NO_GROUND || m_fInvMass == 0.0f)
        return;
    DragLinearSpeed(m_fTimeStep);
}

int32_t cPhysMover::TestStop()
{
    guard(cPhysMover::TestStop);
    if (!(m_dwFlags & PHYS_ACTIVE) && !(m_dwFlags & PHYS_TOUCHED))
        return 1;
    tVect3 speed;
    VecAdd(&speed, &m_vLinearSpeed, &m_vSpeedIncrement);
    if (m_fInvMass == 0.0f) {
        if (m_dwFlags & PHYS_KEEP_SPEEDS)
            return VecLengthSq(&speed) < 0.01f ? 1 : 0;
        if (VecLengthSq(&m_vLinearSpeed) < 0.25f && m_nLevelFromGround < LEVEL_NO_GROUND)
            return 1;
    }
    // The limit is squared: a speed of 0.4 (0.16) may sleep near the ground, 0.6 (0.36) may not.
    return VecLengthSq(&speed) < 0.25f && m_nLevelFromGround < LEVEL_NO_GROUND ? 1 : 0;
    unguard;
}
