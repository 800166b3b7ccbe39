#pragma once
// A damped spring between a point on each body; without a second body the second
// point is fixed in the world.

#include "engine/physics/constraint/Constraint.h"

class cSpring : public cConstraint
{
public:
    // The rest length is the points' distance now (offsets added without turning).
    virtual void Init(float stiffness, float damping, const tVect3& offsetFirst, const tVect3& offsetSecond);
    void ComputeConstraint() override;
    void ApplyConstraint() override;
    using cConstraint::Init;

    float m_fStiffness = 0.0f;
    float m_fDamping = 0.0f;
    float m_fRestLength = 0.0f;
    tVect3 m_vOffsetFirst = g_vZero;   // body-local
    tVect3 m_vOffsetSecond = g_vZero;  // body-local, or a world point without a second body
};
