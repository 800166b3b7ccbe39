// Height, normal, ray and segment queries on the full-resolution grid. The
// ray queries walk the rows of cells a segment crosses over the whole grid,
// front to back and across blocks, passing every cell, and every group of
// 4 x 4 or 16 x 16 cells, whose corner heights lie wholly above or below the
// segment's heights over it. A cell that may hold a crossing is tested against
// the part of the segment over its row; a ray keeps the nearest crossing and
// stops once no later row can hold a nearer one. A ray takes the same cells and
// tests from a tree of the bounds, sixteen children a node. A segment whose margins would
// reach far into a cell walks the block slots it crosses and descends each
// one's quadtree, clipped to every node's box.
// A box prepared for the level's hit cache walks the same 2D cell path per segment,
// over cell records that keep corners, planes and normals from segment to segment.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <type_traits>
#include <utility>
#include <xmmintrin.h>

#include "engine/core/math/CollDatas.h"
#include "engine/core/math/RayHit.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainCells.h"

namespace {

using namespace terraincells;

// The slot that holds all of sb..eb (block units) with a margin of 1/256 on every side, as column
// and row; false when there is none. ClipSegment2D keeps such a segment as it is, and WalkSlots
// (whose running sums err by far less than the margin on grids of up to 4096 slots a side) tests
// that slot alone.
[[gnu::always_inline]] inline bool InOneSlot(const tVect3& sb, const tVect3& eb, int blocksX, int blocksZ, int* column,
                                             int* row)
{
    constexpr float kMargin = 1.0f / 256.0f;
    if (blocksX > 4096 || blocksZ > 4096)
        return false;
    if (!(sb.x > 0.0f && sb.x < float(blocksX) && sb.z > 0.0f && sb.z < float(blocksZ)))
        return false;
    const int cx = int(sb.x), cz = int(sb.z);
    auto inside = [](float f, int c) {
        const float t = f - float(c);
        return t >= kMargin && t <= 1.0f - kMargin;
    };
    if (!(inside(sb.x, cx) && inside(eb.x, cx) && inside(sb.z, cz) && inside(eb.z, cz)))
        return false;
    *column = cx;
    *row = cz;
    return true;
}

// One block's quadtree, heights and hole bits as the walks read them.
struct tBlockView
{
    const tTerrainNode* m_pNodes;
    const int32_t* m_pLevelOffset;
    const uint16_t* m_pHeights;
    const uint8_t* m_pHoleBits;
    int m_nLevels;
    int m_nVerts;

