#pragma once
// The one light engine. Stand-in until the lights land: the two shader slots
// the framework fills, and the terrain grass switch.

#include <cstdint>

class cLightEngine
{
public:
    // Shaders of the dynamic lights, -1 when none.
    int32_t m_nDynamicLightsDecalShader = -1;
    int32_t m_nRenderIntoShadowShader = -1;
    float m_afAmbient[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
};

// Null until the render interface creates it.
extern cLightEngine* g_pLightEngine;
// Drawing of the terrain grass, toggled by a developer key.
extern int32_t g_bDrawTerrainGrass;
