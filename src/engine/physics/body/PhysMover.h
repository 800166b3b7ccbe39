#pragma once
// The body of players, movers and elevators: translation only, the orientation
// never changes in a step. It registers a third permanent force beside the weight
// and the second one, its body kind is 2, and air drags it only away from the ground.
// The player switch of the facade gives it the player flag and no inertia.
// Its contacts are answered by the kinds of the two bodies: players stand on floors
// without sliding and ride them, movers slide with friction, an elevator (infinite
// mass) is a plane that moves, and light objects are shoved through their centre.

#include "engine/physics/body/PhysObj.h"

class cPhysMover : public cPhysObj
{
public:
    cPhysMover();
    // Mass 0 is infinite: an elevator.
    explicit cPhysMover(float mass);
    cPhysMover(float mass, const tVect3& position);
    cPhysMover(float mass, const tVect3& position, const tVect3& velocity);

    DECLARE_BODY_STEP_SLOTS()
    // Scales the weight by the new mass over the old; the inertia is not touched.
    void SetMass(float mass) override;
    int32_t TestStop() override;
    void ApplyLinearAirFriction() override;

    void SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed) override;
    void SolveColisionWithPlane(tColisionData* record, const tVect3& surfaceSpeed) override;
    // A friction impulse waits as an instantaneous force for the next step.
    void ApplyColisionImpulse(const tVect3& impulse, int32_t friction, const tVect3& arm, int32_t mode) override;
    // Damage mode 0 counts the impulse three times.
    void ApplyAbsoluteImpulse(float* impulse, int32_t friction, int32_t mode) override;
    // A ground-like plane lifts the body straight up; a steeper one pushes it along its normal.
    void GetOutOfColisionWithPlane(tColisionData* record, tVect3 surfaceSpeed) override;
    void GetOutOfColisionWithBody(tColisionData* record, cPhysObj* other, int32_t* q1, int32_t* q2) override;

    virtual void SolvePlayerVSPlane(tColisionData* record, const tVect3& surfaceSpeed);
    virtual void SolvePlayerVSPlayer(tColisionData* record, cPhysObj* other);
    virtual void SolvePlayerVSElevator(tColisionData* record, cPhysObj* elevator);
    virtual void SolvePlayerVSMover(tColisionData* record, cPhysObj* mover);
    virtual void SolvePlayerVSObject(tColisionData* record, cPhysObj* object);
    virtual void SolveMoverVSPlane(tColisionData* record, const tVect3& surfaceSpeed);
    virtual void SolveMoverVsMover(tColisionData* record, cPhysObj* other);
    virtual void SolveMoverVsElevator(tColisionData* record, cPhysObj* elevator);
    virtual void SolveMoverVSObject(tColisionData* record, cPhysObj* object);
    // The momentum that cancels the sliding; the impulse and the coefficient do not count.
    virtual void ComputePlayerFriction(const tVect3& sliding, const tVect3& impulse, float coefficient,
                                       tVect3* friction);
};

using cMover = cPhysMover;
