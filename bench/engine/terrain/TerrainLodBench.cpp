// The terrain's level of detail over 16 x 16 blocks of 16 x 16 cells along a
// camera path: UpdateLod (refinement, restricted mesh, node cache) and the
// colour-mapped walk of the cache into its batches, beside a plain loop that
// refines the same quadtree over flat arrays (a node's centre, half size and
// error distance) and writes the drawn nodes' corners into an array. Each frame
// moves the camera 12 units and turns it, so that every frame rebuilds.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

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
    std::unique_ptr<cColormapTerrain> m_pTerrain = std::make_unique<cColormapTerrain>();
    cRenderNULL m_Render;
    tTerrainPlane m_aPlanes[6];

    tGround()
    {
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

// The peer: the same blocks as flat arrays of nodes, level by level, each with its
// centre, half size, height range and the distance below which it splits.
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

    void Refine(int block, int v, int x, int z, const tVect3& at)
    {
        static constexpr int kOffset[kLevels] = { 0, 1, 5, 21 };
        const tNode& n = m_Nodes[size_t(block * m_nPerBlock + kOffset[v] + (z << v) + x)];
        const float dx = std::max(std::fabs(n.m_fX - at.x) - n.m_fHalf, 0.0f);
        const float dz = std::max(std::fabs(n.m_fZ - at.z) - n.m_fHalf, 0.0f);
        const float dy = at.y < n.m_fLow ? n.m_fLow - at.y : at.y > n.m_fHigh ? at.y - n.m_fHigh : 0.0f;
        if (v < kLevels - 1 && dx * dx + dy * dy + dz * dz < n.m_fSplit2) {
            for (int ci = 0; ci < 4; ++ci)
                Refine(block, v + 1, 2 * x + (ci & 1), 2 * z + (ci >> 1), at);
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

void Lod_Ours(benchmark::State& state)
{
    tGround& g = Ground();
    const bench::cScopedGlobal<cRender> render(g_pRender, &g.m_Render);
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
    tGround& g = Ground();
    static tFlatTree tree(*g.m_pTerrain);
    const std::vector<tPose> path = Path();
    size_t frame = 0;
    for (auto _ : state) {
        const tPose& p = path[frame++ % path.size()];
        tree.m_Corners.clear();
        for (int b = 0; b < g.m_pTerrain->m_nBlocks; ++b)
            tree.Refine(b, 0, 0, 0, p.m_vAt);
        benchmark::DoNotOptimize(tree.m_Corners.data());
    }
}

BENCHMARK(Lod_Ours)->Name("TerrainLod/ours");
BENCHMARK(Lod_Peer)->Name("TerrainLod/peer");

const bool s_bPaired = bench::ComparePeers("TerrainLod", "ours", "peer", 0.7);

} // namespace
