// Height, normal, ray and segment queries on the full-resolution grid. The
// ray queries walk the block slots a segment crosses in 2D (a segment well
// inside one slot goes straight to it) and descend each block's quadtree by
// its height bounds, clipping the segment to every node they enter; the
// children a segment lies wholly beside are passed over by one bound test.
// A box prepared for the level's hit cache walks the same 2D cell path per segment,
// over cell records that keep corners, planes and normals from segment to segment.

#include <algorithm>
#include <cmath>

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
bool InOneSlot(const tVect3& sb, const tVect3& eb, int blocksX, int blocksZ, int* column, int* row)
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
    // The cell's corners k at (x + (k & 1), z + (k >> 1)), in grid units and height steps.
    void Corners(int x, int z, tVect3 corners[4]) const
    {
        for (int k = 0; k < 4; ++k) {
            const int cx = x + (k & 1), cz = z + (k >> 1);
            corners[k] = tVect3(float(cx), float(m_pHeights[cz * m_nVerts + cx]), float(cz));
        }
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

// Walks the block's quadtree from its root (x, z in block-local grid units).
template <class F>
bool WalkBlock(const tBlockView& b, tVect3 p, tVect3 q, const int* order, const F& cell)
{
    const float side = float(b.m_nVerts - 1);
    if (std::max(p.x, q.x) < 0.0f || std::min(p.x, q.x) > side || std::max(p.z, q.z) < 0.0f
        || std::min(p.z, q.z) > side)
        return false;
    const tTerrainNode& root = b.Node(0, 0, 0);
    if (root.m_wFlags & TNODE_HOLE)
        return false;
    const float lo[3] = { 0.0f, float(root.m_nMinCode) * kCodeStep, 0.0f };
    const float hi[3] = { side, float(root.m_nMaxCode) * kCodeStep, side };
    return ClipToBox(p, q, lo, hi) && WalkChildren(b, p, q, 0, 0, 0, 0.0f, 0.0f, order, cell);
}

// The walk along the cells: the cells a segment passes near, in 2D strips along its major axis,
// each passed when its node's height range, then each of its two triangles' planes, lies wholly
// above or below the segment over the strip, with margins well beyond what rounding moves a
// clipped segment. Only the cells left take the chain of box clips from the root, the same
// steps as WalkChildren's, so their answers are WalkBlock's to the bit; a ray tests them in
// the child order, so that its first hit is WalkBlock's too.
class cCellWalk
{
public:
    static constexpr int MAX_CANDIDATES = 64, MAX_STRIPS = 4;

    cCellWalk(const tBlockView& b, const tVect3& p, const tVect3& q) : m_B(b), m_P(p), m_Q(q) {}

    // Calls test(cell x, z) on every cell that may hold a crossing: in walk order, or (ordered) in
    // the child order of the quadrant; stops at the first that answers true. 1 when one did, 0
    // when none, -1 when the walk leaves the block to WalkBlock (too many strips or cells left,
    // or no direction).
    template <class F>
    int Walk(bool ordered, int quadrant, const F& test)
    {
        const int L = m_B.m_nLevels, side = 1 << L;
        const tVect3 d = Sub(m_Q, m_P);
        const float reach = std::max(std::max(std::fabs(m_P.x), std::fabs(m_P.z)),
                                     std::max(std::fabs(m_Q.x), std::fabs(m_Q.z)));
        const float margin = 0x1p-12f + 0x1p-18f * reach;
        const float high = 0x1p-16f * (std::max(std::fabs(m_P.y), std::fabs(m_Q.y)) + 65536.0f);
        const float slack = margin + 0x1p-18f * float(side + 2);
        // The segment's span over the block's square, widened by the margin.
        float t0 = 0.0f, t1 = 1.0f;
        if (!Slab(m_P.x, d.x, -margin, float(side) + margin, t0, t1)
            || !Slab(m_P.z, d.z, -margin, float(side) + margin, t0, t1))
            return 0;
        const tTerrainNode& root = m_B.Node(0, 0, 0);
        if (root.m_wFlags & TNODE_HOLE)
            return 0;
        if (Beyond(t0, t1, d.y, root, high))
            return 0;
        const bool zMajor = std::fabs(d.z) > std::fabs(d.x);
        const float pm = zMajor ? m_P.z : m_P.x, dm = zMajor ? d.z : d.x;
        const float pn = zMajor ? m_P.x : m_P.z, dn = zMajor ? d.x : d.z;
        if (dm == 0.0f)
            return -1;
        const float limit = float(side - 1);
        const float ma = pm + dm * t0, mb = pm + dm * t1;
        const int k0 = int(std::clamp(std::floor(std::min(ma, mb) - margin), 0.0f, limit));
        const int k1 = int(std::clamp(std::floor(std::max(ma, mb) + margin), 0.0f, limit));
        // Over a long span the tree's bounds pass more cells at once than the strips do.
        if (k1 - k0 >= MAX_STRIPS)
            return -1;
        const int flipX = (quadrant & 1) ? side - 1 : 0, flipZ = (quadrant & 2) ? side - 1 : 0;
        int count = 0;
        const float perMajor = 1.0f / dm;
        for (int k = k0; k <= k1; ++k) {
            float ta = (float(k) - margin - pm) * perMajor, tb = (float(k + 1) + margin - pm) * perMajor;
            if (ta > tb)
                std::swap(ta, tb);
            ta = std::max(ta, t0);
            tb = std::min(tb, t1);
            if (ta > tb)
                continue;
            const tVect3 a = Lerp(m_P, m_Q, ta), b = Lerp(m_P, m_Q, tb);
            const float na = pn + dn * ta, nb = pn + dn * tb;
            const int j0 = int(std::clamp(std::floor(std::min(na, nb) - margin), 0.0f, limit));
            const int j1 = int(std::clamp(std::floor(std::max(na, nb) + margin), 0.0f, limit));
            const float yLo = std::min(a.y, b.y) - high, yHi = std::max(a.y, b.y) + high;
            for (int j = j0; j <= j1; ++j) {
                const int x = zMajor ? j : k, z = zMajor ? k : j;
                const tTerrainNode& node = m_B.Node(L - 1, x >> 1, z >> 1);
                if (yLo > float(node.m_nMaxCode) * kCodeStep || yHi < float(node.m_nMinCode) * kCodeStep)
                    continue;
                if (!MayCross(x, z, a, b, slack, 2.0f * high))
                    continue;
                if (!ordered) {
                    if (test(x, z))
                        return 1;
                    continue;
                }
                if (count == MAX_CANDIDATES)
                    return -1;
                m_aCandidates[count++] = { Spread(uint32_t(x ^ flipX)) | (Spread(uint32_t(z ^ flipZ)) << 1),
                                           uint16_t(x), uint16_t(z) };
            }
        }
        // Insertion sort: the walk's order is nearly the child order already.
        for (int i = 1; i < count; ++i)
            for (int j = i; j > 0 && m_aCandidates[j].m_nRank < m_aCandidates[j - 1].m_nRank; --j)
                std::swap(m_aCandidates[j], m_aCandidates[j - 1]);
        for (int i = 0; i < count; ++i)
            if (test(m_aCandidates[i].m_nX, m_aCandidates[i].m_nZ))
                return 1;
        return 0;
    }

    // The segment clipped from the root down to cell (x, z) as WalkChildren clips it: false
    // where WalkChildren never reaches the cell. Keeps the nodes of the last cell's way down.
    bool ClipToCell(int x, int z, tVect3& cp, tVect3& cq)
    {
        const int L = m_B.m_nLevels;
        int v = 0;
        while (v < m_nDepth && m_aWay[v].m_nX == (x >> (L - v)) && m_aWay[v].m_nZ == (z >> (L - v))) {
            if (!m_aWay[v].m_bOpen)
                return false;
            ++v;
        }
        for (; v <= L; ++v) {
            tStep& step = m_aWay[v];
            step.m_nX = x >> (L - v);
            step.m_nZ = z >> (L - v);
            step.m_bOpen = Enter(v, step);
            m_nDepth = v + 1;
            if (!step.m_bOpen)
                return false;
        }
        cp = m_aWay[L].m_vP;
        cq = m_aWay[L].m_vQ;
        return true;
    }

private:
    struct tCandidate
    {
        uint32_t m_nRank;
        uint16_t m_nX, m_nZ;
    };
    struct tStep
    {
        int m_nX, m_nZ;
        bool m_bOpen;
        tVect3 m_vP, m_vQ;
    };

    // Bit i of v to bit 2i, for the child order's rank.
    static uint32_t Spread(uint32_t v)
    {
        v = (v | (v << 8)) & 0x00FF00FFu;
        v = (v | (v << 4)) & 0x0F0F0F0Fu;
        v = (v | (v << 2)) & 0x33333333u;
        return (v | (v << 1)) & 0x55555555u;
    }

    // Narrows t0..t1 to where o + d t lies in lo..hi; false when nothing is left.
    static bool Slab(float o, float d, float lo, float hi, float& t0, float& t1)
    {
        if (d == 0.0f)
            return o >= lo && o <= hi;
        const float inv = 1.0f / d;
        float ta = (lo - o) * inv, tb = (hi - o) * inv;
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        return t0 <= t1;
    }

    // Whether the segment over t0..t1 lies wholly above or below the node's height range.
    bool Beyond(float t0, float t1, float dy, const tTerrainNode& node, float high) const
    {
        const float ya = m_P.y + dy * t0, yb = m_P.y + dy * t1;
        return std::min(ya, yb) - high > float(node.m_nMaxCode) * kCodeStep
               || std::max(ya, yb) + high < float(node.m_nMinCode) * kCodeStep;
    }

    // Whether a..b, the segment over the cell's strip, may cross one of the cell's triangles:
    // not wholly above or below its plane by the margin (slack per unit of slope, plus high).
    bool MayCross(int x, int z, const tVect3& a, const tVect3& b, float slack, float high) const
    {
        tVect3 corners[4];
        m_B.Corners(x, z, corners);
        // The corners' own range first: most cells lie wholly beside it.
        const float lowest = std::min(std::min(corners[0].y, corners[1].y), std::min(corners[2].y, corners[3].y));
        const float highest = std::max(std::max(corners[0].y, corners[1].y), std::max(corners[2].y, corners[3].y));
        // The planes run on beyond the cell by as much as the clipped ends may stray.
        const float band = high + 2.0f * (highest - lowest) * slack;
        if (std::min(a.y, b.y) - band > highest || std::max(a.y, b.y) + band < lowest)
            return false;
        const int parity = (x + z) & 1;
        for (int t = 2 * parity; t < 2 * parity + 2; ++t) {
            const tVect3& ta = corners[kTriangles[t][0]];
            const tVect3& tb = corners[kTriangles[t][1]];
            const tVect3& tc = corners[kTriangles[t][2]];
            const tVect3 m = Cross(Sub(ta, tb), Sub(tb, tc));
            const float dist = Dot(m, ta);
            const float fa = Dot(m, a) - dist, fb = Dot(m, b) - dist;
            const float off = (std::fabs(m.x) + std::fabs(m.z) + std::fabs(m.y)) * slack + std::fabs(m.y) * high;
            if (!((fa > off && fb > off) || (fa < -off && fb < -off)))
                return true;
        }
        return false;
    }

    // WalkChildren's steps into node (step's x, z) on level v from its parent on the way, or
    // WalkBlock's into the root.
    bool Enter(int v, tStep& step) const
    {
        const int L = m_B.m_nLevels;
        if (v == 0) {
            const float side = float(m_B.m_nVerts - 1);
            if (std::max(m_P.x, m_Q.x) < 0.0f || std::min(m_P.x, m_Q.x) > side || std::max(m_P.z, m_Q.z) < 0.0f
                || std::min(m_P.z, m_Q.z) > side)
                return false;
            const tTerrainNode& root = m_B.Node(0, 0, 0);
            if (root.m_wFlags & TNODE_HOLE)
                return false;
            const float lo[3] = { 0.0f, float(root.m_nMinCode) * kCodeStep, 0.0f };
            const float hi[3] = { side, float(root.m_nMaxCode) * kCodeStep, side };
            step.m_vP = m_P;
            step.m_vQ = m_Q;
            return ClipToBox(step.m_vP, step.m_vQ, lo, hi);
        }
        const tStep& parent = m_aWay[v - 1];
        const tVect3& p = parent.m_vP;
        const tVect3& q = parent.m_vQ;
        const float s = float(1 << (L - v));
        const float x0 = float(step.m_nX) * s, x1 = x0 + s, z0 = float(step.m_nZ) * s, z1 = z0 + s;
        if (std::max(p.x, q.x) < x0 || std::min(p.x, q.x) > x1 || std::max(p.z, q.z) < z0
            || std::min(p.z, q.z) > z1)
            return false;
        float lo[3] = { x0, 0.0f, z0 }, hi[3] = { x1, 0.0f, z1 };
        if (v == L) {
            if (m_B.CellHole(step.m_nX, step.m_nZ))
                return false;
            const tTerrainNode& node = m_B.Node(v - 1, parent.m_nX, parent.m_nZ);
            lo[1] = float(node.m_nMinCode) * kCodeStep;
            hi[1] = float(node.m_nMaxCode) * kCodeStep;
        } else {
            const tTerrainNode& node = m_B.Node(v, step.m_nX, step.m_nZ);
            if (node.m_wFlags & TNODE_HOLE)
                return false;
            lo[1] = float(node.m_nMinCode) * kCodeStep;
            hi[1] = float(node.m_nMaxCode) * kCodeStep;
        }
        step.m_vP = p;
        step.m_vQ = q;
        return ClipToBox(step.m_vP, step.m_vQ, lo, hi);
    }

    const tBlockView& m_B;
    const tVect3 m_P, m_Q;
    int m_nDepth = 0;
    tStep m_aWay[cTerrain::MAX_LEVELS + 1];
    tCandidate m_aCandidates[MAX_CANDIDATES];
};

// Height codes per height step.
constexpr float kCodesPerStep = 255.0f / 65536.0f;
constexpr int kQueryCells = 128;

tVect3 GridOf(const cTerrain& t, const tVect3& p)
{
    return tVect3((p.x - t.m_vOrigin.x) * t.m_vInvCellSize.x, (p.y - t.m_vOrigin.y) * t.m_vInvCellSize.y,
                  (p.z - t.m_vOrigin.z) * t.m_vInvCellSize.z);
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

// The cell's two triangles, front to back, for the ray and the segment walk: each with its
// corners, its unscaled normal m and the ends' distances from its plane (scaled by m);
// true at the first the crossing rule takes.
template <class Rule>
bool CellCrossing(const tBlockView& b, const tVect3& cp, const tVect3& cq, int x, int z, Rule crosses)
{
    tVect3 corners[4];
    b.Corners(x, z, corners);
    const int parity = (x + z) & 1;
    for (int t = 2 * parity; t < 2 * parity + 2; ++t) {
        const tVect3& ta = corners[kTriangles[t][0]];
        const tVect3& tb = corners[kTriangles[t][1]];
        const tVect3& tc = corners[kTriangles[t][2]];
        const tVect3 m = Cross(Sub(ta, tb), Sub(tb, tc));
        const float dist = Dot(m, ta);
        if (crosses(ta, tb, tc, m, Dot(m, cp) - dist, Dot(m, cq) - dist))
            return true;
    }
    return false;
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
            if (const tTerrainBlock* block = BlockAt(columns[c], rows[r]))
                block->m_pHeights[localz[r] * m_nBlockVerts + locals[c]] = uint16_t(height);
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

int cTerrain::RayHitBlock(int column, int row, const tVect3& s, const tVect3& e, tRayHit* hit, int quadrant) const
{
    const tTerrainBlock* block = BlockAt(column, row);
    if (!block)
        return 0;
    const int L = m_nLevels;
    const float ox = float(int64_t(column) << L), oz = float(int64_t(row) << L);
    const tVect3 p(s.x - ox, s.y, s.z - oz), q(e.x - ox, e.y, e.z - oz);
    const tBlockView b = ViewOf(*this, int(block - m_Blocks.data()));
    // The first crossing from above, front to back: its point and unscaled normal.
    auto cell = [&](const tVect3& cp, const tVect3& cq, int x, int z) {
        return CellCrossing(b, cp, cq, x, z, [&](const tVect3& ta, const tVect3& tb, const tVect3& tc, const tVect3& m,
                                                 float f0, float f1) {
            if (!(f0 > 0.0f && f1 <= 0.0f))
                return false;
            const tVect3 h = Lerp(cp, cq, f0 / (f0 - f1));
            if (!InsideTriangle(ta, tb, tc, h))
                return false;
            hit->m_vPoint = h;
            hit->m_vNormal = m;
            return true;
        });
    };
    cCellWalk walk(b, p, q);
    const int found = walk.Walk(true, quadrant, [&](int x, int z) {
        tVect3 cp, cq;
        return walk.ClipToCell(x, z, cp, cq) && cell(cp, cq, x, z);
    });
    if (found == 0 || (found < 0 && !WalkBlock(b, p, q, kChildOrder[quadrant], cell)))
        return 0;
    const tVect3 h = hit->m_vPoint;
    hit->m_vPoint = tVect3((h.x + ox) * m_vCellSize.x + m_vOrigin.x, h.y * m_vCellSize.y + m_vOrigin.y,
                           (h.z + oz) * m_vCellSize.z + m_vOrigin.z);
    const tVect3 nrm = hit->m_vNormal;
    hit->m_vNormal = Unit(tVect3(nrm.x * m_vInvCellSize.x, nrm.y * m_vInvCellSize.y, nrm.z * m_vInvCellSize.z));
    hit->m_nStaticModel = -1;
    return 1;
}

int cTerrain::RayHit(const tVect3* start, const tVect3* end, tRayHit* hit)
{
    const tVect3 s = GridOf(*this, *start), e = GridOf(*this, *end);
    if (!Finite(s) || !Finite(e) || m_Nodes.empty())
        return 0;
    const tVect3 d = Sub(e, s);
    const int octant = (d.x < 0.0f ? 1 : 0) | (d.y < 0.0f ? 2 : 0) | (d.z < 0.0f ? 4 : 0);
    const int quadrant = (d.x < 0.0f ? 1 : 0) | (d.z < 0.0f ? 2 : 0);
    hit->m_anReserved[0] = octant;
    hit->m_anReserved[1] = quadrant;
    const float inv = 1.0f / float(m_nBlockVerts - 1);
    tVect3 sb(s.x * inv, 0.0f, s.z * inv), eb(e.x * inv, 0.0f, e.z * inv);
    int column = 0, row = 0;
    const bool oneSlot = InOneSlot(sb, eb, m_nBlocksX, m_nBlocksZ, &column, &row);
    if (!oneSlot && !ClipSegment2D(sb, eb, float(m_nBlocksX), float(m_nBlocksZ)))
        return 0;
    const float dbx = eb.x - sb.x, dbz = eb.z - sb.z;
    if (std::fabs(dbx) < 0x1p-23f && std::fabs(dbz) < 0x1p-23f) {
        float h = 0.0f;
        if (GetHeightAndNormal(&h, start->x, start->z, &hit->m_vNormal) && start->y > h && h > end->y) {
            hit->m_vPoint = tVect3(start->x, h, start->z);
            hit->m_nStaticModel = -1;
            return 1;
        }
        return 0;
    }
    if (oneSlot)
        return RayHitBlock(column, row, s, e, hit, quadrant);
    return WalkSlots(sb, eb, [&](int c, int r) { return RayHitBlock(c, r, s, e, hit, quadrant) != 0; }) ? 1 : 0;
}

int cTerrain::Point2PointBlock(int column, int row, const tVect3& s, const tVect3& e) const
{
    const tTerrainBlock* block = BlockAt(column, row);
    if (!block)
        return 1;
    const int L = m_nLevels;
    const float ox = float(int64_t(column) << L), oz = float(int64_t(row) << L);
    const tBlockView b = ViewOf(*this, int(block - m_Blocks.data()));
    auto cell = [&](const tVect3& cp, const tVect3& cq, int x, int z) {
        return CellCrossing(b, cp, cq, x, z, [&](const tVect3& ta, const tVect3& tb, const tVect3& tc, const tVect3&,
                                                 float f0, float f1) {
            // Either direction blocks, touching included; a segment lying in the plane has no crossing point.
            return f0 * f1 <= 0.0f && f0 != f1 && InsideTriangle(ta, tb, tc, Lerp(cp, cq, f0 / (f0 - f1)));
        });
    };
    const tVect3 p(s.x - ox, s.y, s.z - oz), q(e.x - ox, e.y, e.z - oz);
    cCellWalk walk(b, p, q);
    // Any crossing blocks: the cells need no order.
    const int found = walk.Walk(false, 0, [&](int x, int z) {
        tVect3 cp, cq;
        return walk.ClipToCell(x, z, cp, cq) && cell(cp, cq, x, z);
    });
    if (found < 0)
        return WalkBlock(b, p, q, kChildOrder[0], cell) ? 0 : 1;
    return found ? 0 : 1;
}

int cTerrain::Point2Point(const tVect3* p1, const tVect3* p2)
{
    const tVect3 s = GridOf(*this, *p1), e = GridOf(*this, *p2);
    if (!Finite(s) || !Finite(e) || m_Nodes.empty())
        return 1;
    const float inv = 1.0f / float(m_nBlockVerts - 1);
    tVect3 sb(s.x * inv, 0.0f, s.z * inv), eb(e.x * inv, 0.0f, e.z * inv);
    int column = 0, row = 0;
    const bool oneSlot = InOneSlot(sb, eb, m_nBlocksX, m_nBlocksZ, &column, &row);
    if (!oneSlot && !ClipSegment2D(sb, eb, float(m_nBlocksX), float(m_nBlocksZ)))
        return 1;
    const float dbx = eb.x - sb.x, dbz = eb.z - sb.z;
    if (std::fabs(dbx) < 0x1p-23f && std::fabs(dbz) < 0x1p-23f) {
        float h = 0.0f;
        if (!GetHeight(&h, p1->x, p1->z))
            return 1;
        return p1->y > h && h > p2->y ? 0 : 1;
    }
    if (oneSlot)
        return Point2PointBlock(column, row, s, e);
    return WalkSlots(sb, eb, [&](int c, int r) { return Point2PointBlock(c, r, s, e) == 0; }) ? 0 : 1;
}

void cTerrain::PrepareBoxQuery(const tAABB& box)
{
    const int L = m_nLevels, cellsX = m_nBlocksX << L, cellsZ = m_nBlocksZ << L;
    const tVect3 lo = GridOf(*this, box.min), hi = GridOf(*this, box.max);
    m_nQueryX0 = ClampCell(std::floor(lo.x), cellsX);
    m_nQueryZ0 = ClampCell(std::floor(lo.z), cellsZ);
    m_nQueryX1 = ClampCell(std::ceil(hi.x), cellsX);
    m_nQueryZ1 = ClampCell(std::ceil(hi.z), cellsZ);
    const int width = std::max(m_nQueryX1 - m_nQueryX0, 0), depth = std::max(m_nQueryZ1 - m_nQueryZ0, 0);
    if (width * depth > kQueryCells) {
        m_bQueryPrepared = m_bQueryEmpty = 0;
        return;
    }
    m_bQueryPrepared = 1;
    m_bQueryEmpty = 1;
    m_aQueryCellMarks.fill(0xAAAAAAAAu);
    const float h0 = std::floor(lo.y * kCodesPerStep), h1 = std::ceil(hi.y * kCodesPerStep);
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
