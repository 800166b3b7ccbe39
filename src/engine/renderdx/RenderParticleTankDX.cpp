/*
 * Turns streams of particle data into textured quads and draws them through the owning renderer.
 * Init sizes the streams, vertices and indices and makes the device buffers; callers fill streams
 * through Lock, and Draw calls UpdateGeometry first when the rebuild flag is set or the view has
 * turned enough. The vertex array in memory feeds both the device buffer and the DrawMesh path.
 * Init has to come before the drawing count is set, because the count is clamped to the capacity.
 */
#include "engine/renderdx/RenderParticleTankDX.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/render/front/Render.h"
#include "engine/render/front/RenderBuffer.h"

namespace {

constexpr int kQuadBufferType = 2;
constexpr int kIndexBufferType = 0;
constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

} // namespace

const float* cRenderParticleTankDX::CosTable()
{
    // In static storage: a table for the whole run takes no block of the heap.
    static const std::array<float, 2048> table = [] {
        std::array<float, 2048> t{};
        for (int j = 0; j < 2048; ++j)
            t[size_t(j)] = float(std::cos(double(j) * 2.0 * 3.14159265358979323846 / 2048.0));
        return t;
    }();
    return table.data();
}

cRenderParticleTankDX::cRenderParticleTankDX(cRender* owner) : m_pOwner(owner)
{
    CosTable();
}

cRenderParticleTankDX::~cRenderParticleTankDX()
{
    ReleaseBuffers();
}

// The destructor comes through here, so a non-null owner must outlive the tank. Ids of -1 send
// Draw down its DrawMesh path.
void cRenderParticleTankDX::ReleaseBuffers()
{
    if (m_pOwner) {
        m_pOwner->DeleteBuffer(m_nVertexBuffer);
        m_pOwner->DeleteBuffer(m_nIndexBuffer);
    }
    m_nVertexBuffer = m_nIndexBuffer = -1;
}

// Clears every stream and may move its storage, so pointers from an earlier Lock must not be used
// afterwards. The drawing count is lowered to a smaller capacity but not raised to a larger one.
void cRenderParticleTankDX::Init(int capacity)
{
    // At the top capacity there are 4 x 16384 = 65536 vertices, and the last index, 65535, is the
    // largest a uint16_t holds.
    const int n = capacity < 0 ? 0 : capacity > MAX_CAPACITY ? MAX_CAPACITY : capacity;
    m_nCapacity = n;
    m_nVertexCount = 4 * n;
    m_nTriangleCount = 2 * n;
    if (m_nDrawCount > n)
        m_nDrawCount = n;
    for (int s = 0; s < RENDER_STREAM_COUNT; ++s)
        m_aStreams[s].assign(size_t(g_anRenderStreamSize[s]) * size_t(n), 0);
    m_aVertices.assign(size_t(4 * n), tRenderVertexColor{});
    m_aIndices.resize(size_t(6 * n));
    for (int i = 0; i < n; ++i) {
        const uint16_t base = uint16_t(4 * i);
        // The two triangles share the edge between corners 1 and 2: particle 1 gets 4, 5, 6 and 5,
        // 7, 6. The corner order must match the one UpdateGeometry writes.
        const uint16_t quad[6] = { base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3),
                                   uint16_t(base + 2) };
        memcpy(&m_aIndices[size_t(6 * i)], quad, sizeof(quad));
    }
    ReleaseBuffers();
    if (m_pOwner && n) {
        m_nVertexBuffer = m_pOwner->CreateBuffer(kQuadBufferType, m_aVertices.data(), 4 * n);
        m_nIndexBuffer = m_pOwner->CreateBuffer(kIndexBufferType, m_aIndices.data(), 6 * n);
    }
    m_bRebuild = 1;
}

int cRenderParticleTankDX::Lock(int stream, tRenderStream* out)
{
    if (out && stream >= 0 && stream < RENDER_STREAM_COUNT)
        *out = { m_aStreams[stream].data(), g_anRenderStreamSize[stream] };
    // Set before the caller has written anything, which works because the streams are not read
    // until Draw. Writing through a kept pointer after that Draw needs another Lock.
    m_bRebuild = 1;
    return 1;
}

// Sets no rebuild flag, so a new centre shows from the next rebuild on.
void cRenderParticleTankDX::SetCenter(const float center[2])
{
    m_afCenter[0] = center[0];
    m_afCenter[1] = center[1];
}

void cRenderParticleTankDX::SetDrawingParticleCount(int count)
{
    // UpdateGeometry builds quads for the whole capacity, so raising the count needs no rebuild.
    m_nDrawCount = count < 0 ? 0 : count > m_nCapacity ? m_nCapacity : count;
}

void cRenderParticleTankDX::SetFacingPlane(const tVect3* heightAxis, const tVect3* widthAxis)
{
    if (heightAxis)
        m_vHeightAxis = *heightAxis;
    if (widthAxis)
        m_vWidthAxis = *widthAxis;
    m_bFacingPlane = 1;
    m_bRebuild = 1;
}

