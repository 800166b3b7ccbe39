#pragma once
// Two bodies joined through a small ball: a fixed-distance rod ties each of them to the
// ball, which the joint steps itself. It may turn either body so that its up axis points
// away from the ball.

#include <cstdint>

#include "engine/physics/constraint/Constraint.h"

class cJoint;

class cBallAndSocket : public cConstraint
{
public:
    cBallAndSocket();
    ~cBallAndSocket() override;

    // Places the ball and fixes both rods at their lengths now; after SetBodies.
    virtual void SetJointPosition(const tVect3& position);
    // 1 turns body A, 2 body B, 3 both, any other value neither.
    virtual void SetOrientationMode(int32_t mode, const tVect3& unused1, const tVect3& unused2);
    void ComputeConstraint() override;
    void ApplyConstraint() override;
    bool HasRequiredBodies() const override;

    cPhysicsObject* m_pBall = nullptr;  // owned
    int32_t m_nOrientationMode = 0;
    cJoint* m_apBallJoints[2] = {};     // owned: A to the ball, B to the ball
};
