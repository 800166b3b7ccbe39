// The area finder's requests (CreateSolution once, then FindSolution and Update
// until the request is done, the budget per Update the default the game keeps)
// beside Detour (findNearestPoly for both ends, findPath, findStraightPath) on a
// navigation mesh Recast builds once from the same triangles with our cell size.
// The level is the yard the search's tests use; its 1,000 start and goal pairs
// are cycled. Before timing each side walks every pair once, and the share of
// pairs that reach their goal and the mean path length are reported beside the
// time. Neither side's building is timed.

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Peers.h"
#include "engine/nav/area/AreaPathFinder.h"
#include "engine/nav/area/AreaPathSol.h"
#include "tools/levelbuilder/AreaYard.h"

#ifdef TOLVAR_BENCH_RECAST
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#endif

namespace {

// These come from the yard itself, so Recast gets the same cell size, height and step as the yard
// defines.
constexpr int PAIRS = tools::tAreaYard::PAIRS;
constexpr float CELL = tools::tAreaYard::CELL;
constexpr float AGENT_HEIGHT = tools::tAreaYard::AGENT_HEIGHT;
constexpr float MAX_STEP = tools::tAreaYard::MAX_STEP;

float Distance(const tVect3& a, const tVect3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Sums over one walk of all pairs; Report turns them into means.
struct tStats
{
    int m_nReached = 0;
    double m_fLength = 0.0;
    int64_t m_nNodes = 0;  // nodes taken off the open queue, ours only
};

struct tLevel
{
    // Must come first: scene and pairs below are references into it.
    tools::tAreaYard yard;
    const tools::cTriangleLevel& scene = yard.scene;
    const std::vector<std::pair<tVect3, tVect3>>& pairs = yard.pairs;
    cAreaPathFinder finder;
    tStats ours;
    // Indexed like pairs, which lets ComparePaths set it beside Detour's list entry by entry.
    std::vector<float> lengths;  // each pair's path length, -1 where it did not reach the goal
    bool ready = false;

    // Builds the yard and the finder, then walks every pair once to fill the statistics and
    // lengths that are reported later. If the build fails, ready stays false and the benchmarks
    // skip.
    tLevel()
    {
        std::string why;
        if (!tools::MakeAreaYard(yard, finder, why))
            return;
        // One solution object serves all the pairs in turn, as it does in the timed loop.
        cPathSolInterface* solution = finder.CreateSolution(-1);
        for (const auto& [from, to] : pairs)
            lengths.push_back(Walk(solution, from, to, &ours));
        finder.DestroySolution(&solution);
        ready = true;
        // The dump is taken only when this variable is set, and after the statistics are complete,
        // so it cannot change them.
        if (const char* dump = std::getenv("TOLVAR_AREAPATH_DUMP"))
            Dump(dump);
    }

    // Every pair's answer in full, to compare the search before and after a change: once
    // as the bench runs them, once a few nodes an Update around blockers and a deflector.
    void Dump(const char* name)
    {
        FILE* out = std::fopen(name, "w");
        if (!out)
            return;
        cPathSolInterface* solution = finder.CreateSolution(-1);
        // Writes a line per pair: whether the request was queued, the nodes taken by each Update,
        // then after the bar the state, the reached flag, the point count and the points with
        // their kinds.
        const auto one = [&] {
            for (const auto& [from, to] : pairs) {
                const int queued = finder.FindSolution(&from, &to, solution);
                std::fprintf(out, "%d", queued);
                while (queued && !solution->Completed()) {
                    finder.Update();
                    std::fprintf(out, " %d", finder.m_nTaken);
                }
                const auto* s = static_cast<cAreaPathSol*>(solution);
                std::fprintf(out, " | %d %d %d:", s->m_nState, s->m_nReached, s->m_nCount);
                // Hexadecimal floats keep every bit, so comparing two dumps as text reveals even a
                // change in the last place.
                for (int i = 0; i < s->m_nCount; ++i)
                    std::fprintf(out, " %a %a %a %d", double(s->m_Points[size_t(i)].x), double(s->m_Points[size_t(i)].y),
                                 double(s->m_Points[size_t(i)].z), s->m_Kinds[size_t(i)]);
                std::fprintf(out, "\n");
            }
        };
        one();
        // A small budget spreads a request over several Updates: one that takes 300 nodes needs at
        // least four. This exercises pausing and resuming the search, which a large budget may
        // never do.
        finder.MaxFrameNodes(97);
        const tools::tYardObstacles obstacles = tools::AddYardObstacles(finder);
        one();
        // The same finder is timed afterwards, so the obstacles and the small budget both have to
        // be undone here.
        tools::RemoveYardObstacles(finder, obstacles);
        finder.MaxFrameNodes(cAreaPathFinder::DEFAULT_BUDGET);
        finder.DestroySolution(&solution);
        std::fclose(out);
    }

    // One request to its end; its path length when it reached the goal, -1 otherwise.
    float Walk(cPathSolInterface* solution, const tVect3& from, const tVect3& to, tStats* stats)
    {
        // A refused request ends at once, without an Update.
        if (!finder.FindSolution(&from, &to, solution))
            return -1.0f;
        // m_nTaken is read after each Update and summed. With just one request under way, those
        // nodes all belong to it.
        while (!solution->Completed()) {
            finder.Update();
            if (stats)
                stats->m_nNodes += finder.m_nTaken;
        }
        // A request can complete without reaching its goal. Its nodes are already counted by then,
        // so the node mean covers failed searches while the length mean does not.
        if (!static_cast<cAreaPathSol*>(solution)->Reached())
            return -1.0f;
        const float length = solution->GetLength();
        if (stats) {
            ++stats->m_nReached;
            stats->m_fLength += length;
        }
        return length;
    }
};

// The first call builds the level and walks all the pairs; later calls get the same object, so
// none of that falls into a timed loop.
tLevel& Level()
{
    static tLevel level;
    return level;
}

// The reached share and the nodes are per pair, the length per path that arrived, with zero when
// none did. Detour's side counts no nodes, so that counter is left out for it.
void Report(benchmark::State& state, const tStats& stats)
{
    state.SetItemsProcessed(state.iterations());
    state.counters["reached"] = double(stats.m_nReached) / PAIRS;
    state.counters["length_m"] = stats.m_nReached ? stats.m_fLength / stats.m_nReached : 0.0;
    if (stats.m_nNodes)
        state.counters["nodes"] = double(stats.m_nNodes) / PAIRS;
}

void Ours(benchmark::State& state)
{
    tLevel& level = Level();
    if (!level.ready) {
        state.SkipWithError("no area grid");
        return;
    }
    // Created before the loop and destroyed after it, so only the requests themselves are timed.
    cPathSolInterface* solution = level.finder.CreateSolution(-1);
    size_t i = 0;
    for (auto _ : state) {
        // The index wraps, so with 1,000 pairs the iteration after the last pair starts again at
        // the first.
        const auto& [from, to] = level.pairs[i++ % level.pairs.size()];
        // No statistics are passed: the counters describe the one complete walk, not however many
        // iterations the run happened to take.
        benchmark::DoNotOptimize(level.Walk(solution, from, to, nullptr));
    }
    level.finder.DestroySolution(&solution);
    Report(state, level.ours);
}

#ifdef TOLVAR_BENCH_RECAST

struct tDetour
{
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    tStats stats;
    bool ready = false;

    // Runs Recast's stages from triangles to polygons, packs the result for Detour and then walks
    // every pair once. Each stage hangs on built, so after a failure the later build stages are
    // skipped while control still reaches the frees at the end.
    explicit tDetour(tLevel& level)
    {
        const std::vector<float>& v = level.scene.Vertices();
        const int tris = level.scene.TriangleCount();
        // Vertices are not shared between triangles, so the indices simply count up: triangle 2
        // uses 6, 7 and 8.
        std::vector<int> indices(size_t(tris) * 3);
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = int(i);
        rcConfig cfg = {};
        cfg.cs = CELL;
        cfg.ch = 0.1f;
        cfg.walkableSlopeAngle = 45.0f;
        // Recast wants these in cells. Height rounds up and step rounds down, so the mesh never
        // allows more than the agent can do: a height of 1.75 would become 18 cells, a step of
        // 0.45 would become 4.
        cfg.walkableHeight = int(std::ceil(AGENT_HEIGHT / cfg.ch));
        cfg.walkableClimb = int(std::floor(MAX_STEP / cfg.ch));
        cfg.walkableRadius = 0;
        cfg.maxEdgeLen = int(12.0f / cfg.cs);
        cfg.maxSimplificationError = 1.3f;
        cfg.minRegionArea = 8;
        cfg.mergeRegionArea = 20;
        // Six is the most vertices Detour accepts in a polygon.
        cfg.maxVertsPerPoly = 6;
        cfg.detailSampleDist = 6.0f * cfg.cs;
        cfg.detailSampleMaxError = cfg.ch;
        rcCalcBounds(v.data(), int(v.size() / 3), cfg.bmin, cfg.bmax);
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
        rcContext ctx(false);
        rcHeightfield* solid = rcAllocHeightfield();
        // Zero means not walkable; the marking below changes it for triangles within the slope
        // limit.
        std::vector<unsigned char> areas(size_t(tris), 0);
        bool built = rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, v.data(), int(v.size() / 3), indices.data(), tris,
                                areas.data());
        built = built && rcRasterizeTriangles(&ctx, v.data(), int(v.size() / 3), indices.data(), areas.data(), tris,
                                              *solid, cfg.walkableClimb);
        // The filters work on the rasterised spans and must come before the compact heightfield,
        // which keeps only the walkable ones.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        built = built && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
        // The regions are grown from the distance field, so it has to be built first.
        built = built && rcBuildDistanceField(&ctx, *chf)
                && rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
        rcContourSet* contours = rcAllocContourSet();
        built = built && rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours);
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        built = built && rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh);
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        built = built && rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
        if (built) {
            // Detour's query filter passes only polygons with a flag it includes. Left at zero,
            // every polygon would be shut out and no path found.
            for (int i = 0; i < pmesh->npolys; ++i)
                pmesh->flags[i] = 1;
            // The parameters only point into the Recast meshes. dtCreateNavMeshData copies what it
            // needs into data, so the meshes can be freed below.
            dtNavMeshCreateParams params = {};
            params.verts = pmesh->verts;
            params.vertCount = pmesh->nverts;
            params.polys = pmesh->polys;
            params.polyAreas = pmesh->areas;
            params.polyFlags = pmesh->flags;
            params.polyCount = pmesh->npolys;
            params.nvp = pmesh->nvp;
            params.detailMeshes = dmesh->meshes;
            params.detailVerts = dmesh->verts;
            params.detailVertsCount = dmesh->nverts;
            params.detailTris = dmesh->tris;
            params.detailTriCount = dmesh->ntris;
            // Here the agent's measures are in world units, unlike the cell counts in cfg.
            params.walkableHeight = AGENT_HEIGHT;
            params.walkableRadius = 0.0f;
            params.walkableClimb = MAX_STEP;
            rcVcopy(params.bmin, pmesh->bmin);
            rcVcopy(params.bmax, pmesh->bmax);
            params.cs = cfg.cs;
            params.ch = cfg.ch;
            params.buildBvTree = true;
            unsigned char* data = nullptr;
            int size = 0;
            if (dtCreateNavMeshData(&params, &data, &size)) {
                mesh = dtAllocNavMesh();
                query = dtAllocNavMeshQuery();
                // The flag hands data over to the mesh, which frees it when it goes. The query may
                // use up to 2,048 search nodes, and ready is set only if both calls succeed.
                ready = dtStatusSucceed(mesh->init(data, size, DT_TILE_FREE_DATA))
                        && dtStatusSucceed(query->init(mesh, 2048));
            }
        }
        // Reached on success and failure alike, so the intermediate results are released either
        // way.
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(contours);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
        if (ready)
            for (const auto& [from, to] : level.pairs)
                lengths.push_back(Walk(from, to, &stats));
    }
    std::vector<float> lengths;  // as the level's

    // The query refers to the mesh, so it goes first. Both calls accept the null pointers a failed
    // build leaves.
    ~tDetour()
    {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // Snaps both ends to the mesh, finds the corridor of polygons and pulls it straight, then adds
    // up the lengths between corners. Like the level's Walk it returns -1 for a goal not reached,
    // so the two lists can be compared.
    float Walk(const tVect3& from, const tVect3& to, tStats* out)
    {
        // Half sizes: the search box spans 4 by 8 by 4 around the point.
        const float extents[3] = { 2.0f, 4.0f, 2.0f };
        const float a[3] = { from.x, from.y, from.z }, b[3] = { to.x, to.y, to.z };
        dtPolyRef startRef = 0, endRef = 0;
        float startPos[3], endPos[3];
        query->findNearestPoly(a, extents, &filter, &startRef, startPos);
        query->findNearestPoly(b, extents, &filter, &endRef, endPos);
        // A reference of zero means no polygon lay within the box.
        if (!startRef || !endRef)
            return -1.0f;
        dtPolyRef polys[256];
        int npolys = 0;
        const dtStatus found = query->findPath(startRef, endRef, startPos, endPos, &filter, polys, &npolys, 256);
        if (dtStatusFailed(found) || npolys == 0)
            return -1.0f;
        float straight[256 * 3];
        int count = 0;
        query->findStraightPath(startPos, endPos, polys, npolys, straight, nullptr, nullptr, &count, 256);
        // A partial result leads only to the polygon nearest the goal. It counts as not reached,
        // in line with the Reached test on our side.
        if (count < 1 || (found & DT_PARTIAL_RESULT))
            return -1.0f;
        float length = 0.0f;
        for (int i = 1; i < count; ++i)
            length += Distance(tVect3(straight[i * 3 - 3], straight[i * 3 - 2], straight[i * 3 - 1]),
                               tVect3(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]));
        if (out) {
            ++out->m_nReached;
            out->m_fLength += length;
        }
        return length;
    }
};

