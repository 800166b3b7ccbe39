/*
 * Turns a level that answers ray and segment tests into the node, link, cluster and leaf tables of
 * a cPathGrid, and supplies a flat walled level to run that on. BuildPathGrid works in dependent
 * stages: ground points are found, sorted by leaf and numbered from 1, then linked and flooded
 * into clusters, and the links between clusters give the balizes and the components. The sort
 * fixes the node numbers, so the later tables can hold plain indices. In cGridLevel, Cell turns a
 * position into a cell for both the ray and the segment test.
 */
#include "tools/levelbuilder/PathGridBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "engine/nav/grid/PathGrid.h"

namespace tools {

namespace {

struct tFound
{
    int m_nLattice;  // z * nx + x
    tVect3 m_vPos;
    int32_t m_nLeaf;
};

int Root(std::vector<int>& parent, int i)
{
    // Each step hangs i on its grandparent and moves there, which shortens the chain for later
    // calls: with 3 -> 2 -> 1 -> 0, a call for 3 links 3 to 1 and then reaches the root 0.
    while (parent[size_t(i)] != i)
        i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
}

// Nothing within the plan's clearance of the node, along the axes and the diagonals.
bool Clear(cPathLevel& level, const tVect3& node, const tGridPlan& plan)
{
    // d is c over the square root of two, so the diagonal probes are as long as the axis ones: 10
    // along an axis, about 7.07 on each coordinate of a diagonal.
    const float c = plan.m_fClearance, d = c * 0.70710678f;
    if (c <= 0.0f)
        return true;
    const float offsets[8][2] = { { c, 0 }, { -c, 0 }, { 0, c }, { 0, -c }, { d, d }, { d, -d }, { -d, d }, { -d, -d } };
    for (const auto& o : offsets)
        if (!level.PathSegmentClear(node, tVect3(node.x + o[0], node.y, node.z + o[1]), plan.m_dwMask))
            return false;
    return true;
}

}  // namespace

bool BuildPathGrid(cPathLevel& level, const tGridPlan& plan, cPathGrid& grid, std::string& why)
{
    // The link, balize and cluster lists below are only appended to, and their sizes serve as
    // indices, so they have to start empty.
    grid.Reset();
    const int nx = plan.m_nX, nz = plan.m_nZ;
    const float maxStep = plan.m_fMaxStep > 0.0f ? plan.m_fMaxStep : plan.m_fSpacing;
    const int leafCount = level.PathLeafCount();

    // Ground below each lattice point.
    std::vector<tFound> found;
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            const tVect3 from(plan.m_vOrigin.x + x * plan.m_fSpacing, plan.m_vOrigin.y, plan.m_vOrigin.z + z * plan.m_fSpacing);
            tVect3 hit;
            int32_t leaf = -1;
            if (!level.PathRayHit(from, tVect3(0.0f, -1.0f, 0.0f), plan.m_fRayLength, plan.m_dwMask, &hit, &leaf))
                continue;
            const tVect3 node(hit.x, hit.y + plan.m_fLift, hit.z);
            // The leaf range test keeps the leaf a valid index into the leaf tables filled at the
            // end. Clear comes last because it costs up to eight segment tests.
            if (leaf < 0 || leaf >= leafCount || hit.y < plan.m_fMinGround || !Clear(level, node, plan))
                continue;
            found.push_back({ z * nx + x, node, leaf });
        }
    if (found.empty()) {
        why = "no ray of the lattice meets the ground";
        return false;
    }
    // Grouped by leaf, lattice order within a leaf; index 0 is the spare.
    std::stable_sort(found.begin(), found.end(), [](const tFound& a, const tFound& b) { return a.m_nLeaf < b.m_nLeaf; });
    // Maps a lattice point back to its node number, -1 where no node was kept; the links need it
    // because sorting by leaf breaks up the lattice order.
    std::vector<int> nodeAt(size_t(nx) * size_t(nz), -1);
    for (size_t i = 0; i < found.size(); ++i)
        nodeAt[size_t(found[i].m_nLattice)] = int(i) + 1;
    const int n = int(found.size()) + 1;

