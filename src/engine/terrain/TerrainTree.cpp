// The quadtree of every block: height codes, error codes, holes and water
// flags; the visibility levels the level hands over per leaf; the leaf bound.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "engine/core/debug/DebugSystem.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainWalk.h"

namespace {

// Difference a minus b. NodeErrors takes edge and diagonal directions from it.
tVect3 Sub(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x - b.x, a.y - b.y, a.z - b.z);
}

tVect3 Cross(const tVect3& a, const tVect3& b)
{
    return tVect3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float LengthSq(const tVect3& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

// Squared distance of p from the line through a with direction d; 0 for a zero direction.
float LineDistSq(const tVect3& p, const tVect3& a, const tVect3& d)
{
    // The squared length of the cross product, divided by that of d, is the squared distance. With
    // a at the origin, d = (4, 0, 0) and p = (1, 2, 0), the cross product is (0, 0, 8), and 64 /
    // 16 gives 4, the square of the height 2. No square root is taken, so the errors stay squared
    // until GetMaxError.
    const float dd = LengthSq(d);
    if (dd == 0.0f)
        return 0.0f;
    return LengthSq(Cross(d, Sub(p, a))) / dd;
}

// The bounds record nothing passes.
constexpr cTerrain::tRayBound kNoBounds = { 1e30f, -1e30f };

// Scales a 16-bit height to a byte, rounding down. The largest input, 65535, gives 254, so
// MakeHeightCodes can add one to a maximum without overflowing the byte. A height of 32768 gives
// 127, and as a maximum 128, so the two codes bracket the real height.
uint8_t HeightCode(uint16_t h)
{
    return uint8_t(std::floor(float(h) * 255.0f / 65536.0f));
}

} // namespace

// Sizes the node, ray and quad arrays from the level and block counts and fills them with neutral
// values. Nothing here reads heights, but the offsets laid down are what the later passes index
// with, so it has to run before MakeBlockMaps.
void cTerrain::AllocBlockMaps()
{
    int32_t total = 0;
    for (int v = 0; v < m_nLevels; ++v) {
        // Level v holds 4^v nodes per block, coarsest first, so three levels start at 0, 1 and 5
        // and a block takes 21 nodes.
        m_aLevelOffset[size_t(v)] = total;
        total += 1 << (2 * v);
    }
    m_nNodesPerBlock = total;
    m_Nodes.assign(size_t(m_nNodesPerBlock) * size_t(m_nBlocks), tTerrainNode{});
    // Each ray level groups four by four records of the one below, so it uses up two tree levels.
    // The limit keeps the shift below from going negative and the level count within the offset
    // array.
    m_nRayLevels = std::min(m_nLevels / 2 + 1, int(m_aRayOffset.size()));
    size_t records = 0;
    for (int m = 0; m < m_nRayLevels; ++m) {
        const int shift = m_nLevels - 2 * m;
        const size_t row = (size_t(m_nBlocksX) << shift) + 4, rows = (size_t(m_nBlocksZ) << shift) + 4;
        m_aRayRow[size_t(m)] = int32_t(row);
        // Two spare records surround the grid on each side, and they keep kNoBounds, so a step
        // just past the edge reads a record nothing passes. For one block of two levels, level 0
        // has rows of 4 + 4 = 8 and starts at 2 * 8 + 2 = 18; level 1 has rows of 5 and starts at
        // 64 + 12 = 76.
        m_aRayOffset[size_t(m)] = int32_t(records + 2 * row + 2);
        records += row * rows;
        const int nx = m_nBlocksX << shift, nz = m_nBlocksZ << shift;
        // One frame per direction and level mirrors and swaps the axes, so a walk can always count
        // upwards from zero. Bit 0 flips x, bit 1 flips z and bit 2 makes z the major axis.
        // Direction 5 starts at the last column of the first row, with a major step of one row and
        // a minor step of -1.
        for (int direction = 0; direction < 8; ++direction) {
            const int flipX = direction & 1, flipZ = (direction >> 1) & 1, zMajor = direction >> 2;
            const int stepX = 1 - 2 * flipX, stepZ = flipZ ? -int(row) : int(row);
            tRayFrame& frame = m_aRayFrames[size_t(direction * 4 + m)];
            // A flipped axis starts from its last cell, to match the negative step.
            frame.m_nBase = m_aRayOffset[size_t(m)] + flipZ * (nz - 1) * int(row) + flipX * (nx - 1);
            frame.m_nStepMajor = zMajor ? stepZ : stepX;
            frame.m_nStepMinor = zMajor ? stepX : stepZ;
        }
    }
    m_RayBounds.assign(records, kNoBounds);
    // 1024 cells a side keep the tree within 9 MB.
    const int cells = std::max(m_nBlocksX, m_nBlocksZ) << m_nLevels;
    int depth = 1;
    // Each quad level splits a side into four, so the depth is the least one, from 1 up, whose
    // 4^depth covers the longer side. A side of 256 cells gives 4. Beyond five levels the depth
    // becomes 0, which MakeRayQuad takes as no quad at all.
    while ((1 << (2 * depth)) < cells)
        ++depth;
    m_nRayQuadDepth = depth <= 5 ? depth : 0;
    m_RayQuad.clear();
    if (m_nRayQuadDepth) {
        tRayQuad empty;
        std::fill(std::begin(empty.m_afLo), std::end(empty.m_afLo), kNoBounds.m_fLo);
        std::fill(std::begin(empty.m_afHi), std::end(empty.m_afHi), kNoBounds.m_fHi);
        // A full tree of sixteen children per node has (16^depth - 1) / 15 nodes, so 17 for a
        // depth of 2. The same formula gives the first index of a level in MakeRayQuad.
        m_RayQuad.assign(size_t(((1 << (4 * depth)) - 1) / 15), empty);
    }
}

// Fills the finest nodes from the raw heights, then works upwards, each parent taking the extremes
// of its four children. The upward order matters, since a parent reads codes that the pass before
// it wrote.
void cTerrain::MakeHeightCodes(int b)
{
    ForEachFinestNode(b, [&](tTerrainNode& node, uint16_t lo, uint16_t hi) {
        node.m_nMinCode = HeightCode(lo);
        node.m_nMaxCode = uint8_t(HeightCode(hi) + 1);
    });
    for (int v = m_nLevels - 2; v >= 0; --v)
        for (int z = 0; z < (1 << v); ++z)
            for (int x = 0; x < (1 << v); ++x) {
                tTerrainNode& node = Node(b, v, x, z);
                // Start values that any child's code replaces.
                node.m_nMinCode = 255;
                node.m_nMaxCode = 0;
                for (int ci = 0; ci < 4; ++ci) {
                    const tTerrainNode& child = Node(b, v + 1, 2 * x + (ci & 1), 2 * z + (ci >> 1));
                    node.m_nMinCode = std::min(node.m_nMinCode, child.m_nMinCode);
                    node.m_nMaxCode = std::max(node.m_nMaxCode, child.m_nMaxCode);
                }
            }
}

// Rebuilds the ray bounds for the cells from (x0, z0) up to but not including (x1, z1), then the
// groups and quad nodes above them. The rectangle may reach past the terrain and is clamped. The
// cell records come first, because the levels above read them.
void cTerrain::MakeRayBounds(int x0, int z0, int x1, int z1)
{
    const int L = m_nLevels, mask = (1 << L) - 1, n = m_nBlockVerts;
    x0 = std::max(x0, 0);
    z0 = std::max(z0, 0);
    x1 = std::min(x1, m_nBlocksX << L);
    z1 = std::min(z1, m_nBlocksZ << L);
    // The loop over the levels below shrinks the rectangle, while MakeRayQuad wants it in cells.
    const int cellX0 = x0, cellZ0 = z0, cellX1 = x1, cellZ1 = z1;
    tRayBound* cells = m_RayBounds.data() + m_aRayOffset[0];
    for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x) {
            const tTerrainBlock* block = BlockAt(x >> L, z >> L);
            const int lx = x & mask, lz = z & mask;
            // Hole bits run row by row, one per cell, the same layout MarkHole writes.
            const uint32_t bit = (uint32_t(lz) << L) + uint32_t(lx);
            // An empty slot or a hole keeps these inverted bounds, so it blocks nothing and also
            // leaves the minimum and maximum of its group unchanged.
            tRayBound record = kNoBounds;
            if (block && !(block->m_pHoleBits && ((block->m_pHoleBits[bit >> 3] >> (bit & 7)) & 1))) {
                const uint16_t* h = block->m_pHeights + lz * n + lx;
                // The bounds of a cell are the extremes of its four corners, in raw height units
                // rather than height codes.
                record.m_fLo = float(std::min(std::min(h[0], h[1]), std::min(h[n], h[n + 1])));
                record.m_fHi = float(std::max(std::max(h[0], h[1]), std::max(h[n], h[n + 1])));
            }
            cells[size_t(z) * size_t(m_aRayRow[0]) + size_t(x)] = record;
        }
    // Each level's groups over the changed ones below, from their four by four.
    for (int m = 1; m < m_nRayLevels; ++m) {
        // The start rounds down and the end rounds up, so partly touched groups are rebuilt whole.
        // Cells 5 to 8 (x0 = 5, x1 = 9) become x0 = 1, x1 = 3, that is groups 1 and 2, which cover
        // cells 4 to 11.
        x0 >>= 2;
        z0 >>= 2;
        x1 = (x1 + 3) >> 2;
        z1 = (z1 + 3) >> 2;
        const tRayBound* below = m_RayBounds.data() + m_aRayOffset[size_t(m - 1)];
        tRayBound* level = m_RayBounds.data() + m_aRayOffset[size_t(m)];
        const size_t rowBelow = size_t(m_aRayRow[size_t(m - 1)]), row = size_t(m_aRayRow[size_t(m)]);
        for (int z = z0; z < z1; ++z)
            for (int x = x0; x < x1; ++x) {
                tRayBound group = kNoBounds;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i) {
                        const tRayBound& r = below[size_t(4 * z + j) * rowBelow + size_t(4 * x + i)];
                        group.m_fLo = std::min(group.m_fLo, r.m_fLo);
                        group.m_fHi = std::max(group.m_fHi, r.m_fHi);
                    }
                level[size_t(z) * row + size_t(x)] = group;
            }
    }
    MakeRayQuad(cellX0, cellZ0, cellX1, cellZ1);
}

