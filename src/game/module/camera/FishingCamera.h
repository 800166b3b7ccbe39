#pragma once
// The angler's camera (type 2, "man"): it orbits a point 1.8 units above the
// angler's feet, turned with his body, and follows with a slow sway. Around the
// fishing it watches the lure fly from near its landing point (one cast in four),
// looks after the lure once it leaves the hand, steepens as a hooked fish comes
// close and closes on a jumping fish with a zoom to 30 degrees; a catch locks the
// vertical angle.

#include "game/module/camera/EntityCamera.h"

class cObjPlayer;

class cFishingCamera : public cEntityCamera
{
public:
    static constexpr float JUMP_IDLE = -2.0f;
    static constexpr float DEFAULT_FOV = 75.0f;

    cFishingCamera();

    void SetDesiredPos(const tVect3& offset) override;
    void ForceToDesiredPos(cObjEntity* entity) override;
    void ResetToDefaults() override;
    void Update(float frameTime, cObjEntity* entity) override;
    void EnterCamera() override;
    void LeaveCamera() override;
    void SetAngleUp(float delta) override;
    // The angler's turn: his model angles with those of its part 1; the identity
    // for a model of one part or none. Nine floats, rows.
    virtual void GetRotationMatrix(cObjEntity* entity, float* out);

    void SetInitialConditions(cObjEntity* entity, float frameTime);
    void UpdateFishJumpParams(float frameTime, cObjEntity* entity);
    void UpdateFishJumpView();
    tVect3* GetFishJumpCameraPos(cObjEntity* entity, tVect3* out);
    // Non-zero while the cast cinematic holds the camera.
    int UpdateCinematicLaunch(float frameTime, cObjEntity* entity);
    // Ends a running jump at once.
    void ResetFishJumpEffect();

    tVect3 m_vBaseOffset{};
    float m_fFollowRamp = 1.0f;   // 0.01 to 1 on the follow rate
    float m_fSwayTime = 0.0f;
    tVect3 m_vLookTarget{};
    float m_fLookSpeed = 100.0f;
    int32_t m_nLastMode = -1;
    float m_fFov = DEFAULT_FOV;
    float m_fTargetFov = DEFAULT_FOV;
    cObjEntity* m_pHookedFish = nullptr;   // set at the start of each update
    float m_fLureLookTime = 0.0f;
    int32_t m_bLookAtLure = 0;
    int32_t m_bHandMoving = 0;
    int32_t m_bJumpActive = 0;
    float m_fJumpTime = JUMP_IDLE;
    tVect3 m_vJumpPoint{};
    tVect3 m_vJumpStart{};
    int32_t m_bCinematicActive = 0;  // set by the angler's launch
    int32_t m_bLureInWater = 0;
    float m_fCinematicTime = 0.0f;
    float m_fAfterWaterTime = 0.0f;
    tVect3 m_vLandingPoint{};

protected:
    // Puts the camera on its orbit turned by GetRotationMatrix round the entity's
    // point at the offset; the way from the camera to that point.
    tVect3 JumpToOrbit(cObjEntity* entity, const tVect3& lookAtOffset);
    // The angler's part-1 and model angles, degrees; false without a second part.
    static bool AnglerAngles(cObjEntity* entity, tVect3* model, tVect3* part);
};

// The vertical angle that a point at that horizontal distance from the angler asks:
// 20 degrees at 5 units and closer, 0 at 20 units and beyond.
float FishingAngleUp(float distance);
// Horizontal distance.
float FlatDistance(const tVect3& a, const tVect3& b);
