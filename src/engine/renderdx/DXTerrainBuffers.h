#pragma once
// The one pair of dynamic buffers into which the blended terrain is batched:
// 4096 vertices of three floats (12 bytes) and 8192 16-bit indices.
// - Write-only and dynamic; every lock takes the whole buffer and discards what
//   it held, so a batch is always written from the start while the previous one
//   may still be drawing (on GL the storage is orphaned, never waited on).
// - Each creation attempt raises the back end's buffer count, a failed one too;
//   a release lowers it only for a buffer that exists.
// - Without a buffer a lock answers null and an unlock 0, silently.
// - With no device nothing is made.
// Used by the thread that draws, under the render lock.

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

constexpr uint32_t DX_TERRAIN_VERTEX_BYTES = 49152;
constexpr uint32_t DX_TERRAIN_INDEX_BYTES = 16384;
constexpr uint32_t DX_TERRAIN_VERTEX_STRIDE = 12;

// Null while they do not exist.
extern platform::gfx::VertexBuffer* g_pDXTerrainVB;
extern platform::gfx::IndexBuffer* g_pDXTerrainIB;

void CreateTerrainBuffers();
void ReleaseTerrainBuffers();
void* LockTerrainVB();
// 1 when the buffer unlocked.
int UnlockTerrainVB();
void* LockTerrainIB();
int UnlockTerrainIB();
