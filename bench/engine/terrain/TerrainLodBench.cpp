// The terrain's level of detail over 16 x 16 blocks of 16 x 16 cells along a
// camera path: UpdateLod (refinement, restricted mesh, node cache) and the
// colour-mapped walk of the cache into its batches (drawn through the benchmark's
// own renderer), beside a peer that does the same work as a plain loop over flat
// arrays: it refines by the same screen error, closes the restricted mesh and
// writes the same vertex and index batches. Each frame moves the camera 12 units
// and turns it, so that every frame rebuilds; before anything is timed both sides
// must draw the same set of triangles on every frame of the path.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "BackEndHooks.h"
#include "Globals.h"
#include "Peers.h"
#include "engine/core/io/MemFile.h"
#include "engine/render/null/RenderNULL.h"
#include "engine/terrain/Terrain.h"
#include "support/TriangleSet.h"
#include "tools/writers/TerrainWriter.h"

namespace {

constexpr int kBlocks = 16, kLevels = 4, kCells = kBlocks << kLevels;
constexpr float kCell = 4.0f;
constexpr int kFrames = 64;

uint16_t Hills(int gx, int gz)
{
    const double h = 20000.0 + 9000.0 * std::sin(gx * 0.11) * std::cos(gz * 0.07) + 3000.0 * std::sin(gx * 0.9 + gz);
    return uint16_t(int(h) & ~1);
}

struct tPose
{
    tVect3 m_vAt, m_vForward;
};

std::vector<tPose> Path()
{
    std::vector<tPose> path;
    for (int i = 0; i < kFrames; ++i) {
        const float t = float(i) / float(kFrames);
        const float a = 6.2831853f * t;
        path.push_back({ tVect3(100.0f + 800.0f * t, 80.0f, 300.0f + 200.0f * std::sin(a)),
                         tVect3(std::cos(a) * 0.7f, -0.7f, std::sin(a) * 0.7f) });
    }
    return path;
}

// A windowed renderer of 64 x 64 pixels that draws nothing.
void InitRender(cRenderNULL& render)
{
    tRenderConfig config = {};
    config.m_nWidth = config.m_nHeight = 64;
    config.m_bWindowed = 1;
    render.Init(nullptr, &config);
}

struct tGround
{
    bench::tBackEndHooks m_Before;  // the process's, before the renderer installs its own
    std::unique_ptr<cColormapTerrain> m_pTerrain = std::make_unique<cColormapTerrain>();
    cRenderNULL m_Render;
    tTerrainPlane m_aPlanes[6];
    bench::tBackEndHooks m_Hooks;   // the renderer's, installed while a benchmark draws with it

    tGround()
    {
        m_Before.Install();
        InitRender(m_Render);
        tools::tTerrainPlan plan = tools::TerrainOf(kBlocks, kBlocks, kLevels, Hills, "TerrainSand");
        plan.cell[0] = plan.cell[2] = kCell;
        plan.cell[1] = 0.002f;
        const std::string bytes = tools::TerrainBlock(plan);
        cMemFile file;
        file.Open(bytes.data(), int64_t(bytes.size()));
        m_pTerrain->Load(&file, 0, 0);
        m_pTerrain->SetPvsLevel(kLevels);
        m_pTerrain->SetPvs(nullptr);
        m_pTerrain->AfterLoad(0);
        m_pTerrain->m_dwDrawFlags = 1;
        for (tTerrainPlane& p : m_aPlanes)
            p = { tVect3(0.0f, 0.0f, 0.0f), 1.0f, { 0, 1, 2 }, { 3, 4, 5 } };
    }
};

// The frame's batches folded into one hash in their order and into a set of triangles, with their counts.
class cBatchHash : public cRenderNULL
{
public:
    using cRenderNULL::DrawMesh;
    void DrawMesh(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount, int primCount,
                  const float* world, int shader, int vertexType, int primType) override
    {
        Fold(vertices, size_t(vertexCount) * sizeof(tRenderVertexColor));
        Fold(indices, size_t(indexCount) * 2);
        Fold(world, 64);
        Fold(&shader, sizeof shader);
        m_Set.Add(static_cast<const tRenderVertexColor*>(vertices), indices, indexCount);
        ++m_nBatches;
        m_nVertices += vertexCount;
        m_nIndices += indexCount;
    }
    void Fold(const void* data, size_t bytes)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < bytes; ++i)
            m_nHash = (m_nHash ^ p[i]) * 1099511628211ull;
    }
    void Reset()
    {
        m_nHash = 14695981039346656037ull;
        m_nBatches = 0;
        m_nVertices = m_nIndices = 0;
        m_Set.Clear();
    }
    test::cTriangleSet m_Set;
    uint64_t m_nHash = 14695981039346656037ull;
    int m_nBatches = 0;
    int64_t m_nVertices = 0, m_nIndices = 0;
};

