// The terrain's level of detail over 16 x 16 blocks of 16 x 16 cells along a
// camera path: UpdateLod (refinement, restricted mesh, node cache) and the
// colour-mapped walk of the cache into its batches (drawn through the benchmark's
// own renderer), beside a plain loop that refines the same quadtree over flat
// arrays (a node's centre, half size and error distance) and writes the drawn
// nodes' corners into an array. Each frame moves the camera 12 units and turns
// it, so that every frame rebuilds; both sides are checked to refine the same
// nodes first.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "BackEndHooks.h"
#include "Globals.h"
#include "Peers.h"
#include "engine/core/io/MemFile.h"
#include "engine/render/null/RenderNULL.h"
#include "engine/terrain/Terrain.h"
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
        tRenderConfig config = {};
        config.m_nWidth = 64;
        config.m_nHeight = 64;
        config.m_bWindowed = 1;
        m_Render.Init(nullptr, &config);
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

// The frame's batches folded into one hash, with their counts.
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
    }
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

// The peer: the same blocks as flat arrays of nodes, level by level, each with its
// centre, half size, height range and the distance below which it splits, refined
// by the level of detail's rules: the distance from the box about the camera, held
// to the far distance, and nothing wholly behind that box.
struct tFlatTree
{
    struct tNode
    {
        float m_fX, m_fZ, m_fHalf, m_fLow, m_fHigh, m_fSplit2;
    };
    std::vector<tNode> m_Nodes;        // per block: 1 + 4 + 16 + 64 nodes
    std::vector<float> m_Corners;      // the frame's drawn corners
    int m_nPerBlock = 0;

    explicit tFlatTree(const cTerrain& t)
    {
        m_nPerBlock = 0;
        for (int v = 0; v < kLevels; ++v)
            m_nPerBlock += 1 << (2 * v);
        for (int b = 0; b < t.m_nBlocks; ++b)
            for (int v = 0; v < kLevels; ++v)
                for (int z = 0; z < (1 << v); ++z)
                    for (int x = 0; x < (1 << v); ++x) {
                        const tTerrainNode& n = t.Node(b, v, x, z);
                        const float half = float(1 << (kLevels - v - 1)) * kCell;
                        const float error = std::sqrt(t.m_aErrorSq[n.m_nMaxErr]);
                        const float split = error / (2.0f * cTerrain::GetLodFactor()) / 0.6681786f;
                        m_Nodes.push_back({ (float(t.m_Blocks[size_t(b)].m_nX << kLevels) + float(2 * x + 1) * float(1 << (kLevels - v - 1))) * kCell,
                                            (float(t.m_Blocks[size_t(b)].m_nZ << kLevels) + float(2 * z + 1) * float(1 << (kLevels - v - 1))) * kCell,
                                            half, float(n.m_nMinCode) * 257.0f * 0.002f, float(n.m_nMaxCode) * 257.0f * 0.002f,
                                            split * split });
                    }
        m_Corners.reserve(1 << 20);
    }

    // The frame's view as the level of detail takes it: the box of 10 units about the camera
    // (held inside the ground's bound), the split distance held to the far distance, and the
    // plane behind the box.
    struct tView
    {
        float m_afLo[3], m_afHi[3], m_afForward[3], m_fFar2, m_fBehind;
    };
    static tView ViewOf(const cTerrain& t, const tPose& pose, float fovDegrees, float fogEnd)
    {
        tView view;
        const float at[3] = { pose.m_vAt.x, pose.m_vAt.y, pose.m_vAt.z };
        const float f[3] = { pose.m_vForward.x, pose.m_vForward.y, pose.m_vForward.z };
        const float bmin[3] = { t.m_Bound.min.x, t.m_Bound.min.y, t.m_Bound.min.z };
        const float bmax[3] = { t.m_Bound.max.x, t.m_Bound.max.y, t.m_Bound.max.z };
        view.m_fBehind = 0.0f;
        for (int a = 0; a < 3; ++a) {
            view.m_afLo[a] = at[a] - 10.0f < bmin[a] + 5.0f ? bmin[a] : at[a] - 10.0f;
            view.m_afHi[a] = at[a] + 10.0f > bmax[a] - 5.0f ? bmax[a] : at[a] + 10.0f;
            view.m_afForward[a] = f[a];
            view.m_fBehind += f[a] * (f[a] < 0.0f ? view.m_afHi[a] : view.m_afLo[a]);
        }
        const float far = (fogEnd + 25.95f) / std::cos(fovDegrees * 3.14159265f / 360.0f);
        view.m_fFar2 = far * far;
        return view;
    }