// Refreshes the sixteen-way tree over a changed rectangle of cells, from the lowest level up to
// the root. It reads the level 0 ray records, so these must be current. Each node stores its
// children's bounds, not its own, which lets one node answer for sixteen children at once.
void cTerrain::MakeRayQuad(int x0, int z0, int x1, int z1)
{
    const int D = m_nRayQuadDepth;
    if (!D)
        return;
    const int cellsX = m_nBlocksX << m_nLevels, cellsZ = m_nBlocksZ << m_nLevels;
    x0 = std::max(x0, 0);
    z0 = std::max(z0, 0);
    x1 = std::min(x1, cellsX);
    z1 = std::min(z1, cellsZ);
    // The loops below use an inclusive last index, x1 - 1, so an empty rectangle has to leave
    // here.
    if (x0 >= x1 || z0 >= z1)
        return;
    const tRayBound* cells = m_RayBounds.data() + m_aRayOffset[0];
    const size_t row = size_t(m_aRayRow[0]);
    // The lowest level's children are the cells; each level above takes its children's extremes.
    for (int d = D - 1; d >= 0; --d) {
        // With a depth of 2, cell (9, 6) falls in lowest node (2, 1), at index 1 + 4 + 2 = 7, as
        // child 1 + 4 * 2 = 9. In the root, that node is child 2 + 4 * 1 = 6.
        const int shift = 2 * (D - d), first = ((1 << (4 * d)) - 1) / 15;
        const bool leaves = d == D - 1;
        for (int z = z0 >> shift; z <= (z1 - 1) >> shift; ++z)
            for (int x = x0 >> shift; x <= (x1 - 1) >> shift; ++x) {
                tRayQuad& node = m_RayQuad[size_t(first) + (size_t(z) << (2 * d)) + size_t(x)];
                for (int k = 0; k < 16; ++k) {
                    const int cx = 4 * x + (k & 3), cz = 4 * z + (k >> 2);
                    tRayBound b = kNoBounds;
                    if (leaves) {
                        // The tree covers a square with a power of four as its side, which can be
                        // larger than the terrain. Children outside the terrain keep kNoBounds.
                        if (cx < cellsX && cz < cellsZ)
                            b = cells[size_t(cz) * row + size_t(cx)];
                    } else {
                        const tRayQuad& child =
                            m_RayQuad[size_t(((1 << (4 * d + 4)) - 1) / 15) + (size_t(cz) << (2 * d + 2)) + size_t(cx)];
                        b.m_fLo = *std::min_element(std::begin(child.m_afLo), std::end(child.m_afLo));
                        b.m_fHi = *std::max_element(std::begin(child.m_afHi), std::end(child.m_afHi));
                    }
                    node.m_afLo[k] = b.m_fLo;
                    node.m_afHi[k] = b.m_fHi;
                }
            }
    }
}

