// The terrain's ray and segment queries on the sample lake's ground (4 x 4 blocks
// of 16 x 16 cells, a bowl, one hole), beside Embree's single rays on the same
// triangles: vertical probes (a ray straight down on both sides), short segments up
// to 5 m and long ones across the map, each query set the same for both. Before
// anything is timed both sides must agree: on every probe the ground's height, and on
// every ray and segment of a set the hit (within 1 mm) or the miss, and the blocked or
// clear answer. Ours meets the ground from above only; a segment Embree finds leaving
// it from below first, or one whose hit lies within 1 mm of its end, may part, at most
// one in 200, and is counted.

#ifdef TOLVAR_BENCH_EMBREE

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <embree3/rtcore.h>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Peers.h"
#include "engine/core/math/RayHit.h"
#include "engine/terrain/Terrain.h"
#include "tools/levelbuilder/QueryLake.h"

namespace {

using tools::tQueryLake;
constexpr int kCells = tQueryLake::CELLS;
constexpr float kHalf = tQueryLake::HALF, kCell = tQueryLake::CELL, kBottom = tQueryLake::BOTTOM,
                kStep = tQueryLake::STEP;
constexpr int kHoleX = tQueryLake::HOLE_X, kHoleZ = tQueryLake::HOLE_Z;
constexpr int kQueries = 4096;

struct tLake
{
    std::unique_ptr<cTerrain> m_pTerrain = std::make_unique<cColormapTerrain>();
    RTCDevice m_Device = nullptr;
    RTCScene m_Scene = nullptr;
    std::vector<tVect3> m_Probes;                       // above the ground, straight down
    std::vector<std::pair<tVect3, tVect3>> m_Short;     // up to 5 m
    std::vector<std::pair<tVect3, tVect3>> m_Long;      // across the map

    tLake()
    {
        std::string why;
        if (!tools::LoadQueryLake(*m_pTerrain, why))
            throw std::runtime_error(why);
        MakeScene();
        tools::tQueryLakeQueries queries = tools::QueryLakeQueries(kQueries);
        m_Probes = std::move(queries.m_Probes);
        m_Short = std::move(queries.m_Short);
        m_Long = std::move(queries.m_Long);
    }
    ~tLake()
    {
        rtcReleaseScene(m_Scene);
        rtcReleaseDevice(m_Device);
    }

    // The same two triangles a cell, by the same diagonal, holes left out.
    void MakeScene()
    {
        m_Device = rtcNewDevice(nullptr);
        m_Scene = rtcNewScene(m_Device);
        RTCGeometry mesh = rtcNewGeometry(m_Device, RTC_GEOMETRY_TYPE_TRIANGLE);
        const int side = kCells + 1;
        auto* verts = static_cast<float*>(rtcSetNewGeometryBuffer(mesh, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                                  3 * sizeof(float), size_t(side * side)));
        for (int gz = 0; gz < side; ++gz)
            for (int gx = 0; gx < side; ++gx) {
                float* v = verts + 3 * (gz * side + gx);
                v[0] = -kHalf + float(gx) * kCell;
                v[1] = kBottom + float(m_pTerrain->GetVertexHeight(gx, gz)) * kStep;
                v[2] = -kHalf + float(gz) * kCell;
            }
        std::vector<unsigned> tris;
        for (int cz = 0; cz < kCells; ++cz)
            for (int cx = 0; cx < kCells; ++cx) {
                if (cx == kHoleX && cz == kHoleZ)
                    continue;
                const unsigned c0 = unsigned(cz * side + cx), c1 = c0 + 1, c2 = c0 + unsigned(side), c3 = c2 + 1;
                if (((cx + cz) & 1) == 0)
                    tris.insert(tris.end(), { c0, c2, c3, c3, c1, c0 });
                else
                    tris.insert(tris.end(), { c1, c0, c2, c2, c3, c1 });
            }
        auto* index = static_cast<unsigned*>(rtcSetNewGeometryBuffer(mesh, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                                     3 * sizeof(unsigned), tris.size() / 3));
        std::copy(tris.begin(), tris.end(), index);
        rtcCommitGeometry(mesh);
        rtcAttachGeometry(m_Scene, mesh);
        rtcReleaseGeometry(mesh);
        rtcCommitScene(m_Scene);
    }

    // Embree's nearest hit along s..e (t in 0..1), or -1.
    float EmbreeHit(const tVect3& s, const tVect3& e) const { return EmbreeHit(s, e, nullptr); }
    // The same, and whether the hit meets the triangle from below.
    float EmbreeHit(const tVect3& s, const tVect3& e, bool* fromBelow) const
    {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRayHit rh{};
        rh.ray.org_x = s.x;
        rh.ray.org_y = s.y;
        rh.ray.org_z = s.z;
        rh.ray.dir_x = e.x - s.x;
        rh.ray.dir_y = e.y - s.y;
        rh.ray.dir_z = e.z - s.z;
        rh.ray.tnear = 0.0f;
        rh.ray.tfar = 1.0f;
        rh.ray.mask = 0xFFFFFFFFu;
        rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(m_Scene, &context, &rh);
        if (fromBelow)
            *fromBelow = (rh.hit.Ng_x * rh.ray.dir_x + rh.hit.Ng_y * rh.ray.dir_y + rh.hit.Ng_z * rh.ray.dir_z > 0.0f)
                         == (rh.hit.Ng_y > 0.0f);
        return rh.hit.geomID == RTC_INVALID_GEOMETRY_ID ? -1.0f : rh.ray.tfar;
    }

