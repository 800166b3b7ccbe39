#include "engine/render/Render.h"

cRender* g_pRender = nullptr;
int32_t rDrawTris = 0;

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
