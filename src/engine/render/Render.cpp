#include "engine/render/Render.h"

cRender* g_pRender = nullptr;
int32_t rDrawTris = 0;
int32_t rDrawNormals = 0;
int32_t rViewOffsetX = 0;
int32_t rViewOffsetY = 0;
float rViewScaleX = 1.0f;
float rViewScaleY = 1.0f;

cRender::cRender(int width, int height)
{
    Resize(width, height);
}

cRender::~cRender() {}

std::recursive_mutex& cRender::DeviceLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void cRender::Resize(int width, int height)
{
    const cRenderLock lock;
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
    m_pCamera = camera;
}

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
    return float(m_nDisplayHeight * 4) / float(m_nDisplayWidth * 3);
}
