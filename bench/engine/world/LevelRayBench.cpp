// The level's first hit along a segment (RayHit, solid brushes only) over a
// generated level of box rooms, beside Embree's single-ray query on the same
// brushes' faces as triangles. The level is built, saved, loaded and scaled
// to metres as the map loader does; both answer every segment of the set
// alike (hit or miss, the distance within 1 mm) before anything is timed.

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BspTriangles.h"
#include "EmbreeScene.h"
#include "Peers.h"
#include "RaySets.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/RayHit.h"
#include "engine/world/bsp/BspTree.h"
#include "tools/levelbuilder/BoxRooms.h"

namespace {

constexpr int SEGMENTS = 4096;
constexpr float MATCH = 1e-3f;  // metres

using tSegment = tools::tBoxRoomsSegment;

// The generated level and its segments, made once for both benchmarks.
struct tLevelRays
{
    cBspTree m_Level;
    std::vector<tSegment> m_Segments;
    std::vector<std::array<float, 9>> m_Triangles;  // metres
    std::string m_Why;
    bool m_bOk = false;
    tLevelRays();
};

tLevelRays::tLevelRays()
{
    cDebugSystem::AddChannel(CH_BSP, "BSP");
    if (!tools::MakeBoxRooms(m_Level, m_Why))
        return;

    for (const tBspBrush& brush : m_Level.m_Brushes) {
        std::vector<tBspPlane> planes;
        for (int side = 0; side < brush.m_nNumSides; ++side)
            planes.push_back(m_Level.m_Planes[size_t(m_Level.m_BrushSides[size_t(brush.m_nFirstSide + side)].m_nPlane)]);
        for (const std::array<float, 9>& tri : bench::SolidTriangles(planes))
            m_Triangles.push_back(tri);
    }
    // The outer box's faces, where the walk meets solid space.
    const tVect3 size = tools::BoxRoomsSize();
    const float sx = size.x, sy = size.y, sz = size.z;
    const float box[8][3] = { { 0, 0, 0 }, { sx, 0, 0 }, { sx, sy, 0 }, { 0, sy, 0 },
                              { 0, 0, sz }, { sx, 0, sz }, { sx, sy, sz }, { 0, sy, sz } };
    const int faces[6][4] = { { 0, 1, 2, 3 }, { 4, 5, 6, 7 }, { 0, 1, 5, 4 }, { 3, 2, 6, 7 }, { 0, 3, 7, 4 }, { 1, 2, 6, 5 } };
    for (const auto& f : faces) {
        const int tris[2][3] = { { f[0], f[1], f[2] }, { f[0], f[2], f[3] } };
        for (const auto& t : tris) {
            std::array<float, 9> tri;
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k)
                    tri[size_t(c * 3 + k)] = box[t[c]][k];
            m_Triangles.push_back(tri);
        }
    }

    m_Segments = tools::BoxRoomsSegments(m_Level, SEGMENTS);
    m_bOk = true;
}

tLevelRays& Rays()
{
    static tLevelRays rays;
    return rays;
}

void MeasureLevel(benchmark::State& state)
{
    tLevelRays& rays = Rays();
    const auto cast = [&](const tSegment& seg, tRayHit* hit) {
        return rays.m_Level.RayHit(seg.m_Start, seg.m_Dir, seg.m_fLength, hit, RAYMASK_BRUSHES);
    };
    if (bench::MeasureRays(state, rays, cast))
        state.counters["brushes"] = double(rays.m_Level.m_Brushes.size());
}

// The probes of a camera or a body: around each of the first starts, the six axis rays of
// 1.2, 0.6 and 1.0 m, through the hit cache set for a box 1.3 m about the point, or each
// through the full query.
constexpr int PROBES = 512;
constexpr float PROBE_BOX = 1.3f;
constexpr float PROBE_LENGTHS[3] = { 1.2f, 0.6f, 1.0f };

template <class Ray>
void Probe(tLevelRays& rays, const tVect3& at, bool cached, Ray ray)
{
    if (cached)
        rays.m_Level.SetHitCache(tAABB(at, PROBE_BOX, PROBE_BOX, PROBE_BOX), RAYMASK_BRUSHES);
    for (const float length : PROBE_LENGTHS)
        for (const tVect3& dir : g_aAxisDirs) {
            tRayHit hit;
            const int r = cached ? rays.m_Level.HitCache(at, dir, length, &hit)
                                 : rays.m_Level.RayHit(at, dir, length, &hit, RAYMASK_BRUSHES);
            ray(at, dir, length, r, hit);
        }
}

