/*
 * Keeps particle streams in ordinary memory and borrows a vertex and an index buffer from the
 * owning renderer. Init sizes everything from the capacity, and Lock then hands out the stream
 * memory.
 */
#include "engine/render/null/RenderParticleTankNULL.h"

#include "engine/render/front/Render.h"

namespace {

// Four vertices of the quad vertex type and six indices a particle.
constexpr int kQuadBufferType = 2;
constexpr int kIndexBufferType = 0;

} // namespace

// Calls the owner, which therefore has to outlive the tank.
cRenderParticleTankNULL::~cRenderParticleTankNULL()
{
    ReleaseBuffers();
}

void cRenderParticleTankNULL::ReleaseBuffers()
{
    if (m_pOwner) {
        m_pOwner->DeleteBuffer(m_nVertexBuffer);
        m_pOwner->DeleteBuffer(m_nIndexBuffer);
    }
    // Cleared so that a repeated Init cannot delete indices that now belong to other buffers.
    m_nVertexBuffer = m_nIndexBuffer = -1;
}

void cRenderParticleTankNULL::Init(int capacity)
{
    // A negative capacity counts as 0. For 100 particles there are 400 vertices, 200 triangles and
    // 600 indices.
    const int n = capacity > 0 ? capacity : 0;
    m_nCapacity = n;
    m_nDrawCount = n;
    m_nVertexCount = 4 * n;
    m_nTriangleCount = 2 * n;
    m_afCenter[0] = m_afCenter[1] = 0.0f;
    for (int s = 0; s < RENDER_STREAM_COUNT; ++s)
        m_aStreams[s].assign(size_t(g_anRenderStreamSize[s]) * size_t(n), 0);
    ReleaseBuffers();
    if (m_pOwner) {
        m_nVertexBuffer = m_pOwner->CreateBuffer(kQuadBufferType, nullptr, 4 * n);
        m_nIndexBuffer = m_pOwner->CreateBuffer(kIndexBufferType, nullptr, 6 * n);
    }
}

int cRenderParticleTankNULL::Lock(int stream, tRenderStream* out)
{
    // The pointer lasts until the next Init, which may move the stream's memory.
    if (out && stream >= 0 && stream < RENDER_STREAM_COUNT)
        *out = { m_aStreams[stream].data(), g_anRenderStreamSize[stream] };
    return 1;
}

void cRenderParticleTankNULL::SetCenter(const float center[2])
{
    m_afCenter[0] = center[0];
    m_afCenter[1] = center[1];
}

void cRenderParticleTankNULL::SetDrawingParticleCount(int count)
{
    m_nDrawCount = count;
}