// Planes about the camera in grid units, a wedge of 90 degrees with a far side, so that the
// walk culls: inside is n . p < d.
void WedgePlanes(const cTerrain& t, const tPose& pose, tTerrainPlane* planes)
{
    const float gx = (pose.m_vAt.x - t.m_vOrigin.x) * t.m_vInvCellSize.x;
    const float gz = (pose.m_vAt.z - t.m_vOrigin.z) * t.m_vInvCellSize.z;
    const float fx = pose.m_vForward.x, fz = pose.m_vForward.z;
    const float normals[5][2] = { { -fx, -fz }, { -fx - fz, fx - fz }, { -fx + fz, -fx - fz }, { fx, fz }, { 0.0f, 0.0f } };
    const float reach[5] = { 4.0f, 0.0f, 0.0f, 60.0f, 1.0f };
    for (int i = 0; i < 6; ++i) {
        tTerrainPlane& p = planes[i];
        const int k = i < 5 ? i : 4;
        p.m_vNormal = tVect3(normals[k][0], i == 4 ? -0.001f : 0.0f, normals[k][1]);
        p.m_fDist = normals[k][0] * gx + normals[k][1] * gz + reach[k];
        const float g[3] = { p.m_vNormal.x, p.m_vNormal.y, p.m_vNormal.z };
        for (int a = 0; a < 3; ++a) {
            p.m_aNear[a] = std::signbit(g[a]) ? a + 3 : a;
            p.m_aFar[a] = std::signbit(g[a]) ? a : a + 3;
        }
    }
}

// The peer: the same level of detail written straight over flat arrays. Each level is one
// grid over the whole ground, so that a node's neighbour is the next entry across blocks too.
// A frame clears the flags, refines every block near the camera by the same screen error in
// the same integer units (grid units times the scale, height codes), closes the restricted
// mesh level by level from the finest, and writes each drawn node's vertices and fan into
// batches of the renderer's size, leaving out the fans that face away from the camera box.
// The bench's ground has no holes, no visibility bits and no water.
class cSameWorkPeer
{
public:
    explicit cSameWorkPeer(const cTerrain& t)
        : m_nLevels(t.m_nLevels), m_dScale(t.GetScaleFactor()), m_nSideX(t.m_nBlocksX << t.m_nLevels),
          m_nSideZ(t.m_nBlocksZ << t.m_nLevels),
          m_Verts(cTerrain::BATCH_VERTICES, tRenderVertexColor{ { 0.0f, 0.0f, 0.0f }, 0xFFFFFFFFu, { 0.0f, 0.0f } }),
          m_Indices(cTerrain::BATCH_INDICES)
    {
        if (t.m_nBlocks != t.m_nBlocksX * t.m_nBlocksZ || t.m_nBlockVerts != (1 << m_nLevels) + 1)
            throw std::runtime_error("the peer takes a ground of whole blocks");
        const int L = m_nLevels, n = t.m_nBlockVerts;
        for (int v = 0; v < L; ++v) {
            m_aOffset[v] = m_Nodes.size();
            m_Nodes.resize(m_Nodes.size() + size_t(m_nSideX >> (L - v)) * size_t(m_nSideZ >> (L - v)));
        }
        m_Flags.assign(m_Nodes.size(), 0);
        m_Heights.assign(size_t(m_nSideX + 1) * size_t(m_nSideZ + 1), 0);
        std::vector<bool> written(m_Heights.size(), false);
        for (int b = 0; b < t.m_nBlocks; ++b) {
            const tTerrainBlock& block = t.m_Blocks[size_t(b)];
            for (int z = 0; z < n; ++z)
                for (int x = 0; x < n; ++x) {
                    const size_t at = Vertex((block.m_nX << L) + x, (block.m_nZ << L) + z);
                    const uint16_t stored = block.m_pHeights[z * n + x];
                    if (written[at] && m_Heights[at] != stored)
                        throw std::runtime_error("the peer takes a ground whose blocks share their edges");
                    m_Heights[at] = stored;
                    written[at] = true;
                }
            for (int v = 0; v < L; ++v)
                for (int z = 0; z < (1 << v); ++z)
                    for (int x = 0; x < (1 << v); ++x) {
                        const tTerrainNode& node = t.Node(b, v, x, z);
                        m_Nodes[At(v, (block.m_nX << v) + x, (block.m_nZ << v) + z)]
                            = { node.m_nMinCode, node.m_nMaxCode, node.m_nMaxErr,
                                node.m_nErrCentre, node.m_nErrRight, node.m_nErrBottom };
                    }
        }
        const double S = m_dScale;
        const double perError = 1.0 / (2.0 * double(cTerrain::GetLodFactor())) / 0.6681786 * S * double(t.m_vInvCellSize.x);
        for (int i = 0; i < 256; ++i) {
            const int64_t d2 = Square31(std::sqrt(double(t.m_aErrorSq[size_t(i)])) * perError);
            m_aSplit2[i] = d2 == 0 ? 1 : d2;
        }
        m_fInvBlock = 1.0f / float(n - 1);
    }

