/*
 * Gives bodies resting on a static surface a carried speed. Init makes the band immovable,
 * SetLinearSpeed keeps the direction and the length of the conveying velocity, and SolveColisions
 * writes the result into the other body's m_vSpeedIncrement.
 */
#include "engine/physics/object/PhysRollingBand.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/object/PhysWall.h"

namespace {

// Above it a body rests on nothing the band could carry it by.
constexpr int32_t CARRIED_LEVEL = 100;

} // namespace

cPhysRollingBand::cPhysRollingBand()
{
    guard(cPhysRollingBand::cPhysRollingBand);
    Init();
    unguard;
}

void cPhysRollingBand::Init()
{
    guard(cPhysRollingBand::Init);
    MakeStaticBody(this);
    m_fConveyorSpeed = 0.0f;
    unguard;
}

void cPhysRollingBand::SetLinearSpeed(const tVect3& speed)
{
    guard(cPhysRollingBand::SetLinearSpeed);
    m_fConveyorSpeed = VecLength(&speed);
    cPhysObj::SetLinearSpeed(speed);
    unguard;
}

void cPhysRollingBand::SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed)
{
    guard(cPhysRollingBand::SolveColisions);
    if (!other || IsStaticKind(other) || other->GetLevelFromGround() > CARRIED_LEVEL)
        return;
    other->AddContact(this, g_vZero, g_vZero, 0.0f, g_vZero);
    tVect3 carried = other->m_vSpeedIncrement;
    VecNormalize(&carried);
    // The band's velocity is added at full length to a unit vector, so a faster band outweighs the
    // old direction: (1, 0, 0) with a band of (0, 0, 3) gives about (0.95, 0, 2.85).
    VectAddTo(&carried, &m_vLinearSpeed);
    VecNormalize(&carried);
    VecScaleTo(&other->m_vSpeedIncrement, &carried, m_fConveyorSpeed);
    unguard;
}

int32_t cPhysRollingBand::TestStop()
{
    return m_dwFlags & PHYS_TOUCHED ? 0 : 1;
}