    const tTerrainNode& Node(int v, int x, int z) const
    {
        return m_pNodes[size_t(m_pLevelOffset[v]) + (size_t(z) << v) + size_t(x)];
    }
    bool CellHole(int x, int z) const
    {
        const uint32_t bit = (uint32_t(z) << m_nLevels) + uint32_t(x);
        return m_pHoleBits && ((m_pHoleBits[bit >> 3] >> (bit & 7)) & 1);
    }
};

tBlockView ViewOf(const cTerrain& terrain, int block)
{
    const tTerrainBlock& b = terrain.m_Blocks[size_t(block)];
    return { terrain.m_Nodes.data() + size_t(block) * size_t(terrain.m_nNodesPerBlock), terrain.m_aLevelOffset.data(),
             b.m_pHeights, b.m_pHoleBits, terrain.m_nLevels, terrain.m_nBlockVerts };
}

// Clips p..q to the box lo..hi. The y bounds are first tested on the ends, then the sides clip one
// by one: min x, min y, min z, max x, max y, max z, each from the ends as clipped so far; false when
// nothing is left. A segment inside the box is kept as it is, as the six sides would keep it.
[[gnu::always_inline]] inline bool ClipToBox(tVect3& p, tVect3& q, const float lo[3], const float hi[3])
{
    if (!((p.y <= hi[1] || q.y <= hi[1]) && (p.y >= lo[1] || q.y >= lo[1])))
        return false;
    const bool inside = (p.x >= lo[0]) & (q.x >= lo[0]) & (p.y >= lo[1]) & (q.y >= lo[1]) & (p.z >= lo[2])
                        & (q.z >= lo[2]) & (p.x <= hi[0]) & (q.x <= hi[0]) & (p.y <= hi[1]) & (q.y <= hi[1])
                        & (p.z <= hi[2]) & (q.z <= hi[2]);
    if (inside)
        return true;
    return ClipPlane(lo[0] - p.x, lo[0] - q.x, p, q) && ClipPlane(lo[1] - p.y, lo[1] - q.y, p, q)
           && ClipPlane(lo[2] - p.z, lo[2] - q.z, p, q) && ClipPlane(p.x - hi[0], q.x - hi[0], p, q)
           && ClipPlane(p.y - hi[1], q.y - hi[1], p, q) && ClipPlane(p.z - hi[2], q.z - hi[2], p, q);
}

// Walks the children of node (x, z) on level v < L, its corner at (x0, z0), that p..q, clipped to
// the node, reaches, in the order given: a child is skipped when the segment lies wholly beyond one
// side of its square, when it is cut out, or when the clip to its box leaves nothing; cells take
// their parent's height bounds. cell(p, q, x, z) answers for a cell with the segment clipped to it; true stops the walk.
template <class F>
bool WalkChildren(const tBlockView& b, const tVect3& p, const tVect3& q, int x, int z, int v, float x0, float z0,
                  const int* order, const F& cell)
{
    const int L = b.m_nLevels, cv = v + 1, shift = L - cv;
    const bool cells = cv == L;
    // The sides of the children's squares from the node's corner (x0, z0): exact small integers.
    const float half = float(1 << shift);
    const float xs[3] = { x0, x0 + half, x0 + 2.0f * half };
    const float zs[3] = { z0, z0 + half, z0 + 2.0f * half };
    const float minX = std::min(p.x, q.x), maxX = std::max(p.x, q.x);
    const float minZ = std::min(p.z, q.z), maxZ = std::max(p.z, q.z);
    const bool inX[2] = { !(maxX < xs[0]) && !(minX > xs[1]), !(maxX < xs[1]) && !(minX > xs[2]) };
    const bool inZ[2] = { !(maxZ < zs[0]) && !(minZ > zs[1]), !(maxZ < zs[1]) && !(minZ > zs[2]) };
    float cellLo = 0.0f, cellHi = 0.0f;
    if (cells) {
        const tTerrainNode& node = b.Node(v, x, z);
        cellLo = float(node.m_nMinCode) * kCodeStep;
        cellHi = float(node.m_nMaxCode) * kCodeStep;
    }
    for (int k = 0; k < 4; ++k) {
        const int ci = order[k], ix = ci & 1, iz = ci >> 1;
        if (!(inX[ix] && inZ[iz]))
            continue;
        const int cx = 2 * x + ix, cz = 2 * z + iz;
        float lo[3] = { xs[ix], cellLo, zs[iz] }, hi[3] = { xs[ix + 1], cellHi, zs[iz + 1] };
        if (cells) {
            if (b.CellHole(cx, cz))
                continue;
        } else {
            const tTerrainNode& node = b.Node(cv, cx, cz);
            if (node.m_wFlags & TNODE_HOLE)
                continue;
            lo[1] = float(node.m_nMinCode) * kCodeStep;
            hi[1] = float(node.m_nMaxCode) * kCodeStep;
        }
        tVect3 cp = p, cq = q;
        if (!ClipToBox(cp, cq, lo, hi))
            continue;
        if (cells ? cell(cp, cq, cx, cz) : WalkChildren(b, cp, cq, cx, cz, cv, xs[ix], zs[iz], order, cell))
            return true;
    }
    return false;
}

// The block's root when p..q (block-local grid units) may reach the block: null when it lies
// beside the block's square or the whole block is cut out.
[[gnu::always_inline]] inline const tTerrainNode* RootFor(const tBlockView& b, const tVect3& p, const tVect3& q)
{
    const float side = float(b.m_nVerts - 1);
    // One branch on the four tests: a body's short rays lie beside a block now and then.
    if ((std::max(p.x, q.x) < 0.0f) | (std::min(p.x, q.x) > side) | (std::max(p.z, q.z) < 0.0f)
        | (std::min(p.z, q.z) > side))
        return nullptr;
    const tTerrainNode& root = b.Node(0, 0, 0);
    return root.m_wFlags & TNODE_HOLE ? nullptr : &root;
}

// Walks the block's quadtree from its root (x, z in block-local grid units).
template <class F>
bool WalkBlock(const tBlockView& b, tVect3 p, tVect3 q, const int* order, const F& cell)
{
    const tTerrainNode* root = RootFor(b, p, q);
    if (!root)
        return false;
    const float side = float(b.m_nVerts - 1);
    const float lo[3] = { 0.0f, float(root->m_nMinCode) * kCodeStep, 0.0f };
    const float hi[3] = { side, float(root->m_nMaxCode) * kCodeStep, side };
    return ClipToBox(p, q, lo, hi) && WalkChildren(b, p, q, 0, 0, 0, 0.0f, 0.0f, order, cell);
}

// Four lanes of floats, and of their masks.
using tLanes = float __attribute__((vector_size(16)));
using tLaneMask = int32_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline tLanes MinLanes(tLanes a, tLanes b)
{
    return tLanes(_mm_min_ps(__m128(a), __m128(b)));
}

[[gnu::always_inline]] inline tLanes MaxLanes(tLanes a, tLanes b)
{
    return tLanes(_mm_max_ps(__m128(a), __m128(b)));
}

// Lane K of v in every lane.
template <int K>
[[gnu::always_inline]] inline tLanes Lane(tLanes v)
{
    return tLanes(_mm_shuffle_ps(__m128(v), __m128(v), _MM_SHUFFLE(K, K, K, K)));
}

// The reciprocal square root of each lane refined by one Newton step: within a few units in the
// last place, without the division's and the root's wait. A crossing's normal is never 0.
[[gnu::always_inline]] inline tLanes InverseLength(tLanes lenSq)
{
    const tLanes r = tLanes(_mm_rsqrt_ps(__m128(lenSq)));
    return r * (1.5f - 0.5f * lenSq * r * r);
}

// The cell of coordinate v: -1 below 0, side from side on.
inline int CellOf(float v, float side)
{
    return int(std::min(std::max(v, -1.0f), side) + 1.0f) - 1;
}

// std::max and std::min by value, to the bit the same: the library's take references, and where
// their values were held the compiler kept them on the stack to choose among their addresses.
[[gnu::always_inline]] inline float Larger(float a, float b)
{
    return a < b ? b : a;
}

[[gnu::always_inline]] inline float Smaller(float a, float b)
{
    return b < a ? b : a;
}

// One grid unit in block units, 2^-L, to the bit and without a division.
inline float BlockUnit(int levels)
{
    return std::bit_cast<float>(uint32_t(127 - levels) << 23);
}

// Whether the segment sb..eb (block units) is walked as a vertical one: its span, once clipped to
// the grid as the slot walk clips it, is below 2^-23 on both axes. A segment within the grid is
// not clipped.
[[gnu::noinline]] bool ClippedVertical(const cTerrain& t, tVect3 sb, tVect3 eb)
{
    if (!cTerrain::ClipSegment2D(sb, eb, float(t.m_nBlocksX), float(t.m_nBlocksZ)))
        return false;
    return std::fabs(eb.x - sb.x) < 0x1p-23f && std::fabs(eb.z - sb.z) < 0x1p-23f;
}

// Whether the segment s..e (grid units, its larger span on x or z major) is walked as a vertical
// one: its span, once clipped to the grid as the slot walk clips it, is below 2^-23 block units on
// both axes. A segment within the grid is not clipped. A block unit is a power of two grid units
// (inv of them a grid unit), so spans and sides compare here as they do in block units.
[[gnu::always_inline]] inline bool IsVertical(const cTerrain& t, const tVect3& s, const tVect3& e, float major,
                                              float inv)
{
    const bool tiny = major * inv < 0x1p-23f;
    const float w = float(t.m_nBlocksX << t.m_nLevels), h = float(t.m_nBlocksZ << t.m_nLevels);
    // The tests as one value, not a branch each.
    const bool inside = (Smaller(s.x, e.x) > 0.0f) & (Larger(s.x, e.x) < w) & (Smaller(s.z, e.z) > 0.0f)
                        & (Larger(s.z, e.z) < h);
    if (inside)
        return tiny;
    return ClippedVertical(t, tVect3(s.x * inv, 0.0f, s.z * inv), tVect3(e.x * inv, 0.0f, e.z * inv));
}

// The slot walk's segment sb..eb cut to the part of s..e (grid units) between the lowest and the
// highest ground, widened by the cell walk's height margin: no slot beyond it holds a crossing.
// False when no part is left.
bool HeightSpan(const cTerrain& t, const tVect3& s, const tVect3& e, float inv, tVect3& sb, tVect3& eb)
{
    const float margin = 16.0f + float(1 << t.m_nLevels) + std::max(std::fabs(s.y), std::fabs(e.y)) * 0x1p-16f;
    const float lo = float(t.m_nLowestCode) * kCodeStep - margin, hi = float(t.m_nHighestCode) * kCodeStep + margin;
    const float rise = e.y - s.y;
    if (!std::isfinite(rise) || !std::isfinite(margin))
        return true;
    if (rise == 0.0f)
        return s.y >= lo && s.y <= hi;
    const float invRise = 1.0f / rise, ta = (hi - s.y) * invRise, tb = (lo - s.y) * invRise;
    const float t0 = std::max(0.0f, std::min(ta, tb)), t1 = std::min(1.0f, std::max(ta, tb));
    if (!(t0 <= t1))
        return false;
    tVect3 pb = sb, qb = eb;
    if (t0 > 0.0f) {
        const tVect3 p = Lerp(s, e, t0);
        pb = tVect3(p.x * inv, 0.0f, p.z * inv);
    }
    if (t1 < 1.0f) {
        const tVect3 q = Lerp(s, e, t1);
        qb = tVect3(q.x * inv, 0.0f, q.z * inv);
    }
    // A part too short for the slot walk's steps leaves the walk the whole segment.
    if (std::fabs(qb.x - pb.x) >= 0x1p-20f || std::fabs(qb.z - pb.z) >= 0x1p-20f) {
        sb = pb;
        eb = qb;
    }
    return true;
}

// Which side of the ground under it a point lies on (s in grid units, p in world units, inside the
// grid): 1 above, -1 below, 0 on it. The corners of its cell answer where the point lies above or
// below all of them; the height under it answers the rest.
int GroundSide(const cTerrain& t, const tVect3& s, const tVect3& p)
{
    const cTerrain::tRayBound& corners = t.m_RayBounds[size_t(t.m_aRayOffset[0]) + size_t(int(s.z)) * size_t(t.m_aRayRow[0])
                                                       + size_t(int(s.x))];
    if (s.y > corners.m_fHi)
        return 1;
    if (s.y < corners.m_fLo)
        return -1;
    float h = 0.0f;
    if (!t.GetHeight(&h, p.x, p.z))
        return 0;
    return p.y > h ? 1 : p.y < h ? -1 : 0;
}

// Whether the 2D segment sb..eb (block units) comes within margin of the square of side size at (x0, z0).
bool ReachesSquare(const tVect3& sb, const tVect3& eb, float x0, float z0, float size, float margin)
{
    float t0 = 0.0f, t1 = 1.0f;
    const auto slab = [&](float from, float to, float lo, float hi) {
        const float d = to - from;
        if (d == 0.0f)
            return from >= lo && from <= hi;
        const float ta = (lo - from) / d, tb = (hi - from) / d;
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
        return t0 <= t1;
    };
    return slab(sb.x, eb.x, x0 - margin, x0 + size + margin) && slab(sb.z, eb.z, z0 - margin, z0 + size + margin);
}

// Whether p..q (world; s..e in grid units) starts above the ground and ends below it, or the other
// way, with the whole of it (sb..eb in block units, inside the grid) over present blocks and no
// hole, and seams that meet: it then crosses the ground somewhere, and no walk is needed.
[[gnu::noinline]] bool EndsAcross(const cTerrain& t, const tVect3& p, const tVect3& q, const tVect3& s, const tVect3& e,
                                  const tVect3& sb, const tVect3& eb)
{
    if (!t.m_bWholeSeams)
        return false;
    const float w = float(t.m_nBlocksX), h = float(t.m_nBlocksZ);
    if (!(sb.x > 0.0f && sb.x < w && sb.z > 0.0f && sb.z < h && eb.x > 0.0f && eb.x < w && eb.z > 0.0f && eb.z < h))
        return false;
    // The grid units of ends inside the grid lie inside it too, but for rounding at its far sides.
    const float cellsX = float(t.m_nBlocksX << t.m_nLevels), cellsZ = float(t.m_nBlocksZ << t.m_nLevels);
    if (!(s.x >= 0.0f && s.x < cellsX && s.z >= 0.0f && s.z < cellsZ && e.x >= 0.0f && e.x < cellsX && e.z >= 0.0f
          && e.z < cellsZ))
        return false;
    if (GroundSide(t, s, p) * GroundSide(t, e, q) >= 0)
        return false;
    // With few holes the ground breaks only where the segment comes near one of them; with more,
    // wherever it passes a slot that has any.
    constexpr float kHoleMargin = 1.0f / 256.0f;
    if (t.m_bFewHoles)
        for (const cTerrain::tHoleSquare& hole : t.m_HoleSquares)
            if (ReachesSquare(sb, eb, hole.m_fX, hole.m_fZ, hole.m_fSide, kHoleMargin))
                return false;
    if (t.m_bEverySlot && t.m_bFewHoles)
        return true;
    const auto broken = [&](int column, int row) {
        if (unsigned(column) >= unsigned(t.m_nBlocksX) || unsigned(row) >= unsigned(t.m_nBlocksZ))
            return true;
        const uint16_t entry = t.m_BlockMap[size_t(row) * size_t(t.m_nBlocksX) + size_t(column)];
        if (entry == cTerrain::EMPTY_SLOT)
            return true;
        const tTerrainBlock& block = t.m_Blocks[entry];
        return !t.m_bFewHoles && block.m_pHoleBits && block.m_wHoles;
    };
    return !WalkSlots(sb, eb, broken);
}

// The descent's slot walk: sb..eb (block units) cut to the grid and to the heights of its ground,
// or the one slot that holds it; false when nothing is left to walk.
bool DescentSlots(const cTerrain& t, const tVect3& s, const tVect3& e, float inv, tVect3& sb, tVect3& eb, int& column,
                  int& row, bool& oneSlot)
{
    oneSlot = InOneSlot(sb, eb, t.m_nBlocksX, t.m_nBlocksZ, &column, &row);
    if (!oneSlot) {
        if (!HeightSpan(t, s, e, inv, sb, eb))
            return false;
        oneSlot = InOneSlot(sb, eb, t.m_nBlocksX, t.m_nBlocksZ, &column, &row);
    }
    return oneSlot || cTerrain::ClipSegment2D(sb, eb, float(t.m_nBlocksX), float(t.m_nBlocksZ));
}

// The frame's margins stay below this: a row's cells are then at most three.
constexpr float kMaxWalkMargin = 0.125f;

} // namespace

// The segment of a query in the cell walk's frame: x mirrored over the grid when the segment
// runs towards -x, z likewise, and the axis it moves further along taken as the major one, with
// the reciprocals of its spans. The margins cover how far the crossing tests reach past a cell
// and the rounding of the frame's coordinates (across, in grid units, and in height steps).
struct cTerrain::tSegmentWalk
{
    tVect3 m_vStart, m_vEnd;
    int m_nQuadrant;
    bool m_bZMajor;
    bool m_bCells;   // false: the margins are too wide, the tree is walked
    float m_fMajor, m_fMinor, m_fRise, m_fInvMajor, m_fInvMinor, m_fInvRise;
    float m_fMargin, m_fRiseMargin;

    tSegmentWalk(const cTerrain& t, const tVect3& s, const tVect3& e) : m_vStart(s), m_vEnd(e)
    {
        Prepare(t);
    }
    // The ends alone, the rest made by Prepare once the walk is taken.
    tSegmentWalk(const tVect3& s, const tVect3& e) : m_vStart(s), m_vEnd(e) {}

    void Prepare(const cTerrain& t)
    {
        const tVect3& s = m_vStart;
        const tVect3& e = m_vEnd;
        const float dx = e.x - s.x, dz = e.z - s.z, side = float(1 << t.m_nLevels);
        const float ax = std::fabs(dx), az = std::fabs(dz);
        m_nQuadrant = int(dx < 0.0f) | int(dz < 0.0f) << 1;
        m_bZMajor = az > ax;
        m_fMajor = m_bZMajor ? az : ax;
        m_fMinor = m_bZMajor ? ax : az;
        m_fRise = e.y - s.y;
        // One division for the three.
        const tLanes inverse = tLanes{ 1.0f, 1.0f, 1.0f, 1.0f } / tLanes{ m_fMajor, m_fMinor, m_fRise, 1.0f };
        m_fInvMajor = inverse[0];
        m_fInvMinor = inverse[1];
        m_fInvRise = inverse[2];
        const float reach = Larger(Larger(std::fabs(s.x), std::fabs(s.z)), Larger(std::fabs(e.x), std::fabs(e.z)));
        const float grid = float(int64_t(std::max(t.m_nBlocksX, t.m_nBlocksZ)) << t.m_nLevels);
        m_fMargin = 0x1p-10f + (reach + grid + side) * 0x1p-16f;
        m_fRiseMargin = 16.0f + side + Larger(std::fabs(s.y), std::fabs(e.y)) * 0x1p-16f;
        m_bCells = m_fMargin <= kMaxWalkMargin && std::isfinite(m_fRise) && std::isfinite(m_fRiseMargin);
    }
};