// Both sides' paths, pair by pair: the same pairs reach their goal (all but 2 %), and nine
// in ten paths within a tenth of Detour's length. The meshes differ (our cells against
// Recast's polygons, which keep the agent's radius from the walls and join the floors at
// other places), so a few paths take another way round; the counters give the share
// within 1 % and 10 %. Empty when they agree, else why not.
std::string ComparePaths(const tLevel& level, const tDetour& detour, benchmark::State& state)
{
    int parted = 0, near = 0, within = 0;
    double ratios = 0.0;
    int both = 0;
    char line[256];
    for (size_t i = 0; i < level.pairs.size(); ++i) {
        const float ours = level.lengths[i], peer = detour.lengths[i];
        // A pair that arrives on one side only is counted as parted and kept out of the ratios;
        // one that fails on both sides is agreement and is passed over.
        if ((ours < 0.0f) != (peer < 0.0f)) {
            ++parted;
            continue;
        }
        if (ours < 0.0f)
            continue;
        ++both;
        // Ours over Detour's: 41 against 40 gives 1.025, which counts within 10 % but not within 1
        // %.
        const double ratio = double(ours) / double(peer);
        ratios += ratio;
        near += std::fabs(ratio - 1.0) <= 0.01;
        within += std::fabs(ratio - 1.0) <= 0.1;
    }
    state.counters["parted"] = parted;
    state.counters["length_over_detour"] = both ? ratios / both : 0.0;
    state.counters["within_1pc"] = both ? double(near) / both : 0.0;
    state.counters["within_10pc"] = both ? double(within) / both : 0.0;
    // With 1,000 pairs, 20 may part and the 21st fails the check.
    if (parted > int(level.pairs.size()) / 50) {
        snprintf(line, sizeof line, "%d pairs reach their goal on one side only", parted);
        return line;
    }
    // Integer arithmetic: of 950 shared paths at least 855 must be within a tenth.
    if (within < both * 9 / 10) {
        snprintf(line, sizeof line, "only %d paths of %d within a tenth of Detour's length", within, both);
        return line;
    }
    return {};
}