    grid.m_Nodes.assign(size_t(n), tGridNode{});
    // The spare copies the first node's position, and its empty link list and block -1 keep it out
    // of the flooding below.
    grid.m_Nodes[0].m_vPos = found[0].m_vPos;
    std::vector<std::vector<int32_t>> links(static_cast<size_t>(n));
    const int cells = std::max(plan.m_nClusterCells, 1);
    std::vector<int> block(size_t(n), -1);
    for (size_t i = 0; i < found.size(); ++i) {
        const tFound& f = found[i];
        const int k = int(i) + 1;
        grid.m_Nodes[size_t(k)].m_vPos = f.m_vPos;
        const int x = f.m_nLattice % nx, z = f.m_nLattice / nx;
        // Blocks per row are rounded up so that a partial block at the edge gets its own number:
        // with nx = 25 and cells = 10 a row has 3 blocks, and the point x = 24, z = 10 falls in
        // block 1 * 3 + 2 = 5.
        block[size_t(k)] = (z / cells) * ((nx + cells - 1) / cells) + x / cells;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                const int ox = x + dx, oz = z + dz;
                if ((dx == 0 && dz == 0) || ox < 0 || oz < 0 || ox >= nx || oz >= nz)
                    continue;
                const int m = nodeAt[size_t(oz * nx + ox)];
                if (m < 0)
                    continue;
                const tVect3& to = found[size_t(m - 1)].m_vPos;
                // The height test goes first, as it spares the segment test. Both ends are lifted
                // node positions, so the lift cancels out of the step.
                if (std::fabs(to.y - f.m_vPos.y) > maxStep || !level.PathSegmentClear(f.m_vPos, to, plan.m_dwMask))
                    continue;
                links[size_t(k)].push_back(m);
            }
    }
    // Clusters: the linked parts of each square block, numbered in node order, so a
    // cluster's nodes always reach each other inside it.
    int clusters = 0;
    std::vector<int> cluster(size_t(n), -1), pending;
    for (int k = 1; k < n; ++k) {
        if (cluster[size_t(k)] >= 0)
            continue;
        cluster[size_t(k)] = clusters;
        pending.assign(1, k);
        // A node is marked when it is pushed, so it enters the stack once. Links that leave the
        // block are not followed, and a block cut in two by a wall yields two clusters.
        while (!pending.empty()) {
            const int at = pending.back();
            pending.pop_back();
            for (const int m : links[size_t(at)])
                if (cluster[size_t(m)] < 0 && block[size_t(m)] == block[size_t(k)]) {
                    cluster[size_t(m)] = clusters;
                    pending.push_back(m);
                }
        }
        ++clusters;
    }
    // Cluster numbers are stored in 16 bits; at the limit of 0xFFFF clusters the highest number is
    // 0xFFFE.
    if (clusters > 0xFFFF) {
        why = "more clusters than a node can name";
        return false;
    }
    for (int k = 1; k < n; ++k)
        grid.m_Nodes[size_t(k)].m_wCluster = uint16_t(cluster[size_t(k)]);
    clusters = std::max(clusters, 1);
    for (int k = 0; k < n; ++k) {
        // The first index is taken before the node's links are appended, so they occupy m_cLinks
        // entries from there. A node has at most eight, which fits the int8_t.
        grid.m_Nodes[size_t(k)].m_nFirstLink = int32_t(grid.m_Links.size());
        grid.m_Nodes[size_t(k)].m_cLinks = int8_t(links[size_t(k)].size());
        grid.m_Links.insert(grid.m_Links.end(), links[size_t(k)].begin(), links[size_t(k)].end());
    }

    // One balize per ordered pair of touching clusters: of the nodes of the first
    // linked into the second, the one nearest their middle.
    std::map<std::pair<int, int>, std::vector<int>> borders;
    std::vector<int> parent(static_cast<size_t>(clusters));
    std::iota(parent.begin(), parent.end(), 0);
    for (int k = 1; k < n; ++k)
        for (const int m : links[size_t(k)]) {
            const int a = grid.m_Nodes[size_t(k)].m_wCluster, b = grid.m_Nodes[size_t(m)].m_wCluster;
            if (a == b)
                continue;
            std::vector<int>& list = borders[{ a, b }];
            // k only grows, so a repeat can only be the last entry: a node with two links into the
            // same neighbour cluster is listed once and does not weigh double in the middle.
            if (list.empty() || list.back() != k)
                list.push_back(k);
            // A link in either direction joins the two sets, so clusters connected through others
            // end up with one root.
            parent[size_t(Root(parent, a))] = Root(parent, b);
        }
    std::vector<std::vector<int32_t>> clusterBalizes(static_cast<size_t>(clusters));
    for (const auto& [pair, list] : borders) {
        tVect3 middle(0.0f, 0.0f, 0.0f);
        for (const int k : list) {
            middle.x += grid.m_Nodes[size_t(k)].m_vPos.x / float(list.size());
            middle.z += grid.m_Nodes[size_t(k)].m_vPos.z / float(list.size());
        }
        int best = list[0];
        float bestDistance = 1e30f;
        for (const int k : list) {
            const tVect3& p = grid.m_Nodes[size_t(k)].m_vPos;
            const float d = (p.x - middle.x) * (p.x - middle.x) + (p.z - middle.z) * (p.z - middle.z);
            // The strict comparison keeps the lowest node number on a tie, which makes the choice
            // repeatable.
            if (d < bestDistance) {
                bestDistance = d;
                best = k;
            }
        }
        clusterBalizes[size_t(pair.first)].push_back(int32_t(grid.m_Balizes.size()));
        // Each balize has exactly one adjacent cluster, and the Adj size read here is the index
        // that the next line fills. The line above likewise records this balize's index before it
        // exists.
        grid.m_Balizes.push_back({ best, 1, int32_t(grid.m_Adj.size()) });
        grid.m_Adj.push_back(pair.second);
    }
    for (int c = 0; c < clusters; ++c) {
        grid.m_ClusterFirst.push_back(int32_t(grid.m_ClusterBalizes.size()));
        grid.m_ClusterSize.push_back(int32_t(clusterBalizes[size_t(c)].size()));
        grid.m_ClusterBalizes.insert(grid.m_ClusterBalizes.end(), clusterBalizes[size_t(c)].begin(),
                                     clusterBalizes[size_t(c)].end());
    }

    // Leaf ranges over the nodes as sorted; empty leaves start at 0.
    grid.m_LeafFirst.assign(size_t(leafCount), 0);
    grid.m_LeafSize.assign(size_t(leafCount), 0);
    for (size_t i = 0; i < found.size(); ++i) {
        const int leaf = found[i].m_nLeaf;
        // The sort made each leaf's nodes contiguous, so the first one met starts the range.
        // Leaves 0, 0, 2 give leaf 0 the start 1 and size 2, and leaf 2 the start 3 and size 1.
        if (grid.m_LeafSize[size_t(leaf)]++ == 0)
            grid.m_LeafFirst[size_t(leaf)] = int32_t(i) + 1;
    }
    grid.m_bComponents = plan.m_bComponents;
    if (plan.m_bComponents)
        for (int c = 0; c < clusters; ++c)
            grid.m_Components.push_back(uint8_t(Root(parent, c)));
    grid.Attach();
    return true;
}

