/*
 * Answers two questions about a terrain, where a ray first enters the ground from above and
 * whether a segment is clear, by brute descent rather than speed. World endpoints become grid
 * units, a copy in block units is clipped to the terrain and drives the walk over block slots, and
 * each occupied slot is descended from its root node in coordinates local to that block. Both
 * queries share the descent; a flag picks the downward test that fills a hit record or the two-way
 * test that needs none. Nothing is cached between calls, and the terrain is only read.
 */
#pragma once
// The terrain's ray and segment queries as a plain descent of its quadtree, the
// answers the walks are held to: the segment clipped to the box of every node on
// the way down, the node's height codes bounding y, every cell it keeps tested;
// cells take their parent's bounds. Only the walk's pieces are the terrain's own.

#include <cmath>
#include <cstdint>

#include "engine/core/math/RayHit.h"
#include "engine/terrain/Terrain.h"

// The reference rounds as the terrain area does, in its own steps and in the
// walk's pieces it shares.
#include "engine/terrain/TerrainCells.h"
#include "support/NoFusedMultiplyAdd.h"

namespace test {
namespace ref {

using namespace terraincells;

// Keeps a reference to the terrain, not a copy, so the terrain must outlive the walk.
class cWalk
{
public:
    explicit cWalk(const cTerrain& t) : m_T(t) {}

    // Returns 1 with the world point and unit normal filled in, or 0. The two reserved fields are
    // written before the clip, so a miss can change them too.
    int RayHit(const tVect3* start, const tVect3* end, tRayHit* hit) const
    {
        const tVect3 s = Grid(*start), e = Grid(*end);
        if (!Finite(s) || !Finite(e) || m_T.m_Nodes.empty())
            return 0;
        const tVect3 d = Sub(e, s);
        // A direction of (-1, -1, 2) gives quadrant 1 here and octant 1 | 2 = 3 below; the
        // quadrant later selects the order in which children are visited.
        const int quadrant = (d.x < 0.0f ? 1 : 0) | (d.z < 0.0f ? 2 : 0);
        hit->m_anReserved[0] = (d.x < 0.0f ? 1 : 0) | (d.y < 0.0f ? 2 : 0) | (d.z < 0.0f ? 4 : 0);
        hit->m_anReserved[1] = quadrant;
        tVect3 sb, eb;
        if (!BlockSpan(s, e, sb, eb))
            return 0;
        // A segment with next to no run in x and z is settled by one height lookup in world units.
        // Both comparisons are strict, so an end resting exactly on the ground is no hit.
        if (std::fabs(eb.x - sb.x) < 0x1p-23f && std::fabs(eb.z - sb.z) < 0x1p-23f) {
            float h = 0.0f;
            if (m_T.GetHeightAndNormal(&h, start->x, start->z, &hit->m_vNormal) && start->y > h && h > end->y) {
                hit->m_vPoint = tVect3(start->x, h, start->z);
                hit->m_nStaticModel = -1;
                return 1;
            }
            return 0;
        }
        // Only the slot walk takes the clipped ends; the descent gets the full segment and clips
        // it itself.
        return WalkSlots(sb, eb, [&](int column, int row) { return RayHitBlock(column, row, s, e, hit, quadrant); })
                   ? 1
                   : 0;
    }

    // The sense is the reverse of RayHit: 1 means clear, 0 blocked. Whatever cannot be tested,
    // such as non-finite ends, a terrain without nodes, a segment off the grid or a missing
    // height, counts as clear.
    int Point2Point(const tVect3* p1, const tVect3* p2) const
    {
        const tVect3 s = Grid(*p1), e = Grid(*p2);
        if (!Finite(s) || !Finite(e) || m_T.m_Nodes.empty())
            return 1;
        tVect3 sb, eb;
        if (!BlockSpan(s, e, sb, eb))
            return 1;
        if (std::fabs(eb.x - sb.x) < 0x1p-23f && std::fabs(eb.z - sb.z) < 0x1p-23f) {
            float h = 0.0f;
            if (!m_T.GetHeight(&h, p1->x, p1->z))
                return 1;
            return p1->y > h && h > p2->y ? 0 : 1;
        }
        return WalkSlots(sb, eb, [&](int column, int row) { return SegmentBlocked(column, row, s, e); }) ? 0 : 1;
    }

private:
    tVect3 Grid(const tVect3& w) const
    {
        return tVect3((w.x - m_T.m_vOrigin.x) * m_T.m_vInvCellSize.x, (w.y - m_T.m_vOrigin.y) * m_T.m_vInvCellSize.y,
                      (w.z - m_T.m_vOrigin.z) * m_T.m_vInvCellSize.z);
    }

