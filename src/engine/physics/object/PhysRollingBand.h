#pragma once
// A conveyor: an immovable surface that never moves by its own linear speed but hands
// it, as the carried speed, to the bodies resting on it.

#include "engine/physics/object/PhysWall.h"

class cPhysRollingBand : public cPhysObj
{
public:
    cPhysRollingBand();

    // The conveying velocity; its length is the conveyor speed.
    void SetLinearSpeed(const tVect3& speed) override;
    DECLARE_STATIC_BODY_SLOTS()
    void Init() override;
    void Integrate(float dt) override {}
    // A body of level 100 or lower gets the band's direction blended into its carried
    // speed, at the conveyor speed. Nothing against none, a wall or a band.
    void SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed) override;
    // May sleep unless touched in this pass.
    int32_t TestStop() override;

    float m_fConveyorSpeed = 0.0f; // m/s
};
