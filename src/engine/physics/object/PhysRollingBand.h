#pragma once
// A conveyor: an immovable surface that never moves by its own linear speed but hands
// it, as the carried speed, to the bodies resting on it.

#include "engine/physics/body/PhysObj.h"

class cPhysRollingBand : public cPhysObj
{
public:
    cPhysRollingBand();

    // The conveying velocity; its length is the conveyor speed.
    void SetLinearSpeed(const tVect3& speed) override;
    void Init() override;
    void ComputeForcesAndTorques() override {}
    void Integrate(float dt) override {}
    void ResetLevelFromGround() override;
    int32_t GetLevelFromGround() override { return 0; }
    void SetLevelFromGround(int32_t level) override {}
    // A body of level 100 or lower gets the band's direction blended into its carried
    // speed, at the conveyor speed. Nothing against none, a wall or a band.
    void SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed) override;
    void SetMass(float mass) override {}
    // May sleep unless touched in this pass.
    int32_t TestStop() override;
    void DeactivateObject(int32_t stop) override;

    float m_fConveyorSpeed = 0.0f; // m/s
};