// m_nTile is declared before the tile counts, so they may use its clamped value. Counts round up:
// width 10 with tile 4 makes 3 tiles. The visibility row has one bit per leaf, so 9 leaves take 2
// bytes.
cGridLevel::cGridLevel(int width, int depth, float cell, int tile)
    : m_nWidth(width), m_nDepth(depth), m_fCell(cell), m_nTile(std::max(tile, 1)),
      m_nTilesX((width + m_nTile - 1) / m_nTile), m_nTilesZ((depth + m_nTile - 1) / m_nTile),
      m_Walls(size_t(width) * size_t(depth), false), m_AllVisible(size_t(m_nTilesX * m_nTilesZ + 7) / 8, 0xFF)
{
}

// The cell must lie inside the level; PathRayHit and PathSegmentClear ask only after Cell has
// succeeded.
bool cGridLevel::IsWall(int x, int z) const
{
    return m_Walls[size_t(z) * size_t(m_nWidth) + size_t(x)];
}

tGridPlan cGridLevel::Plan(int clusterCells) const
{
    tGridPlan plan;
    // Half a cell in, each point falls in the middle of its cell: with cells of 60, point 3 is at
    // 210, and Cell gives int(3.5) = 3. Starting at height 1, a ray of 10 reaches the ground at 0.
    plan.m_vOrigin = tVect3(m_fCell * 0.5f, 1.0f, m_fCell * 0.5f);
    plan.m_nX = m_nWidth;
    plan.m_nZ = m_nDepth;
    plan.m_fSpacing = m_fCell;
    plan.m_fRayLength = 10.0f;
    plan.m_nClusterCells = clusterCells;
    return plan;
}

