#pragma once
// The sphere body: inertia 0.4 m r², air drag on both speeds.

#include "engine/physics/body/PhysObj.h"

class cPhysSphere : public cPhysObj
{
public:
    // Mass 1, radius 1.
    cPhysSphere();
    explicit cPhysSphere(float mass);
    cPhysSphere(float mass, float radius);
    cPhysSphere(float mass, float radius, const tVect3& position);

    DECLARE_BODY_STEP_SLOTS()
    int32_t TestStop() override;
    // A player or mover is a moving plane; a body of another shape answers by its own rules.
    void SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed) override;
    // Friction at the contact point spins the sphere up until it rolls.
    void SolveColisionWithPlane(tColisionData* record, const tVect3& surfaceSpeed) override;

    float m_fRadius = 1.0f;
};