// Gathers facts about the whole terrain: the code range, whether each slot has a block, a short
// list of hole squares and whether neighbouring blocks agree along their edges. It reads the root
// nodes, so MakeHeightCodes must have run for each block.
void cTerrain::BoundHeights()
{
    m_nLowestCode = 255;
    m_nHighestCode = 0;
    for (int b = 0; b < m_nBlocks; ++b) {
        const tTerrainNode& root = Node(b, 0, 0, 0);
        m_nLowestCode = std::min<int32_t>(m_nLowestCode, root.m_nMinCode);
        m_nHighestCode = std::max<int32_t>(m_nHighestCode, root.m_nMaxCode);
    }
    m_bEverySlot = true;
    m_HoleSquares.clear();
    for (int row = 0; row < m_nBlocksZ; ++row)
        for (int column = 0; column < m_nBlocksX; ++column) {
            const tTerrainBlock* block = BlockAt(column, row);
            m_bEverySlot = m_bEverySlot && block;
            if (!block || !block->m_pHoleBits)
                continue;
            // The limit lets one square more than HOLE_SQUARES in, so that the size test after the
            // loops can tell a full list from one that overflowed.
            for (int i = 0; i < block->m_wHoles && m_HoleSquares.size() <= HOLE_SQUARES; ++i) {
                const uint32_t entry = block->m_pHoleList[i];
                // A level from the cells' on names a cell.
                const float side = std::ldexp(1.0f, -std::min(int(entry >> 28), m_nLevels));
                // Squares are in units of blocks. An entry of level 2, x 3, z 1 in the block at
                // column 5, row 0 has a side of 0.25 and its corner at (5.75, 0.25).
                m_HoleSquares.push_back({ float(column) + float((entry >> 14) & 0x3FFF) * side,
                                          float(row) + float(entry & 0x3FFF) * side, side });
            }
        }
    m_bFewHoles = m_HoleSquares.size() <= HOLE_SQUARES;
    const int n = m_nBlockVerts;
    m_bWholeSeams = true;
    for (int row = 0; row < m_nBlocksZ && m_bWholeSeams; ++row)
        for (int column = 0; column < m_nBlocksX && m_bWholeSeams; ++column) {
            const tTerrainBlock* block = BlockAt(column, row);
            if (!block)
                continue;
            const tTerrainBlock* right = BlockAt(column + 1, row);
            const tTerrainBlock* below = BlockAt(column, row + 1);
            for (int i = 0; i < n; ++i) {
                // Neighbours each store their own copy of the shared edge: the last column here
                // against the first column on the right, and likewise the last row against the
                // first row below. One differing height clears the flag for the whole terrain.
                if (right && right->m_pHeights[i * n] != block->m_pHeights[i * n + n - 1])
                    m_bWholeSeams = false;
                if (below && below->m_pHeights[i] != block->m_pHeights[(n - 1) * n + i])
                    m_bWholeSeams = false;
            }
        }
}

