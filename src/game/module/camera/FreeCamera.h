#pragma once
// The developer's free camera, switched by "cam_free": flown with keys and the
// mouse at a fixed 70-degree field of view while the game camera keeps running.
// - Mode 2 keeps off the floor and walls as the bait camera does and damps the
//   jitter of the collision; mode 3 slides along surfaces as the boat camera does.
// - The interface's depth-of-field flag follows the camera being under water.
// - Nothing moves while the console is open, so typed keys do not fly it.

#include <cstdint>

#include "game/module/camera/BaseCamera.h"

class cFreeCamera : public cBaseCamera
{
public:
    static constexpr float FOV = 70.0f;
    static constexpr float TURN_SPEED = 75.0f;  // degrees per second
    static constexpr float PITCH_LIMIT = 85.0f;

    cFreeCamera();
    ~cFreeCamera() override = default;

    tVect3* GetLookAxis(tVect3* out) override;
    void Update(float frameTime, cObjEntity* entity) override;
    void EnterCamera() override;
    void LeaveCamera() override;

    // 2 collides like the bait camera, 3 like the boat camera, any other not at all.
    void SetType(int mode);
    void BaitCameraBehaviour(const tVect3& old, float frameTime);
    void BoatCameraBehaviour(const tVect3& old, float frameTime);
    void CheckHit(const tVect3& from, tVect3& to);
    void CheckHitSlide(const tVect3& from, tVect3& to);

    float m_afAngles[3] = {};  // pitch, yaw, roll
    float m_fLastStep = 0.0f;  // squared length of the last mode-2 move
    int32_t m_bUnderWater = 0;
    int32_t m_bMoving = 0;
    void (cFreeCamera::*m_pBehaviour)(const tVect3& old, float frameTime) = nullptr;
};
