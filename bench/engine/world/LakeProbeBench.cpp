// The box probes of a game frame on the sample lake: the boxes the bodies gave the axis
// test (AABoxOnBsp) on the first fish's road, recorded from the dedicated game (every
// eleventh of them, in LakeProbes.txt, one a line: options, centre, three axes, extents;
// TOLVAR_BOXPROBE_LOG records them anew), replayed on the lake mkcontent makes. Ours is
// the test itself over the level's hit cache (the cache set for the box, six axis rays);
// the peer is Embree's six rays on the same triangles: the ground's cells and the faces
// of the brushes and models the rays may meet. Both are checked to answer every ray alike
// before anything is timed.

#if defined(TOLVAR_BENCH_EMBREE) && defined(TOLVAR_BENCH_MKCONTENT) && defined(TOLVAR_BENCH_LAKE_PROBES)

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BenchDir.h"
#include "BspTriangles.h"
#include "EmbreeScene.h"
#include "Peers.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/OOBB.h"
#include "engine/core/math/RayHit.h"
#include "engine/physics/manager/PhysBoxBsp.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspTree.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

constexpr float MATCH = 1e-3f;  // metres

struct tProbe
{
    uint32_t m_dwOptions;
    tOOBB m_Box;
};

// The box test's six rays: along each axis both ways, 1.1 times the extent.
struct tProbeRay
{
    tVect3 m_vStart, m_vDir;
    float m_fLength;
};

std::array<tProbeRay, 6> ProbeRays(const tOOBB& box)
{
    const tVect3* axes[3] = { &box.m_vAxisX, &box.m_vAxisY, &box.m_vAxisZ };
    std::array<tProbeRay, 6> rays;
    for (int i = 0; i < 6; ++i) {
        const int k = i % 3;
        const float sign = i < 3 ? 1.0f : -1.0f;
        rays[size_t(i)] = { box.m_vPosition, tVect3(axes[k]->x * sign, axes[k]->y * sign, axes[k]->z * sign),
                            1.1f * box.m_vExtents[k] };
    }
    return rays;
}

// The level's side of the box test.
class cProbeQuery : public cPhysBspQuery
{
public:
    explicit cProbeQuery(cBspTree& level) : m_Level(level) {}
    int GetLeaf(const tVect3& point) override { return m_Level.GetLeaf(point); }
    void SetHitCache(const tAABB& box, uint32_t mask) override { m_Level.SetHitCache(box, mask); }
    int HitCache(const tVect3& start, const tVect3& dir, float length, tRayHit* hit) override
    {
        return m_Level.HitCache(start, dir, length, hit);
    }

private:
    cBspTree& m_Level;
};

