#pragma once
// A rod that keeps the centres of two bodies at the distance they had.

#include "engine/physics/constraint/Constraint.h"

class cUniversalJoint : public cConstraint
{
public:
    // Half the centres' distance now.
    void Init() override;
    void ApplyConstraint() override;
    bool HasRequiredBodies() const override;

    float m_fHalfDistance = 0.0f;
};