// Derives the tree's data in an order each step depends on: the codes before BoundHeights reads
// the roots, the largest error before the table scaled by it, and the table before
// ComputeNodeErrors looks codes up in it. The ray bounds follow the holes, since they read the
// hole bits.
void cTerrain::MakeBlockMaps()
{
    for (int b = 0; b < m_nBlocks; ++b)
        MakeHeightCodes(b);
    BoundHeights();
    const float e = GetMaxError();
    for (int i = 0; i < 256; ++i) {
        const float t = float(i) / 255.0f;
        // The cube gives small errors much finer steps than large ones. With a largest error of
        // 10, code 54 stands for about 0.095 and code 55 for about 0.100, while code 254 is
        // already about 9.88. Entries are squared to compare with NodeErrors directly.
        const float err = e * (t * t * t);
        m_aErrorSq[size_t(i)] = err * err;
    }
    SetLodFactor(s_fLodFactor);
    for (int b = 0; b < m_nBlocks; ++b)
        ComputeNodeErrors(b, 0, 0, 0);
    for (int b = 0; b < m_nBlocks; ++b) {
        const tTerrainBlock& block = m_Blocks[size_t(b)];
        if (!block.m_pHoleBits)
            continue;
        for (int i = 0; i < block.m_wHoles; ++i) {
            const uint32_t entry = block.m_pHoleList[i];
            AddHole(b, int(entry >> 28), int((entry >> 14) & 0x3FFF), int(entry & 0x3FFF));
        }
    }
    MakeRayBounds(0, 0, m_nBlocksX << m_nLevels, m_nBlocksZ << m_nLevels);
    ClearAllNodeFlags();
}