// The normal of the triangle's corners in turn; a solid's faces, cut from squares laid
// by their outward normals, turn so that it points out.
tVect3 FrontOf(const std::array<float, 9>& t)
{
    const tVect3 u(t[3] - t[0], t[4] - t[1], t[5] - t[2]), v(t[6] - t[0], t[7] - t[1], t[8] - t[2]);
    return tVect3(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

struct tLakeProbes
{
    bench::cBenchDir m_Dir;
    std::string m_Bytes;  // what the level's chunks point into
    cBspTree m_Level;
    std::vector<tProbe> m_Probes;
    std::vector<float> m_Triangles;  // nine floats a triangle, metres
    std::vector<float> m_Fronts;     // the side a ray enters, three floats a triangle
    std::string m_Why;
    bool m_bOk = false;

    tLakeProbes()
    {
        cDebugSystem::AddChannel(CH_BSP, "BSP");
        const std::string make = std::string(TOLVAR_BENCH_MKCONTENT) + " --out " + m_Dir.Path().string() + " map sl >"
                                 + (m_Dir / "mkcontent.txt") + " 2>&1";
        if (std::system(make.c_str()) != 0) {
            m_Why = "mkcontent map sl failed";
            return;
        }
        std::ifstream level(m_Dir / "Tolvar/Bsp/sl.bsp", std::ios::binary);
        m_Bytes.assign(std::istreambuf_iterator<char>(level), {});
        if (!tools::ReadLevel(m_Level, m_Bytes)) {
            m_Why = "the lake does not load";
            return;
        }
        // Metres, as the map loader scales it.
        m_Level.Scale(0.01f);
        std::ifstream in(TOLVAR_BENCH_LAKE_PROBES);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            tProbe p{};
            tOOBB& b = p.m_Box;
            tVect3* v[5] = { &b.m_vPosition, &b.m_vAxisX, &b.m_vAxisY, &b.m_vAxisZ, &b.m_vExtents };
            fields >> p.m_dwOptions;
            for (tVect3* x : v)
                fields >> x->x >> x->y >> x->z;
            if (!fields) {
                m_Why = "a line of the probes does not read: " + line;
                return;
            }
            TransformBox(&b);
            m_Probes.push_back(p);
        }
        if (m_Probes.empty()) {
            m_Why = std::string("no probes in ") + TOLVAR_BENCH_LAKE_PROBES;
            return;
        }
        m_bOk = MakeTriangles();
    }

    void Add(const std::array<float, 9>& tri, const tVect3& front)
    {
        m_Triangles.insert(m_Triangles.end(), tri.begin(), tri.end());
        m_Fronts.insert(m_Fronts.end(), { front.x, front.y, front.z });
    }
    // What the box test's rays may meet under either of the recorded masks; false with why
    // when the masks would meet different things or the level holds what is not made here.
    bool MakeTriangles();
};

bool Passes(uint32_t contents, uint32_t mask)
{
    return (contents & RAYMASK_CONTENT_CLASSES & ~mask) == 0;
}

bool tLakeProbes::MakeTriangles()
{
    uint32_t masks = 0, all = ~0u;
    for (const tProbe& p : m_Probes) {
        masks |= BspOptionMask(p.m_dwOptions);
        all &= BspOptionMask(p.m_dwOptions);
    }
    const cBspTree& level = m_Level;
    // A solid of the level (a brush, or a model's) by its contents and planes: its faces, when
    // both masks take it; false when only one does.
    const auto solid = [&](uint32_t contents, std::vector<tBspPlane> planes) {
        if (Passes(contents, masks) != Passes(contents, all))
            return false;
        if (Passes(contents, all))
            for (const std::array<float, 9>& tri : bench::SolidTriangles(planes))
                Add(tri, FrontOf(tri));
        return true;
    };
    for (const tBspBrush& brush : level.m_Brushes) {
        std::vector<tBspPlane> planes;
        for (int side = 0; side < brush.m_nNumSides; ++side)
            planes.push_back(level.m_Planes[size_t(level.m_BrushSides[size_t(brush.m_nFirstSide + side)].m_nPlane)]);
        if (!solid(brush.m_dwContents, std::move(planes))) {
            m_Why = "a brush takes part under one mask only";
            return false;
        }
    }
    for (const tBspInvBrush& inv : level.m_InvBrushes) {
        std::vector<tBspPlane> planes;
        for (int i = 0; i < inv.m_nNumPlanes; ++i)
            planes.push_back(level.m_Planes[inv.m_pPlanes[i]]);
        if (!solid(inv.m_dwContents, std::move(planes))) {
            m_Why = "a model's brush takes part under one mask only";
            return false;
        }
    }
    // The surfaces the cache takes: their polygons as fans, met from the front of their plane.
    for (const tBspSurf& surf : level.m_Surfs) {
        if (surf.m_dwFlags & (0x02 | BSP_SURF_WATER))
            continue;
        const tVect3& front = level.m_Planes[surf.m_dwPlane].m_vNormal;
        for (int i = 2; i < surf.m_nNumVerts; ++i) {
            const tVect3* corners[3] = { &surf.m_pVerts[0].m_vPos, &surf.m_pVerts[i - 1].m_vPos, &surf.m_pVerts[i].m_vPos };
            std::array<float, 9> tri;
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k)
                    tri[size_t(c * 3 + k)] = (*corners[c])[k];
            Add(tri, front);
        }
    }
    if (!level.m_Beziers.empty()) {
        m_Why = "the lake holds patches, which the peer's scene leaves out";
        return false;
    }
    // The ground's cells, two triangles each by the cell's diagonal, met from above.
    if (const cTerrain* ground = level.m_pTerrain) {
        const int L = ground->m_nLevels, n = ground->m_nBlockVerts, side = 1 << L;
        for (const tTerrainBlock& b : ground->m_Blocks)
            for (int lz = 0; lz < side; ++lz)
                for (int lx = 0; lx < side; ++lx) {
                    const uint32_t bit = (uint32_t(lz) << L) + uint32_t(lx);
                    if (b.m_pHoleBits && ((b.m_pHoleBits[bit >> 3] >> (bit & 7)) & 1))
                        continue;
                    tVect3 c[4];
                    for (int k = 0; k < 4; ++k) {
                        const int i = k & 1, j = k >> 1;
                        c[k] = tVect3(ground->m_vOrigin.x + float((b.m_nX << L) + lx + i) * ground->m_vCellSize.x,
                                      ground->m_vOrigin.y + float(b.m_pHeights[(lz + j) * n + lx + i]) * ground->m_vCellSize.y,
                                      ground->m_vOrigin.z + float((b.m_nZ << L) + lz + j) * ground->m_vCellSize.z);
                    }
                    static constexpr int kTris[2][6] = { { 0, 2, 3, 3, 1, 0 }, { 1, 0, 2, 2, 3, 1 } };
                    const int* t = kTris[(lx + lz) & 1];
                    for (int h = 0; h < 2; ++h) {
                        std::array<float, 9> tri;
                        for (int v = 0; v < 3; ++v)
                            for (int k = 0; k < 3; ++k)
                                tri[size_t(v * 3 + k)] = c[t[h * 3 + v]][k];
                        tVect3 up = FrontOf(tri);
                        if (up.y < 0.0f)
                            up = tVect3(-up.x, -up.y, -up.z);
                        Add(tri, up);
                    }
                }
    }
    return true;
}