    // One frame for the camera: the batches hold the frame's last triangles, m_pGather the
    // triangles of every batch when set.
    void Frame(const cTerrain& t, const tPose& pose, float fovDegrees, float fogEnd)
    {
        View(t, pose, fovDegrees, fogEnd);
        std::fill(m_Flags.begin(), m_Flags.end(), uint16_t(0));
        const int L = m_nLevels;
        const double r = double(fogEnd + 25.95f) / std::cos(double(fovDegrees) / 2.0 * kPi / 180.0);
        const double blockX = double(1 << L) * double(t.m_vCellSize.x), blockZ = double(1 << L) * double(t.m_vCellSize.z);
        const auto first = [](double v) { return v > 0.0 ? int(std::floor(std::min(v, 1e9))) : 0; };
        const auto last = [](double v, int limit) {
            return v < double(limit) ? std::max(int(std::ceil(std::max(v, -1.0))), 0) : limit;
        };
        const int c0 = first((double(pose.m_vAt.x) - double(t.m_vOrigin.x) - r) / blockX);
        const int c1 = last((double(pose.m_vAt.x) - double(t.m_vOrigin.x) + r) / blockX, t.m_nBlocksX);
        const int r0 = first((double(pose.m_vAt.z) - double(t.m_vOrigin.z) - r) / blockZ);
        const int r1 = last((double(pose.m_vAt.z) - double(t.m_vOrigin.z) + r) / blockZ, t.m_nBlocksZ);
        for (int row = r0; row < r1; ++row)
            for (int column = c0; column < c1; ++column) {
                Refine(0, column, row, 0, true);
                m_Flags[At(0, column, row)] |= TNODE_ACTIVE;
            }
        Close();
        Draw();
    }

    int m_nBatches = 0;
    int64_t m_nVertices = 0, m_nIndexCount = 0;
    test::cTriangleSet* m_pGather = nullptr;

private:
    struct tNode
    {
        uint8_t m_nMin, m_nMax, m_nMaxErr, m_nErrCentre, m_nErrRight, m_nErrBottom;
    };
    static constexpr double kPi = 3.14159265358979323846;

    static int64_t Square31(double r)
    {
        return r * r < 2147483648.0 ? int64_t(r * r) : int64_t(0x7FFFFFFF);
    }
    static int64_t Square(int64_t d)
    {
        const int64_t held = std::min<int64_t>(d < 0 ? -d : d, int64_t(1) << 30);
        return held * held;
    }
    size_t At(int v, int gx, int gz) const { return m_aOffset[v] + size_t(gz) * size_t(m_nSideX >> (m_nLevels - v)) + size_t(gx); }
    size_t Vertex(int gx, int gz) const { return size_t(gz) * size_t(m_nSideX + 1) + size_t(gx); }

