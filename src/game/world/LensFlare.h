#pragma once
// The sun's lens flare, one global instance that the interface module makes with
// the HUD and that the time controller and the game client reach.
// Stand-in until it lands: it keeps whether the camera is above the water and
// draws nothing.

#include <cstdint>

class cLensFlare
{
public:
    virtual ~cLensFlare() = default;

    // 1 while the camera is above the water, 0 under it.
    virtual void CameraInWater(int aboveWater) { m_bAboveWater = aboveWater ? 1 : 0; }
    // Seconds since the last update.
    virtual void Update(float frameTime) {}
    // Pass 1 after the entities, pass 0 with the late layers.
    virtual void Draw(int pass) {}

    int32_t m_bAboveWater = 1;
};

// Null while there is no lens flare.
extern cLensFlare* g_pLensFlare;
