#pragma once
// The box body of a vehicle. Its contact with the level differs from the box's:
// - the restitution is weighted by how far the normal lies along the horizontal
//   direction of the contact arm, so a level floor never bounces it;
// - the friction coefficient is weighted by the direction of the normal impulse, and
//   friction acts as a force over the next step, cut short when the sliding would stop;
// - the damping depends on the contact kind (the record's edge word): 1 under the body
//   while a wheel is missing, 0 the level, 2 a suspension's bottom.

#include "engine/physics/body/PhysParalelipiped.h"

class cPhysObjVehicle : public cPhysParalelipiped
{
public:
    cPhysObjVehicle() = default;

    void SolveColisionWithPlane(tColisionData* record, const tVect3& surfaceSpeed) override;
    // The friction over dt against the sliding direction; stops is 1 when the sliding
    // ends within the step.
    void ComputeFrictionImpulse(const tVect3& impulse, float dt, tVect3* friction, const tVect3& direction,
                                const tVect3& sliding, int32_t* stops) override;
    void ApplyPenalty(const tVect3& normal, int32_t convert) override {}
};
