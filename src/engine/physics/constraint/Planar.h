#pragma once
// A plane that holds one body: the body keeps neither force nor speed across it.

#include "engine/physics/constraint/Constraint.h"

class cPlanar : public cConstraint
{
public:
    // The body alone, without marking it.
    virtual void SetBodies(cPhysicsObject* body);
    // The normal of the plane (x, y, z, offset), made unit; the plane passes through
    // the body's position now, whatever offset is given.
    virtual void Init(const float* plane);
    void ComputeConstraint() override;
    void ApplyConstraint() override;
    using cConstraint::Init;
    using cConstraint::SetBodies;

    tVect3 m_vNormal = g_vZero;
    float m_fOffset = 0.0f;        // the plane is n . x + d = 0
    tVect3 m_vNormalForce = g_vZero;
};