namespace {

template <bool ray, bool fromCorner = false>
inline bool CellCrossingLanes(const uint16_t* heights, int verts, const tVect3& p, const tVect3& q, int x, int z,
                              tVect3* point, tVect3* normal, float* at);

// A ray's first crossing from above of the block's cell (x, z) by p..q (block units), as
// CellCrossingLanes<true> finds it, but with the triangles' planes taken from the cell's corner
// heights: each triangle is y = base + g . (u, v) over the cell's square (u, v in 0..1), its unscaled
// normal (-g.x, 1, -g.z) the same whole numbers. The edges are those of the square and its diagonal
// in the cell's own units, scaled by f0 - f1 as there; the lanes hold the two triangles. The
// normal given back is of unit length in the world's frame (unit's components the grid's units per
// world unit), as the hit record takes it: found from the heights alone once the cell is crossed,
// not after the walk, where it would wait on the walk's end.
[[gnu::always_inline]] inline bool HeightCellCrossing(const uint16_t* heights, int verts, const tVect3& p,
                                                      const tVect3& q, int x, int z, const tVect3& unit,
                                                      tVect3* point, tVect3* normal, float* at)
{
    // Parity 0 splits the square by u = v, parity 1 by u + v = 1: parity 0 is taken mirrored in u,
    // its corners read from the other side and u as 1 - u, so that one set of lanes serves both
    // parities without a choice made per lane.
    const int mirror = ~(x + z) & 1;
    const uint32_t flip = uint32_t(mirror) << 31;
    const auto negated = [](float v, uint32_t sign) __attribute__((always_inline)) {
        return std::bit_cast<float>(std::bit_cast<uint32_t>(v) ^ sign);
    };
    const uint16_t* h = heights + z * verts + x;
    const float h00 = float(h[mirror]), h10 = float(h[1 - mirror]), h01 = float(h[verts + mirror]),
                h11 = float(h[verts + 1 - mirror]);
    // The first triangle below the diagonal, the second above it, in the second's coordinates
    // 1 - u, 1 - v: its base the plane's height at the square's corner (0, 0).
    const tLanes nx = tLanes{ h00 - h10, h01 - h11, 0.0f, 0.0f };
    const tLanes nz = tLanes{ h00 - h01, h10 - h11, 0.0f, 0.0f };
    const tLanes base = tLanes{ h00, h01 + h10 - h11, 0.0f, 0.0f };
    // u from the cell's near side, or 1 - u from its far side, as p.x - x or (x + 1) - p.x.
    const float near = negated(float(x + mirror), flip ^ 0x80000000u);
    const float pu = negated(p.x, flip) + near, pv = p.z - float(z);
    const float qu = negated(q.x, flip) + near, qv = q.z - float(z);
    const tLanes f0 = (p.y - base) + nx * pu + nz * pv, f1 = (q.y - base) + nx * qu + nz * qv;
    // The second triangle's a is 1 - u: f0 (1 - qu) - f1 (1 - pu) is the span less the first form.
    const tLaneMask second = tLaneMask{ 0, -1, 0, 0 };
    const tLanes span = f0 - f1;
    const auto edge = [&](float pw, float qw) __attribute__((always_inline)) {
        const tLanes first = f0 * qw - f1 * pw;
        return tLanes(tLaneMask(first) ^ (second & int32_t(0x80000000u))) + tLanes(tLaneMask(span) & second);
    };
    const tLanes ea = edge(pu, qu), eb = edge(pv, qv);
    // a >= 0, b >= 0, a + b <= 1.
    const tLanes e3 = span - ea - eb;
    // The ray's rule makes the span positive wherever a lane crosses.
    const tLanes slack = span * -1e-5f;
    const tLaneMask crosses = (f0 > 0.0f) & (f1 <= 0.0f);
    const tLaneMask inside = (ea >= slack) & (eb >= slack) & (e3 >= slack);
    const unsigned found = unsigned(_mm_movemask_ps(__m128(crosses & inside)));
    if (!found)
        return false;
    const int i = found & 1 ? 0 : 1;
    const float t = f0[i] / (f0[i] - f1[i]);
    *point = tVect3(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t);
    const tLanes wx = nx * negated(unit.x, flip), wz = nz * unit.z;
    const float wy = unit.y;
    const tLanes scale = InverseLength(wx * wx + wy * wy + wz * wz);
    *normal = tVect3(wx[i] * scale[i], wy * scale[i], wz[i] * scale[i]);
    *at = t;
    return true;
}

// The heights ya..yb widened by m and by two steps more, the slack of the whole-step bounds
// the walk compared before: the bounds the records are compared with.
[[gnu::always_inline]] inline void HeightBounds(float ya, float yb, float m, float& lo, float& hi)
{
    lo = std::min(ya, yb) - (m + 2.0f);
    hi = std::max(ya, yb) + (m + 2.0f);
}

[[gnu::always_inline]] inline bool Passes(const cTerrain::tRayBound& record, float lo, float hi)
{
    return (record.m_fHi >= lo) & (record.m_fLo <= hi);
}

// The part of a walk's segment over the grid (widened by the margins) and within its ground's
// heights, t0..t1, with the segment's start in the walk's mirrored frame; false when none is left.
struct tWalkSpan
{
    float m_fMajor0, m_fMinor0, m_fT0, m_fT1;
};

[[gnu::always_inline]] inline bool SpanOf(const cTerrain& t, const cTerrain::tSegmentWalk& walk, tWalkSpan& span)
{
    const int L = t.m_nLevels;
    const bool zMajor = walk.m_bZMajor;
    const int cellsX = t.m_nBlocksX << L, cellsZ = t.m_nBlocksZ << L;
    const float majorSide = float(zMajor ? cellsZ : cellsX), minorSide = float(zMajor ? cellsX : cellsZ);
    const tVect3& s = walk.m_vStart;
    const float margin = walk.m_fMargin, riseMargin = walk.m_fRiseMargin, inv = walk.m_fInvMajor;
    const float fx = walk.m_nQuadrant & 1 ? float(cellsX) - s.x : s.x;
    const float fz = walk.m_nQuadrant >> 1 ? float(cellsZ) - s.z : s.z;
    const float major0 = zMajor ? fz : fx, minor0 = zMajor ? fx : fz;
    float t0 = Larger(0.0f, (-margin - major0) * inv), t1 = Smaller(1.0f, (majorSide + margin - major0) * inv);
    if (walk.m_fMinor > 0.0f) {
        t0 = Larger(t0, (-margin - minor0) * walk.m_fInvMinor);
        t1 = Smaller(t1, (minorSide + margin - minor0) * walk.m_fInvMinor);
    } else if (!(minor0 >= 0.0f && minor0 < minorSide))
        // Along a grid line: one on the grid's far side belongs to the slots beyond it.
        return false;
    const float lowest = float(t.m_nLowestCode) * kCodeStep - riseMargin;
    const float highest = float(t.m_nHighestCode) * kCodeStep + riseMargin;
    if (walk.m_fRise != 0.0f) {
        const float ta = (highest - s.y) * walk.m_fInvRise, tb = (lowest - s.y) * walk.m_fInvRise;
        t0 = Larger(t0, Smaller(ta, tb));
        t1 = Smaller(t1, Larger(ta, tb));
    } else if (!(s.y <= highest && s.y >= lowest))
        return false;
    span = { major0, minor0, t0, t1 };
    return t0 <= t1;
}

// The heights of the block that holds the grid's cell (x, z).
[[gnu::always_inline]] inline const uint16_t* BlockHeights(const cTerrain& t, int x, int z)
{
    const int L = t.m_nLevels;
    const uint16_t entry = t.m_BlockMap[size_t(z >> L) * size_t(t.m_nBlocksX) + size_t(x >> L)];
    return t.m_Blocks[entry].m_pHeights;
}

// TakeCell with the heights of the cell's block already at hand.
template <bool ray>
[[gnu::always_inline]] inline bool TakeCellOf(const cTerrain& t, const uint16_t* heights, const tVect3& s,
                                              const tVect3& e, int x, int z, float ta, float tb, float& bestT,
                                              tVect3* point, tVect3* normal)
{
    const int L = t.m_nLevels, mask = (1 << L) - 1;
    const float ox = float(x & ~mask), oz = float(z & ~mask);
    const tVect3 p0(s.x - ox, s.y, s.z - oz), q0(e.x - ox, e.y, e.z - oz);
    // Each end from its own side: at ta 0 and tb 1 the segment's own ends, with no branch on them.
    const tVect3 p = Lerp(p0, q0, ta), q = Lerp(q0, p0, 1.0f - tb);
    if (!ray)
        return CellCrossingLanes<false>(heights, t.m_nBlockVerts, p, q, x & mask, z & mask, nullptr, nullptr, nullptr);
    tVect3 h, m;
    float at = 0.0f;
    if (HeightCellCrossing(heights, t.m_nBlockVerts, p, q, x & mask, z & mask, t.m_vInvCellSize, &h, &m, &at)
        && ta + (tb - ta) * at < bestT) {
        bestT = ta + (tb - ta) * at;
        *point = tVect3(h.x + ox, h.y, h.z + oz);
        *normal = m;
    }
    return false;
}

// The grid's cell (x, z) tested against the part ta..tb of s..e (grid units) in its block's
// units: true when a segment is blocked there; a ray keeps its nearest crossing in bestT.
template <bool ray>
[[gnu::always_inline]] inline bool TakeCell(const cTerrain& t, const tVect3& s, const tVect3& e, int x, int z,
                                            float ta, float tb, float& bestT, tVect3* point, tVect3* normal)
{
    return TakeCellOf<ray>(t, BlockHeights(t, x, z), s, e, x, z, ta, tb, bestT, point, normal);
}

// The walk over the grid's cells along walk's segment (grid units), front to back, not
// restarting at blocks: a ray's first crossing from above (its point in grid units and its unit
// normal in the world's frame), else whether any crossing blocks it. The segment is cut to the
// grid and to the heights of all its ground, widened by the margins; then the rows of cells across the major
// axis follow, passed by the group of 4^m rows that starts at one where the segment over it lies
// wholly above or below every group of the bounds it may cross there. A cell of a row is tested
// against the part of the segment over the row: a crossing is then found as near as the
// descent's clips find it.
template <bool ray>
[[gnu::noinline]] bool WalkGrid(const cTerrain& t, const cTerrain::tSegmentWalk& walk, tVect3* point, tVect3* normal)
{
    const int L = t.m_nLevels, mask = (1 << L) - 1, levels = t.m_nRayLevels;
    const bool zMajor = walk.m_bZMajor;
    const int flipX = walk.m_nQuadrant & 1, flipZ = walk.m_nQuadrant >> 1;
    const int cellsX = t.m_nBlocksX << L, cellsZ = t.m_nBlocksZ << L;
    const int majorCells = zMajor ? cellsZ : cellsX, minorCells = zMajor ? cellsX : cellsZ;
    const float majorSide = float(majorCells), minorSide = float(minorCells);
    const tVect3& s = walk.m_vStart;
    const tVect3& e = walk.m_vEnd;
    const float margin = walk.m_fMargin, riseMargin = walk.m_fRiseMargin, rise = walk.m_fRise;
    const float dMajor = walk.m_fMajor, dMinor = walk.m_fMinor, inv = walk.m_fInvMajor;
    if (!(dMajor > 0.0f))
        return false;
    tWalkSpan span;
    if (!SpanOf(t, walk, span))
        return false;
    const float major0 = span.m_fMajor0, minor0 = span.m_fMinor0, t0 = span.m_fT0, t1 = span.m_fT1;
    // A segment along a block's border line belongs to the block past it alone, as the slots are
    // numbered: the cells before the line are not its.
    const int jMin = dMinor == 0.0f && minor0 == float(int(minor0) & ~mask) ? int(minor0) : 0;
    const cTerrain::tRayFrame* frames = &t.m_aRayFrames[size_t((walk.m_nQuadrant | int(zMajor) << 2) * 4)];
    const cTerrain::tRayBound* const bounds = t.m_RayBounds.data();
    float bestT = 2.0f;
    // The frame's cell (k, j), tested against the part ta..tb of the segment in its block's units:
    // true when a segment is blocked there; a ray keeps its nearest crossing.
    auto take = [&](int k, int j, float ta, float tb) __attribute__((always_inline)) {
        const int kx = zMajor ? j : k, kz = zMajor ? k : j;
        return TakeCell<ray>(t, s, e, flipX ? cellsX - 1 - kx : kx, flipZ ? cellsZ - 1 - kz : kz, ta, tb, bestT,
                             point, normal);
    };
    if (dMajor * (t1 - t0) < 0x1p-8f) {
        // Nearly vertical: the box of the span.
        const int k0 = std::max(CellOf(major0 + dMajor * t0 - margin, majorSide), 0);
        const int k1 = std::min(CellOf(major0 + dMajor * t1 + margin, majorSide), majorCells - 1);
        const int j0 = std::max(CellOf(minor0 + dMinor * t0 - margin, minorSide), jMin);
        const int j1 = std::min(CellOf(minor0 + dMinor * t1 + margin, minorSide), minorCells - 1);
        float lo = 0.0f, hi = 0.0f;
        HeightBounds(s.y + rise * t0, s.y + rise * t1, riseMargin, lo, hi);
        for (int k = k0; k <= k1; ++k)
            for (int j = j0; j <= j1; ++j)
                if (Passes(bounds[frames[0].m_nBase + k * frames[0].m_nStepMajor + j * frames[0].m_nStepMinor], lo, hi) && take(k, j, t0, t1))
                    return true;
        return bestT <= 1.0f;
    }
    // Rows widened by the margin along the major axis; the minor span and the heights widen with them.
    const float minorMargin = margin + dMinor * inv * margin, rowMargin = riseMargin + std::fabs(rise * inv) * margin;
    const int k0 = std::max(CellOf(major0 + dMajor * t0 - margin, majorSide), 0);
    const int k1 = std::min(CellOf(major0 + dMajor * t1 + margin, majorSide), majorCells - 1);
    const float tFirst = std::min(std::max((float(k0) - major0) * inv, t0), t1);
    float minorAt = minor0 + dMinor * tFirst, yAt = s.y + rise * tFirst, tAt = tFirst;
    const float tMargin = margin * inv;
    // Whether the segment over the 4^m rows from k on reaches none of level m's groups; if so it
    // moves on past them.
    auto passBand = [&](int m, int k) {
        const int shift = 2 * m;
        const float tBand = std::min(std::max((float(k + (1 << shift)) - major0) * inv, t0), t1);
        const float minorBand = minor0 + dMinor * tBand, yBand = s.y + rise * tBand;
        const int j0 = std::max(CellOf(minorAt - minorMargin, minorSide), jMin) >> shift;
        const int j1 = std::min(CellOf(minorBand + minorMargin, minorSide), minorCells - 1) >> shift;
        float lo = 0.0f, hi = 0.0f;
        HeightBounds(yAt, yBand, rowMargin, lo, hi);
        const cTerrain::tRayFrame& frame = frames[m];
        // The reads stay within the level's frame: a first group past the last reaches none.
        const int step = frame.m_nStepMinor, count = j1 - j0, first = std::min(j0, (minorCells - 1) >> shift);
        const cTerrain::tRayBound* at = bounds + frame.m_nBase + (k >> shift) * frame.m_nStepMajor + first * step;
        // The band's first three groups as one value, not a branch each; more only past the margins.
        if ((count >= 0) & (Passes(at[0], lo, hi) | ((count >= 1) & Passes(at[step], lo, hi))
                            | ((count >= 2) & Passes(at[2 * step], lo, hi))))
            return false;
        for (int j = 3; j <= count; ++j)
            if (Passes(at[j * step], lo, hi))
                return false;
        minorAt = minorBand;
        yAt = yBand;
        tAt = tBand;
        return true;
    };
    // A walk of a few rows gains nothing from passing groups of them.
    const bool bands = levels > 1 && k1 - k0 >= 3;
    int climb = 1;   // the highest level the next band may take
    for (int k = k0; k <= k1; ++k) {
        if (bands && (k & 3) == 0) {
            // A larger group is tried only after the one below it was passed: near the ground,
            // where the walk spends its rows, it would rarely be.
            int m = 1;
            while (m < climb && (k & ((1 << (2 * m + 2)) - 1)) == 0)
                ++m;
            for (; m >= 1; --m)
                if (passBand(m, k))
                    break;
            if (m >= 1) {
                climb = std::min(m + 1, levels - 1);
                k += (1 << (2 * m)) - 1;
                continue;
            }
            climb = 1;
        }
        const float tNext = std::min(std::max((float(k + 1) - major0) * inv, t0), t1);
        const float minorNext = minor0 + dMinor * tNext, yNext = s.y + rise * tNext;
        const int j0 = CellOf(minorAt - minorMargin, minorSide), j1 = CellOf(minorNext + minorMargin, minorSide);
        float lo = 0.0f, hi = 0.0f;
        HeightBounds(yAt, yNext, rowMargin, lo, hi);
        minorAt = minorNext;
        yAt = yNext;
        const float ta = std::max(tAt - tMargin, 0.0f), tb = std::min(tNext + tMargin, 1.0f);
        tAt = tNext;
        const int jLo = std::min(std::max(j0, jMin), minorCells - 1), count = std::min(j1, minorCells - 1) - jLo;
        const int step = frames[0].m_nStepMinor;
        const cTerrain::tRayBound* at = bounds + frames[0].m_nBase + k * frames[0].m_nStepMajor + jLo * step;
        const unsigned taken = unsigned((count >= 0) & Passes(at[0], lo, hi))
                               | unsigned((count >= 1) & Passes(at[step], lo, hi)) << 1
                               | unsigned((count >= 2) & Passes(at[2 * step], lo, hi)) << 2;
        if (!taken)
            continue;
        for (unsigned m = taken; m; m &= m - 1)
            if (take(k, jLo + __builtin_ctz(m), ta, tb))
                return true;
        // A crossing in a later row lies past this one's far side, less the margin.
        if (ray && ((bestT <= 1.0f) & (bestT < (float(k + 1) - margin - major0) * inv)))
            return true;
    }
    return bestT <= 1.0f;
}
// A ray's walk down the bounds' tree of 4 x 4: each node's sixteen children tested at once, the
// segment's span over each child's square (widened by the margin) from the node's five lines on
// either axis, its heights over the span against the child's. In the frame mirrored so that the
// segment runs towards +x and +z (the quadrant Q's, its records' lanes and rows reordered to it),
// children in the order of their places come along the segment before any child past them on both
// axes: those the segment may reach are taken in that order, depth first, and a nearer crossing
// found cuts the rest short. A cell is tested as the row walk tests it, against the
// part of the segment over its row, so that the crossing found is the row walk's.
// A segment that falls (Down) is at its lowest where it leaves a child and highest where it enters.
template <int Q, bool Down, int D>
[[gnu::noinline]] bool WalkQuad(const cTerrain& t, const cTerrain::tSegmentWalk& walk, const tWalkSpan& span,
                                tVect3* point, tVect3* normal)
{
    constexpr int flipX = Q & 1, flipZ = Q >> 1;
    const int L = t.m_nLevels, cellsX = t.m_nBlocksX << L, cellsZ = t.m_nBlocksZ << L;
    const bool zMajor = walk.m_bZMajor;
    const tVect3& s = walk.m_vStart;
    const tVect3& e = walk.m_vEnd;
    const float margin = walk.m_fMargin, rise = walk.m_fRise, inv = walk.m_fInvMajor, tMargin = margin * inv;
    const float major0 = span.m_fMajor0, t0 = span.m_fT0, t1 = span.m_fT1;
    const float side = float(1 << (2 * D));
    const float sx = flipX ? side - s.x : s.x, sz = flipZ ? side - s.z : s.z;
    const float idx = zMajor ? walk.m_fInvMinor : inv, idz = zMajor ? inv : walk.m_fInvMinor;
    const float heightMargin = walk.m_fRiseMargin + 2.0f;
    const float yLow = s.y - heightMargin, yHigh = s.y + heightMargin;
    const auto record = [](const float* p) __attribute__((always_inline)) {
        const __m128 v = _mm_loadu_ps(p);
        return tLanes(flipX ? _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)) : v);
    };
    float bestT = 2.0f;
    const cTerrain::tRayQuad* const nodes = t.m_RayQuad.data();
    // Per level, the steps in t between a node's lines on either axis and the span of a child's
    // square widened by the margin: a child's lines are its parent's line and these steps on, with
    // no conversion from its place on the way down.
    tLanes xSteps[D], zSteps[D];
    float xWidths[D], zWidths[D];
    for (int level = 0; level < D; ++level) {
        const float quarter = float(1 << (2 * (D - level - 1))), width = quarter + 2.0f * margin;
        xSteps[level] = tLanes{ 0.0f, 1.0f, 2.0f, 3.0f } * (quarter * idx);
        zSteps[level] = tLanes{ 0.0f, 1.0f, 2.0f, 3.0f } * (quarter * idz);
        xWidths[level] = width * idx;
        zWidths[level] = width * idz;
    }
    // A tested node's children: where the segment enters each, and the t of their first lines.
    struct tChildren
    {
        alignas(16) float m_afEnter[16];
        alignas(16) float m_afX[4];
        alignas(16) float m_afZ[4];
    };
    // The children of node (x, z) on the level, its first lines at xLine and zLine (less the
    // margin), that the segment may reach.
    const auto test = [&](int level, int x, int z, float xLine, float zLine, tChildren& children)
                          __attribute__((always_inline)) {
        const int last = (1 << (2 * level)) - 1;
        const int ox = flipX ? last - x : x, oz = flipZ ? last - z : z;
        const cTerrain::tRayQuad& node = nodes[((1 << (4 * level)) - 1) / 15 + (oz << (2 * level)) + ox];
        const tLanes xs = xLine + xSteps[level], zs = zLine + zSteps[level];
        _mm_store_ps(children.m_afX, __m128(xs));
        _mm_store_ps(children.m_afZ, __m128(zs));
        const tLanes xEnter = MaxLanes(xs, tLanes{} + t0);
        const tLanes xLeave = MinLanes(xs + xWidths[level], tLanes{} + std::min(t1, bestT));
        const tLanes zLeaves = zs + zWidths[level];
        unsigned found = 0;
        const auto row = [&](auto r) __attribute__((always_inline)) {
            const tLanes zEnter = Lane<decltype(r)::value>(zs), zLeave = Lane<decltype(r)::value>(zLeaves);
            const tLanes in = MaxLanes(xEnter, zEnter), out = MinLanes(xLeave, zLeave);
            // The span's heights widened by the margin, lowest and highest.
            const tLanes low = yLow + rise * (Down ? out : in), high = yHigh + rise * (Down ? in : out);
            const int j = flipZ ? 3 - r() : r();
            const tLanes lo = record(node.m_afLo + 4 * j), hi = record(node.m_afHi + 4 * j);
            const tLaneMask reach = (in <= out) & (low <= hi) & (high >= lo);
            found |= unsigned(_mm_movemask_ps(__m128(reach))) << (4 * r());
            return in;
        };
        _mm_store_ps(children.m_afEnter, __m128(row(std::integral_constant<int, 0>{})));
        _mm_store_ps(children.m_afEnter + 4, __m128(row(std::integral_constant<int, 1>{})));
        _mm_store_ps(children.m_afEnter + 8, __m128(row(std::integral_constant<int, 2>{})));
        _mm_store_ps(children.m_afEnter + 12, __m128(row(std::integral_constant<int, 3>{})));
        return found;
    };
    // The cells of a lowest node (x, z) that the segment may reach, each tested.
    // The cells' rows along the major axis in the row walk's frame are the mirrored frame's places
    // moved by this much.
    const int rowShift = zMajor ? (flipZ ? cellsZ - int(side) : 0) : (flipX ? cellsX - int(side) : 0);
    const auto cells = [&](int x, int z, float xLine, float zLine) __attribute__((always_inline)) {
        // The parts of the segment over the node's four rows, for its cells' tests; in lanes beside the
        // bounds' test rather than after it, one cell at a time.
        const tLanes rows = float(4 * (zMajor ? z : x) + rowShift) + tLanes{ 0.0f, 1.0f, 2.0f, 3.0f };
        const tLanes lo0 = tLanes{} + t0, hi1 = tLanes{} + t1;
        alignas(16) float tas[4], tbs[4];
        _mm_store_ps(tas, __m128(MaxLanes(MinLanes(MaxLanes((rows - major0) * inv, lo0), hi1) - tMargin, tLanes{})));
        _mm_store_ps(tbs, __m128(MinLanes(MinLanes(MaxLanes((rows + 1.0f - major0) * inv, lo0), hi1) + tMargin,
                                          tLanes{} + 1.0f)));
        // A block of four cells or more a side holds the whole node: its heights are fetched beside
        // the node's test, not after it. The slot is kept within the map; a node past the grid's
        // last block, or over an empty slot, has no cell taken.
        const int nx = flipX ? int(side) - 1 - 4 * x : 4 * x, nz = flipZ ? int(side) - 1 - 4 * z : 4 * z;
        const size_t slot = size_t(std::min(nz >> L, t.m_nBlocksZ - 1)) * size_t(t.m_nBlocksX)
                            + size_t(std::min(nx >> L, t.m_nBlocksX - 1));
        const uint16_t entry = t.m_BlockMap[slot];
        const uint16_t* nodeHeights = L >= 2 && entry < t.m_Blocks.size() ? t.m_Blocks[entry].m_pHeights : nullptr;
        tChildren children;
        for (unsigned found = test(D - 1, x, z, xLine, zLine, children); found; found &= found - 1) {
            const int f = __builtin_ctz(found);
            // As for a node: a cell the segment enters past a crossing found holds no nearer one.
            if (children.m_afEnter[f] > bestT)
                continue;
            const int fx = 4 * x + (f & 3), fz = 4 * z + (f >> 2);
            const int cx = flipX ? int(side) - 1 - fx : fx, cz = flipZ ? int(side) - 1 - fz : fz;
            const int k = zMajor ? f >> 2 : f & 3;
            const uint16_t* heights = L >= 2 ? nodeHeights : BlockHeights(t, cx, cz);
            TakeCellOf<true>(t, heights, s, e, cx, cz, tas[k], tbs[k], bestT, point, normal);
        }
    };
    const float xRoot = (-sx - margin) * idx, zRoot = (-sz - margin) * idz;
    if constexpr (D == 1) {
        cells(0, 0, xRoot, zRoot);
    } else {
        // Each level's children the segment may reach, nearest places first; the levels are the
        // compiler's, so that each one's mask stays in a register.
        const auto descend = [&](auto self, auto level, int x, int z, const tChildren& children, unsigned left)
                                 __attribute__((always_inline)) {
            for (; left; left &= left - 1) {
                const int f = __builtin_ctz(left);
                // A child the segment enters past a crossing found holds no nearer one.
                if (children.m_afEnter[f] > bestT)
                    continue;
                const int cx = 4 * x + (f & 3), cz = 4 * z + (f >> 2);
                const float xLine = children.m_afX[f & 3], zLine = children.m_afZ[f >> 2];
                if constexpr (level() + 2 == D) {
                    cells(cx, cz, xLine, zLine);
                } else {
                    tChildren below;
                    const unsigned found = test(level() + 1, cx, cz, xLine, zLine, below);
                    self(self, std::integral_constant<int, level() + 1>{}, cx, cz, below, found);
                }
            }
        };
        tChildren children;
        const unsigned found = test(0, 0, 0, xRoot, zRoot, children);
        descend(descend, std::integral_constant<int, 0>{}, 0, 0, children, found);
    }
    return bestT <= 1.0f;
}

