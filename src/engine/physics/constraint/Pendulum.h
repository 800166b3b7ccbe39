#pragma once
// A rigid rope from a fixed pivot to a point of one body.

#include "engine/physics/constraint/Constraint.h"

class cPendulum : public cConstraint
{
public:
    // The rope's length is the body's distance from the pivot now.
    virtual void Init(const tVect3& pivot, float x, float y, float z);
    void ComputeConstraint() override;
    void ApplyConstraint() override;
    using cConstraint::Init;

    tVect3 m_vPivot = g_vZero;
    tVect3 m_vOffset = g_vZero;  // the rope's end from the centre, turned with the body every step
    float m_fLength = 0.0f;
};
