#pragma once
// The boat's chase camera (type 3, "boat"): behind and above the boat, turned with
// its model, pulling back as the boat speeds up (6 units at rest, 9 at 15 units per
// second), its height lagging at speed, never more than 3.95 above the water and
// clear of the hull. From the angler's view it glides in at a limited speed.

#include "game/module/camera/FishingCamera.h"

class cBoatCamera : public cFishingCamera
{
public:
    static constexpr float DEFAULT_ANGLE_UP = 10.0f;
    // "cam_angleUp" is the vertical angle plus this.
    static constexpr float ANGLE_UP_LIFT = 7.0f;

    cBoatCamera();

    void SetDesiredPos(const tVect3& offset) override;
    void ForceToDesiredPos(cObjEntity* boat) override;
    void ResetToDefaults() override;
    void Update(float frameTime, cObjEntity* boat) override;
    void SetAngleUp(float delta) override;

    void SetInitialConditions(cObjEntity* boat);

    tVect3 m_vBoatLookAt{ 0.0f, 0.5f, -1.0f };
};