// A ray's walk: down the tree where the grid has one, else, and for a segment along an axis or a
// nearly vertical one, over the rows.
bool WalkRay(const cTerrain& t, const cTerrain::tSegmentWalk& walk, tVect3* point, tVect3* normal)
{
    tWalkSpan span;
    if (!t.m_nRayQuadDepth || !(walk.m_fMinor > 0.0f) || !(walk.m_fMajor > 0.0f))
        return WalkGrid<true>(t, walk, point, normal);
    if (!SpanOf(t, walk, span))
        return false;
    if (walk.m_fMajor * (span.m_fT1 - span.m_fT0) < 0x1p-8f)
        return WalkGrid<true>(t, walk, point, normal);
    using tWalk = bool (*)(const cTerrain&, const cTerrain::tSegmentWalk&, const tWalkSpan&, tVect3*, tVect3*);
    static constexpr auto kWalks = []<int... K>(std::integer_sequence<int, K...>) {
        // Walk (depth - 1) * 8 + quadrant + 4 for a falling segment.
        return std::array<tWalk, sizeof...(K)>{ WalkQuad<K & 3, bool(K & 4), K / 8 + 1>... };
    }(std::make_integer_sequence<int, 40>{});
    const int which = (t.m_nRayQuadDepth - 1) * 8 + walk.m_nQuadrant + 4 * int(walk.m_fRise < 0.0f);
    return kWalks[size_t(which)](t, walk, span, point, normal);
}

