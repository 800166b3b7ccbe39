/*
 * Holds one vertex buffer and one 16-bit index buffer for terrain, which callers lock whole, fill
 * and unlock. CreateTerrainBuffers needs an open device and has to come first: without a buffer a
 * lock returns null and an unlock 0. Both buffers live in the default pool, so they must be
 * released before a device reset and created again after it.
 */
#include "engine/renderdx/DXTerrainBuffers.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/RenderDeviceLink.h"
#include "engine/renderdx/RenderDX.h"

using namespace platform::gfx;

VertexBuffer* g_pDXTerrainVB = nullptr;
IndexBuffer* g_pDXTerrainIB = nullptr;

namespace {

// Write-only memory must not be read back by whoever locks it; the dynamic usage is what permits
// the discarding lock below.
constexpr uint32_t kUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;

template <class tBuffer>
void* LockWhole(tBuffer* buffer, const char* failure)
{
    if (!buffer)
        return nullptr;
    uint8_t* bits = nullptr;
    // Offset and size 0 lock the whole buffer. Discarding drops the old contents, so the caller
    // must write again everything it will draw.
    if (Failed(buffer->Lock(0, 0, &bits, D3DLOCK_DISCARD))) {
        Printf(CH_SYSTEM, "%s", failure);
        return nullptr;
    }
    return bits;
}

template <class tBuffer>
int Unlock(tBuffer* buffer)
{
    return buffer && !Failed(buffer->Unlock()) ? 1 : 0;
}

} // namespace

// Makes only the buffer that is missing, so calling it again keeps an existing one and retries one
// that failed.
void CreateTerrainBuffers()
{
    guard(CreateTerrainBuffers);
    if (!g_pDXDevice)
        return;
    if (!g_pDXTerrainVB) {
        CountRenderDeviceObject(RENDER_OBJECT_VERTEX_BUFFER, 1);
        if (Failed(g_pDXDevice->CreateVertexBuffer(DX_TERRAIN_VERTEX_BYTES, kUsage, 0, D3DPOOL_DEFAULT, &g_pDXTerrainVB))) {
            // Null marks the buffer as missing for the lock, unlock and release functions.
            g_pDXTerrainVB = nullptr;
            Printf(CH_SYSTEM, "Failed creating terrain vertex buffer!\n");
        }
    }
    if (!g_pDXTerrainIB) {
        CountRenderDeviceObject(RENDER_OBJECT_INDEX_BUFFER, 1);
        if (Failed(g_pDXDevice->CreateIndexBuffer(DX_TERRAIN_INDEX_BYTES, kUsage, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                                  &g_pDXTerrainIB))) {
            g_pDXTerrainIB = nullptr;
            Printf(CH_SYSTEM, "Failed creating terrain index buffer!\n");
        }
    }
    unguard;
}

// Clears each pointer after its release, so a second call neither releases nor counts again.
void ReleaseTerrainBuffers()
{
    guard(ReleaseTerrainBuffers);
    if (g_pDXTerrainVB) {
        CountRenderDeviceObject(RENDER_OBJECT_VERTEX_BUFFER, -1);
        g_pDXTerrainVB->Release();
        g_pDXTerrainVB = nullptr;
    }
    if (g_pDXTerrainIB) {
        CountRenderDeviceObject(RENDER_OBJECT_INDEX_BUFFER, -1);
        g_pDXTerrainIB->Release();
        g_pDXTerrainIB = nullptr;
    }
    unguard;
}

void* LockTerrainVB()
{
    return LockWhole(g_pDXTerrainVB, "Failed locking terrain vertex buffer!\n");
}

int UnlockTerrainVB()
{
    return Unlock(g_pDXTerrainVB);
}

void* LockTerrainIB()
{
    return LockWhole(g_pDXTerrainIB, "Failed locking terrain index buffer!\n");
}

int UnlockTerrainIB()
{
    return Unlock(g_pDXTerrainIB);
}