    bool BlockSpan(const tVect3& s, const tVect3& e, tVect3& sb, tVect3& eb) const
    {
        // A block of 17 vertices a side has 16 cells, so grid x 40 becomes 2.5, halfway across
        // column 2.
        const float inv = 1.0f / float(m_T.m_nBlockVerts - 1);
        sb = tVect3(s.x * inv, 0.0f, s.z * inv);
        eb = tVect3(e.x * inv, 0.0f, e.z * inv);
        return cTerrain::ClipSegment2D(sb, eb, float(m_T.m_nBlocksX), float(m_T.m_nBlocksZ)) != 0;
    }

    int BlockIndex(int column, int row) const
    {
        // The unsigned casts turn a negative slot into a huge number, so one comparison rejects
        // both ends of the range.
        if (unsigned(column) >= unsigned(m_T.m_nBlocksX) || unsigned(row) >= unsigned(m_T.m_nBlocksZ))
            return -1;
        const uint16_t entry = m_T.m_BlockMap[size_t(row) * size_t(m_T.m_nBlocksX) + size_t(column)];
        return entry == cTerrain::EMPTY_SLOT ? -1 : int(entry);
    }

    // True when both ends lie beyond the same side of the square. With 16 cells a block, depth 2
    // has squares of 4 cells, and x = 3 spans 12 to 16; an end exactly on a border is not beyond
    // it.
    bool Beside(const tVect3& p, const tVect3& q, int x, int z, int v) const
    {
        const float s = float((m_T.m_nBlockVerts - 1) >> v);
        const float x0 = s * float(x), x1 = x0 + s, z0 = s * float(z), z1 = z0 + s;
        return (p.x < x0 && q.x < x0) || (p.x > x1 && q.x > x1) || (p.z < z0 && q.z < z0) || (p.z > z1 && q.z > z1);
    }

    bool Hole(int block, int x, int z, int v) const
    {
        const int L = m_T.m_nLevels;
        // A hole flag on a node drops its whole subtree; at depth L the single cells have one bit
        // each instead, row by row. With L = 4, cell (3, 2) is bit 35: byte 4, bit 3.
        if (v < L)
            return (m_T.Node(block, v, x, z).m_wFlags & TNODE_HOLE) != 0;
        const uint8_t* bits = m_T.m_Blocks[size_t(block)].m_pHoleBits;
        const uint32_t bit = (uint32_t(z) << L) + uint32_t(x);
        return bits && ((bits[bit >> 3] >> (bit & 7)) & 1);
    }

    bool Clip(int block, tVect3& p, tVect3& q, int x, int z, int v) const
    {
        const int L = m_T.m_nLevels, level = v < L ? v : L - 1;
        // Said outright, or the optimiser warns of levels past the offsets' end.
        if (unsigned(level) >= m_T.m_aLevelOffset.size())
            return false;
        // Cells have no node of their own, so halving x and z finds the parent that bounds their
        // height.
        const tTerrainNode& node = v < L ? m_T.Node(block, level, x, z) : m_T.Node(block, level, x >> 1, z >> 1);
        const float minY = float(node.m_nMinCode) * kCodeStep, maxY = float(node.m_nMaxCode) * kCodeStep;
        if (!((p.y <= maxY || q.y <= maxY) && (p.y >= minY || q.y >= minY)))
            return false;
        const float s = float((m_T.m_nBlockVerts - 1) >> v);
        const float lows[3] = { s * float(x), minY, s * float(z) };
        const float highs[3] = { s * float(x) + s, maxY, s * float(z) + s };
        // Each distance is positive outside its plane and is computed from the ends as the planes
        // before it left them, so the calls must stay in sequence.
        return ClipPlane(lows[0] - p.x, lows[0] - q.x, p, q) && ClipPlane(lows[1] - p.y, lows[1] - q.y, p, q)
               && ClipPlane(lows[2] - p.z, lows[2] - q.z, p, q) && ClipPlane(p.x - highs[0], q.x - highs[0], p, q)
               && ClipPlane(p.y - highs[1], q.y - highs[1], p, q) && ClipPlane(p.z - highs[2], q.z - highs[2], p, q);
    }