    // The camera box in scaled units, its half sizes, the far distance and the plane behind it.
    void View(const cTerrain& t, const tPose& pose, float fovDegrees, float fogEnd)
    {
        const double S = m_dScale;
        const float p[3] = { pose.m_vAt.x, pose.m_vAt.y, pose.m_vAt.z };
        const float o[3] = { t.m_vOrigin.x, t.m_vOrigin.y, t.m_vOrigin.z };
        const float inv[3] = { t.m_vInvCellSize.x, t.m_vInvCellSize.y, t.m_vInvCellSize.z };
        const float bmin[3] = { t.m_Bound.min.x, t.m_Bound.min.y, t.m_Bound.min.z };
        const float bmax[3] = { t.m_Bound.max.x, t.m_Bound.max.y, t.m_Bound.max.z };
        float lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            lo[a] = p[a] - 10.0f < bmin[a] + 5.0f ? bmin[a] : p[a] - 10.0f;
            hi[a] = p[a] + 10.0f > bmax[a] - 5.0f ? bmax[a] : p[a] + 10.0f;
            m_afCamGrid[a] = (lo[a] - o[a]) * inv[a];
            m_afCamGrid[a + 3] = (hi[a] - o[a]) * inv[a];
        }
        m_nCx = int64_t((0.5 * (double(lo[0]) + double(hi[0])) - double(o[0])) * double(inv[0]) * S);
        m_nCy = int64_t((0.5 * (double(lo[1]) + double(hi[1])) - double(o[1])) * double(inv[1]) * 510.0 / 65536.0);
        m_nCz = int64_t((0.5 * (double(lo[2]) + double(hi[2])) - double(o[2])) * double(inv[2]) * S);
        m_nHx = int64_t(std::ceil((double(hi[0]) - double(lo[0])) * double(inv[0]) * S * 0.5));
        m_nHy = int64_t(std::ceil((double(hi[1]) - double(lo[1])) * double(inv[1]) * 255.0 / 65536.0));
        m_nHz = int64_t(std::ceil((double(hi[2]) - double(lo[2])) * double(inv[2]) * S * 0.5));
        m_nFy = int64_t(S * double(t.m_vCellSize.y) * double(inv[0]) * 32896.504);
        const double far = double(fogEnd + 25.95f) / std::cos(double(fovDegrees) / 2.0 * kPi / 180.0);
        const int64_t far2 = Square31(far * S * double(inv[0]));
        for (int i = 0; i < 256; ++i)
            m_aLimit[i] = std::min(m_aSplit2[i], far2);
        // The plane through the camera box's far corner along the view, facing back.
        const float nrm[3] = { -pose.m_vForward.x, -pose.m_vForward.y, -pose.m_vForward.z };
        double d = 0.0;
        for (int a = 0; a < 3; ++a)
            d += double(nrm[a]) * double(std::signbit(nrm[a]) ? lo[a] : hi[a]);
        m_afPlane[0] = float(double(nrm[0]) * double(t.m_vCellSize.x) / S);
        m_afPlane[1] = float(double(nrm[1]) * double(t.m_vCellSize.y) * 128.50197);
        m_afPlane[2] = float(double(nrm[2]) * double(t.m_vCellSize.z) / S);
        const double q[3] = { (double(nrm[0]) * d - double(o[0])) * double(inv[0]) * S,
                              (double(nrm[1]) * d - double(o[1])) * double(inv[1]) * 510.0 / 65536.0,
                              (double(nrm[2]) * d - double(o[2])) * double(inv[2]) * S };
        m_fPlaneDist = float(double(m_afPlane[0]) * q[0] + double(m_afPlane[1]) * q[1] + double(m_afPlane[2]) * q[2]);
    }

    // A node whose box lies beyond its largest error's distance is not refined, nor its subtree;
    // its midpoints and centre are enabled below their own errors' distances.
    void Refine(int v, int gx, int gz, int64_t parentDist2, bool planeTest)
    {
        const tNode& node = m_Nodes[At(v, gx, gz)];
        const int64_t limit = m_aLimit[node.m_nMaxErr];
        if (parentDist2 > limit)
            return;
        const int64_t hs = (int64_t(1) << (m_nLevels - v - 1)) * int64_t(m_dScale);
        const int64_t cx = (2 * int64_t(gx) + 1) * hs, cz = (2 * int64_t(gz) + 1) * hs;
        const int64_t dx = std::abs(cx - m_nCx) - m_nHx - hs, dz = std::abs(cz - m_nCz) - m_nHz - hs;
        int64_t dist2 = (dx > 0 ? Square(dx) : 0) + (dz > 0 ? Square(dz) : 0);
        if (dist2 > limit)
            return;
        const int64_t sum = int64_t(node.m_nMin) + node.m_nMax, half = int64_t(node.m_nMax) - node.m_nMin;
        const int64_t dy = std::abs(sum - m_nCy) - m_nHy - half;
        if (dy > 0) {
            const int64_t q = (m_nFy * dy) >> 8;
            if (q * q > limit)
                return;
            dist2 += q * q;
        }
        if (dist2 > limit)
            return;
        if (planeTest) {
            const double box[6] = { double(cx - hs), double(sum - half), double(cz - hs),
                                    double(cx + hs), double(sum + half), double(cz + hs) };
            double nearest = 0.0, farthest = 0.0;
            for (int a = 0; a < 3; ++a) {
                const bool negative = std::signbit(m_afPlane[a]);
                nearest += double(m_afPlane[a]) * box[negative ? a + 3 : a];
                farthest += double(m_afPlane[a]) * box[negative ? a : a + 3];
            }
            if (double(m_fPlaneDist) <= nearest)
                return;
            planeTest = double(m_fPlaneDist) < farthest;
        }
        uint16_t& flags = m_Flags[At(v, gx, gz)];
        if (dist2 < m_aLimit[node.m_nErrRight])
            flags |= TNODE_RIGHT | TNODE_ACTIVE;
        if (dist2 < m_aLimit[node.m_nErrBottom])
            flags |= TNODE_BOTTOM | TNODE_ACTIVE;
        if (dist2 < m_aLimit[node.m_nErrCentre])
            flags |= TNODE_ACTIVE;
        if (v + 1 < m_nLevels)
            for (int ci = 0; ci < 4; ++ci)
                Refine(v + 1, 2 * gx + (ci & 1), 2 * gz + (ci >> 1), dist2, planeTest);
    }

    // Level by level from the finest: every enabled midpoint enabled on the neighbour that
    // shares it, then every enabled node marked and its parent refined towards it, with the
    // parent's two midpoints that border it.
    void Close()
    {
        for (int v = m_nLevels - 1; v >= 0; --v) {
            const int sx = m_nSideX >> (m_nLevels - v), sz = m_nSideZ >> (m_nLevels - v);
            uint16_t* level = m_Flags.data() + m_aOffset[v];
            for (int z = 0; z < sz; ++z)
                for (int x = 0; x < sx; ++x) {
                    const uint16_t f = level[z * sx + x];
                    if ((f & TNODE_TOP) && z > 0)
                        level[(z - 1) * sx + x] |= TNODE_BOTTOM | TNODE_ACTIVE;
                    if ((f & TNODE_LEFT) && x > 0)
                        level[z * sx + x - 1] |= TNODE_RIGHT | TNODE_ACTIVE;
                    if ((f & TNODE_RIGHT) && x + 1 < sx)
                        level[z * sx + x + 1] |= TNODE_LEFT | TNODE_ACTIVE;
                    if ((f & TNODE_BOTTOM) && z + 1 < sz)
                        level[(z + 1) * sx + x] |= TNODE_TOP | TNODE_ACTIVE;
                }
            for (int z = 0; z < sz; ++z)
                for (int x = 0; x < sx; ++x) {
                    uint16_t& f = level[z * sx + x];
                    if (!(f & (TNODE_ACTIVE | TNODE_MARKED)))
                        continue;
                    f |= TNODE_MARKED;
                    if (v == 0)
                        continue;
                    // Child ci borders its parent's top or bottom midpoint and its left or right one.
                    const int ci = (x & 1) + 2 * (z & 1);
                    m_Flags[At(v - 1, x >> 1, z >> 1)] |= uint16_t((TNODE_CHILD0 << ci) | TNODE_ACTIVE
                                                                 | (ci < 2 ? TNODE_TOP : TNODE_BOTTOM)
                                                                 | (ci & 1 ? TNODE_RIGHT : TNODE_LEFT));
                }
        }
    }

    // Every marked node not wholly refined draws its centre and the border vertices it enables
    // that touch a child not refined; its fan runs from the centre over consecutive border
    // vertices, a corner to the next midpoint or past an absent one to the next corner.
    void Draw()
    {
        // The border ring from the top left corner, clockwise in grid x and z (half sizes), the
        // flag that enables each vertex and the children it touches.
        static constexpr int kRing[8][2] = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 1 }, { 2, 2 }, { 1, 2 }, { 0, 2 }, { 0, 1 } };
        static constexpr uint16_t kEnable[8] = { TNODE_ACTIVE, TNODE_TOP,    TNODE_ACTIVE, TNODE_RIGHT,
                                                 TNODE_ACTIVE, TNODE_BOTTOM, TNODE_ACTIVE, TNODE_LEFT };
        static constexpr unsigned kTouching[8] = { 0x1, 0x3, 0x2, 0xA, 0x8, 0xC, 0x4, 0x5 };
        const int L = m_nLevels;
        m_nVerts = m_nIndices = 0;
        m_nBatches = 0;
        m_nVertices = m_nIndexCount = 0;
        for (int v = 0; v < L; ++v) {
            const int sx = m_nSideX >> (L - v), sz = m_nSideZ >> (L - v), step = 1 << (L - v - 1);
            for (int z = 0; z < sz; ++z)
                for (int x = 0; x < sx; ++x) {
                    const uint16_t f = m_Flags[At(v, x, z)];
                    const unsigned open = ~(unsigned(f) >> 5) & 0xF;
                    if (!(f & TNODE_ACTIVE) || !open || (v > 0 && !(f & TNODE_MARKED)))
                        continue;
                    int ring[8], m = 0;
                    for (int j = 0; j < 8; ++j)
                        if ((f & kEnable[j]) && (kTouching[j] & open))
                            ring[m++] = j;
                    // An edge with its midpoint and one corner alone is no mesh.
                    unsigned present = 0;
                    for (int i = 0; i < m; ++i)
                        present |= 1u << ring[i];
                    present |= present << 8;
                    bool whole = true;
                    for (int e = 0; e < 8; e += 2)
                        whole = whole && std::popcount((present >> e) & 7u) != 1;
                    if (!whole)
                        continue;
                    float px[9], py[9], pz[9];
                    const int nx = x << (L - v), nz = z << (L - v);
                    px[0] = float(nx + step);
                    pz[0] = float(nz + step);
                    py[0] = float(m_Heights[Vertex(nx + step, nz + step)]);
                    for (int i = 0; i < m; ++i) {
                        const int gx = nx + kRing[ring[i]][0] * step, gz = nz + kRing[ring[i]][1] * step;
                        px[i + 1] = float(gx);
                        pz[i + 1] = float(gz);
                        py[i + 1] = float(m_Heights[Vertex(gx, gz)]);
                    }
                    int fan[8][3], triangles = 0;
                    bool faces = false;
                    for (int i = 0; i < m; ++i) {
                        const int next = (i + 1) % m, a = ring[i], b = ring[next];
                        if (b != (a + 1) % 8 && !(a % 2 == 0 && b == (a + 2) % 8))
                            continue;
                        fan[triangles][0] = 0;
                        fan[triangles][1] = next + 1;
                        fan[triangles][2] = i + 1;
                        faces = faces || Faces(px, py, pz, next + 1, i + 1);
                        ++triangles;
                    }
                    if (!faces)
                        continue;
                    if (m_nVerts > cTerrain::BATCH_VERTICES - 10 || m_nIndices > cTerrain::BATCH_INDICES - 25)
                        Flush();
                    const int x0 = (x >> v) << L, z0 = (z >> v) << L;
                    for (int i = 0; i <= m; ++i) {
                        tRenderVertexColor& out = m_Verts[size_t(m_nVerts + i)];
                        out.m_afPos[0] = px[i];
                        out.m_afPos[1] = py[i];
                        out.m_afPos[2] = pz[i];
                        out.m_afUV[0] = float(int(px[i]) - x0) * m_fInvBlock;
                        out.m_afUV[1] = float(int(pz[i]) - z0) * m_fInvBlock;
                    }
                    for (int k = 0; k < triangles; ++k)
                        for (int c = 0; c < 3; ++c)
                            m_Indices[size_t(m_nIndices++)] = uint16_t(m_nVerts + fan[k][c]);
                    m_nVerts += m + 1;
                }
        }
        Flush();
    }

    // Whether the triangle from the centre over vertices b and c has part of the camera box
    // strictly in front of its plane.
    bool Faces(const float* px, const float* py, const float* pz, int b, int c) const
    {
        const float u0 = px[0] - px[b], u1 = py[0] - py[b], u2 = pz[0] - pz[b];
        const float w0 = px[b] - px[c], w1 = py[b] - py[c], w2 = pz[b] - pz[c];
        const float m0 = u1 * w2 - u2 * w1, m1 = u2 * w0 - u0 * w2, m2 = u0 * w1 - u1 * w0;
        const float* cam = m_afCamGrid;
        const float far = ((0.0f + m0 * (std::signbit(m0) ? cam[0] : cam[3])) + m1 * (std::signbit(m1) ? cam[1] : cam[4]))
                          + m2 * (std::signbit(m2) ? cam[2] : cam[5]);
        return (m0 * px[0] + m1 * py[0]) + m2 * pz[0] < far;
    }

    void Flush()
    {
        if (m_nVerts == 0)
            return;
        if (m_pGather)
            m_pGather->Add(m_Verts.data(), m_Indices.data(), m_nIndices);
        benchmark::DoNotOptimize(m_Verts.data());
        benchmark::DoNotOptimize(m_Indices.data());
        ++m_nBatches;
        m_nVertices += m_nVerts;
        m_nIndexCount += m_nIndices;
        m_nVerts = m_nIndices = 0;
    }

    int m_nLevels;
    double m_dScale;  // the ground's scale of the integer arithmetic
    int m_nSideX, m_nSideZ;
    size_t m_aOffset[cTerrain::MAX_LEVELS] = {};
    std::vector<tNode> m_Nodes;         // level by level, each a grid over the whole ground
    std::vector<uint16_t> m_Flags;
    std::vector<uint16_t> m_Heights;    // the whole ground's grid of heights
    int64_t m_aSplit2[256] = {}, m_aLimit[256] = {};
    float m_fInvBlock = 0.0f;
    int64_t m_nCx = 0, m_nCy = 0, m_nCz = 0, m_nHx = 0, m_nHy = 0, m_nHz = 0, m_nFy = 0;
    float m_afCamGrid[6] = {}, m_afPlane[3] = {}, m_fPlaneDist = 0.0f;
    std::vector<tRenderVertexColor> m_Verts;
    std::vector<uint16_t> m_Indices;
    int m_nVerts = 0, m_nIndices = 0;
};

