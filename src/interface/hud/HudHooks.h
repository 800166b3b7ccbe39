#pragma once
// What the HUD keeps of the level's look: the fog copy it draws with, the screen tint,
// and whether the camera is above the water.
// Stand-in until the HUD hooks land: the values are kept, nothing is drawn.

#include <cstdint>

struct tHudLook
{
    uint32_t m_dwFogColour = 0;  // ARGB
    float m_fFogStart = 0.0f;
    float m_fFogEnd = 0.0f;
    uint32_t m_dwScreenColor = 0; // ARGB
    int32_t m_bAboveWater = 1;
};
extern tHudLook g_HudLook;

// 1 above the water, 0 under it.
void HUD_CameraInWater(int above);
void HUD_SetFogCopy(uint32_t colour, float start, float end);
void HUD_SetScreenColor(uint32_t colour);