// Writes three squared errors: how far the surface moves if the node's centre, right edge midpoint
// or bottom edge midpoint is left out. Each is the midpoint's distance from the lines that would
// replace it. The left and top edges are not measured here.
void cTerrain::NodeErrors(int block, int level, int x, int z, float* errors) const
{
    const int n = m_nBlockVerts;
    // Half the node's side in cells. It is 1 at the finest level, so such a node spans two by two
    // cells.
    const int h = 1 << (m_nLevels - level - 1);
    const int x0 = x * 2 * h, z0 = z * 2 * h;
    const uint16_t* heights = m_Blocks[size_t(block)].m_pHeights;
    tVect3 p[11];
    bool exists[11];
    for (int k = 0; k < 11; ++k) {
        const int lx = x0 + kTerrainPattern[k][0] * h, lz = z0 + kTerrainPattern[k][1] * h;
        // Positions 9 and 10 lie in the neighbouring nodes and fall outside the block for nodes on
        // its right or bottom edge. Their entries in p are then not set and must not be used.
        exists[k] = lx < n && lz < n;
        if (exists[k])
            p[k] = tVect3(float(lx) * m_vCellSize.x, float(heights[lz * n + lx]) * m_vCellSize.y,
                          float(lz) * m_vCellSize.z);
    }
    // The centre is tested against both diagonals and the worse one counts.
    errors[0] = std::max(LineDistSq(p[0], p[1], Sub(p[1], p[5])), LineDistSq(p[0], p[3], Sub(p[3], p[7])));
    errors[1] = LineDistSq(p[4], p[3], Sub(p[3], p[5]));
    // An edge midpoint also lies between this centre and the neighbour's, so that line counts too
    // where the neighbour is in the same block. At the block's edge only the line along the edge
    // is used.
    if (exists[9])
        errors[1] = std::max(errors[1], LineDistSq(p[4], p[0], Sub(p[0], p[9])));
    errors[2] = LineDistSq(p[6], p[5], Sub(p[5], p[7]));
    if (exists[10])
        errors[2] = std::max(errors[2], LineDistSq(p[6], p[0], Sub(p[0], p[10])));
}

// Raises *maxSq to the largest squared error of the node and everything below it. The caller sets
// the start value, so one variable can run through all blocks.
void cTerrain::ComputeMaxError(int block, int level, int x, int z, float* maxSq) const
{
    float errors[3];
    NodeErrors(block, level, x, z, errors);
    for (float e : errors)
        *maxSq = std::max(*maxSq, e);
    if (level == m_nLevels - 1)
        return;
    for (int ci = 0; ci < 4; ++ci)
        ComputeMaxError(block, level + 1, 2 * x + (ci & 1), 2 * z + (ci >> 1), maxSq);
}

float cTerrain::GetMaxError() const
{
    float maxSq = 0.0f;
    for (int b = 0; b < m_nBlocks; ++b)
        ComputeMaxError(b, 0, 0, 0, &maxSq);
    return std::sqrt(maxSq);
}

// Binary search for the code of a squared error, rounding down between entries. It relies on
// m_aErrorSq ascending. An error of 0.1, squared 0.01, with a largest error of 10 falls between
// codes 54 and 55 and gets 54.
uint8_t cTerrain::ErrorCode(float e) const
{
    int lo = 0, hi = 255;
    for (;;) {
        const int mid = (lo + hi) / 2;
        if (e == m_aErrorSq[size_t(mid)])
            return uint8_t(mid);
        if (e > m_aErrorSq[size_t(mid)])
            lo = mid;
        else
            hi = mid;
        // Once the bounds are adjacent the midpoint would stay at lo and the loop would not end,
        // so the choice is made here. The test against hi is what lets an error above the last
        // entry reach code 255.
        if (lo >= hi - 1)
            return uint8_t(e >= m_aErrorSq[size_t(hi)] ? hi : lo);
    }
}

