#pragma once
// The free camera. Stand-in until the free camera lands: it walks along its own
// axes and carries the two movement flags its users set.

#include <cstdint>

#include "engine/render/front/RenderCamera.h"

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
