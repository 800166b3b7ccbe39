#pragma once
// The developer's free camera.
// Stand-in until the free camera lands: entered, it keeps the view the manager
// published at that moment and holds it still; SetType records the mode.

#include "game/camera/BaseCamera.h"

class cFreeCamera : public cBaseCamera
{
public:
    void EnterCamera() override;
    tVect3* GetLookAxis(tVect3* out) override
    {
        *out = m_vLookAxis;
        return out;
    }
    // 2 adds the lure behaviour, 3 the boat's; the stand-in only keeps the value.
    void SetType(int type) { m_nType = type; }

    tVect3 m_vLookAxis{ 0.0f, 0.0f, 1.0f };
    int32_t m_nType = 0;
};
