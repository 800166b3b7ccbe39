#pragma once
// The body of players, movers and elevators: translation only, the orientation
// never changes in a step. It registers a third permanent force beside the weight
// and the second one, its body kind is 2, and air drags it only away from the ground.
// The player switch of the facade gives it the player flag and no inertia.

#include "engine/physics/body/PhysObj.h"

class cPhysMover : public cPhysObj
{
public:
    cPhysMover();
    // Mass 0 is infinite: an elevator.
    explicit cPhysMover(float mass);
    cPhysMover(float mass, const tVect3& position);
    cPhysMover(float mass, const tVect3& position, const tVect3& velocity);

    void Init() override;
    void ComputeForcesAndTorques() override;
    void Integrate(float dt) override;
    // Scales the weight by the new mass over the old; the inertia is not touched.
    void SetMass(float mass) override;
    int32_t TestStop() override;
    void ApplyLinearAirFriction() override;
};

using cMover = cPhysMover;