// Height codes per height step.
constexpr float kCodesPerStep = 255.0f / 65536.0f;
constexpr int kQueryCells = 128;

tVect3 GridOf(const cTerrain& t, const tVect3& p)
{
    return tVect3((p.x - t.m_vOrigin.x) * t.m_vInvCellSize.x, (p.y - t.m_vOrigin.y) * t.m_vInvCellSize.y,
                  (p.z - t.m_vOrigin.z) * t.m_vInvCellSize.z);
}

// std::floor and std::ceil, but for the sign of a zero, in a few instructions without a
// branch on the value (the library's take a long sequence each on the baseline instruction
// set); a float of magnitude 2^23 or more, or not finite, is its own whole number.
float Truncated(float v, bool* small)
{
    *small = std::fabs(v) < 0x1p23f;
    return float(int32_t(*small ? v : 0.0f));
}

float FloorOf(float v)
{
    bool small = false;
    const float whole = Truncated(v, &small);
    return small ? whole - float(whole > v) : v;
}

float CeilOf(float v)
{
    bool small = false;
    const float whole = Truncated(v, &small);
    return small ? whole + float(whole < v) : v;
}

// A cell index (already floored or ceiled) clamped to 0 .. limit; 0 for not a number.
int ClampCell(float v, int limit)
{
    if (!(v > 0.0f))
        return 0;
    return v < float(limit) ? int(v) : limit;
}

// The world corners k of the block-local cell (lx, lz), at (lx + (k & 1), lz + (k >> 1)).
void WorldCorners(const cTerrain& t, const tTerrainBlock& b, int lx, int lz, tVect3 out[4])
{
    const int n = t.m_nBlockVerts;
    const float x0 = float(b.m_nX << t.m_nLevels) + float(lx), z0 = float(b.m_nZ << t.m_nLevels) + float(lz);
    for (int k = 0; k < 4; ++k) {
        const int i = k & 1, j = k >> 1;
        const float h = float(b.m_pHeights[(lz + j) * n + lx + i]);
        out[k] = tVect3(t.m_vOrigin.x + (x0 + float(i)) * t.m_vCellSize.x, t.m_vOrigin.y + h * t.m_vCellSize.y,
                        t.m_vOrigin.z + (z0 + float(j)) * t.m_vCellSize.z);
    }
}

bool HoleCell(const cTerrain& t, const tTerrainBlock& b, int lx, int lz)
{
    const uint32_t bit = (uint32_t(lz) << t.m_nLevels) + uint32_t(lx);
    return b.m_pHoleBits && ((b.m_pHoleBits[bit >> 3] >> (bit & 7)) & 1);
}

