// The grid finder's requests (FindSolution, then ContinueSolution stretch by
// stretch to the goal, a fresh search budget before each call) beside a plain
// A* over the same nodes and links (std::priority_queue, Euclidean heuristic,
// no clusters), on a generated lattice of 512 x 512 cells 0.6 apart with random
// walls, clusters of 32 x 32 cells. The same 1,000 start and goal pairs, chosen
// with a fixed seed among the pairs A* connects, are walked once a repetition on
// each side, in the same order; before timing both
// sides walk every pair, and the mean length of ours over A*'s optimum is
// reported beside the time, with the share of the pairs A* connects that the
// requests walked to the goal (only those are timed).

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <queue>
#include <random>
#include <vector>

#include "Peers.h"
#include "engine/nav/grid/PathGrid.h"
#include "engine/nav/grid/PathHandle.h"
#include "tools/levelbuilder/PathGridBuilder.h"

namespace {

constexpr int SIDE = 512;
constexpr float CELL = 0.6f;
constexpr int PAIRS = 1000;

float Distance(const tVect3& a, const tVect3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

struct tWorld
{
    tools::cGridLevel level{ SIDE, SIDE, CELL, 16 };
    cPathGrid grid;
    std::vector<std::pair<int, int>> pairs;  // lattice cells, z * SIDE + x
    std::vector<int> cellNode;
    double oursOverOptimum = 0.0;
    double optimum = 0.0;
    int missed = 0;  // pairs A* connects that the requests did not walk to the goal
    bool ready = false;

    tVect3 Above(int cell) const
    {
        return tVect3(CELL * (float(cell % SIDE) + 0.5f), 1.0f, CELL * (float(cell / SIDE) + 0.5f));
    }

    // The reference's queue, emptied between searches with its storage kept.
    using tEntry = std::pair<float, int>;
    struct tOpen : std::priority_queue<tEntry, std::vector<tEntry>, std::greater<tEntry>>
    {
        void Clear() { c.clear(); }
    };

    // The reference's arrays live as long as the lattice, as ours do: grown afresh in each
    // search, they went to the allocator for a megabyte and a quarter a pair, and its time
    // followed the heap the benchmarks before had left.
    std::vector<float> cost;
    std::vector<char> closed;
    tOpen open;

    // The reference: A* from node to node; the path's length, or -1.
    float AStar(int from, int to)
    {
        const size_t n = size_t(grid.m_nNodes);
        cost.assign(n, 1e30f);
        closed.assign(n, 0);
        open.Clear();
        const tVect3& goal = grid.m_Nodes[size_t(to)].m_vPos;
        cost[size_t(from)] = 0.0f;
        open.push({ Distance(grid.m_Nodes[size_t(from)].m_vPos, goal), from });
        while (!open.empty()) {
            const int k = open.top().second;
            open.pop();
            if (k == to)
                return cost[size_t(k)];
            if (closed[size_t(k)])
                continue;
            closed[size_t(k)] = 1;
            const tGridNode& node = grid.m_Nodes[size_t(k)];
            for (int i = 0; i < node.m_cLinks; ++i) {
                const int m = grid.m_Links[size_t(node.m_nFirstLink + i)];
                const float g = cost[size_t(k)] + Distance(node.m_vPos, grid.m_Nodes[size_t(m)].m_vPos);
                if (g < cost[size_t(m)]) {
                    cost[size_t(m)] = g;
                    open.push({ g + Distance(grid.m_Nodes[size_t(m)].m_vPos, goal), m });
                }
            }
        }
        return -1.0f;
    }

    // Ours: the request and its stretches; the length walked, or -1 when it stops short.
    float Ours(cPathSolInterface* solution, int from, int to)
    {
        const tVect3 start = Above(from), goal = Above(to);
        cPathGrid::NewTick();
        if (!grid.FindSolution(&start, &goal, solution))
            return -1.0f;
        float length = 0.0f;
        tVect3 last(0.0f, 0.0f, 0.0f), at(0.0f, 0.0f, 0.0f);
        int stretches = 0;
        do {
            const int count = solution->GetNodeCount();
            for (int i = 0; i < count; ++i) {
                solution->GetNode(&at, i);
                if (i > 0 || stretches > 0)
                    length += Distance(last, at);
                last = at;
            }
            ++stretches;
            cPathGrid::NewTick();
        } while (solution->ContinueSolution());
        const tVect3& end = grid.m_Nodes[size_t(cellNode[size_t(to)])].m_vPos;
        return Distance(last, end) < 1e-3f ? length : -1.0f;
    }

    tWorld()
    {
        std::mt19937 random(20261229u);
        for (int w = 0; w < 2500; ++w) {
            const int x = int(random() % SIDE), z = int(random() % SIDE), length = 3 + int(random() % 18);
            const bool along = random() % 2 == 0;
            for (int i = 0; i < length; ++i) {
                const int wx = along ? x + i : x, wz = along ? z : z + i;
                if (wx < SIDE && wz < SIDE)
                    level.SetWall(wx, wz);
            }
        }
        std::string why;
        if (!tools::BuildPathGrid(level, level.Plan(32), grid, why))
            return;
        grid.SetBSP(&level);
        grid.m_fSpacing = CELL;
        grid.m_fHalfSpacing = CELL * 0.5f;
        cellNode.assign(size_t(SIDE) * SIDE, -1);
        for (int k = 1; k < grid.m_nNodes; ++k) {
            const tVect3& p = grid.m_Nodes[size_t(k)].m_vPos;
            cellNode[size_t(int(p.z / CELL) * SIDE + int(p.x / CELL))] = k;
        }
        cPathSolInterface* solution = grid.CreateSolution(-1);
        double ratios = 0.0, total = 0.0;
        while (int(pairs.size()) < PAIRS) {
            const int a = int(random() % (SIDE * SIDE)), b = int(random() % (SIDE * SIDE));
            if (a == b || cellNode[size_t(a)] < 0 || cellNode[size_t(b)] < 0)
                continue;
            const float best = AStar(cellNode[size_t(a)], cellNode[size_t(b)]);
            if (best <= 0.0f)
                continue;
            const float ours = Ours(solution, a, b);
            if (ours < 0.0f) {
                ++missed;
                continue;
            }
            ratios += ours / best;
            total += best;
            pairs.push_back({ a, b });
        }
        grid.DestroySolution(&solution);
        oursOverOptimum = ratios / PAIRS;
        optimum = total / PAIRS;
        ready = true;
    }
};

tWorld& World()
{
    static tWorld world;
    return world;
}

void Ours(benchmark::State& state)
{
    tWorld& world = World();
    if (!world.ready) {
        state.SkipWithError("no lattice");
        return;
    }
    cPathSolInterface* solution = world.grid.CreateSolution(-1);
    size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = world.pairs[i++ % world.pairs.size()];
        benchmark::DoNotOptimize(world.Ours(solution, a, b));
    }
    world.grid.DestroySolution(&solution);
    state.SetItemsProcessed(state.iterations());
    state.counters["length_over_optimum"] = world.oursOverOptimum;
    state.counters["reached"] = double(PAIRS) / double(PAIRS + world.missed);
}

void AStar(benchmark::State& state)
{
    tWorld& world = World();
    if (!world.ready) {
        state.SkipWithError("no lattice");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = world.pairs[i++ % world.pairs.size()];
        benchmark::DoNotOptimize(world.AStar(world.cellNode[size_t(a)], world.cellNode[size_t(b)]));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["optimum_m"] = world.optimum;
}

// The two sides do different work: ours searches the clusters first and walks a path
// that may be longer (length_over_optimum), the peer finds the exact optimum. The row's
// name says so. Each repetition walks every pair once, from the first: the pairs' costs
// part by a hundred times, and with iterations left to the library each side timed as
// many pairs as its speed gave (ours 1,639, the peer the first 216), so the two sides
// timed different pairs and the peer's share moved with its first timings.
const bool s_bRegistered = [] {
    benchmark::RegisterBenchmark("GridPathHierarchicalVsExact/Requests", Ours)->Iterations(PAIRS)->Repetitions(5)->DisplayAggregatesOnly(true);
    benchmark::RegisterBenchmark("GridPathHierarchicalVsExact/ExactAStar", AStar)->Iterations(PAIRS)->Repetitions(5)->DisplayAggregatesOnly(true);
    // Goal: a path at least three times as fast as the plain A*.
    return bench::ComparePeers("GridPathHierarchicalVsExact", "Requests", "ExactAStar", 3.0);
}();

}  // namespace
