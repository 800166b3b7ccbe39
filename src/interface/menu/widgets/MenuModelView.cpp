/*
 * Prepares the renderer for models shown inside menus and converts menu rectangles into
 * camera-space points for placing them. Every function checks for the renderer first, so callers
 * need not.
 */
#include "interface/menu/widgets/MenuModelView.h"

#include "engine/render/front/Render.h"

namespace menu_model {

void SetModelLight()
{
    if (!g_pRender)
        return;
    tRenderLight light = {};
    light.m_nType = RENDER_LIGHT_DIRECTIONAL;
    light.m_afDiffuse[0] = light.m_afDiffuse[1] = light.m_afDiffuse[2] = 1.0f;
    light.m_vPosition = tVect3(0.0f, 0.0f, 0.0f);
    light.m_vDirection = tVect3(0.0f, 0.0f, 1.0f);
    g_pRender->m_dwAmbient = kAmbient;
    g_pRender->SetLight(0, light);
    g_pRender->ApplyLights(1);
}

void SetModelCamera()
{
    if (!g_pRender)
        return;
    // Works on a copy, so settings not changed here carry over; nothing takes effect until
    // SetCamera.
    cRenderCamera camera = g_pRender->GetCamera();
    camera.SetPosition(tVect3(0.0f, 0.0f, 0.0f));
    camera.SetRotation(tVect3(0.0f, 0.0f, 0.0f));
    camera.SetFov(kFov);
    g_pRender->SetCamera(&camera);
}

void SetNarrowField()
{
    if (!g_pRender)
        return;
    cRenderCamera camera = g_pRender->GetCamera();
    camera.SetFov(kFov);
    g_pRender->SetCamera(&camera);
}

float ViewWidth()
{
    if (!g_pRender)
        return 640.0f;
    const cRenderTarget& view = g_pRender->GetDefaultTarget();
    return view.m_fViewRight - view.m_fViewLeft;
}

float ViewHeight()
{
    if (!g_pRender)
        return 480.0f;
    const cRenderTarget& view = g_pRender->GetDefaultTarget();
    return view.m_fViewBottom - view.m_fViewTop;
}

tVect3 RectCentre(const float* rect, float depth)
{
    tVect3 point(0.0f, 0.0f, 0.0f);
    if (!g_pRender)
        return point;
    // Scales the centre from menu units to viewport pixels before unprojecting. A rectangle from
    // 200 to 440 has its centre at 320, which becomes pixel 640 in a viewport 1280 wide.
    const tVect3 screen((rect[0] + rect[2]) * 0.5f * ViewWidth() / 640.0f,
                        (rect[1] + rect[3]) * 0.5f * ViewHeight() / 480.0f, depth);
    g_pRender->ScreenToCamera(screen, &point);
    return point;
}

} // namespace menu_model
