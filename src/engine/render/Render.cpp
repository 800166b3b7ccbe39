/*
 * Keeps the viewport, camera, target and fog that callers set, and answers questions computed from
 * them; its drawing calls only take the device lock. Resize sets the display size and resets the
 * viewport to all of it, while SetViewPort and SetTarget replace the viewport afterwards. The
 * camera and fog setters do not take the lock.
 */
#include "engine/render/Render.h"

#include <cmath>

#include "engine/core/math/Vector.h"
#include "engine/render/RenderCamera.h"

cRender* g_pRender = nullptr;
int32_t rDrawTris = 0;
int32_t rDrawNormals = 0;
int32_t rViewOffsetX = 0;
int32_t rViewOffsetY = 0;
float rViewScaleX = 1.0f;
float rViewScaleY = 1.0f;

cRender::cRender(int width, int height)
{
    // Gives the display and viewport fields their first values, as they have no initialisers.
    Resize(width, height);
}

cRender::~cRender() {}

void cRender::ScreenToCamera(float x, float y, float z, tVect3* out) const
{
    const float width = m_nViewWidth > 0 ? float(m_nViewWidth) : 1.0f;
    const float height = m_nViewHeight > 0 ? float(m_nViewHeight) : 1.0f;
    const float fov = m_pCamera ? m_pCamera->m_fFov : 90.0f;
    // Half the width seen at depth z, so the field of view is the horizontal one. At 90 degrees
    // and z 10 in an 800 x 600 viewport at the origin, the top right corner becomes x 10, y 7.5.
    const float half = std::tan(fov * DEG2RAD * 0.5f) * z;
    out->x = ((x - m_fViewLeft) / width * 2.0f - 1.0f) * half;
    out->y = (1.0f - (y - m_fViewTop) / height * 2.0f) * half * height / width;
    out->z = z;
}

void cRender::GetCameraToWorld(float matrix[16]) const
{
    // Every fifth element is the diagonal. The rows below fill three columns only, so the last
    // column stays 0, 0, 0, 1.
    for (int i = 0; i < 16; ++i)
        matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
    if (!m_pCamera)
        return;
    const tVect3* rows[4] = { &m_pCamera->m_vRight, &m_pCamera->m_vUp, &m_pCamera->m_vForward, &m_pCamera->m_vPos };
    for (int r = 0; r < 4; ++r) {
        matrix[r * 4 + 0] = rows[r]->x;
        matrix[r * 4 + 1] = rows[r]->y;
        matrix[r * 4 + 2] = rows[r]->z;
    }
}

float cRender::GetCameraZNear() const
{
    return m_pCamera ? m_pCamera->m_fZNear : 0.0f;
}

std::recursive_mutex& cRender::DeviceLock()
{
    // Created on first use. It has to be recursive because Resize holds it while calling
    // SetViewPort, which takes it again.
    static std::recursive_mutex lock;
    return lock;
}

void cRender::Resize(int width, int height)
{
    const cRenderLock lock;
    // At least 1, so GetAspectCorrection cannot divide by zero.
    m_nDisplayWidth = width > 0 ? width : 1;
    m_nDisplayHeight = height > 0 ? height : 1;
    SetViewPort(0, 0, m_nDisplayWidth, m_nDisplayHeight, 1);
}

void cRender::Clear(int flags, float depth, uint32_t colour, int stencil)
{
    const cRenderLock lock;
}

int cRender::BeginFrame()
{
    const cRenderLock lock;
    return 1;
}

void cRender::EndFrame()
{
    const cRenderLock lock;
}

int cRender::Flip()
{
    const cRenderLock lock;
    ++m_nFrames;
    return 1;
}

void cRender::SetViewPort(int left, int top, int width, int height, int apply)
{
    const cRenderLock lock;
    m_fViewLeft = float(left);
    m_fViewTop = float(top);
    m_fViewRight = float(left + width);
    m_fViewBottom = float(top + height);
    m_nViewWidth = width;
    m_nViewHeight = height;
}

void cRender::SetCamera(cRenderCamera* camera)
{
    // Only the pointer is kept: the camera has to live while it is set, and later changes to it
    // show at once.
    m_pCamera = camera;
}

// Replaces texture and viewport together. A caller can keep GetTarget's result, draw elsewhere and
// pass it back to restore both.
void cRender::SetTarget(const cRenderTarget& target, int mode)
{
    const cRenderLock lock;
    m_pTargetTexture = target.m_pTexture;
    m_fViewLeft = target.m_fViewLeft;
    m_fViewTop = target.m_fViewTop;
    m_fViewRight = target.m_fViewRight;
    m_fViewBottom = target.m_fViewBottom;
    m_nViewWidth = target.m_nViewWidth;
    m_nViewHeight = target.m_nViewHeight;
}

cRenderTarget cRender::GetTarget() const
{
    cRenderTarget target;
    target.m_pTexture = m_pTargetTexture;
    target.m_fViewLeft = m_fViewLeft;
    target.m_fViewTop = m_fViewTop;
    target.m_fViewRight = m_fViewRight;
    target.m_fViewBottom = m_fViewBottom;
    target.m_nViewWidth = m_nViewWidth;
    target.m_nViewHeight = m_nViewHeight;
    return target;
}

void cRender::EnableFog(int colour, float start, float end)
{
    m_bFogEnabled = 1;
    m_dwFogColour = uint32_t(colour);
    m_fFogStart = start;
    m_fFogEnd = end;
}

void cRender::DrawLine2D(float x1, float y1, float x2, float y2, uint32_t colour)
{
    const cRenderLock lock;
}

void cRender::DrawBar(const float rect[4], uint32_t colour)
{
    const cRenderLock lock;
}

void cRender::DrawSprite(const float rect[4], const float mapping[4], int shader, uint32_t colour)
{
    const cRenderLock lock;
}

float cRender::GetAspectCorrection() const
{
    // 1 for a 4:3 display such as 800 x 600; 1280 x 720 gives 2880 / 3840 = 0.75.
    return float(m_nDisplayHeight * 4) / float(m_nDisplayWidth * 3);
}
