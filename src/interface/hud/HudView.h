#pragma once
// A small 3D view drawn over the HUD: the renderer's camera and fog are taken on
// construction and given back on destruction, whatever the layer did between.

#include <cstdint>

#include "engine/render/front/Render.h"

class cHudView
{
public:
    cHudView()
        : m_Saved(g_pRender->GetCamera()), m_bFog(g_pRender->m_bFogEnabled), m_dwFog(g_pRender->m_dwFogColour),
          m_fFogStart(g_pRender->m_fFogStart), m_fFogEnd(g_pRender->m_fFogEnd) {}
    ~cHudView()
    {
        g_pRender->SetCamera(&m_Saved);
        if (m_bFog)
            g_pRender->EnableFog(m_dwFog, m_fFogStart, m_fFogEnd);
    }
    cHudView(const cHudView&) = delete;
    cHudView& operator=(const cHudView&) = delete;

    // The layer through the camera on a cleared depth buffer, without fog.
    template <class F>
    void DrawLayer(const cRenderCamera& camera, F draw) const
    {
        g_pRender->SetCamera(&camera);
        g_pRender->Clear(2, 1.0f, 0, 0);
        if (m_bFog)
            g_pRender->DisableFog();
        draw();
    }

private:
    cRenderCamera m_Saved;
    int32_t m_bFog;
    uint32_t m_dwFog;
    float m_fFogStart;
    float m_fFogEnd;
};
