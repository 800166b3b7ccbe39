#pragma once
// Body B hangs from a point fixed on body A at a constant distance, like a rod on a ball
// joint; the rod's swing from a reference direction stays between two limits (degrees)
// and B bounces back, keeping a tenth of its speed, when it leaves them.

#include "engine/physics/constraint/Constraint.h"

class cBallAndSocket2 : public cConstraint
{
public:
    // The joint point (world, from A's centre), the rod's length from it to B now, the
    // limits, and the direction from the joint point to B as the reference.
    virtual void SetJointParameters(const tVect3& offset, float lower, float upper);
    virtual void SetReferenceDirection(const tVect3& direction);
    void ComputeConstraint() override;
    void ApplyConstraint() override;
    bool HasRequiredBodies() const override;

    tVect3 m_vLocalOffset = g_vZero;  // in A's axes
    tVect3 m_vWorldOffset = g_vZero;
    tVect3 m_vRod = g_vZero;
    float m_fLength = 0.0f;
    float m_fLower = 0.0f;
    float m_fUpper = 0.0f;
    float m_fAngle = 0.0f;            // the last swing measured; -1 when none could be
    tVect3 m_vReference = g_vZero;    // turned by A's axes when used
};
