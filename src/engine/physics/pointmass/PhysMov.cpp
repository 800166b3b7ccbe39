/*
 * Moves a particle under its summed forces and keeps it on its contact planes. ComputeForces
 * stores the sum that both integrators read, and SolveCollisions then corrects the position they
 * produced. The weight sits among the permanent forces at a remembered index, through which
 * SetMass and the record reach it. PutMov and TakeMov handle the shared part of the record, so a
 * derived model can append its own fields.
 */
#include "engine/physics/pointmass/PhysMov.h"

#include "engine/physics/WorldConstants.h"
#include "engine/physics/pointmass/PointMassRecord.h"

// The fixed point's 16 bytes plus 12 + 4 + 24 + 24. The record cursors check no bounds, so a field
// added to PutMov and TakeMov must also be counted in RECORD_BYTES.
static_assert(cPhysMov::RECORD_BYTES == 80, "the particle's record");

namespace {

tPhysForce Weight(float mass, const tVect3& point)
{
    tPhysForce weight;
    VecScaleTo(&weight.m_vForce, &g_vAxisY, g_WorldConstants.m_fGravity * mass);
    weight.m_vPoint = point;
    return weight;
}

} // namespace

cPhysMov::cPhysMov()
    : m_fMass(1.0f), m_vVelocity(g_vZero), m_vForceSum(g_vZero), m_vReserved(g_vZero), m_lInstForces(16, 16),
      m_lPermForces(16, 16)
{
    m_dwTypeFlags |= PHYS_MODEL_MOV;
    m_nWeightForceIdx = m_lPermForces.Add(Weight(m_fMass, g_vZero));
}

void cPhysMov::ComputeForces()
{
    tVect3 sum = g_vZero;
    for (int i = 0; i < m_lPermForces.GetCount(); i++)
        VectAddTo(&sum, &m_lPermForces.GetAt(i)->m_vForce);
    for (int i = 0; i < m_lInstForces.GetCount(); i++)
        VectAddTo(&sum, &m_lInstForces.GetAt(i)->m_vForce);
    m_vForceSum = sum;
    // Emptying the list makes these forces act once; an override that needs them has to read them
    // before calling this method.
    m_lInstForces.Reset();
}

// Worked in locals and stored once: a field written and read straight back stalls the step.
void cPhysMov::VerletIntegrate(float dt)
{
    const tVect3 start = m_vPosition;
    const float inverseMass = InverseMass();
    tVect3 displacement;
    VecSub(&displacement, &start, &m_vPrevPosition);
    // A contact replaces the damping factor rather than multiplying it. With a displacement of 0.1
    // in contact, force 10, mass 2 and dt 0.1, the position moves by 0.02 + 0.05 = 0.07.
    const float keep = m_lContacts.GetCount() > 0 ? 0.2f : m_fDamping;
    tVect3 position = start, carried, pushed;
    VecScaleTo(&carried, &displacement, keep);
    VecScaleTo(&pushed, &m_vForceSum, dt * dt * inverseMass);
    VectAddTo(&position, &carried);
    VectAddTo(&position, &pushed);
    m_vPosition = position;
    m_vPrevPosition = start;
    // This is the speed of the previous move, not of the one just made, and dt must not be zero.
    VecScaleTo(&m_vVelocity, &displacement, 1.0f / dt);
}

void cPhysMov::EulerIntegrate(float dt)
{
    tVect3 change, moved;
    VecScaleTo(&change, &m_vForceSum, InverseMass() * dt);
    VectAddTo(&m_vVelocity, &change);
    // The velocity has already changed: from rest, force 10, mass 2 and dt 0.1 give a speed of 0.5
    // and a move of 0.05.
    VecScaleTo(&moved, &m_vVelocity, dt);
    VectAddTo(&m_vPosition, &moved);
}

void cPhysMov::SolveCollisions()
{
    const int count = m_lContacts.GetCount();
    for (int i = 0; i < count; i++) {
        const tPhysContact& contact = *m_lContacts.GetAt(i);
        tVect3 offset, correction;
        VecSub(&offset, &m_vPosition, &contact.m_vPoint);
        // Removes the signed distance to the contact's plane, which takes a unit normal. For a
        // plane at y = 0 with normal (0, 1, 0), a position at y = -0.3 gets a correction of -0.3
        // and ends at 0. Later contacts work on the position already corrected.
        VecScaleTo(&correction, &contact.m_vNormal, VecDot(&offset, &contact.m_vNormal));
        VecSub(&m_vPosition, &correction);
    }
}

void cPhysMov::ModifyInstForce(int index, const tPhysForce& force)
{
    m_lInstForces.SetAt(force, index);
}

void cPhysMov::ModifyPermForce(int index, const tPhysForce& force)
{
    m_lPermForces.SetAt(force, index);
}

void cPhysMov::SetMass(float mass)
{
    // The weight is rebuilt from the new mass, not rescaled, so repeated calls do not accumulate;
    // its point is kept. An index of -1 means there is no weight to update.
    if (m_nWeightForceIdx != -1 && m_nWeightForceIdx < m_lPermForces.GetCount())
        ModifyPermForce(m_nWeightForceIdx, Weight(mass, m_lPermForces.GetAt(m_nWeightForceIdx)->m_vPoint));
    m_fMass = mass;
}

tVect3* cPhysMov::GetLinearSpeed(tVect3* out)
{
    *out = m_vVelocity;
    return out;
}

void cPhysMov::PutMov(tRecordOut& out) const
{
    PutBase(out);
    out.Vect(m_vVelocity);
    out.F32(m_fMass);
    out.Vect(m_vForceSum);
    out.Vect(m_vReserved);
    // The weight as the one permanent force; a model without one writes a zero force.
    tPhysForce weight{ g_vZero, g_vZero };
    if (m_nWeightForceIdx >= 0 && m_nWeightForceIdx < m_lPermForces.GetCount())
        weight = *m_lPermForces.GetAt(m_nWeightForceIdx);
    out.Vect(weight.m_vForce);
    out.Vect(weight.m_vPoint);
}

void cPhysMov::TakeMov(tRecordIn& in)
{
    TakeBase(in);
    m_vVelocity = in.Vect();
    m_fMass = in.F32();
    m_vForceSum = in.Vect();
    m_vReserved = in.Vect();
    tPhysForce weight;
    weight.m_vForce = in.Vect();
    weight.m_vPoint = in.Vect();
    // Forces pending before the load are dropped, so they cannot act on the loaded state.
    m_lInstForces.Reset();
    ModifyPermForce(m_nWeightForceIdx, weight);
}

void cPhysMov::MemSave(cStream* stream)
{
    SaveRecord<RECORD_BYTES>(stream, [this](tRecordOut& out) { PutMov(out); });
}

void cPhysMov::MemLoad(cStream* stream)
{
    LoadRecord<RECORD_BYTES>(stream, "cPhysMov::MemLoad", [this](tRecordIn& in) { TakeMov(in); });
}
