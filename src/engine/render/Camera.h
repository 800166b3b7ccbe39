#pragma once
// The free camera. Stand-in until the renderer lands: it moves along its axes.

#include "engine/render/RenderCamera.h"

class cCamera : public cRenderCamera
{
public:
    cCamera();
    ~cCamera() override;

    // Moves by a (right, up, forward) step along the camera's axes.
    void WalkMove(const tVect3& step);

    int32_t m_bMoveFlag1 = 0;
    int32_t m_bMoveFlag2 = 0;
};