// Adds the cell's triangles whose planes pass through the inside of the bound; false when
// the store is full.
bool AddCellTriangles(const tVect3 corners[4], int parity, const tAABB& bound, cCollDatas* store)
{
    for (int t = 0; t < 2; ++t) {
        const int* tri = kTriangles[2 * parity + t];
        const tVect3& u = corners[tri[0]];
        const tVect3& v = corners[tri[1]];
        const tVect3& w = corners[tri[2]];
        const tVect3 n = Cross(Sub(u, v), Sub(u, w));
        // The bound's corners nearest and farthest along n.
        tVect3 nearest(0.0f, 0.0f, 0.0f), farthest(0.0f, 0.0f, 0.0f);
        for (int a = 0; a < 3; ++a) {
            nearest[a] = n[a] >= 0.0f ? bound.min[a] : bound.max[a];
            farthest[a] = n[a] >= 0.0f ? bound.max[a] : bound.min[a];
        }
        const float du = Dot(n, u);
        if (Dot(n, nearest) < du && du < Dot(n, farthest) && !store->AddTriangle(u, v, w, Unit(n)))
            return false;
    }
    return true;
}

// The crossing of the block's cell (x, z) by p..q, CellCrossing's with the ray's rule (the first
// triangle's point and unscaled normal to *point and *normal) or the segment's: the two triangles
// in lanes 0 and 1. The point is taken as CellCrossing takes it, but whether it lies inside is
// asked of the edges at p and q, scaled by the crossing's f0 - f1: no division waits before the
// answer, and a segment's answer needs none.
template <bool ray, bool fromCorner>
[[gnu::always_inline]] inline bool CellCrossingLanes(const uint16_t* heights, int verts, const tVect3& p,
                                                     const tVect3& q, int x, int z, tVect3* point, tVect3* normal,
                                                     float* at)
{
    tVect3 c[4];
    CellCorners(heights, verts, x, z, c);
    const int* first = kTriangles[2 * ((x + z) & 1)];
    const int* second = first + 3;
    // Axis a of corner i of both triangles.
    const auto corner = [&](int i, int a) { return tLanes{ c[first[i]][a], c[second[i]][a], 0.0f, 0.0f }; };
    const tLanes ax = corner(0, 0), ay = corner(0, 1), az = corner(0, 2);
    const tLanes bx = corner(1, 0), by = corner(1, 1), bz = corner(1, 2);
    const tLanes cx = corner(2, 0), cy = corner(2, 1), cz = corner(2, 2);
    const tLanes ux = ax - bx, uy = ay - by, uz = az - bz, wx = bx - cx, wy = by - cy, wz = bz - cz;
    const tLanes mx = uy * wz - uz * wy, my = uz * wx - ux * wz, mz = ux * wy - uy * wx;
    tLanes f0, f1;
    if (fromCorner) {
        // The ends' distances taken from the triangle's corner: the ends of a whole segment may lie far
        // from the cell, where the products with the normal would round a shallow crossing away.
        f0 = (mx * (p.x - ax) + my * (p.y - ay)) + mz * (p.z - az);
        f1 = (mx * (q.x - ax) + my * (q.y - ay)) + mz * (q.z - az);
    } else {
        const tLanes dist = (mx * ax + my * ay) + mz * az;
        f0 = ((mx * p.x + my * p.y) + mz * p.z) - dist;
        f1 = ((mx * q.x + my * q.y) + mz * q.z) - dist;
    }
    // The edges at an end (x and z of the triangle only): at the crossing h = p + (q - p) f0 / (f0 - f1),
    // edge(h) (f0 - f1) = f0 edge(q) - f1 edge(p).
    const auto edges = [&](const tVect3& v, tLanes& e0, tLanes& e1, tLanes& e2) {
        e0 = (ax - v.x) * (az - bz) - (az - v.z) * (ax - bx);
        e1 = (bz - cz) * (bx - v.x) - (bx - cx) * (bz - v.z);
        e2 = (cz - az) * (cx - v.x) - (cx - ax) * (cz - v.z);
    };
    tLanes p0, p1, p2, q0, q1, q2;
    edges(p, p0, p1, p2);
    edges(q, q0, q1, q2);
    // The scale's sign turned into the sides, so that they compare with its magnitude.
    const tLanes scale = f0 - f1;
    const tLaneMask sign = (tLaneMask)scale & (tLaneMask{} + int32_t(0x80000000u));
    const auto side = [&](tLanes ep, tLanes eq) { return (tLanes)((tLaneMask)(f0 * eq - f1 * ep) ^ sign); };
    const tLanes slack = (tLanes)((tLaneMask)scale & ~sign) * -1e-5f;
    const tLaneMask inside = (side(p0, q0) >= slack) & (side(p1, q1) >= slack) & (side(p2, q2) >= slack);
    // The third and fourth lanes are zeros and never cross.
    const tLaneMask crosses = ray ? (f0 > 0.0f) & (f1 <= 0.0f) : (f0 * f1 <= 0.0f) & (f0 != f1);
    const unsigned found = unsigned(_mm_movemask_ps(__m128(crosses & inside)));
    if (!found)
        return false;
    if (ray) {
        const int i = found & 1 ? 0 : 1;
        const float t = f0[i] / (f0[i] - f1[i]);
        *point = tVect3(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t);
        *normal = tVect3(mx[i], my[i], mz[i]);
        if (at)
            *at = t;
    }
    return true;
}

// A cell as the short answers read it: its block's heights, its block-local place and its block's
// corner (grid units); false beyond the grid, in an empty slot or in a hole.
struct tCellAt
{
    const uint16_t* m_pHeights;
    int m_nX, m_nZ;
    float m_fOx, m_fOz;
};

[[gnu::always_inline]] inline bool CellAt(const cTerrain& t, int x, int z, tCellAt& cell)
{
    const int L = t.m_nLevels, mask = (1 << L) - 1;
    if ((unsigned(x) >= unsigned(t.m_nBlocksX << L)) | (unsigned(z) >= unsigned(t.m_nBlocksZ << L)))
        return false;
    const uint16_t entry = t.m_BlockMap[size_t(z >> L) * size_t(t.m_nBlocksX) + size_t(x >> L)];
    if (entry == cTerrain::EMPTY_SLOT || HoleCell(t, t.m_Blocks[entry], x & mask, z & mask))
        return false;
    cell.m_pHeights = t.m_Blocks[entry].m_pHeights;
    cell.m_nX = x & mask;
    cell.m_nZ = z & mask;
    cell.m_fOx = float(x & ~mask);
    cell.m_fOz = float(z & ~mask);
    return true;
}

// The cell's crossing by s..e (grid units): a ray's point in grid units, its unscaled normal and
// its fraction along s..e.
template <bool ray>
[[gnu::always_inline]] inline bool CrossCell(const cTerrain& t, const tCellAt& cell, const tVect3& s, const tVect3& e,
                                             tVect3* point, tVect3* normal, float* at)
{
    const tVect3 p(s.x - cell.m_fOx, s.y, s.z - cell.m_fOz), q(e.x - cell.m_fOx, e.y, e.z - cell.m_fOz);
    tVect3 h;
    if (!CellCrossingLanes<ray, true>(cell.m_pHeights, t.m_nBlockVerts, p, q, cell.m_nX, cell.m_nZ, &h, normal, at))
        return false;
    if (ray)
        *point = tVect3(h.x + cell.m_fOx, h.y, h.z + cell.m_fOz);
    return true;
}

// A segment longer than this many cells seldom lies within a few: the walk answers it.
constexpr float kShortSpan = 4.0f;

// The answer for s..e (grid units) from the cells of the 2 x 2 square that holds it: 1 a crossing
// (a ray's first, from above, to *point and *normal), 0 none, -1 when the walk must answer. A
// crossing of the start cell comes first: the part of the segment before it lies over that cell.
// Past it, a ray takes the nearest crossing of the square's other cells; a cell whose heights the
// segment's do not reach is passed without a test.
template <bool ray>
[[gnu::noinline]] int ShortAnswer(const cTerrain& t, const tVect3& s, const tVect3& e, tVect3* point,
                                  tVect3* normal)
{
    const int L = t.m_nLevels;
    if (!((s.x >= 0.0f) & (s.x < float(t.m_nBlocksX << L)) & (s.z >= 0.0f) & (s.z < float(t.m_nBlocksZ << L))))
        return -1;
    const int x = int(s.x), z = int(s.z);
    tCellAt cell;
    if (!CellAt(t, x, z, cell))
        return -1;
    float lo = 0.0f, hi = 0.0f;
    HeightBounds(s.y, e.y, 0.0f, lo, hi);
    // The square's records lie within the frame of the grid's: two on every side.
    const cTerrain::tRayBound* records = t.m_RayBounds.data() + t.m_aRayOffset[0];
    const int row = t.m_aRayRow[0];
    float at = 0.0f;
    if (Passes(records[z * row + x], lo, hi) && CrossCell<ray>(t, cell, s, e, point, normal, &at))
        return 1;
    const int ex = FloorToInt(e.x), ez = FloorToInt(e.z);
    if ((std::abs(ex - x) > 1) | (std::abs(ez - z) > 1))
        return -1;
    const int others[3][2] = { { ex, z }, { x, ez }, { ex, ez } };
    const int first = ex == x ? 1 : 0, count = ex == x || ez == z ? 1 : 3;
    float best = 2.0f;
    for (int i = first; i < first + count; ++i) {
        const int cx = others[i][0], cz = others[i][1];
        tVect3 h, m;
        if (!Passes(records[cz * row + cx], lo, hi) || !CellAt(t, cx, cz, cell)
            || !CrossCell<ray>(t, cell, s, e, &h, &m, &at))
            continue;
        if (!ray)
            return 1;
        if (at < best) {
            best = at;
            *point = h;
            *normal = m;
        }
    }
    return best <= 1.0f ? 1 : 0;
}

} // namespace

const tTerrainBlock* cTerrain::BlockAt(int column, int row) const
{
    if (unsigned(column) >= unsigned(m_nBlocksX) || unsigned(row) >= unsigned(m_nBlocksZ))
        return nullptr;
    const uint16_t entry = m_BlockMap[size_t(row) * size_t(m_nBlocksX) + size_t(column)];
    return entry == EMPTY_SLOT ? nullptr : &m_Blocks[entry];
}