tGround& Ground()
{
    static tGround ground;
    return ground;
}

cSameWorkPeer& Peer()
{
    static cSameWorkPeer peer(*Ground().m_pTerrain);
    return peer;
}

// On every frame of the path both sides draw the same triangles and write as many vertices
// and indices, or nothing is timed.
void CheckSameTriangles()
{
    static const bool same = [] {
        tGround& g = Ground();
        const bench::cKeepBackEndHooks hooks;
        cBatchHash gather;
        InitRender(gather);
        const bench::cScopedGlobal<cRender> render(g_pRender, &gather);
        test::cTriangleSet peer;
        Peer().m_pGather = &peer;
        int off = 0, frame = 0;
        for (const tPose& p : Path()) {
            gather.Reset();
            peer.Clear();
            g.m_pTerrain->UpdateLod(p.m_vAt, p.m_vForward, 90.0f, 300.0f);
            g.m_pTerrain->RenderBlocks(g.m_aPlanes);
            Peer().Frame(*g.m_pTerrain, p, 90.0f, 300.0f);
            if (gather.m_Set.Sorted() != peer.Sorted() || gather.m_nVertices != Peer().m_nVertices
                || gather.m_nIndices != Peer().m_nIndexCount) {
                if (!off)
                    fprintf(stderr, "frame %d: ours draws %zu triangles (%lld vertices), the peer %zu (%lld)\n", frame,
                            gather.m_Set.Size(), (long long)gather.m_nVertices, peer.Size(),
                            (long long)Peer().m_nVertices);
                ++off;
            }
            ++frame;
        }
        Peer().m_pGather = nullptr;
        if (off)
            fprintf(stderr, "the two sides draw different triangles on %d frames\n", off);
        return off == 0;
    }();
    if (!same)
        throw std::runtime_error("the level of detail and its peer draw different triangles");
}

