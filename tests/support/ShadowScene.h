#pragma once
// The stage of the shadow tests: the renderer and a render interface drawing
// stencil shadows (type 2) made the program's, with the light engine, for the
// scene's life; the camera at the origin looking down +z; the engine's shadow
// shaders 100 and on, and the sun in its first slot as the last EnableLights
// leaves it.

#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/terrain/LightEngine.h"

namespace test {

class cShadowScene
{
public:
    cShadowScene(cRender& render, cRenderInterface& face, cLightEngine& lights)
        : m_Lights(lights), m_pRender(g_pRender), m_pInterface(g_pRenderInterface), m_pLights(g_pLightEngine)
    {
        g_pRender = &render;
        g_pRenderInterface = &face;
        g_pLightEngine = &lights;
        face.m_Config.m_nShadowType = 2;
        cRenderCamera camera = render.GetCamera();
        camera.SetPosLookAt(tVect3(0, 0, 0), tVect3(0, 0, 1), 0.0f);
        render.SetCamera(&camera);
        for (int i = 0; i < cLightEngine::MAX_SHADOWS; ++i)
            lights.m_anShadowShaders[i] = 100 + i;
        lights.m_nSlots = 1;
        lights.m_aSlots[0].m_nKind = 3;
        lights.m_aSlots[0].m_Light.m_vDirection = tVect3(0, -1, 0);
    }
    ~cShadowScene()
    {
        for (int32_t& shader : m_Lights.m_anShadowShaders)
            shader = -1;
        g_pLightEngine = m_pLights;
        g_pRenderInterface = m_pInterface;
        g_pRender = m_pRender;
    }
    cShadowScene(const cShadowScene&) = delete;
    cShadowScene& operator=(const cShadowScene&) = delete;

private:
    cLightEngine& m_Lights;
    cRender* m_pRender;
    cRenderInterface* m_pInterface;
    cLightEngine* m_pLights;
};

} // namespace test
