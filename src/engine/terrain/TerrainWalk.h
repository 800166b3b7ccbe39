#pragma once
// The node pattern and the node-drawing walk the terrain's renderers share.
// - A renderer's sink offers VertCount, IndexCount, Fit (draws the batch when a
//   node might not fit: more than 4086 vertices or 8167 indices), Texel (the
//   texture coordinate of a block-local grid position), Vertex (slot, grid x,
//   height, grid z, texture coordinates, all floats), Indices (first slot, the node's
//   triangle list, its length, the node's first vertex) and Advance (vertices, indices).
// - Frustum culling and the covered bed are for the frame; the back-face test and the
//   pruning of children that draw nothing last as long as the cache.
// Internal to the terrain.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "engine/render/front/Render.h"
#include "engine/terrain/Terrain.h"

// Pattern positions in half sizes: 0 centre, 1..8 the border ring, 9 and 10 in the right and lower neighbours.
inline constexpr int kTerrainPattern[11][2] = { { 1, 1 }, { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 1 }, { 2, 2 },
                                                { 1, 2 }, { 0, 2 }, { 0, 1 }, { 3, 1 }, { 1, 3 } };

// The pattern vertices a node of the flags draws (bit k: vertex k), by its low nine flag bits:
// a vertex's enable bit, and a touching child not refined.
inline constexpr auto kTerrainVertexMasks = [] {
    constexpr uint16_t kEnable[9] = { 0x0001, 0x0001, 0x0002, 0x0001, 0x0008, 0x0001, 0x0010, 0x0001, 0x0004 };
    // Bit ci: child ci touches the vertex.
    constexpr uint8_t kTouching[9] = { 0xF, 0x1, 0x3, 0x2, 0xA, 0x8, 0xC, 0x4, 0x5 };
    struct
    {
        uint16_t m_aMask[512];
    } table = {};
    for (unsigned flags = 0; flags < 512; ++flags)
        for (int k = 0; k < 9; ++k)
            if ((flags & kEnable[k]) && (kTouching[k] & ~(flags >> 5) & 0xF))
                table.m_aMask[flags] = uint16_t(table.m_aMask[flags] | (1u << k));
    return table;
}();

inline uint16_t TerrainVertexMask(uint16_t flags)
{
    return kTerrainVertexMasks.m_aMask[flags & 0x1FF];
}