    // split, when given, gathers the index of every node that splits.
    void Refine(int block, int v, int x, int z, const tView& view, bool front, std::vector<int>* split = nullptr)
    {
        static constexpr int kOffset[kLevels] = { 0, 1, 5, 21 };
        const int index = block * m_nPerBlock + kOffset[v] + (z << v) + x;
        const tNode& n = m_Nodes[size_t(index)];
        const float* f = view.m_afForward;
        if (!front) {
            const float reach = std::fabs(f[0]) * n.m_fHalf + std::fabs(f[2]) * n.m_fHalf;
            const float along = f[0] * n.m_fX + f[2] * n.m_fZ;
            if (along + reach + std::max(f[1] * n.m_fLow, f[1] * n.m_fHigh) <= view.m_fBehind)
                return;
            front = along - reach + std::min(f[1] * n.m_fLow, f[1] * n.m_fHigh) > view.m_fBehind;
        }
        auto gap = [](float lo, float hi, float a, float b) { return a > hi ? a - hi : lo > b ? lo - b : 0.0f; };
        const float dx = gap(view.m_afLo[0], view.m_afHi[0], n.m_fX - n.m_fHalf, n.m_fX + n.m_fHalf);
        const float dy = gap(view.m_afLo[1], view.m_afHi[1], n.m_fLow, n.m_fHigh);
        const float dz = gap(view.m_afLo[2], view.m_afHi[2], n.m_fZ - n.m_fHalf, n.m_fZ + n.m_fHalf);
        if (v < kLevels - 1 && dx * dx + dy * dy + dz * dz < std::min(n.m_fSplit2, view.m_fFar2)) {
            if (split)
                split->push_back(index);
            for (int ci = 0; ci < 4; ++ci)
                Refine(block, v + 1, 2 * x + (ci & 1), 2 * z + (ci >> 1), view, front, split);
            return;
        }
        for (int c = 0; c < 4; ++c) {
            m_Corners.push_back(n.m_fX + ((c & 1) ? n.m_fHalf : -n.m_fHalf));
            m_Corners.push_back(n.m_fLow);
            m_Corners.push_back(n.m_fZ + ((c & 2) ? n.m_fHalf : -n.m_fHalf));
        }
    }
};

tGround& Ground()
{
    static tGround ground;
    return ground;
}

tFlatTree& Flat()
{
    static tFlatTree tree(*Ground().m_pTerrain);
    return tree;
}

// The nodes UpdateLod refines (those with a refined child), as the flat tree's indices.
std::vector<int> RefinedNodes(const cTerrain& t)
{
    std::vector<int> nodes;
    for (int b = 0; b < t.m_nBlocks; ++b) {
        int index = b * Flat().m_nPerBlock;
        for (int v = 0; v < kLevels; ++v)
            for (int z = 0; z < (1 << v); ++z)
                for (int x = 0; x < (1 << v); ++x, ++index)
                    if (t.Node(b, v, x, z).m_wFlags & (0xF * TNODE_CHILD0))
                        nodes.push_back(index);
    }
    return nodes;
}

// Both sides refine the same nodes on every frame of the path, or nothing is timed. The
// restricted mesh refines some nodes more, and a node whose own vertices decide it some
// less, than the plain distance rule: up to 8 % of them on this path; a tenth is allowed.
void CheckSameNodes()
{
    static const bool same = [] {
        tGround& g = Ground();
        int off = 0;
        for (const tPose& p : Path()) {
            g.m_pTerrain->UpdateLod(p.m_vAt, p.m_vForward, 90.0f, 300.0f);
            std::vector<int> ours = RefinedNodes(*g.m_pTerrain), peer;
            Flat().m_Corners.clear();
            for (int b = 0; b < g.m_pTerrain->m_nBlocks; ++b)
                Flat().Refine(b, 0, 0, 0, tFlatTree::ViewOf(*g.m_pTerrain, p, 90.0f, 300.0f), false, &peer);
            std::sort(peer.begin(), peer.end());
            std::vector<int> diff;
            std::set_symmetric_difference(ours.begin(), ours.end(), peer.begin(), peer.end(), std::back_inserter(diff));
            off += diff.size() * 10 <= ours.size() ? 0 : 1;
        }
        if (off)
            fprintf(stderr, "the two sides refine different nodes on %d frames\n", off);
        return off == 0;
    }();
    if (!same)
        throw std::runtime_error("the level of detail and its peer refine different nodes");
}

// With TOLVAR_TERRAINLOD_DUMP=file, every frame of the path as the walk draws it, to compare
// the level of detail before and after a change: the refined nodes' flags, the cache, and
// the batches drawn through the benchmark's planes and through a culling wedge.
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
    tRenderConfig config = {};
    config.m_nWidth = config.m_nHeight = 64;
    config.m_bWindowed = 1;
    hash.Init(nullptr, &config);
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
            std::fprintf(out, "%d %d %016llx | %d %lld %lld %016llx\n", t.m_nCacheNodes, int(t.m_nDrawBlocks),
                         (unsigned long long)nodes, hash.m_nBatches, (long long)hash.m_nVertices,
                         (long long)hash.m_nIndices, (unsigned long long)hash.m_nHash);
        }
    std::fclose(out);
}

void Lod_Ours(benchmark::State& state)
{
    CheckSameNodes();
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
    CheckSameNodes();
    tGround& g = Ground();
    tFlatTree& tree = Flat();
    const std::vector<tPose> path = Path();
    size_t frame = 0;
    for (auto _ : state) {
        const tPose& p = path[frame++ % path.size()];
        tree.m_Corners.clear();
        const tFlatTree::tView view = tFlatTree::ViewOf(*g.m_pTerrain, p, 90.0f, 300.0f);
        for (int b = 0; b < g.m_pTerrain->m_nBlocks; ++b)
            tree.Refine(b, 0, 0, 0, view, false);
        benchmark::DoNotOptimize(tree.m_Corners.data());
    }
}

BENCHMARK(Lod_Ours)->Name("TerrainLod/ours");
BENCHMARK(Lod_Peer)->Name("TerrainLod/peer");

const bool s_bPaired = bench::ComparePeers("TerrainLod", "ours", "peer", 0.7);

} // namespace