bool cGridLevel::Cell(float x, float z, int* cx, int* cz) const
{
    // Clamped in float before the conversion: NaN and far points fall outside.
    const float fx = x / m_fCell, fz = z / m_fCell;
    if (!(fx >= 0.0f && fz >= 0.0f && fx < float(m_nWidth) && fz < float(m_nDepth)))
        return false;
    *cx = int(fx);
    *cz = int(fz);
    return true;
}

int cGridLevel::PathRayHit(const tVect3& start, const tVect3& dir, float length, uint32_t mask, tVect3* point,
                           int32_t* leaf)
{
    ++m_nRays;
    // Only rays straight down meet the ground.
    int x, z;
    // The ray must start at or above the ground and end at or below it: from height 1 straight
    // down, a length of 10 hits and one of 0.5 misses.
    if (dir.y >= 0.0f || start.y < 0.0f || start.y + dir.y * length > 0.0f || !Cell(start.x, start.z, &x, &z)
        || IsWall(x, z))
        return 0;
    *point = tVect3(start.x, 0.0f, start.z);
    *leaf = Leaf(x, z);
    return 1;
}

int cGridLevel::PathSegmentClear(const tVect3& a, const tVect3& b, uint32_t mask)
{
    const float dx = b.x - a.x, dz = b.z - a.z;
    // Samples lie at most a quarter cell apart until the cap, which bounds the work and the
    // conversion to int. A line one cell long takes 5 steps; the added one keeps a line of no
    // length from dividing by zero.
    const int steps = int(std::min(std::ceil(std::sqrt(dx * dx + dz * dz) / (m_fCell * 0.25f)), 100000.0f)) + 1;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        int x, z;
        if (!Cell(a.x + dx * t, a.z + dz * t, &x, &z) || IsWall(x, z))
            return 0;
    }
    return 1;
}

void cGridLevel::PathLeafsInBound(const tAABB& box, int32_t* leafs, int32_t* count)
{
    // The count comes in as the room in leafs and goes out as the number written.
    const int capacity = *count;
    *count = 0;
    const float span = m_fCell * float(m_nTile);
    // Clamping puts a box beyond the level on its edge tiles, so it still yields leaves there.
    auto tile = [span](float v, int tiles) { return int(std::clamp(v / span, 0.0f, float(tiles - 1))); };
    if (!(box.min.x <= box.max.x && box.min.z <= box.max.z))
        return;
    for (int z = tile(box.min.z, m_nTilesZ); z <= tile(box.max.z, m_nTilesZ); ++z)
        for (int x = tile(box.min.x, m_nTilesX); x <= tile(box.max.x, m_nTilesX) && *count < capacity; ++x)
            leafs[(*count)++] = z * m_nTilesX + x;
}

int cGridLevel::PathLeafNeighbours(int leaf, int32_t* leafs, int capacity)
{
    if (leaf < 0 || leaf >= PathLeafCount())
        return 0;
    const int x = leaf % m_nTilesX, z = leaf / m_nTilesX;
    const int around[4][2] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };
    int n = 0;
    // Neighbours come in the order -x, +x, -z, +z, and those past the capacity are dropped. In a
    // level of 3 x 3 tiles, leaf 0 gives 1 and 3.
    for (const auto& d : around) {
        const int ox = x + d[0], oz = z + d[1];
        if (ox >= 0 && oz >= 0 && ox < m_nTilesX && oz < m_nTilesZ && n < capacity)
            leafs[n++] = oz * m_nTilesX + ox;
    }
    return n;
}

}  // namespace tools