int cTerrain::HeightPlane(float* outY, float x, float z, tVect3* outNormal) const
{
    const float fx = (x - m_vOrigin.x) * m_vInvCellSize.x;
    const float fz = (z - m_vOrigin.z) * m_vInvCellSize.z;
    const int L = m_nLevels;
    // Tested before truncating: a point outside (or an undefined one) is never converted.
    if (!(fx > -1.0f && fx < float(int64_t(m_nBlocksX) << L) && fz > -1.0f && fz < float(int64_t(m_nBlocksZ) << L)))
        return 0;
    const int ix = int(fx), iz = int(fz);
    const int column = ix >> L, row = iz >> L;
    const tTerrainBlock* block = BlockAt(column, row);
    if (!block)
        return 0;
    const int p = (ix + iz) & 1;
    const float tx = fx - float(ix), tz = fz - float(iz);
    const int* tri = p == 0 ? kTriangles[tz < tx ? 1 : 0] : kTriangles[1.0f - tz < tx ? 3 : 2];
    const int n = m_nBlockVerts;
    const int lx = ix - (column << L), lz = iz - (row << L);
    tVect3 c[3];
    for (int i = 0; i < 3; ++i) {
        const int k = tri[i];
        const int vx = lx + (k & 1), vz = lz + (k >> 1);
        const float h = float(block->m_pHeights[vz * n + vx]);
        c[i] = tVect3(float(ix + (k & 1)), h, float(iz + (k >> 1)));
    }
    if (!outNormal) {
        const tVect3 m = Cross(Sub(c[0], c[1]), Sub(c[1], c[2]));
        const float height = (Dot(m, c[0]) - m.x * fx - m.z * fz) / m.y;
        *outY = height * m_vCellSize.y + m_vOrigin.y;
        return 1;
    }
    for (tVect3& v : c)
        v = tVect3(v.x * m_vCellSize.x, v.y * m_vCellSize.y, v.z * m_vCellSize.z);
    const tVect3 m = Cross(Sub(c[0], c[1]), Sub(c[1], c[2]));
    if (outY)
        *outY = (Dot(m, c[0]) - (x - m_vOrigin.x) * m.x - (z - m_vOrigin.z) * m.z) / m.y + m_vOrigin.y;
    *outNormal = Unit(m);
    return 1;
}

int cTerrain::GetHeight(float* outY, float x, float z) const
{
    return HeightPlane(outY, x, z, nullptr);
}

int cTerrain::GetHeightAndNormal(float* outY, float x, float z, tVect3* outNormal) const
{
    return HeightPlane(outY, x, z, outNormal);
}

int cTerrain::GetNormal(tVect3* outNormal, float x, float z) const
{
    return HeightPlane(nullptr, x, z, outNormal);
}

int cTerrain::GetVertexHeight(int gx, int gz) const
{
    const int L = m_nLevels;
    if (gx < 0 || int64_t(gx) > (int64_t(m_nBlocksX) << L) || gz < 0 || int64_t(gz) > (int64_t(m_nBlocksZ) << L))
        return -1;
    const int mask = (1 << L) - 1;
    int column = gx >> L, lx = gx & mask, row = gz >> L, lz = gz & mask;
    // The grid's far edges belong to the last column and row.
    if (column == m_nBlocksX) {
        --column;
        lx = m_nBlockVerts - 1;
    }
    if (row == m_nBlocksZ) {
        --row;
        lz = m_nBlockVerts - 1;
    }
    const tTerrainBlock* block = BlockAt(column, row);
    return block ? int(block->m_pHeights[lz * m_nBlockVerts + lx]) : -1;
}

void cTerrain::SetVertexHeight(int gx, int gz, int height)
{
    const int L = m_nLevels;
    if (gx < 0 || int64_t(gx) > (int64_t(m_nBlocksX) << L) || gz < 0 || int64_t(gz) > (int64_t(m_nBlocksZ) << L))
        return;
    const int mask = (1 << L) - 1;
    // Every slot that stores the vertex: its own, and the left or upper one across a border.
    int columns[2], locals[2], nc = 0;
    if ((gx >> L) < m_nBlocksX) {
        columns[nc] = gx >> L;
        locals[nc++] = gx & mask;
    }
    if ((gx & mask) == 0 && (gx >> L) >= 1) {
        columns[nc] = (gx >> L) - 1;
        locals[nc++] = m_nBlockVerts - 1;
    }
    int rows[2], localz[2], nr = 0;
    if ((gz >> L) < m_nBlocksZ) {
        rows[nr] = gz >> L;
        localz[nr++] = gz & mask;
    }
    if ((gz & mask) == 0 && (gz >> L) >= 1) {
        rows[nr] = (gz >> L) - 1;
        localz[nr++] = m_nBlockVerts - 1;
    }
    for (int r = 0; r < nr; ++r)
        for (int c = 0; c < nc; ++c)
            if (const tTerrainBlock* block = BlockAt(columns[c], rows[r])) {
                block->m_pHeights[localz[r] * m_nBlockVerts + locals[c]] = uint16_t(height);
                // Stale ranges would let the rays pass through ground raised above them.
                if (!m_Nodes.empty())
                    MakeHeightCodes(int(block - m_Blocks.data()));
            }
    if (!m_Nodes.empty()) {
        BoundHeights();
        MakeRayBounds(gx - 1, gz - 1, gx + 1, gz + 1);
    }
}

int cTerrain::ClipSegment2D(tVect3& p, tVect3& q, float w, float h)
{
    // Sides x >= 0, z >= 0, x <= w, z <= h; d > 0 outside.
    for (int side = 0; side < 4; ++side) {
        const bool alongX = side == 0 || side == 2;
        const float limit = side == 0 || side == 1 ? 0.0f : (alongX ? w : h);
        const float sign = side < 2 ? -1.0f : 1.0f;
        const float dp = sign * ((alongX ? p.x : p.z) - limit);
        const float dq = sign * ((alongX ? q.x : q.z) - limit);
        if (dp < 0.0f && dq > 0.0f) {
            q = Lerp(p, q, dp / (dp - dq));
            (alongX ? q.x : q.z) = limit;
        } else if (dp == 0.0f && dq > 0.0f) {
            // Only p touches the side: nothing is left to walk (left unclipped, q could lie anywhere).
            return 0;
        } else if (dp > 0.0f) {
            if (dq >= 0.0f)
                return 0;
            p = Lerp(p, q, dp / (dp - dq));
            (alongX ? p.x : p.z) = limit;
        }
    }
    return 1;
}

void cTerrain::FinishRayHit(const tVect3& point, const tVect3& normal, bool exact, tRayHit* hit) const
{
    hit->m_vPoint = WorldPoint(point);
    const tVect3 n(normal.x * m_vInvCellSize.x, normal.y * m_vInvCellSize.y, normal.z * m_vInvCellSize.z);
    if (exact) {
        hit->m_vNormal = Unit(n);
    } else {
        const float scale = InverseLength(tLanes{} + Dot(n, n))[0];
        hit->m_vNormal = tVect3(n.x * scale, n.y * scale, n.z * scale);
    }
    hit->m_nStaticModel = -1;
}

int cTerrain::RayHitBlock(int column, int row, const tSegmentWalk& walk, tRayHit* hit) const
{
    const tTerrainBlock* block = BlockAt(column, row);
    if (!block)
        return 0;
    const int L = m_nLevels;
    const float ox = float(int64_t(column) << L), oz = float(int64_t(row) << L);
    const tVect3& s = walk.m_vStart;
    const tVect3& e = walk.m_vEnd;
    const tVect3 p(s.x - ox, s.y, s.z - oz), q(e.x - ox, e.y, e.z - oz);
    const tBlockView b = ViewOf(*this, int(block - m_Blocks.data()));
    // The first crossing from above, front to back: its point and unscaled normal.
    tVect3 h, m;
    auto cell = [&](const tVect3& cp, const tVect3& cq, int x, int z) {
        return CellCrossingLanes<true>(b.m_pHeights, b.m_nVerts, cp, cq, x, z, &h, &m, nullptr);
    };
    if (!WalkBlock(b, p, q, kChildOrder[walk.m_nQuadrant], cell))
        return 0;
    FinishRayHit(tVect3(h.x + ox, h.y, h.z + oz), m, true, hit);
    return 1;
}

int cTerrain::RayHit(const tVect3* start, const tVect3* end, tRayHit* hit)
{
    // The ends in grid units made in the walk's record, not copied there: the cells' test takes them
    // by reference. The rest of the record only once the ray is not taken as a vertical one.
    tSegmentWalk walk(GridOf(*this, *start), GridOf(*this, *end));
    const tVect3& s = walk.m_vStart;
    const tVect3& e = walk.m_vEnd;
    if (!Finite(s) || !Finite(e) || m_Nodes.empty())
        return 0;
    const tVect3 d = Sub(e, s);
    const int quadrant = int(d.x < 0.0f) | int(d.z < 0.0f) << 1;
    hit->m_anReserved[0] = (quadrant & 1) | int(d.y < 0.0f) << 1 | (quadrant & 2) << 1;
    hit->m_anReserved[1] = quadrant;
    const float inv = BlockUnit(m_nLevels);
    if (IsVertical(*this, s, e, Larger(std::fabs(d.x), std::fabs(d.z)), inv)) {
        float h = 0.0f;
        if (GetHeightAndNormal(&h, start->x, start->z, &hit->m_vNormal) && start->y > h && h > end->y) {
            hit->m_vPoint = tVect3(start->x, h, start->z);
            hit->m_nStaticModel = -1;
            return 1;
        }
        return 0;
    }
    walk.Prepare(*this);
    if (walk.m_bCells) {
        tVect3 point, normal;
        const int first = walk.m_fMajor < kShortSpan ? ShortAnswer<true>(*this, s, e, &point, &normal) : -1;
        if (first >= 0) {
            if (first)
                FinishRayHit(point, normal, false, hit);
            return first;
        }
        if (!WalkRay(*this, walk, &point, &normal))
            return 0;
        // The walk's normal is the record's already.
        hit->m_vPoint = WorldPoint(point);
        hit->m_vNormal = normal;
        hit->m_nStaticModel = -1;
        return 1;
    }
    int column = 0, row = 0;
    bool oneSlot = false;
    const tVect3 sb(s.x * inv, 0.0f, s.z * inv), eb(e.x * inv, 0.0f, e.z * inv);
    tVect3 b0 = sb, b1 = eb;
    if (!DescentSlots(*this, s, e, inv, b0, b1, column, row, oneSlot))
        return 0;
    if (oneSlot)
        return RayHitBlock(column, row, walk, hit);
    return WalkSlots(b0, b1, [&](int c, int r) { return RayHitBlock(c, r, walk, hit) != 0; }) ? 1 : 0;
}

int cTerrain::Point2PointBlock(int column, int row, const tSegmentWalk& walk) const
{
    const tTerrainBlock* block = BlockAt(column, row);
    if (!block)
        return 1;
    const int L = m_nLevels;
    const float ox = float(int64_t(column) << L), oz = float(int64_t(row) << L);
    const tBlockView b = ViewOf(*this, int(block - m_Blocks.data()));
    auto cell = [&](const tVect3& cp, const tVect3& cq, int x, int z) {
        return CellCrossingLanes<false>(b.m_pHeights, b.m_nVerts, cp, cq, x, z, nullptr, nullptr, nullptr);
    };
    const tVect3& s = walk.m_vStart;
    const tVect3& e = walk.m_vEnd;
    const tVect3 p(s.x - ox, s.y, s.z - oz), q(e.x - ox, e.y, e.z - oz);
    return WalkBlock(b, p, q, kChildOrder[0], cell) ? 0 : 1;
}

