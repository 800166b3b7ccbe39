#pragma once
// The cylinder body: no inertia, so it only translates and no impulse turns it.

#include "engine/physics/body/PhysObj.h"

class cPhysCilinder : public cPhysObj
{
public:
    // Mass 1, radius 1, height 2.
    cPhysCilinder();
    explicit cPhysCilinder(float mass);
    cPhysCilinder(float mass, float radius, float height);
    cPhysCilinder(float mass, float radius, float height, const tVect3& position);

    DECLARE_BODY_STEP_SLOTS()
    // May sleep when it touched nothing in this pass, or rests slowly on or near the ground.
    int32_t TestStop() override;
    // A player or mover is a plane moving with it; other bodies get one impulse, no turn.
    void SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed) override;
    // A slide that would stop within the step stops in it.
    void SolveColisionWithPlane(tColisionData* record, const tVect3& surfaceSpeed) override;

    float m_fRadius = 1.0f;
    float m_fHeight = 2.0f;
    // The process-wide count of cylinder initialisations when this one last ran Init.
    // It has a field of its own: the object index is the manager's key of the body's slot.
    int32_t m_nInitSerial = -1;
};