tLakeProbes& Lake()
{
    static tLakeProbes lake;
    return lake;
}

bench::tEmbreeScene& Scene()
{
    static bench::tEmbreeScene scene(Lake().m_Triangles, Lake().m_Fronts);
    return scene;
}

// The box's cache as the test sets it.
void SetCache(cBspTree& level, const tProbe& p)
{
    const tVect3& c = p.m_Box.m_vPosition;
    const tVect3& h = p.m_Box.m_vExtents;
    const tVect3 reach(h.x * 1.1f, h.y * 1.1f, h.z * 1.1f);
    level.SetHitCache(tAABB(tVect3(c.x - reach.x, c.y - reach.y, c.z - reach.z), tVect3(c.x + reach.x, c.y + reach.y, c.z + reach.z)),
                      BspOptionMask(p.m_dwOptions));
}

int s_nHits = 0, s_nParted = 0;

// Every ray of every probe alike: both miss, or both hit within 1 mm of each other. At most
// one in 200 may part where a ray grazes an edge or ends within 1 mm of a face.
bool Agree(std::string& why)
{
    tLakeProbes& lake = Lake();
    const bench::tEmbreeScene& scene = Scene();
    int rays = 0;
    for (const tProbe& p : lake.m_Probes) {
        SetCache(lake.m_Level, p);
        for (const tProbeRay& r : ProbeRays(p.m_Box)) {
            tRayHit hit{};
            const int got = lake.m_Level.HitCache(r.m_vStart, r.m_vDir, r.m_fLength, &hit);
            const float scale = VecLength(&r.m_vDir);
            const tVect3 along(hit.m_vPoint.x - r.m_vStart.x, hit.m_vPoint.y - r.m_vStart.y, hit.m_vPoint.z - r.m_vStart.z);
            const float ours = got == 1 ? VecLength(&along) : -1.0f;
            const float t = scene.Distance(r.m_vStart, r.m_vDir, r.m_fLength);
            const float peer = t < 0.0f ? -1.0f : t * scale;
            ++rays;
            s_nHits += got == 1;
            const bool same = got != -1 && ((ours < 0.0f && peer < 0.0f) || (ours >= 0.0f && peer >= 0.0f && std::fabs(ours - peer) <= MATCH));
            if (!same) {
                ++s_nParted;
                if (why.empty()) {
                    char line[320];
                    snprintf(line, sizeof line, "the ray from %.4f %.4f %.4f along %.4f %.4f %.4f: the level %d (kind %d) at %.5f m, Embree at %.5f m",
                             r.m_vStart.x, r.m_vStart.y, r.m_vStart.z, r.m_vDir.x, r.m_vDir.y, r.m_vDir.z, got, hit.m_nKind, ours, peer);
                    why = line;
                }
            }
        }
    }
    if (s_nParted > rays / 200)
        return false;
    why.clear();
    if (s_nHits < rays / 20) {
        why = "the probes' rays hit " + std::to_string(s_nHits) + " times of " + std::to_string(rays);
        return false;
    }
    return true;
}

