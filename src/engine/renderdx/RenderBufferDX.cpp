/*
 * Wraps one device buffer, vertex or index by type. Init replaces whatever was there, records
 * count, stride and format only once the device buffer exists, then fills it through the class's
 * own Lock and UnLock. Release gives the buffer back and keeps the owner's counts in step with the
 * buffers that exist.
 */
#include "engine/renderdx/RenderBufferDX.h"

#include <cstring>

#include "engine/render/tables/RenderTables.h"
#include "engine/renderdx/RenderDX.h"

using namespace platform::gfx;

// The device is taken once, here: a buffer built while g_pDXDevice is null never gets one, and its
// Init makes nothing.
cRenderBufferDX::cRenderBufferDX(cRenderDX* owner) : m_pOwner(owner), m_pDevice(g_pDXDevice) {}

cRenderBufferDX::~cRenderBufferDX()
{
    Release();
}

void cRenderBufferDX::Release()
{
    if (m_bLocked)
        UnLock();
    if (m_pVertices) {
        m_pVertices->Release();
        m_pVertices = nullptr;
        if (m_pOwner)
            --m_pOwner->m_nVertexBufferCount;
    }
    if (m_pIndices) {
        m_pIndices->Release();
        m_pIndices = nullptr;
        if (m_pOwner)
            --m_pOwner->m_nIndexBufferCount;
    }
}

void cRenderBufferDX::Init(int type, void* data, int count)
{
    Release();
    m_nType = type;
    m_pSource = data;
    m_nCount = m_nStride = 0;
    m_dwFVF = 0;
    if (type < 0 || type >= RENDER_BUFFER_TYPE_COUNT || count < 0 || !m_pDevice)
        return;
    // Type 1 has stride 40, so 100 elements take 4000 bytes; a count of 0 stops at the next test.
    const uint32_t bytes = uint32_t(count) * uint32_t(STRIDES[type]);
    if (!bytes)
        return;
    if (type == 0) {
        if (Failed(m_pDevice->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &m_pIndices))) {
            m_pIndices = nullptr;
            return;
        }
        if (m_pOwner)
            ++m_pOwner->m_nIndexBufferCount;
    } else {
        if (Failed(m_pDevice->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, g_DXBufferFVF[type], D3DPOOL_DEFAULT,
                                                 &m_pVertices))) {
            m_pVertices = nullptr;
            return;
        }
        if (m_pOwner)
            ++m_pOwner->m_nVertexBufferCount;
    }
    // Set before the copy, because the size locked and copied below depends on them.
    m_nCount = count;
    m_nStride = STRIDES[type];
    m_dwFVF = g_DXBufferFVF[type];
    void* out = nullptr;
    if (data && Lock(&out, 0, GetSize())) {
        memcpy(out, data, size_t(GetSize()));
        UnLock();
    }
}

// One lock at a time: a second fails until UnLock, and *out is written only on success.
int cRenderBufferDX::Lock(void** out, int offset, int size)
{
    if (!out || offset < 0 || size < 0 || m_bLocked)
        return 0;
    uint8_t* bits = nullptr;
    const int32_t result = m_pVertices ? m_pVertices->Lock(uint32_t(offset), uint32_t(size), &bits, D3DLOCK_NOSYSLOCK)
                           : m_pIndices ? m_pIndices->Lock(uint32_t(offset), uint32_t(size), &bits, D3DLOCK_NOSYSLOCK)
                                        : D3DERR_INVALIDCALL;
    if (Failed(result))
        return 0;
    *out = bits;
    m_bLocked = 1;
    return 1;
}

void cRenderBufferDX::UnLock()
{
    if (m_pVertices)
        m_pVertices->Unlock();
    else if (m_pIndices)
        m_pIndices->Unlock();
    m_bLocked = 0;
}
