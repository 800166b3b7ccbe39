#include "interface/hud/HudHooks.h"

tHudLook g_HudLook;

void HUD_CameraInWater(int above)
{
    g_HudLook.m_bAboveWater = above ? 1 : 0;
}

void HUD_SetFogCopy(uint32_t colour, float start, float end)
{
    g_HudLook.m_dwFogColour = colour;
    g_HudLook.m_fFogStart = start;
    g_HudLook.m_fFogEnd = end;
}

void HUD_SetScreenColor(uint32_t colour)
{
    g_HudLook.m_dwScreenColor = colour;
}