// Stores the node's three error codes and returns the largest code in its subtree. Because
// children are folded in, m_nMaxErr of a parent is at least that of each child, so a low value
// speaks for everything below it.
uint8_t cTerrain::ComputeNodeErrors(int block, int level, int x, int z)
{
    float errors[3];
    NodeErrors(block, level, x, z, errors);
    tTerrainNode& node = Node(block, level, x, z);
    node.m_nErrCentre = ErrorCode(errors[0]);
    node.m_nErrRight = ErrorCode(errors[1]);
    node.m_nErrBottom = ErrorCode(errors[2]);
    uint8_t maxErr = std::max({ node.m_nErrCentre, node.m_nErrRight, node.m_nErrBottom });
    if (level < m_nLevels - 1)
        for (int ci = 0; ci < 4; ++ci)
            maxErr = std::max(maxErr, ComputeNodeErrors(block, level + 1, 2 * x + (ci & 1), 2 * z + (ci >> 1)));
    Node(block, level, x, z).m_nMaxErr = maxErr;
    return maxErr;
}

// Flags the node and its whole subtree as a hole, down to one bit per cell. Levels from m_nLevels
// on name cells rather than nodes, so a hole at the finest node level sets one node flag and four
// cell bits. The block must have its hole bits allocated.
void cTerrain::MarkHole(int block, int level, int x, int z)
{
    if (level >= m_nLevels) {
        const uint32_t bit = (uint32_t(z) << m_nLevels) + uint32_t(x);
        m_Blocks[size_t(block)].m_pHoleBits[bit >> 3] |= uint8_t(1u << (bit & 7));
        return;
    }
    Node(block, level, x, z).m_wFlags |= TNODE_HOLE;
    for (int ci = 0; ci < 4; ++ci)
        MarkHole(block, level + 1, 2 * x + (ci & 1), 2 * z + (ci >> 1));
}

// Resets a refined subtree, following only child bits that are set, so it costs as much as was
// refined. The node's own flags go last, since the child bits steer the descent. Nodes below an
// unrefined child are not visited.
void cTerrain::ClearNodeFlags(int block, int level, int x, int z)
{
    tTerrainNode& node = Node(block, level, x, z);
    const uint16_t refined = uint16_t(node.m_wFlags & (0xF * TNODE_CHILD0));
    if (refined && level < m_nLevels - 1)
        for (int ci = 0; ci < 4; ++ci)
            if (node.m_wFlags & (TNODE_CHILD0 << ci))
                ClearNodeFlags(block, level + 1, 2 * x + (ci & 1), 2 * z + (ci >> 1));
    node.m_wFlags &= TNODE_PERSISTENT;
}

void cTerrain::ClearAllNodeFlags()
{
    // Whole nodes as words, so that the loop runs several at a time: the flags are bytes 2 and 3.
    static_assert(offsetof(tTerrainNode, m_wFlags) == 2);
    // The mask clears bits 16 to 31 except the persistent flags and leaves the codes and errors
    // alone. This takes a node to be exactly eight bytes and the byte order to be little-endian; a
    // change to tTerrainNode has to respect both.
    constexpr uint64_t kKeep = ~(uint64_t(uint16_t(~TNODE_PERSISTENT)) << 16);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(m_Nodes.data());
    const size_t count = m_Nodes.size();
    for (size_t i = 0; i < count; ++i) {
        uint64_t word;
        memcpy(&word, bytes + 8 * i, 8);
        word &= kKeep;
        memcpy(bytes + 8 * i, &word, 8);
    }
}