    bool EmbreeClear(const tVect3& s, const tVect3& e) const
    {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRay ray{};
        ray.org_x = s.x;
        ray.org_y = s.y;
        ray.org_z = s.z;
        ray.dir_x = e.x - s.x;
        ray.dir_y = e.y - s.y;
        ray.dir_z = e.z - s.z;
        ray.tnear = 0.0f;
        ray.tfar = 1.0f;
        ray.mask = 0xFFFFFFFFu;
        rtcOccluded1(m_Scene, &context, &ray);
        return ray.tfar >= 0.0f;
    }
};

tLake& Lake()
{
    static tLake lake;
    static const bool checked = [] {
        // Every probe: the height straight down is where Embree meets the ground.
        int off = 0;
        for (const tVect3& p : lake.m_Probes) {
            float y = 0.0f;
            const tVect3 down(p.x, -10.0f, p.z);
            const float t = lake.EmbreeHit(p, down);
            const bool ground = lake.m_pTerrain->GetHeight(&y, p.x, p.z);
            if (ground != (t >= 0.0f) || (ground && std::fabs(p.y + (down.y - p.y) * t - y) > 1e-3f)) {
                const int px = int((p.x + kHalf) / kCell), pz = int((p.z + kHalf) / kCell);
                off += px == kHoleX && pz == kHoleZ ? 0 : 1;
            }
        }
        if (off)
            fprintf(stderr, "the terrain and Embree disagree on %d probes\n", off);
        return off == 0;
    }();
    if (!checked)
        throw std::runtime_error("the lake's heights disagree with Embree");
    return lake;
}

constexpr float kMatch = 1e-3f;  // m: two hits this close are the same hit

struct tAgreement
{
    std::string m_Why;  // empty when the sides agree
    int m_nParted = 0;  // the segments that may part: from below, or a hit at the end
};

// Every ray and segment of a set, on both sides: the same hit within kMatch, or both a miss;
// the same blocked or clear answer. A segment may part where Embree meets the ground from
// below before anything from above, or where a hit lies within kMatch of the segment's end.
tAgreement Agree(const tLake& lake, const std::vector<std::pair<tVect3, tVect3>>& set)
{
    tAgreement agreement;
    char line[512];
    for (size_t i = 0; i < set.size(); ++i) {
        const auto& [s, e] = set[i];
        const tVect3 d(e.x - s.x, e.y - s.y, e.z - s.z);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        tRayHit hit{};
        const bool ours = lake.m_pTerrain->RayHit(&s, &e, &hit) != 0;
        bool fromBelow = false;
        const float t = lake.EmbreeHit(s, e, &fromBelow);
        const bool peer = t >= 0.0f;
        const tVect3 at(s.x + d.x * t, s.y + d.y * t, s.z + d.z * t);
        const bool atEnd = (ours && std::hypot(hit.m_vPoint.x - e.x, hit.m_vPoint.y - e.y, hit.m_vPoint.z - e.z) <= kMatch)
                           || (peer && (1.0f - t) * length <= kMatch);
        bool same = ours == peer
                    && (!ours || std::hypot(hit.m_vPoint.x - at.x, hit.m_vPoint.y - at.y, hit.m_vPoint.z - at.z) <= kMatch);
        // Blocked when anything lies along it, from either side.
        const bool clear = lake.m_pTerrain->Point2Point(&s, &e) != 0;
        same = same && clear == lake.EmbreeClear(s, e);
        if (same)
            continue;
        if (atEnd || (peer && fromBelow)) {
            ++agreement.m_nParted;
            continue;
        }
        snprintf(line, sizeof line, "segment %zu from %.4f %.4f %.4f to %.4f %.4f %.4f: ours %s at %.4f %.4f %.4f, %s; Embree %s at t %.6f",
                 i, s.x, s.y, s.z, e.x, e.y, e.z, ours ? "hit" : "missed", hit.m_vPoint.x, hit.m_vPoint.y,
                 hit.m_vPoint.z, clear ? "clear" : "blocked", peer ? "hit" : "missed", double(t));
        agreement.m_Why = line;
        return agreement;
    }
    if (agreement.m_nParted > int(set.size()) / 200)
        agreement.m_Why = std::to_string(agreement.m_nParted) + " segments part at an end or from below";
    return agreement;
}

// The probes as the rays both sides cast: straight down to 10 m under the lake's level.
std::vector<std::pair<tVect3, tVect3>> ProbeRays(const tLake& lake)
{
    std::vector<std::pair<tVect3, tVect3>> rays;
    for (const tVect3& p : lake.m_Probes)
        rays.emplace_back(p, tVect3(p.x, -10.0f, p.z));
    return rays;
}

enum : int
{
    SET_SHORT = 0,
    SET_LONG = 1,
    SET_PROBES = 2,
};

// Checked once for each set; the peer's rows stop with the reason when the sides disagree.
const tAgreement& Agreement(int set)
{
    static const tAgreement sets[3] = { Agree(Lake(), Lake().m_Short), Agree(Lake(), Lake().m_Long),
                                        Agree(Lake(), ProbeRays(Lake())) };
    return sets[set];
}

bool Agreed(benchmark::State& state, int set)
{
    const tAgreement& agreement = Agreement(set);
    if (!agreement.m_Why.empty()) {
        state.SkipWithError(agreement.m_Why.c_str());
        return false;
    }
    state.counters["parted"] = double(agreement.m_nParted);
    return true;
}

// A probe as a ray straight down, as the peer casts it; the height lookup alone is not a ray.
void Probes_RayHit(benchmark::State& state)
{
    tLake& lake = Lake();
    size_t i = 0;
    for (auto _ : state) {
        const tVect3& p = lake.m_Probes[i++ % kQueries];
        const tVect3 down(p.x, -10.0f, p.z);
        tRayHit hit;
        benchmark::DoNotOptimize(lake.m_pTerrain->RayHit(&p, &down, &hit));
    }
}

void Probes_Embree(benchmark::State& state)
{
    if (!Agreed(state, SET_PROBES))
        return;
    tLake& lake = Lake();
    size_t i = 0;
    for (auto _ : state) {
        const tVect3& p = lake.m_Probes[i++ % kQueries];
        benchmark::DoNotOptimize(lake.EmbreeHit(p, tVect3(p.x, -10.0f, p.z)));
    }
}

template <int LONG>
void Rays_RayHit(benchmark::State& state)
{
    tLake& lake = Lake();
    const auto& set = LONG ? lake.m_Long : lake.m_Short;
    size_t i = 0;
    for (auto _ : state) {
        const auto& [s, e] = set[i++ % kQueries];
        tRayHit hit;
        benchmark::DoNotOptimize(lake.m_pTerrain->RayHit(&s, &e, &hit));
    }
}

template <int LONG>
void Rays_Embree(benchmark::State& state)
{
    if (!Agreed(state, LONG ? SET_LONG : SET_SHORT))
        return;
    tLake& lake = Lake();
    const auto& set = LONG ? lake.m_Long : lake.m_Short;
    size_t i = 0;
    for (auto _ : state) {
        const auto& [s, e] = set[i++ % kQueries];
        benchmark::DoNotOptimize(lake.EmbreeHit(s, e));
    }
}

template <int LONG>
void Segments_Point2Point(benchmark::State& state)
{
    tLake& lake = Lake();
    const auto& set = LONG ? lake.m_Long : lake.m_Short;
    size_t i = 0;
    for (auto _ : state) {
        const auto& [s, e] = set[i++ % kQueries];
        benchmark::DoNotOptimize(lake.m_pTerrain->Point2Point(&s, &e));
    }
}

template <int LONG>
void Segments_Embree(benchmark::State& state)
{
    if (!Agreed(state, LONG ? SET_LONG : SET_SHORT))
        return;
    tLake& lake = Lake();
    const auto& set = LONG ? lake.m_Long : lake.m_Short;
    size_t i = 0;
    for (auto _ : state) {
        const auto& [s, e] = set[i++ % kQueries];
        benchmark::DoNotOptimize(lake.EmbreeClear(s, e));
    }
}

BENCHMARK(Probes_RayHit)->Name("TerrainProbe/ours");
BENCHMARK(Probes_Embree)->Name("TerrainProbe/peer");
BENCHMARK(Rays_RayHit<0>)->Name("TerrainShortRay/ours");
BENCHMARK(Rays_Embree<0>)->Name("TerrainShortRay/peer");
BENCHMARK(Segments_Point2Point<0>)->Name("TerrainShortSegment/ours");
BENCHMARK(Segments_Embree<0>)->Name("TerrainShortSegment/peer");
BENCHMARK(Rays_RayHit<1>)->Name("TerrainLongRay/ours");
BENCHMARK(Rays_Embree<1>)->Name("TerrainLongRay/peer");
BENCHMARK(Segments_Point2Point<1>)->Name("TerrainLongSegment/ours");
BENCHMARK(Segments_Embree<1>)->Name("TerrainLongSegment/peer");

const bool s_bPaired = bench::ComparePeers("TerrainProbe", "ours", "peer", 0.5)
                       && bench::ComparePeers("TerrainShortRay", "ours", "peer", 1.0)
                       && bench::ComparePeers("TerrainShortSegment", "ours", "peer", 1.0)
                       && bench::ComparePeers("TerrainLongRay", "ours", "peer", 1.0)
                       && bench::ComparePeers("TerrainLongSegment", "ours", "peer", 1.0);

} // namespace

#endif // TOLVAR_BENCH_EMBREE
