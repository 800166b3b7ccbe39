#pragma once
// The free camera: a render camera that keeps its own position and orientation
// and turns them into the camera matrix in one of three ways.
// - Free: turned step by step about its own right, up and forward axes (m_vTurn).
// - Walk: pitch and yaw of m_vAngles, no roll, the pitch kept within +-90 degrees.
// - Fly: pitch, yaw and roll of m_vAngles, the pitch likewise kept within +-90.
// - The moves change m_vPos only; the owner sets the fields and calls its mode's
//   apply once a frame, which places the camera at m_vPos with the new rotation.

#include <cstdint>

#include "engine/render/front/RenderCamera.h"

class cCamera : public cRenderCamera
{
public:
    cCamera();
    ~cCamera() override;

    // m_vPos += step along the rows right, up and forward of the camera matrix.
    void FreeMove(const tVect3& step);
    // The framework's move: FreeMove unless walking; walking, the forward step
    // stays horizontal (and is dropped while looking straight up or down).
    void WalkMove(const tVect3& step);
    // Right and forward steps both along the horizontal, the up step straight up.
    void WalkMoveHorizontal(const tVect3& step);

    void FreeApply();
    void WalkApply();
    void FlyApply();

    int32_t m_bWalk = 0;                      // 0: moves go along the camera's axes
    tVect3 m_vPos{ 0.0f, 0.0f, 0.0f };
    tVect3 m_vAngles{ 0.0f, 0.0f, 0.0f };     // pitch, yaw, roll in degrees
    tVect3 m_vTurn{ 0.0f, 0.0f, 0.0f };       // degrees about right, up and forward

private:
    void ApplyAngles();
};

// The rotation by angle degrees about the axis into out (4 x 4, no translation);
// the identity for a zero axis. Returns out.
float* MatRotAxis(const tVect3& axis, float* out, float angle);