// Lays out one bit per node for levels 0 to depth and marks everything visible. Returns 1, or 0
// when the level is refused; the old visibility is dropped by then, and IsPvsVisible answers 1 for
// every node.
int cTerrain::SetPvsLevel(int splitLevel)
{
    const int depth = m_nLevels - splitLevel;
    m_PvsBits.clear();
    m_apPvsLevel.fill(nullptr);
    m_nPvsDepth = -1;
    // A fresh buffer sees everything, as after SetPvs (null): the next row is taken whatever it was before.
    s_pLastPvsRow = nullptr;
    // Levels finer than the cells would have no nodes, and only fill memory.
    if (splitLevel < 0 || depth < 0 || depth > MAX_PVS_DEPTH) {
        Printf(CH_SYSTEM, "terrain: visibility split level %d of a terrain of %d levels refused\n", splitLevel,
               m_nLevels);
        return 0;
    }
    m_aPvsOffset[0] = 0;
    m_aPvsShift[0] = 0;
    // Each level is rounded up to whole bytes. Three blocks with a depth of 2 need 3, 12 and 48
    // bits, so the offsets are 0, 1, 3 and 9. The extra entry at depth + 1 is the total size, and
    // it also gives GetPvsRowBytes the length of the finest level.
    for (int k = 1; k <= depth + 1; ++k) {
        m_aPvsOffset[size_t(k)] = m_aPvsOffset[size_t(k - 1)] + ((int64_t(m_nBlocks) << (2 * (k - 1))) + 7) / 8;
        m_aPvsShift[size_t(k)] = 2 * k;
    }
    m_PvsBits.assign(size_t(m_aPvsOffset[size_t(depth + 1)]), 0xFF);
    for (int k = 0; k <= depth + 1; ++k)
        m_apPvsLevel[size_t(k)] = m_PvsBits.data() + m_aPvsOffset[size_t(k)];
    m_nPvsDepth = depth;
    return 1;
}

int64_t cTerrain::GetPvsRowBytes() const
{
    if (m_nPvsDepth < 0)
        return 0;
    return m_aPvsOffset[size_t(m_nPvsDepth + 1)] - m_aPvsOffset[size_t(m_nPvsDepth)];
}

// Takes the visibility of the finest level as GetPvsRowBytes() bytes, or null for everything
// visible. Rows are told apart by address alone, so new contents at the same address are not
// picked up.
void cTerrain::SetPvs(const uint8_t* row)
{
    if (row == s_pLastPvsRow)
        return;
    s_pLastPvsRow = row;
    if (m_nPvsDepth < 0)
        return;
    // A terrain without blocks has no bits at all.
    if (m_PvsBits.empty())
        return;
    if (row) {
        memcpy(m_apPvsLevel[size_t(m_nPvsDepth)], row, size_t(GetPvsRowBytes()));
        UpdatePvsLevels(m_PvsBits.data());
    } else {
        std::fill(m_PvsBits.begin(), m_PvsBits.end(), uint8_t(0xFF));
    }
}

// Rebuilds the coarser levels from the finest one, which the caller has already put in the buffer.
// A node is visible if one of its four children is. The buffer must follow the m_aPvsOffset
// layout.
void cTerrain::UpdatePvsLevels(uint8_t* buffer)
{
    const int depth = m_nPvsDepth;
    if (depth < 0 || m_PvsBits.empty())
        return;
    // Clears only what lies before the finest level, because the loop sets bits and does not
    // remove them.
    memset(buffer, 0, size_t(m_aPvsOffset[size_t(depth)]));
    auto bitOf = [](int64_t block, int k, int x, int z) {
        // Block 2, level 1, x 1, z 0 gives 8 + 0 + 1 = 9, so byte 1, bit 1. IsPvsVisible uses the
        // same numbering.
        return (block << (2 * k)) + (int64_t(z) << k) + x;
    };
    for (int64_t b = 0; b < m_nBlocks; ++b)
        for (int k = depth - 1; k >= 0; --k) {
            const uint8_t* finer = buffer + m_aPvsOffset[size_t(k + 1)];
            uint8_t* level = buffer + m_aPvsOffset[size_t(k)];
            for (int z = 0; z < (1 << k); ++z)
                for (int x = 0; x < (1 << k); ++x) {
                    bool any = false;
                    for (int ci = 0; ci < 4 && !any; ++ci) {
                        const int64_t bit = bitOf(b, k + 1, 2 * x + (ci & 1), 2 * z + (ci >> 1));
                        any = (finer[bit >> 3] >> (bit & 7)) & 1;
                    }
                    if (any) {
                        const int64_t bit = bitOf(b, k, x, z);
                        level[bit >> 3] |= uint8_t(1u << (bit & 7));
                    }
                }
        }
}