    // The crossing of p..q with the cell's triangles: blocking (either way, touching included) or
    // entering from above, with its point and unscaled normal.
    bool Cell(int block, const tVect3& p, const tVect3& q, int x, int z, bool downward, tRayHit* hit) const
    {
        tVect3 corners[4];
        CellCorners(m_T.m_Blocks[size_t(block)].m_pHeights, m_T.m_nBlockVerts, x, z, corners);
        return CellCrossing(corners, (x + z) & 1, p, q,
                            [&](const tVect3& ta, const tVect3& tb, const tVect3& tc, const tVect3& m, float f0, float f1) {
                                // This branch must return before the hit is touched, because
                                // SegmentBlocked passes null.
                                if (!downward)
                                    return CrossesEitherWay(ta, tb, tc, p, q, f0, f1);
                                if (!CrossesFromAbove(ta, tb, tc, p, q, f0, f1, &hit->m_vPoint))
                                    return false;
                                hit->m_vNormal = m;
                                return true;
                            });
    }

    // The ends are taken by value: children start from this node's clipped piece, and no child's
    // clipping reaches its siblings.
    bool Node(int block, tVect3 p, tVect3 q, int x, int z, int v, const int* order, bool downward, tRayHit* hit) const
    {
        if (Beside(p, q, x, z, v) || Hole(block, x, z, v) || !Clip(block, p, q, x, z, v))
            return false;
        if (v == m_T.m_nLevels)
            return Cell(block, p, q, x, z, downward, hit);
        for (int k = 0; k < 4; ++k) {
            const int ci = order[k];
            // Bit 0 of the child number steps in x and bit 1 in z, so child 2 of (1, 1) is (2, 3).
            // The first success ends the descent, which makes the order decide the hit returned.
            if (Node(block, p, q, 2 * x + (ci & 1), 2 * z + (ci >> 1), v + 1, order, downward, hit))
                return true;
        }
        return false;
    }

    bool RayHitBlock(int column, int row, const tVect3& s, const tVect3& e, tRayHit* hit, int quadrant) const
    {
        const int block = BlockIndex(column, row);
        if (block < 0)
            return false;
        const int L = m_T.m_nLevels;
        // A block is 2^L cells wide: column 3 with L = 4 starts at cell 48. The same offset is
        // added back to the hit point below.
        const float ox = float(int64_t(column) << L), oz = float(int64_t(row) << L);
        const tVect3 p(s.x - ox, s.y, s.z - oz), q(e.x - ox, e.y, e.z - oz);
        if (!Node(block, p, q, 0, 0, 0, kChildOrder[quadrant], true, hit))
            return false;
        const tVect3 h = hit->m_vPoint;
        hit->m_vPoint = tVect3((h.x + ox) * m_T.m_vCellSize.x + m_T.m_vOrigin.x, h.y * m_T.m_vCellSize.y + m_T.m_vOrigin.y,
                               (h.z + oz) * m_T.m_vCellSize.z + m_T.m_vOrigin.z);
        const tVect3 nrm = hit->m_vNormal;
        // Normals scale by the inverse of the cell size, unlike points, to stay perpendicular to
        // the stretched surface; that changes their length, hence Unit.
        hit->m_vNormal = Unit(tVect3(nrm.x * m_T.m_vInvCellSize.x, nrm.y * m_T.m_vInvCellSize.y, nrm.z * m_T.m_vInvCellSize.z));
        hit->m_nStaticModel = -1;
        return true;
    }

    bool SegmentBlocked(int column, int row, const tVect3& s, const tVect3& e) const
    {
        const int block = BlockIndex(column, row);
        if (block < 0)
            return false;
        const int L = m_T.m_nLevels;
        const float ox = float(int64_t(column) << L), oz = float(int64_t(row) << L);
        // Any child order serves, since only the existence of a crossing matters.
        return Node(block, tVect3(s.x - ox, s.y, s.z - oz), tVect3(e.x - ox, e.y, e.z - oz), 0, 0, 0, kChildOrder[0],
                    false, nullptr);
    }

    const cTerrain& m_T;
};

} // namespace ref

} // namespace test