void cRenderParticleTankDX::Draw(int shader)
{
    if (!m_pOwner || m_nDrawCount <= 0)
        return;
    const float* camera = m_pOwner->GetCamera().m_mCamera;
    const tVect3 axis(camera[8], camera[9], camera[10]);
    const float dx = axis.x - m_vLastAxis.x, dy = axis.y - m_vLastAxis.y, dz = axis.z - m_vLastAxis.z;
    // The axis compared against is that of the last rebuild, not of the last Draw, so slow turning
    // adds up until it passes the limit.
    if (dx * dx + dy * dy + dz * dz > 0.01f || m_bRebuild) {
        m_vLastAxis = axis;
        UpdateGeometry();
        m_bRebuild = 0;
    }
    if (m_nVertexBuffer >= 0 && m_nIndexBuffer >= 0)
        m_pOwner->DrawBuffer(m_nVertexBuffer, m_nIndexBuffer, kIdentity, shader, 2 * m_nDrawCount, 4);
    else
        m_pOwner->DrawMesh(m_aVertices.data(), 4 * m_nDrawCount, m_aIndices.data(), 6 * m_nDrawCount,
                           2 * m_nDrawCount, kIdentity, shader, 1, 4);
}

void cRenderParticleTankDX::UpdateGeometry()
{
    ++m_nRebuilds;
    tVect3 a = m_vWidthAxis, b = m_vHeightAxis;
    if (!m_bFacingPlane && m_pOwner) {
        const float* camera = m_pOwner->GetCamera().m_mCamera;
        a = tVect3(camera[0], camera[1], camera[2]);
        b = tVect3(camera[4], camera[5], camera[6]);
    }
    const float* table = CosTable();
    const auto* positions = reinterpret_cast<const float*>(m_aStreams[RENDER_STREAM_POSITION].data());
    const auto* sizes = reinterpret_cast<const float*>(m_aStreams[RENDER_STREAM_SIZE].data());
    const auto* colours = reinterpret_cast<const uint32_t*>(m_aStreams[RENDER_STREAM_COLOUR].data());
    const auto* rotations = reinterpret_cast<const float*>(m_aStreams[RENDER_STREAM_ROTATION].data());
    const auto* rects = reinterpret_cast<const float*>(m_aStreams[RENDER_STREAM_RECT].data());
    const float cx = m_afCenter[0], cy = m_afCenter[1];
    for (int i = 0; i < m_nCapacity; ++i) {
        const int k = AngleIndex(rotations[i]);
        // The cosine a quarter turn (512 entries) further on is minus the sine, so one table
        // serves both. For k = 512, c is about 0 and s is -table[1024] = 1; the mask wraps indices
        // past the end.
        const float c = table[k], s = -table[(k + 512) & 2047];
        const tVect3 w(a.x * c - b.x * s, a.y * c - b.y * s, a.z * c - b.z * s);
        const tVect3 h(a.x * s + b.x * c, a.y * s + b.y * c, a.z * s + b.z * c);
        const float hw = sizes[2 * i] * 0.5f, hh = sizes[2 * i + 1] * 0.5f;
        // The quad's middle lies (cx, cy) from the particle's position along the turned axes, so
        // the quad turns about that position. With width 2 and cx 0.5 it runs from -0.5 to 1.5.
        const float left = hw - cx, right = hw + cx, top = hh + cy, bottom = hh - cy;
        const float* p = positions + 3 * i;
        const float* r = rects + 4 * i;
        const float along[4] = { -left, right, -left, right };
        const float up[4] = { top, top, -bottom, -bottom };
        const float u[4] = { r[0], r[2], r[0], r[2] };
        const float v[4] = { r[1], r[1], r[3], r[3] };
        for (int corner = 0; corner < 4; ++corner) {
            tRenderVertexColor& out = m_aVertices[size_t(4 * i + corner)];
            out.m_afPos[0] = p[0] + along[corner] * w.x + up[corner] * h.x;
            out.m_afPos[1] = p[1] + along[corner] * w.y + up[corner] * h.y;
            out.m_afPos[2] = p[2] + along[corner] * w.z + up[corner] * h.z;
            out.m_dwColour = colours[i];
            out.m_afUV[0] = u[corner];
            out.m_afUV[1] = v[corner];
        }
    }
    cRenderBuffer* buffer = m_pOwner ? m_pOwner->GetBuffer(m_nVertexBuffer) : nullptr;
    void* bits = nullptr;
    if (buffer && buffer->Lock(&bits, 0, buffer->GetSize())) {
        memcpy(bits, m_aVertices.data(), std::min(size_t(buffer->GetSize()), m_aVertices.size() * sizeof(tRenderVertexColor)));
        buffer->UnLock();
    }
}