// With TOLVAR_TERRAINLOD_DUMP=file, every frame of the path as the walk draws it, to compare
// the level of detail before and after a change: the refined nodes' flags, the cache, the
// batches drawn through the benchmark's planes and through a culling wedge, and after the bar
// the drawn triangles as a set, which a change of batch or vertex order leaves alone.
void Dump()
{
    const char* name = std::getenv("TOLVAR_TERRAINLOD_DUMP");
    if (!name)
        return;
    FILE* out = std::fopen(name, "w");
    if (!out)
        return;
    tGround& g = Ground();
    const bench::cKeepBackEndHooks hooks;
    cBatchHash hash;
    InitRender(hash);
    const bench::cScopedGlobal<cRender> render(g_pRender, &hash);
    cTerrain& t = *g.m_pTerrain;
    for (int pass = 0; pass < 3; ++pass)
        for (const tPose& p : Path()) {
            tTerrainPlane wedge[6];
            WedgePlanes(t, p, wedge);
            t.UpdateLod(p.m_vAt, p.m_vForward, 90.0f, 300.0f);
            hash.Reset();
            for (const tTerrainNode& n : t.m_Nodes)
                hash.Fold(&n.m_wFlags, 2);
            const uint64_t nodes = hash.m_nHash;
            // The second pass draws the same cache twice, the third through the wedge.
            hash.Reset();
            t.RenderBlocks(pass == 2 ? wedge : g.m_aPlanes);
            if (pass == 1)
                t.RenderBlocks(g.m_aPlanes);
            std::fprintf(out, "%d %d %016llx | %d %lld %lld %016llx | %zu %016llx\n", t.m_nCacheNodes,
                         int(t.m_nDrawBlocks), (unsigned long long)nodes, hash.m_nBatches, (long long)hash.m_nVertices,
                         (long long)hash.m_nIndices, (unsigned long long)hash.m_nHash, hash.m_Set.Size(),
                         (unsigned long long)hash.m_Set.Digest());
        }
    std::fclose(out);
}