// Null when the cache and the full query answer every probe alike (hit or miss, the point
// within 1 mm; at most one in 200 may part at an edge or an end), else why not.
const char* ProbesDisagree()
{
    static std::string why;
    static const bool agree = [] {
        tLevelRays& rays = Rays();
        if (!rays.m_bOk)
            return false;
        std::vector<std::pair<int, tVect3>> full;
        for (int i = 0; i < PROBES; ++i)
            Probe(rays, rays.m_Segments[size_t(i)].m_Start, false,
                  [&](const tVect3&, const tVect3&, float, int r, const tRayHit& hit) {
                      full.push_back({ r == 1 ? 1 : 0, hit.m_vPoint });
                  });
        size_t k = 0;
        int parted = 0, hits = 0;
        for (int i = 0; i < PROBES; ++i)
            Probe(rays, rays.m_Segments[size_t(i)].m_Start, true,
                  [&](const tVect3&, const tVect3&, float, int r, const tRayHit& hit) {
                      const auto& [fullHit, point] = full[k++];
                      const int cachedHit = r == 1 ? 1 : 0;
                      hits += cachedHit;
                      const tVect3 d(hit.m_vPoint.x - point.x, hit.m_vPoint.y - point.y, hit.m_vPoint.z - point.z);
                      parted += cachedHit != fullHit || (cachedHit && VecLength(&d) > MATCH);
                  });
        if (parted > int(full.size()) / 200) {
            why = std::to_string(parted) + " of " + std::to_string(full.size()) + " probes part";
            return false;
        }
        if (hits == 0) {
            why = "no probe hits anything";
            return false;
        }
        return true;
    }();
    return agree ? nullptr : (why.empty() ? Rays().m_Why.c_str() : why.c_str());
}

void MeasureProbes(benchmark::State& state, bool cached)
{
    if (const char* why = ProbesDisagree()) {
        state.SkipWithError(why);
        return;
    }
    tLevelRays& rays = Rays();
    for (auto _ : state)
        for (int i = 0; i < PROBES; ++i)
            Probe(rays, rays.m_Segments[size_t(i)].m_Start, cached,
                  [](const tVect3&, const tVect3&, float, int r, const tRayHit& hit) {
                      benchmark::DoNotOptimize(r);
                      benchmark::DoNotOptimize(hit.m_vPoint);
                  });
    state.SetItemsProcessed(int64_t(state.iterations()) * PROBES * 18);
}

const bool s_bProbesRegistered = [] {
    benchmark::RegisterBenchmark("LevelProbe/HitCache", [](benchmark::State& s) { MeasureProbes(s, true); })
        ->Repetitions(9)
        ->DisplayAggregatesOnly(true);
    benchmark::RegisterBenchmark("LevelProbe/RayHit", [](benchmark::State& s) { MeasureProbes(s, false); })
        ->Repetitions(9)
        ->DisplayAggregatesOnly(true);
    // Goal: the cache, set once for eighteen probes, beats a full query per probe.
    return bench::ComparePeers("LevelProbe", "HitCache", "RayHit", 1.0);
}();

#ifdef TOLVAR_BENCH_EMBREE
// The level's answer: the distance to the first hit, or -1 for none.
float OurDistance(tLevelRays& rays, const tSegment& seg, int* result, tRayHit* out = nullptr)
{
    tRayHit hit;
    *result = rays.m_Level.RayHit(seg.m_Start, seg.m_Dir, seg.m_fLength, &hit, RAYMASK_BRUSHES);
    if (out)
        *out = hit;
    if (*result != 1)
        return -1.0f;
    const tVect3 v(hit.m_vPoint.x - seg.m_Start.x, hit.m_vPoint.y - seg.m_Start.y, hit.m_vPoint.z - seg.m_Start.z);
    return VecLength(&v);
}

using bench::tEmbreeScene;

float PeerDistance(const tEmbreeScene& scene, const tSegment& seg, unsigned* triangle = nullptr)
{
    return scene.Distance(seg.m_Start, seg.m_Dir, seg.m_fLength, triangle);
}

int s_nGrazes = 0;

tEmbreeScene& Scene()
{
    // The same faces, as the level's triangles in a row.
    static tEmbreeScene scene([] {
        std::vector<float> row;
        for (const std::array<float, 9>& tri : Rays().m_Triangles)
            row.insert(row.end(), tri.begin(), tri.end());
        return row;
    }());
    return scene;
}

// Whether the point lies on an edge of a brush, within the walk's 1 mm
// tolerance and a little: inside the brush grown by 2 mm, and within 2 mm of
// two of its sides' planes.
bool OnBrushEdge(const cBspTree& level, const tVect3& p)
{
    constexpr float NEAR = 0.002f;
    for (const tBspBrush& brush : level.m_Brushes) {
        int near = 0;
        bool inside = true;
        for (int side = 0; side < brush.m_nNumSides && inside; ++side) {
            const float d = cBspTree::PlaneDist(level.m_Planes[size_t(level.m_BrushSides[size_t(brush.m_nFirstSide + side)].m_nPlane)], p);
            inside = d < NEAR;
            near += d > -NEAR;
        }
        if (inside && near >= 2)
            return true;
    }
    return false;
}