void Detour(benchmark::State& state)
{
    tLevel& level = Level();
    // Built once, after the level whose triangles and pairs it takes.
    static tDetour detour(level);
    if (!level.ready || !detour.ready) {
        state.SkipWithError("no navigation mesh");
        return;
    }
    // Works on the lengths stored by the two earlier walks, so repeating it on each call costs no
    // search.
    const std::string why = ComparePaths(level, detour, state);
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const auto& [from, to] = level.pairs[i++ % level.pairs.size()];
        benchmark::DoNotOptimize(detour.Walk(from, to, nullptr));
    }
    Report(state, detour.stats);
}

#endif

// Runs during static initialisation, so the benchmarks are registered before main starts.
const bool s_bRegistered = [] {
    benchmark::RegisterBenchmark("AreaPathCellsVsNavMesh/Requests", Ours)->Repetitions(5)->DisplayAggregatesOnly(true);
#ifdef TOLVAR_BENCH_RECAST
    // The names after the slash must match those given to ComparePeers. Its goal is a share of the
    // peer's speed, so 1.5 times the time becomes 1 / 1.5, about 0.67.
    benchmark::RegisterBenchmark("AreaPathCellsVsNavMesh/Detour", Detour)->Repetitions(5)->DisplayAggregatesOnly(true);
    // Goal: a path in at most 1.5 times Detour's time.
    return bench::ComparePeers("AreaPathCellsVsNavMesh", "Requests", "Detour", 1.0 / 1.5);
#else
    return true;
#endif
}();

}  // namespace
