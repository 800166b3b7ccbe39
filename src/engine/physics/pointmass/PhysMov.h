#pragma once
// A particle: mass, velocity, permanent and instantaneous forces, damped Verlet
// integration (explicit Euler on request). Its weight is permanent force 0, built
// from the world's gravity at construction and in SetMass.
// Record: the fixed point's, velocity, mass, force sum and reserved vector, the
// instantaneous forces, the permanent forces (no counts). A model made from type
// flags holds no instantaneous force and one permanent force, the weight, so the
// record carries exactly that: a pending instantaneous force acts for one step
// and is not saved, and no model reads more than it was written with.

#include "engine/physics/pointmass/PhysBase.h"

class cPhysMov : public cPhysBase
{
public:
    // Fixed point, velocity, mass, force sum and reserved vector, the weight.
    static constexpr int RECORD_BYTES = cPhysBase::RECORD_BYTES + 12 + 4 + 24 + 24;

    cPhysMov();

    void ComputeForces() override;
    void SolveCollisions() override;
    // Divides by the mass only above the least mass; at or below it forces do not accelerate.
    void EulerIntegrate(float dt) override;
    void VerletIntegrate(float dt) override;
    void SetPosition(const tVect3& position) override { m_vPosition = position; }
    void MemSave(cStream* stream) override;
    void MemLoad(cStream* stream) override;
    void ModifyInstForce(int index, const tPhysForce& force) override;
    void ModifyPermForce(int index, const tPhysForce& force) override;
    void SetMass(float mass) override;
    tVect3* GetLinearSpeed(tVect3* out) override;
    float GetMass() override { return m_fMass; }
    int AddInstForce(const tPhysForce& force) override { return m_lInstForces.Add(force); }
    using cPhysBase::SetLinearSpeed;
    virtual void SetLinearSpeed(float x, float y, float z) { VecSet(&m_vVelocity, x, y, z); }

    int GetInstForceCount() const { return m_lInstForces.GetCount(); }
    int GetPermForceCount() const { return m_lPermForces.GetCount(); }
    const tPhysForce& GetInstForce(int index) const { return *m_lInstForces.GetAt(index); }
    const tPhysForce& GetPermForce(int index) const { return *m_lPermForces.GetAt(index); }
    const tVect3& GetForceSum() const { return m_vForceSum; }

protected:
    void PutMov(tRecordOut& out) const;
    void TakeMov(tRecordIn& in);
    float InverseMass() const { return m_fMass > PHYS_MIN_MASS ? 1.0f / m_fMass : 0.0f; }

    float m_fMass;
    tVect3 m_vVelocity;
    tVect3 m_vForceSum;
    tVect3 m_vReserved;
    cList<tPhysForce> m_lInstForces;
    cList<tPhysForce> m_lPermForces;
};