tVect3 Along(const tSegment& seg, float t)
{
    return tVect3(seg.m_Start.x + seg.m_Dir.x * t, seg.m_Start.y + seg.m_Dir.y * t, seg.m_Start.z + seg.m_Dir.z * t);
}

// Every segment alike: both hit within 1 mm of each other or both miss. Two
// answers may part where the walk's 1 mm tolerance decides: a hit within 1 mm
// of the segment's end, which the other side's segment ends short of, and a
// segment grazing a brush's edge, where the nearer of the two hits lies; these
// are counted, and may be at most one segment in 200.
bool Agree(std::string& why, int* grazes)
{
    tLevelRays& rays = Rays();
    tEmbreeScene& scene = Scene();
    int hits = 0;
    *grazes = 0;
    for (size_t i = 0; i < rays.m_Segments.size(); ++i) {
        const tSegment& seg = rays.m_Segments[i];
        int result = 0;
        tRayHit hit{};
        const float ours = OurDistance(rays, seg, &result, &hit);
        unsigned triangle = 0;
        const float peer = PeerDistance(scene, seg, &triangle);
        hits += ours >= 0.0f;
        const bool same = result != -1 && ((ours < 0.0f && peer < 0.0f) ||
                                           (ours >= 0.0f && peer >= 0.0f && std::fabs(ours - peer) <= MATCH));
        const bool atEnd = (ours < 0.0f && peer >= seg.m_fLength - MATCH) || (peer < 0.0f && ours >= seg.m_fLength - MATCH);
        const float nearer = ours < 0.0f ? peer : (peer < 0.0f ? ours : std::min(ours, peer));
        const bool graze = !same && !atEnd && result != -1 && OnBrushEdge(rays.m_Level, Along(seg, nearer));
        *grazes += graze || atEnd;
        if (!same && !atEnd && !graze) {
            char line[512];
            snprintf(line, sizeof line,
                     "segment %zu from %.4f %.4f %.4f along %.4f %.4f %.4f: the level %d (kind %d, brush %d) at %.5f, "
                     "Embree at %.5f (triangle %u)",
                     i, seg.m_Start.x, seg.m_Start.y, seg.m_Start.z, seg.m_Dir.x, seg.m_Dir.y, seg.m_Dir.z, result,
                     hit.m_nKind, hit.m_nBrush, ours, peer, triangle);
            why = line;
            return false;
        }
    }
    if (*grazes > int(rays.m_Segments.size()) / 200) {
        why = std::to_string(*grazes) + " segments graze an edge or end at a face";
        return false;
    }
    // The set must exercise both answers.
    if (hits < int(rays.m_Segments.size()) / 10 || hits > int(rays.m_Segments.size()) * 99 / 100) {
        why = "the segments hit " + std::to_string(hits) + " times of " + std::to_string(rays.m_Segments.size());
        return false;
    }
    return true;
}

// Null when both answer alike, else why not; checked once.
const char* Disagreement()
{
    static std::string why;
    static const bool agree = Rays().m_bOk && Scene().m_Scene && Agree(why, &s_nGrazes);
    if (agree)
        return nullptr;
    return !Rays().m_bOk ? Rays().m_Why.c_str() : (!Scene().m_Scene ? "no Embree device" : why.c_str());
}

void MeasureEmbree(benchmark::State& state)
{
    if (const char* why = Disagreement()) {
        state.SkipWithError(why);
        return;
    }
    tLevelRays& rays = Rays();
    tEmbreeScene& scene = Scene();
    for (auto _ : state)
        for (const tSegment& seg : rays.m_Segments)
            benchmark::DoNotOptimize(PeerDistance(scene, seg));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(rays.m_Segments.size()));
    state.counters["triangles"] = double(rays.m_Triangles.size());
    state.counters["grazes"] = double(s_nGrazes);
}

void MeasureLevelChecked(benchmark::State& state)
{
    if (const char* why = Disagreement()) {
        state.SkipWithError(why);
        return;
    }
    MeasureLevel(state);
}

const bool s_bRegistered = [] {
    benchmark::RegisterBenchmark("LevelRay/RayHit", MeasureLevelChecked)->Repetitions(9)->DisplayAggregatesOnly(true);
    benchmark::RegisterBenchmark("LevelRay/Embree", MeasureEmbree)->Repetitions(9)->DisplayAggregatesOnly(true);
    // Goal: Embree's rays per second.
    return bench::ComparePeers("LevelRay", "RayHit", "Embree", 1.0);
}();
#else
const bool s_bRegistered = [] {
    benchmark::RegisterBenchmark("LevelRay/RayHit", MeasureLevel)->Repetitions(9)->DisplayAggregatesOnly(true);
    return true;
}();
#endif

} // namespace