// Bytes as hex, a line's field.
void PrintBytes(FILE* out, const void* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        std::fprintf(out, "%02x", static_cast<const unsigned char*>(bytes)[i]);
    std::fprintf(out, " ");
}

// Every answer of the box test in full, to compare a change to the bit: a line a probe (its
// answer, records and the hit it leaves) and one a ray of the cache set for it.
void Dump(const char* name)
{
    FILE* out = std::fopen(name, "w");
    if (!out)
        return;
    tLakeProbes& lake = Lake();
    cProbeQuery query(lake.m_Level);
    for (tProbe& p : lake.m_Probes) {
        int32_t count = 0;
        tColisionData records[BSP_BOX_RECORDS];
        g_pLastBspHit = nullptr;
        const int answer = AABoxOnBsp(&query, &p.m_Box, &count, records, p.m_dwOptions);
        std::fprintf(out, "%d %d ", answer, count);
        for (int32_t i = 0; i < count; ++i) {
            const tColisionData& r = records[i];
            PrintBytes(out, &r.m_vPoint, sizeof r.m_vPoint);
            PrintBytes(out, &r.m_vNormal, sizeof r.m_vNormal);
            PrintBytes(out, &r.m_fDepth, sizeof r.m_fDepth);
            std::fprintf(out, "%d ", r.m_nMergedCount);
        }
        if (g_pLastBspHit)
            PrintBytes(out, g_pLastBspHit, sizeof *g_pLastBspHit);
        std::fprintf(out, "\n");
        SetCache(lake.m_Level, p);
        for (const tProbeRay& r : ProbeRays(p.m_Box)) {
            tRayHit hit{};
            std::fprintf(out, " %d ", lake.m_Level.HitCache(r.m_vStart, r.m_vDir, r.m_fLength, &hit));
            PrintBytes(out, &hit, sizeof hit);
            std::fprintf(out, "\n");
        }
    }
    std::fclose(out);
}

const char* Disagreement()
{
    static std::string why;
    static const bool agree = Lake().m_bOk && Scene().m_Scene && Agree(why);
    static const bool dumped = [] {
        if (const char* name = std::getenv("TOLVAR_LAKEPROBE_DUMP"); name && agree)
            Dump(name);
        return true;
    }();
    (void)dumped;
    if (agree)
        return nullptr;
    return !Lake().m_bOk ? Lake().m_Why.c_str() : (!Scene().m_Scene ? "no Embree device" : why.c_str());
}

void Report(benchmark::State& state)
{
    const size_t probes = Lake().m_Probes.size();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(probes));
    state.counters["probes"] = double(probes);
    state.counters["hits"] = double(s_nHits);
    state.counters["parted"] = double(s_nParted);
}

void MeasureOurs(benchmark::State& state)
{
    if (const char* why = Disagreement()) {
        state.SkipWithError(why);
        return;
    }
    tLakeProbes& lake = Lake();
    cProbeQuery query(lake.m_Level);
    for (auto _ : state)
        for (tProbe& p : lake.m_Probes) {
            int32_t count = 0;
            tColisionData records[BSP_BOX_RECORDS];
            benchmark::DoNotOptimize(AABoxOnBsp(&query, &p.m_Box, &count, records, p.m_dwOptions));
            benchmark::DoNotOptimize(records[0]);
        }
    Report(state);
    state.counters["triangles"] = double(lake.m_Triangles.size() / 9);
}

void MeasureEmbree(benchmark::State& state)
{
    if (const char* why = Disagreement()) {
        state.SkipWithError(why);
        return;
    }
    const tLakeProbes& lake = Lake();
    const bench::tEmbreeScene& scene = Scene();
    for (auto _ : state)
        for (const tProbe& p : lake.m_Probes)
            for (const tProbeRay& r : ProbeRays(p.m_Box))
                benchmark::DoNotOptimize(scene.Distance(r.m_vStart, r.m_vDir, r.m_fLength));
    Report(state);
}

const bool s_bRegistered = [] {
    benchmark::RegisterBenchmark("LakeProbe/AABoxOnBsp", MeasureOurs)->Repetitions(9)->DisplayAggregatesOnly(true);
    benchmark::RegisterBenchmark("LakeProbe/Embree", MeasureEmbree)->Repetitions(9)->DisplayAggregatesOnly(true);
    // Goal: Embree's six rays a box.
    return bench::ComparePeers("LakeProbe", "AABoxOnBsp", "Embree", 1.0);
}();

} // namespace

#endif