int cTerrain::IsPvsVisible(int block, int level, int x, int z) const
{
    // Nodes finer than the stored levels count as visible, so a caller descending the tree has to
    // have tested their ancestor at the finest stored level.
    if (m_nPvsDepth < 0 || level > m_nPvsDepth)
        return 1;
    const int64_t bit = (int64_t(block) << (2 * level)) + (int64_t(z) << level) + x;
    return (m_apPvsLevel[size_t(level)][bit >> 3] >> (bit & 7)) & 1;
}

// Widens the given box by 0.01 on each side, or takes a huge box when there is none.
void cTerrain::SetBound(const tAABB* box)
{
    if (box)
        m_Bound = tAABB(box->min.x - 0.01f, box->min.y - 0.01f, box->min.z - 0.01f, box->max.x + 0.01f,
                        box->max.y + 0.01f, box->max.z + 0.01f);
    else
        m_Bound = tAABB(-9999999.0f, -9999999.0f, -9999999.0f, 9999999.0f, 9999999.0f, 9999999.0f);
}

void cTerrain::SetCoveredBed(const tAABB* water)
{
    if (!water || m_vCellSize.x <= 0.0f || m_vCellSize.z <= 0.0f) {
        m_afCoveredBed[0] = m_afCoveredBed[1] = 0.0f;
        // A maximum below the minimum makes InCoveredBed fail for every square, so nothing is
        // hidden.
        m_afCoveredBed[2] = m_afCoveredBed[3] = -1.0f;
        return;
    }
    // From world units to grid cells: with an origin of 100 and cells of 2, water from 110 to 130
    // covers 5 to 15.
    m_afCoveredBed[0] = (water->min.x - m_vOrigin.x) / m_vCellSize.x;
    m_afCoveredBed[1] = (water->min.z - m_vOrigin.z) / m_vCellSize.z;
    m_afCoveredBed[2] = (water->max.x - m_vOrigin.x) / m_vCellSize.x;
    m_afCoveredBed[3] = (water->max.z - m_vOrigin.z) / m_vCellSize.z;
}

// True only if the whole square lies inside the rectangle. For a range of 5 to 15, a square at 6
// of size 8 ends at 14 and fits, while one of size 16 does not.
bool cTerrain::InCoveredBed(int x, int z, int size) const
{
    return float(x) >= m_afCoveredBed[0] && float(z) >= m_afCoveredBed[1] && float(x + size) <= m_afCoveredBed[2]
           && float(z + size) <= m_afCoveredBed[3];
}

void cTerrain::MarkWaterLevel(float y)
{
    // The water height in raw height units, so it compares directly with the stored heights. It is
    // kept even when there are no nodes yet.
    m_fWaterLevel = (y - m_vOrigin.y) / m_vCellSize.y;
    if (m_Nodes.empty())
        return;
    const int L = m_nLevels;
    for (int b = 0; b < m_nBlocks; ++b) {
        ForEachFinestNode(b, [&](tTerrainNode& node, uint16_t lo, uint16_t hi) {
            if (float(lo) < m_fWaterLevel)
                node.m_wFlags |= TNODE_BELOW_WATER;
            if (float(hi) > m_fWaterLevel)
                node.m_wFlags |= TNODE_ABOVE_WATER;
        });
        // Upwards from the finest nodes, each parent takes the union of its children's water
        // flags. A node with both flags straddles the surface; the walk hides a node in the
        // covered bed only if the above flag is missing.
        for (int v = L - 2; v >= 0; --v)
            for (int z = 0; z < (1 << v); ++z)
                for (int x = 0; x < (1 << v); ++x) {
                    tTerrainNode& node = Node(b, v, x, z);
                    node.m_wFlags &= uint16_t(~(TNODE_BELOW_WATER | TNODE_ABOVE_WATER));
                    for (int ci = 0; ci < 4; ++ci)
                        node.m_wFlags |= uint16_t(Node(b, v + 1, 2 * x + (ci & 1), 2 * z + (ci >> 1)).m_wFlags
                                                  & (TNODE_BELOW_WATER | TNODE_ABOVE_WATER));
                }
    }
}
