#pragma once
// A particle that also carries an orientation, an inertia matrix and an angular
// speed. The manager steps it with Verlet like any particle, so it turns only in
// an explicit Euler step: by the length of its angular speed, in degrees per
// step whatever the step's length, about that speed's direction.
// Record: the particle's, orientation, inertia (nine floats each, row by row),
// angular speed, torque sum.

#include "engine/physics/pointmass/PhysMov.h"

class cPhysModel : public cPhysMov
{
public:
    static constexpr int RECORD_BYTES = cPhysMov::RECORD_BYTES + 36 + 36 + 12 + 12;

    cPhysModel();

    // The force sum, and the torque of every force about the model's position.
    void ComputeForces() override;
    void EulerIntegrate(float dt) override;
    void MemSave(cStream* stream) override;
    void MemLoad(cStream* stream) override;
    void SetOrientation(const float* matrix) override;
    void SetAngularSpeed(const tVect3& speed) override { m_vAngularSpeed = speed; }
    // The particle's rule, then the inertia multiplied by the new mass (again at every call).
    void SetMass(float mass) override;
    float* GetOrientation(float* out) override;
    tVect3* GetAngularSpeed(tVect3* out) override;
    virtual void ComputeInertia();

    void SetInertia(const float* matrix);
    const float* GetInertia() const { return m_mInertia; }
    const tVect3& GetTorqueSum() const { return m_vTorqueSum; }

private:
    float m_mOrientation[9];
    float m_mInertia[9];
    tVect3 m_vAngularSpeed;
    tVect3 m_vTorqueSum;
};