// Whether a node's fan faces the camera box (six values, minimum then maximum): some
// triangle's plane has part of the box strictly in front of it. Triangle i of the lanes runs
// from the centre (vertex 0) over border vertices i + 2 and i + 1; p holds the drawn vertices
// with the first border vertex again after the last and zeros after that, 12 values in all.
// Four triangles at a time, each with the same float operations in the same order as one by one.
inline bool TerrainFanFaces(const float* px, const float* py, const float* pz, unsigned lanes, const float* cam)
{
    using tF4 = float __attribute__((vector_size(16)));
    using tI4 = int32_t __attribute__((vector_size(16)));
    const auto load = [](const float* p) {
        tF4 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    // The box's value on the axis the normal's sign picks: the minimum for a negative one.
    const auto pick = [](tF4 n, float lo, float hi) {
        const tI4 negative = (tI4)n >> 31;
        return (tF4)(((tI4)(tF4{} + lo) & negative) | ((tI4)(tF4{} + hi) & ~negative));
    };
    // Four lanes' bits as all-ones lanes.
    static constexpr tI4 kLanes[16] = { { 0, 0, 0, 0 },    { -1, 0, 0, 0 },    { 0, -1, 0, 0 },    { -1, -1, 0, 0 },
                                        { 0, 0, -1, 0 },   { -1, 0, -1, 0 },   { 0, -1, -1, 0 },   { -1, -1, -1, 0 },
                                        { 0, 0, 0, -1 },   { -1, 0, 0, -1 },   { 0, -1, 0, -1 },   { -1, -1, 0, -1 },
                                        { 0, 0, -1, -1 },  { -1, 0, -1, -1 },  { 0, -1, -1, -1 },  { -1, -1, -1, -1 } };
    const tF4 a0 = tF4{} + px[0], a1 = tF4{} + py[0], a2 = tF4{} + pz[0];
    for (int first = 0; first < 8 && (lanes >> first); first += 4) {
        const tF4 b0 = load(px + 2 + first), b1 = load(py + 2 + first), b2 = load(pz + 2 + first);
        const tF4 c0 = load(px + 1 + first), c1 = load(py + 1 + first), c2 = load(pz + 1 + first);
        const tF4 u0 = a0 - b0, u1 = a1 - b1, u2 = a2 - b2;
        const tF4 w0 = b0 - c0, w1 = b1 - c1, w2 = b2 - c2;
        const tF4 m0 = u1 * w2 - u2 * w1, m1 = u2 * w0 - u0 * w2, m2 = u0 * w1 - u1 * w0;
        const tF4 far = ((tF4{} + m0 * pick(m0, cam[0], cam[3])) + m1 * pick(m1, cam[1], cam[4]))
                        + m2 * pick(m2, cam[2], cam[5]);
        const tI4 facing = (m0 * a0 + m1 * a1) + m2 * a2 < far;
        const tI4 hit = facing & kLanes[(lanes >> first) & 15];
        if ((hit[0] | hit[1]) | (hit[2] | hit[3]))
            return true;
    }
    return false;
}

// The world matrix of the renderers' batches: grid units to world units.
void TerrainWorldMatrix(const cTerrain& terrain, float* world);
// Releases the blocks' shaders and loads the named ones, "DefaultTerrainShader" where that fails.
void LoadTerrainShaders(cTerrain& terrain, const std::function<std::string(const tTerrainBlock&)>& nameOf);
void FreeTerrainShaders(cTerrain& terrain);

// The counts and the early draw of a renderer's batch (its m_nVertCount, m_nIndexCount and
// FlushMesh); the renderer's sink adds Vertex and Index.
template <class Renderer>
class cBatchSink
{
public:
    explicit cBatchSink(Renderer& renderer) : m_R(renderer) {}
    int VertCount() const { return m_R.m_nVertCount; }
    int IndexCount() const { return m_R.m_nIndexCount; }
    void Fit()
    {
        if (m_R.m_nVertCount > cTerrain::BATCH_VERTICES - 10 || m_R.m_nIndexCount > cTerrain::BATCH_INDICES - 25) {
            m_R.FlushMesh();
            if (g_pRender)
                g_pRender->Flush();
        }
    }

protected:
    void Count(int vertices, int indices)
    {
        m_R.m_nVertCount += vertices;
        m_R.m_nIndexCount += indices;
    }
    Renderer& m_R;
};

// A renderer's RenderBlocks: the front end flushed before and after, nothing more without a
// drawn block; the textured ground (ground()) when the draw flags ask for it (bit 0), else the
// world matrix the identity; the wireframe when they ask for it (bit 4).
template <class Ground>
void RenderTerrainFrame(cTerrain& t, const tTerrainPlane* planes, Ground ground)
{
    static constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    if (!g_pRender)
        return;
    g_pRender->Flush();
    if (t.m_nDrawBlocks == 0)
        return;
    if (t.m_dwDrawFlags & 1)
        ground();
    else
        g_pRender->SetWorld0(kIdentity);
    t.DrawAllLodLines(planes);
    g_pRender->Flush();
}

// Walks every drawn block's cache with the renderer's RenderNode and the water pass's filter;
// before(index, block) sets up the renderer's batch for the block. The last batch is drawn.
template <class Renderer, class Before>
void WalkDrawBlocks(Renderer& r, const tTerrainPlane* planes, Before before)
{
    const uint32_t filter = r.WaterPassFilter();
    const int L = r.m_nLevels;
    for (uint32_t i = 0; i < r.m_nDrawBlocks; ++i) {
        const int index = r.m_DrawBlocks[i];
        const tTerrainBlock& b = r.m_Blocks[size_t(index)];
        // A block the water hides wholly takes none of its passes.
        if (r.m_bHideCoveredBed && !(r.m_NodeCache[b.m_wRoot].m_wFlags & TNODE_ABOVE_WATER)
            && r.InCoveredBed(b.m_nX << L, b.m_nZ << L, r.m_nBlockVerts - 1))
            continue;
        before(index, b);
        r.RenderNode(b.m_wRoot, b.m_nX << L, b.m_nZ << L, 0, 0, 0, planes, 0x3F, filter);
    }
    r.FlushMesh();
}

template <class Sink>
uint16_t cTerrain::WalkNode(Sink& sink, int entry, int x0, int z0, int v, int x, int z, const tTerrainPlane* planes,
                            uint32_t planeMask, uint32_t filterMask)
{
    tTerrainCacheNode* e = &m_NodeCache[size_t(entry)];
    if (!(e->m_wFlags & filterMask))
        return 1;
    const bool hasChildren = e->m_wFlags & (0xF * TNODE_CHILD0);
    if (m_bHideCoveredBed && !(e->m_wFlags & TNODE_ABOVE_WATER)) {
        const int s = (m_nBlockVerts - 1) >> v;
        if (InCoveredBed(x0 + x * s, z0 + z * s, s))
            return 1;
    }
    if (planeMask) {
        const int s = (m_nBlockVerts - 1) >> v;
        const float box[6] = { float(x0 + x * s), float(e->m_wCodes & 0xFF), float(z0 + z * s),
                               float(x0 + x * s + s), float(e->m_wCodes >> 8), float(z0 + z * s + s) };
        if (!CullBox(box, planes, planeMask, hasChildren))
            return 1;
    }
    const uint16_t vertexMask = uint16_t(e->m_wMask >> 7);
    if (vertexMask && (e->m_wFlags & 0x8000)) {
        const unsigned config = unsigned(e->m_wMask >> 8);
        const tIndexRange& range = m_aIndexTable[config];
        sink.Fit();
        const int base = sink.VertCount();
        const int L = m_nLevels, shift = L - v - 1;
        const int nx = x0 + (x << (L - v)), nz = z0 + (z << (L - v));
        // The drawn vertices in their order, the centre first, the first border vertex again
        // after the last; the lanes past them stay zero.
        alignas(16) float px[12] = {}, py[12] = {}, pz[12] = {};
        // The pattern's three columns and rows, in grid units and as the sink's texels.
        const int step = 1 << shift;
        const float cx[3] = { float(nx), float(nx + step), float(nx + 2 * step) };
        const float cz[3] = { float(nz), float(nz + step), float(nz + 2 * step) };
        const float tx[3] = { sink.Texel(nx - x0), sink.Texel(nx + step - x0), sink.Texel(nx + 2 * step - x0) };
        const float tz[3] = { sink.Texel(nz - z0), sink.Texel(nz + step - z0), sink.Texel(nz + 2 * step - z0) };
        int count = 0;
        for (int k = 0; k < 9; ++k) {
            if (!((vertexMask >> k) & 1))
                continue;
            const int column = kTerrainPattern[k][0], row = kTerrainPattern[k][1];
            px[count] = cx[column];
            py[count] = float(e->m_awHeight[k]);
            pz[count] = cz[row];
            sink.Vertex(base + count, px[count], py[count], pz[count], tx[column], tz[row]);
            ++count;
        }
        px[count] = px[1];
        py[count] = py[1];
        pz[count] = pz[1];
        if (!(e->m_wFlags & 0x4000)) {
            e->m_wFlags = uint16_t((e->m_wFlags | 0x4000) & ~0x8000);
            if (TerrainFanFaces(px, py, pz, m_aFanLanes[config], GetLodCamBox()))
                e->m_wFlags |= 0x8000;
        }
        if (e->m_wFlags & 0x8000) {
            const int indices = int(3 * range.m_nTriangles);
            sink.Indices(sink.IndexCount(), &m_IndexPool[range.m_nFirst], indices, base);
            sink.Advance(count, indices);
        }
    }
    if (hasChildren)
        for (int ci = 0; ci < 4; ++ci) {
            const uint16_t child = m_NodeCache[size_t(entry)].m_awChild[ci];
            if (child == 65535)
                continue;
            if (!WalkNode(sink, child, x0, z0, v + 1, 2 * x + (ci & 1), 2 * z + (ci >> 1), planes, planeMask,
                          filterMask)) {
                e = &m_NodeCache[size_t(entry)];
                e->m_wFlags &= uint16_t(~(TNODE_CHILD0 << ci));
                e->m_awChild[ci] = 65535;
            }
        }
    return uint16_t(m_NodeCache[size_t(entry)].m_wFlags & 0x81E0);
}