int cTerrain::Point2Point(const tVect3* p1, const tVect3* p2)
{
    const tVect3 s = GridOf(*this, *p1), e = GridOf(*this, *p2);
    if (!Finite(s) || !Finite(e) || m_Nodes.empty())
        return 1;
    const float inv = BlockUnit(m_nLevels);
    const tVect3 sb(s.x * inv, 0.0f, s.z * inv), eb(e.x * inv, 0.0f, e.z * inv);
    if (IsVertical(*this, s, e, Larger(std::fabs(e.x - s.x), std::fabs(e.z - s.z)), inv)) {
        float h = 0.0f;
        if (!GetHeight(&h, p1->x, p1->z))
            return 1;
        return p1->y > h && h > p2->y ? 0 : 1;
    }
    const tSegmentWalk walk(*this, s, e);
    if (walk.m_bCells) {
        // A segment longer than a slot's side answers faster from its ends' heights than by its cells.
        if (walk.m_fMajor > float(1 << m_nLevels) && EndsAcross(*this, *p1, *p2, s, e, sb, eb))
            return 0;
        const int first = walk.m_fMajor < kShortSpan ? ShortAnswer<false>(*this, s, e, nullptr, nullptr) : -1;
        if (first >= 0)
            return 1 - first;
        return WalkGrid<false>(*this, walk, nullptr, nullptr) ? 0 : 1;
    }
    int column = 0, row = 0;
    bool oneSlot = false;
    tVect3 b0 = sb, b1 = eb;
    if (!DescentSlots(*this, s, e, inv, b0, b1, column, row, oneSlot))
        return 1;
    if (oneSlot)
        return Point2PointBlock(column, row, walk);
    return WalkSlots(b0, b1, [&](int c, int r) { return Point2PointBlock(c, r, walk) == 0; }) ? 0 : 1;
}

void cTerrain::PrepareBoxQuery(const tAABB& box)
{
    const int L = m_nLevels, cellsX = m_nBlocksX << L, cellsZ = m_nBlocksZ << L;
    const tVect3 lo = GridOf(*this, box.min), hi = GridOf(*this, box.max);
    // Their zeros' signs do not matter: the cells and heights are only compared.
    m_nQueryX0 = ClampCell(FloorOf(lo.x), cellsX);
    m_nQueryZ0 = ClampCell(FloorOf(lo.z), cellsZ);
    m_nQueryX1 = ClampCell(CeilOf(hi.x), cellsX);
    m_nQueryZ1 = ClampCell(CeilOf(hi.z), cellsZ);
    const int width = std::max(m_nQueryX1 - m_nQueryX0, 0), depth = std::max(m_nQueryZ1 - m_nQueryZ0, 0);
    if (width * depth > kQueryCells) {
        m_bQueryPrepared = m_bQueryEmpty = 0;
        return;
    }
    m_bQueryPrepared = 1;
    m_bQueryEmpty = 1;
    m_aQueryCellMarks.fill(0xAAAAAAAAu);
    const float h0 = FloorOf(lo.y * kCodesPerStep), h1 = CeilOf(hi.y * kCodesPerStep);
    // A box above or below the whole of every block it reaches (a root's codes span its
    // cells'), or over none, holds no cell that can be hit: no cell is looked at.
    bool reached = false;
    if (width > 0 && depth > 0 && !m_Nodes.empty())
        for (int bz = m_nQueryZ0 >> L; bz <= (m_nQueryZ0 + depth - 1) >> L && !reached; ++bz)
            for (int bx = m_nQueryX0 >> L; bx <= (m_nQueryX0 + width - 1) >> L && !reached; ++bx)
                if (const tTerrainBlock* block = BlockAt(bx, bz)) {
                    const tTerrainNode& root = Node(int(block - m_Blocks.data()), 0, 0, 0);
                    reached = float(root.m_nMinCode) < h1 && h0 < float(root.m_nMaxCode);
                }
    if (!reached) {
        const int cells = width * depth;
        for (int w = 0; w < cells / 16; ++w)
            m_aQueryCellMarks[size_t(w)] = 0;
        if (cells % 16)
            m_aQueryCellMarks[size_t(cells / 16)] &= ~(0xAAAAAAAAu & ((1u << (2 * (cells % 16))) - 1u));
        return;
    }
    const int mask = (1 << L) - 1;
    for (int z = m_nQueryZ0; z < m_nQueryZ0 + depth; ++z)
        for (int x = m_nQueryX0; x < m_nQueryX0 + width; ++x) {
            const tTerrainBlock* block = m_Nodes.empty() ? nullptr : BlockAt(x >> L, z >> L);
            const int lx = x & mask, lz = z & mask;
            bool candidate = false;
            if (block && !HoleCell(*this, *block, lx, lz)) {
                const tTerrainNode& node = Node(int(block - m_Blocks.data()), L - 1, lx >> 1, lz >> 1);
                candidate = float(node.m_nMinCode) < h1 && h0 < float(node.m_nMaxCode);
            }
            const int i = (z - m_nQueryZ0) * width + (x - m_nQueryX0);
            if (candidate)
                m_bQueryEmpty = 0;
            else
                m_aQueryCellMarks[size_t(i / 16)] &= ~(2u << (2 * (i % 16)));
        }
}

int cTerrain::RayHitInCell(int x, int z, const tVect3& start, const tVect3& end, tRayHit* hit)
{
    // The walk keeps to the prepared box; a cell beyond it, from rounding, has no record.
    if (x < m_nQueryX0 || x >= m_nQueryX1 || z < m_nQueryZ0 || z >= m_nQueryZ1)
        return 0;
    const int i = (z - m_nQueryZ0) * (m_nQueryX1 - m_nQueryX0) + (x - m_nQueryX0);
    uint32_t& marks = m_aQueryCellMarks[size_t(i / 16)];
    const int bit = 2 * (i % 16);
    if (!((marks >> (bit + 1)) & 1))
        return 0;
    tTerrainQueryCell& cell = m_aQueryCells[size_t(i)];
    if (!((marks >> bit) & 1)) {
        marks |= 1u << bit;
        cell.m_dwFlags = 0;
        const int L = m_nLevels, mask = (1 << L) - 1;
        WorldCorners(*this, *BlockAt(x >> L, z >> L), x & mask, z & mask, cell.m_aCorner);
    }
    const int parity = (x + z) & 1;
    for (int t = 0; t < 2; ++t) {
        const int* tri = kTriangles[2 * parity + t];
        const tVect3& u = cell.m_aCorner[tri[0]];
        const tVect3& v = cell.m_aCorner[tri[1]];
        const tVect3& w = cell.m_aCorner[tri[2]];
        if (!(cell.m_dwFlags & (1u << t))) {
            cell.m_aPlaneNormal[t] = Cross(Sub(u, v), Sub(v, w));
            cell.m_aPlaneDist[t] = Dot(cell.m_aPlaneNormal[t], u);
            cell.m_dwFlags |= 1u << t;
        }
        const tVect3& n = cell.m_aPlaneNormal[t];
        const float d0 = Dot(n, start) - cell.m_aPlaneDist[t], d1 = Dot(n, end) - cell.m_aPlaneDist[t];
        if (!(d0 > 0.0f && d1 <= 0.0f))
            continue;
        const tVect3 p = Lerp(start, end, d0 / (d0 - d1));
        if (!InsideTriangle(u, v, w, p))
            continue;
        if (!(cell.m_dwFlags & (4u << t))) {
            cell.m_aNormal[t] = Unit(n);
            cell.m_dwFlags |= 4u << t;
        }
        hit->m_vPoint = p;
        hit->m_vNormal = cell.m_aNormal[t];
        return 1;
    }
    return 0;
}

int cTerrain::RayHitInBox(const tVect3* start, const tVect3* end, tRayHit* hit)
{
    if (m_bQueryEmpty)
        return 0;
    if (!m_bQueryPrepared)
        return RayHit(start, end, hit);
    const tVect3 s = GridOf(*this, *start), e = GridOf(*this, *end);
    const float lastX = float((m_nBlocksX << m_nLevels) - 1), lastZ = float((m_nBlocksZ << m_nLevels) - 1);
    auto inGrid = [&](const tVect3& p) { return p.x >= 0.0f && p.x <= lastX && p.z >= 0.0f && p.z <= lastZ; };
    if (!inGrid(s) || !inGrid(e))
        return RayHit(start, end, hit);
    auto cell = [&](int x, int z) { return RayHitInCell(x, z, *start, *end, hit) != 0; };
    const float dx = e.x - s.x, dz = e.z - s.z;
    const bool found = std::fabs(dx) < 0x1p-23f && std::fabs(dz) < 0x1p-23f
                           ? cell(int(std::floor(s.x)), int(std::floor(s.z)))
                           : WalkSlots(s, e, cell);
    if (!found)
        return 0;
    hit->m_nStaticModel = -1;
    return 1;
}

void cTerrain::CollDataInBound(const tAABB& bound, cCollDatas* store)
{
    if (m_Nodes.empty())
        return;
    const int L = m_nLevels, side = 1 << L;
    const tVect3 lo = GridOf(*this, bound.min), hi = GridOf(*this, bound.max);
    const int x0 = ClampCell(std::floor(lo.x), m_nBlocksX << L), x1 = ClampCell(std::ceil(hi.x), m_nBlocksX << L);
    const int z0 = ClampCell(std::floor(lo.z), m_nBlocksZ << L), z1 = ClampCell(std::ceil(hi.z), m_nBlocksZ << L);
    const int bx1 = std::min((x1 + m_nBlockVerts - 2) >> L, m_nBlocksX);
    const int bz1 = std::min((z1 + m_nBlockVerts - 2) >> L, m_nBlocksZ);
    for (int bz = z0 >> L; bz < bz1; ++bz)
        for (int bx = x0 >> L; bx < bx1; ++bx) {
            const tTerrainBlock* block = BlockAt(bx, bz);
            if (!block)
                continue;
            const int index = int(block - m_Blocks.data());
            const int lx0 = std::max(x0, bx * side) - bx * side, lx1 = std::min(x1, (bx + 1) * side) - bx * side;
            const int lz0 = std::max(z0, bz * side) - bz * side, lz1 = std::min(z1, (bz + 1) * side) - bz * side;
            for (int lz = lz0; lz < lz1; ++lz)
                for (int lx = lx0; lx < lx1; ++lx) {
                    if (HoleCell(*this, *block, lx, lz))
                        continue;
                    const tTerrainNode& node = Node(index, L - 1, lx >> 1, lz >> 1);
                    const float step = kCodeStep * m_vCellSize.y;
                    if (!(m_vOrigin.y + float(node.m_nMinCode) * step <= bound.max.y
                          && m_vOrigin.y + float(node.m_nMaxCode) * step >= bound.min.y))
                        continue;
                    tVect3 corners[4];
                    WorldCorners(*this, *block, lx, lz, corners);
                    if (!AddCellTriangles(corners, (lx + lz) & 1, bound, store))
                        return;
                }
        }
}