void Lod_Ours(benchmark::State& state)
{
    CheckSameTriangles();
    static const bool dumped = (Dump(), true);
    benchmark::DoNotOptimize(dumped);
    tGround& g = Ground();
    const bench::cScopedGlobal<cRender> render(g_pRender, &g.m_Render);
    const bench::cScopedBackEndHooks hooks(g.m_Hooks);
    const std::vector<tPose> path = Path();
    size_t frame = 0;
    for (auto _ : state) {
        const tPose& p = path[frame++ % path.size()];
        g.m_pTerrain->UpdateLod(p.m_vAt, p.m_vForward, 90.0f, 300.0f);
        g.m_pTerrain->RenderBlocks(g.m_aPlanes);
        benchmark::DoNotOptimize(g.m_pTerrain->m_nCacheNodes);
    }
}

void Lod_Peer(benchmark::State& state)
{
    CheckSameTriangles();
    tGround& g = Ground();
    cSameWorkPeer& peer = Peer();
    const std::vector<tPose> path = Path();
    size_t frame = 0;
    for (auto _ : state) {
        const tPose& p = path[frame++ % path.size()];
        peer.Frame(*g.m_pTerrain, p, 90.0f, 300.0f);
        benchmark::DoNotOptimize(peer.m_nIndexCount);
    }
}

// One repetition reads from 1.0x to 1.35x on the shared host; the ratio takes the medians of nine.
BENCHMARK(Lod_Ours)->Name("TerrainLod/ours")->Repetitions(9)->DisplayAggregatesOnly(true);
BENCHMARK(Lod_Peer)->Name("TerrainLod/peer")->Repetitions(9)->DisplayAggregatesOnly(true);

const bool s_bPaired = bench::ComparePeers("TerrainLod", "ours", "peer", 0.7);

} // namespace
