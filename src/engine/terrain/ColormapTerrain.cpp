/*
 * Draws terrain blocks that need one shader and one set of texture coordinates each, and holds the
 * world-matrix and shader helpers that the blended terrain uses too. RenderBlocks walks the blocks
 * and flushes when the shader changes; RenderNode writes nodes through cColormapSink into arrays
 * the terrain owns, and FlushMesh passes those to the renderer. Shader handles live in the blocks,
 * with -1 for none.
 */
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainWalk.h"

namespace {

constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// Grid positions with the block's texture coordinates, into the terrain's own arrays.
class cColormapSink : public cBatchSink<cColormapTerrain>
{
public:
    explicit cColormapSink(cColormapTerrain& r)
        : cBatchSink(r), m_pVerts(r.m_pVerts.data()), m_pIndices(r.m_pIndices.data()), m_fInv(r.m_fInvBlockCells)
    {
    }
    // Turns a vertex number within the block into a texture coordinate: with 32 cells, vertex 8
    // gets 0.25.
    float Texel(int local) const { return float(local) * m_fInv; }
    // The colour is left alone; it keeps the white the constructor gave each vertex.
    void Vertex(int slot, float x, float h, float z, float u, float v)
    {
        tRenderVertexColor& out = m_pVerts[slot];
        out.m_afPos[0] = x;
        out.m_afPos[1] = h;
        out.m_afPos[2] = z;
        out.m_afUV[0] = u;
        out.m_afUV[1] = v;
    }
    // A node's list holds at most eight triangles: all 24 slots are written, eight at a time,
    // those past the list read from the pool's padding and lie inside the batch's room.
    void Indices(int first, const uint16_t* list, int, int base)
    {
        using tU8 = uint16_t __attribute__((vector_size(16)));
        // The base repeated in all eight lanes, so one addition moves eight indices.
        const tU8 add = tU8{} + uint16_t(base);
        for (int i = 0; i < cTerrain::NODE_INDICES; i += 8) {
            tU8 v;
            // memcpy because neither address need be aligned to 16 bytes: a batch position depends
            // on the nodes before it.
            memcpy(&v, list + i, sizeof v);
            v += add;
            memcpy(m_pIndices + first + i, &v, sizeof v);
        }
    }
    // Moves on by the node's true counts, so the next node overwrites the surplus slots. After 18
    // real indices it starts at 18, not 24.
    void Advance(int vertices, int indices) { Count(vertices, indices); }

private:
    // The batch arrays keep their size for the renderer's life.
    tRenderVertexColor* m_pVerts;
    uint16_t* m_pIndices;
    float m_fInv;
};

} // namespace

// Scale on the diagonal, translation in elements 12 to 14. With cells of 4, 0.5, 4 and origin 100,
// 0, 200, grid point (3, 2, 5) lands at (112, 1, 220).
void TerrainWorldMatrix(const cTerrain& t, float* world)
{
    memcpy(world, kIdentity, sizeof(kIdentity));
    world[0] = t.m_vCellSize.x;
    world[5] = t.m_vCellSize.y;
    world[10] = t.m_vCellSize.z;
    world[12] = t.m_vOrigin.x;
    world[13] = t.m_vOrigin.y;
    world[14] = t.m_vOrigin.z;
}

// Gives each block the shader nameOf names, or the default one when that load returns -1. May be
// called again, since handles held from before are released first. Without a shader manager the
// blocks stay as they are.
void LoadTerrainShaders(cTerrain& t, const std::function<std::string(const tTerrainBlock&)>& nameOf)
{
    if (!g_pShaderManager)
        return;
    for (tTerrainBlock& b : t.m_Blocks)
        if (b.m_nShader != -1) {
            g_pShaderManager->DeleteShader(b.m_nShader);
            b.m_nShader = -1;
        }
    g_pShaderManager->BeginShadersLoad();
    for (tTerrainBlock& b : t.m_Blocks) {
        b.m_nShader = g_pShaderManager->LoadShader(nameOf(b).c_str());
        if (b.m_nShader == -1)
            b.m_nShader = g_pShaderManager->LoadShader("DefaultTerrainShader");
    }
    g_pShaderManager->EndShadersLoad();
}

// Handles are reset even when the manager is already gone, so a second call has nothing to
// release.
void FreeTerrainShaders(cTerrain& t)
{
    for (tTerrainBlock& b : t.m_Blocks) {
        if (b.m_nShader != -1 && g_pShaderManager)
            g_pShaderManager->DeleteShader(b.m_nShader);
        b.m_nShader = -1;
    }
}

cColormapTerrain::cColormapTerrain()
    : m_pVerts(BATCH_VERTICES), m_pIndices(BATCH_INDICES), m_nIndexCount(0), m_nVertCount(0), m_nCurShader(-1)
{
    // White and opaque once for all: the sink writes positions and texture coordinates but no
    // colour.
    for (tRenderVertexColor& v : m_pVerts)
        v = tRenderVertexColor{ { 0.0f, 0.0f, 0.0f }, 0xFFFFFFFFu, { 0.0f, 0.0f } };
    memcpy(m_mWorld, kIdentity, sizeof(kIdentity));
}

cColormapTerrain::~cColormapTerrain()
{
    FreeShaders();
}

void cColormapTerrain::LoadShaders()
{
    guard(cColormapTerrain::LoadShaders);
    // The name is a fixed-size field that may fill its array without a terminator, so its length
    // is bounded by the array.
    LoadTerrainShaders(*this, [](const tTerrainBlock& b) {
        return std::string(b.m_szShader, strnlen(b.m_szShader, sizeof b.m_szShader));
    });
    unguard;
}

void cColormapTerrain::FreeShaders()
{
    FreeTerrainShaders(*this);
}

void cColormapTerrain::RenderBlocks(const tTerrainPlane* planes)
{
    guard(cColormapTerrain::RenderBlocks);
    RenderTerrainFrame(*this, planes, [&] {
        TerrainWorldMatrix(*this, m_mWorld);
        m_nVertCount = m_nIndexCount = 0;
        m_nCurShader = -1;
        // Consecutive blocks of one shader share a batch.
        WalkDrawBlocks(*this, planes, [&](int, const tTerrainBlock& b) {
            // The old batch is drawn before the shader changes, because FlushMesh uses
            // m_nCurShader. Blocks can share a batch since what differs between them is in the
            // vertices.
            if (b.m_nShader != m_nCurShader) {
                FlushMesh();
                m_nCurShader = b.m_nShader;
            }
        });
    });
    unguard;
}

uint16_t cColormapTerrain::RenderNode(int entry, int x0, int z0, int level, int x, int z, const tTerrainPlane* planes,
                                      uint32_t planeMask, uint32_t filterMask)
{
    cColormapSink sink(*this);
    return WalkNode(sink, entry, x0, z0, level, x, z, planes, planeMask, filterMask);
}

// Without a renderer the batch is discarded; the counts go back to zero either way, so the arrays
// can be refilled from the start.
void cColormapTerrain::FlushMesh()
{
    if (m_nVertCount != 0 && g_pRender)
        g_pRender->DrawMesh(m_pVerts.data(), m_nVertCount, m_pIndices.data(), m_nIndexCount, m_nIndexCount / 3,
                            m_mWorld, m_nCurShader, RENDER_VERTEX_COLOR, RENDER_PRIM_TRILIST);
    m_nVertCount = m_nIndexCount = 0;
}
