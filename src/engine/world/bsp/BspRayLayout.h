#pragma once
// The level's tables copied into the order the ray walks read them: each node
// with its plane beside its children, and per leaf one run of memory holding
// its brush groups' boxes four to a batch and axis by axis (one set of lane
// operations answers the box filter for four groups), then each group's
// brushes, every brush followed by its sides' planes; a random segment reads
// a few runs from start to end instead of three tables in scattered places.
// Every brush side's plane is kept in side order too, for the hit's surface,
// and each leaf's surfaces' boxes four to a batch, for the hit cache's gatherer.
// The copies hold the same values, so every test computes what it computes on
// the tables; they are made again when the tables they came from change.
//
// The entry grid: cells over the box of the base node (the first node below
// the root's run of nodes with solid space on one side, which the walk cuts
// a segment at as it leaves the level), each holding how far down from the
// base every point of the cell (grown by a margin) goes the same way under
// the walk's rule, and by which turns. A segment reaching the base with its
// ends in two cells goes on from the deepest node both cells' turns share:
// every node between sends the whole segment to one side without cutting it,
// so the walk from there computes what the walk through them computes.

#include <cmath>
#include <cstdint>
#include <vector>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/world/bsp/BspClip.h"
#include "engine/world/bsp/BspRecords.h"

// A brush side's plane, and its surface for the hit.
struct tBspRaySide
{
    tBspPlane m_Plane;
    int32_t m_nSurf;
};

// A brush in a leaf's run, its sides (tBspRaySide) right after it. Its contents are
// not copied: the game opens brushes at run time, so the walk reads them from the table.
struct tBspRayBrush
{
    int32_t m_nSpare;
    int32_t m_nFirstSide;
    int32_t m_nNumSides;
    int32_t m_nBrush;
    const tBspRaySide* Sides() const { return reinterpret_cast<const tBspRaySide*>(this + 1); }
    const tBspRayBrush* Next() const
    {
        return reinterpret_cast<const tBspRayBrush*>(Sides() + m_nNumSides);
    }
};
static_assert(sizeof(tBspRayBrush) == 16 && sizeof(tBspRaySide) % alignof(tBspRayBrush) == 0);

// What the ray layout's copies were made from: a table moved, grown or shrunk makes them again.
struct tBspRayLayoutKey
{
    static constexpr int TABLES = 7;
    const void* m_apBegin[TABLES] = {};
    const void* m_apEnd[TABLES] = {};
    // Asked on every query: the differences gathered in wide operations, then one branch.
    bool operator==(const tBspRayLayoutKey& other) const
    {
        uintptr_t differ = 0;
        for (int i = 0; i < TABLES; ++i)
            differ |= (reinterpret_cast<uintptr_t>(m_apBegin[i]) ^ reinterpret_cast<uintptr_t>(other.m_apBegin[i]))
                      | (reinterpret_cast<uintptr_t>(m_apEnd[i]) ^ reinterpret_cast<uintptr_t>(other.m_apEnd[i]));
        return differ == 0;
    }
};

struct tBspRayLayout
{
    typedef float tLanes __attribute__((vector_size(16)));
    typedef int tMaskLanes __attribute__((vector_size(16)));

    struct tNode
    {
        tBspPlane m_Plane;
        int16_t m_nFront, m_nBack;
    };
    // Four groups' boxes; a lane past the leaf's last group is never read.
    struct tBatch
    {
        tLanes m_Lo[3], m_Hi[3];
        // Each group's brushes, beside its box: the first one's place in the run.
        uint32_t m_anBrushAt[4];
        uint16_t m_anNumBrushes[4];
        uint16_t m_anFirstBrush[4];  // in the level's table, for the brushes' contents
        tAABB Box(int lane) const
        {
            return tAABB(m_Lo[0][lane], m_Lo[1][lane], m_Lo[2][lane], m_Hi[0][lane], m_Hi[1][lane], m_Hi[2][lane]);
        }
    };
    static_assert(sizeof(tBatch) == 128, "a batch is two lines");
    // A leaf's run: its batches, then its groups' brushes.
    struct tLeaf
    {
        uint32_t m_nRun;           // in chunks
        uint32_t m_nBatchBytes;    // the batches' length
        uint32_t m_nSurfBoxes;     // its surfaces' first batch of boxes
    };
    // Four of a leaf's surfaces' boxes, axis by axis. The hit cache's gatherer tests them
    // four at a time and reads a surface's record, whose flags change in play, only when
    // its box meets the cache's. A lane with no surface holds no number and meets nothing.
    struct tSurfBoxes
    {
        tLanes m_Lo[3], m_Hi[3];
    };
    struct alignas(16) tChunk
    {
        unsigned char m_ab[16];
    };

    std::vector<tNode> m_Nodes;
    std::vector<tLeaf> m_Leafs;
    std::vector<tChunk> m_Runs;
    using tSide = tBspRaySide;
    std::vector<tSide> m_Sides;
    std::vector<tSurfBoxes> m_SurfBoxes;

    const unsigned char* Run(int leaf) const
    {
        return reinterpret_cast<const unsigned char*>(m_Runs.data() + m_Leafs[size_t(leaf)].m_nRun);
    }
    const tBatch* Batches(int leaf) const { return reinterpret_cast<const tBatch*>(Run(leaf)); }
    const tSurfBoxes* SurfBoxes(int leaf) const { return m_SurfBoxes.data() + m_Leafs[size_t(leaf)].m_nSurfBoxes; }
    const tBspRayBrush* Brush(const unsigned char* run, uint32_t at) const
    {
        return reinterpret_cast<const tBspRayBrush*>(run + at);
    }
    // Asks for the leaf's batches ahead of their tests.
    void Prefetch(int leaf) const
    {
        const tLeaf& l = m_Leafs[size_t(leaf)];
        const unsigned char* run = reinterpret_cast<const unsigned char*>(m_Runs.data() + l.m_nRun);
        // The first four lines, most of a room's two batches, without a loop's branch; a line
        // past the run costs a needless fetch, never a fault.
        for (uint32_t line = 0; line < 256; line += 64)
            __builtin_prefetch(run + line);
        for (uint32_t line = 256; line < l.m_nBatchBytes; line += 64)
            __builtin_prefetch(run + line);
    }
    // The turns from the base to a node or leaf.
    struct tPath
    {
        uint32_t m_nTurns;  // bit i: the back child at depth i
        uint32_t m_nDepth;
    };
    static constexpr int MAX_TURNS = 32;
    struct tEntryGrid
    {
        float m_afLow[3] = {}, m_afInv[3] = {};
        int m_anCells[3] = {};
        float m_afCells[3] = {};        // the counts as floats, not converted again for every point
        int m_nBase = -1;               // none: every walk goes node by node
        std::vector<int16_t> m_Cells;   // the node every point of the cell reaches, or ~leaf
        std::vector<tPath> m_NodePaths, m_LeafPaths;
        std::vector<int16_t> m_Kids;    // front and back of each node, for the shared turns
        float m_afSize[3] = {}, m_afMargin[3] = {};
        // The cell holding the point, -1 for none (outside, or not a number).
        int CellIndex(const tVect3& p) const
        {
            int at = 0;
            for (int k = 2; k >= 0; --k) {
                const float t = (p[k] - m_afLow[k]) * m_afInv[k];
                if (!(t >= 0.0f && t < m_afCells[k]))
                    return -1;
                at = at * m_anCells[k] + int(t);
            }
            return at;
        }
        // The box the cell's answer holds for: the cell grown by far more than
        // the rounding of a point's cell, or of the cell's faces.
        tAABB CellBox(int at) const
        {
            tAABB box;
            for (int k = 0; k < 3; ++k) {
                const int i = at % m_anCells[k];
                at /= m_anCells[k];
                box.min[k] = m_afLow[k] + float(i) * m_afSize[k] - m_afMargin[k];
                box.max[k] = m_afLow[k] + float(i + 1) * m_afSize[k] + m_afMargin[k];
            }
            return box;
        }
        int CellOf(const tVect3& p) const
        {
            const int at = CellIndex(p);
            return at < 0 ? m_nBase : m_Cells[size_t(at)];
        }
        const tPath& PathOf(int n) const { return n >= 0 ? m_NodePaths[size_t(n)] : m_LeafPaths[size_t(-n - 1)]; }
        // Where the walk of s..e at the base may go on from: the base when no cell holds an end.
        int Entry(const tVect3& s, const tVect3& e) const
        {
            const int a = CellOf(s), b = CellOf(e);
            if (a == b)
                return a;
            const tPath& pa = PathOf(a);
            const tPath& pb = PathOf(b);
            uint32_t shared = pa.m_nDepth < pb.m_nDepth ? pa.m_nDepth : pb.m_nDepth;
            if (const uint32_t differ = pa.m_nTurns ^ pb.m_nTurns; differ && uint32_t(__builtin_ctz(differ)) < shared)
                shared = uint32_t(__builtin_ctz(differ));
            if (shared == pa.m_nDepth)
                return a;
            if (shared == pb.m_nDepth)
                return b;
            int n = m_nBase;
            for (uint32_t i = 0; i < shared; ++i)
                n = m_Kids[size_t(2 * n) + ((pa.m_nTurns >> i) & 1u)];
            return n;
        }
    } m_Entry;
    // The grid over the base's box, from the nodes copied already (their boxes from the tables).
    void MakeEntryGrid(size_t leafs, const std::vector<tBspNode>& nodes);
    // The node every point of the box reaches from the base going one way, or ~leaf.
    int DescendBox(int base, const tAABB& box) const;

    using tKey = tBspRayLayoutKey;
    tKey m_Key;
    bool m_bMade = false;
};

// BoxesOverlap of one box with four at once: bit k for each box of the four
// that overlaps it strictly on every axis, by the same comparisons.
struct tBoxOverlapFilter
{
    using tLanes = tBspRayLayout::tLanes;
    tLanes m_Min[3], m_Max[3];

    explicit tBoxOverlapFilter(const tAABB& box)
    {
        for (int k = 0; k < 3; ++k) {
            m_Min[k] = tLanes{ box.min[k], box.min[k], box.min[k], box.min[k] };
            m_Max[k] = tLanes{ box.max[k], box.max[k], box.max[k], box.max[k] };
        }
    }
    unsigned Overlaps(const tLanes (&lo)[3], const tLanes (&hi)[3]) const
    {
        tBspRayLayout::tMaskLanes both = (hi[0] > m_Min[0]) & (m_Max[0] > lo[0]);
        for (int k = 1; k < 3; ++k)
            both &= (hi[k] > m_Min[k]) & (m_Max[k] > lo[k]);
#if defined(__SSE__)
        return unsigned(_mm_movemask_ps(reinterpret_cast<__m128>(both)));
#else
        return (both[0] ? 1u : 0u) | (both[1] ? 2u : 0u) | (both[2] ? 4u : 0u) | (both[3] ? 8u : 0u);
#endif
    }
};

// tSegmentBoxFilter on four boxes at once: Misses answers bit k for each box
// of a batch whose test there answers true. Both ends beyond a box's face by
// the slack is the nearer end beyond it: a subtraction rounds in order, so the
// smaller of the two differences is the difference from the nearer end, bit
// for bit. A coordinate that is not a number makes the slack none, and every
// comparison false, as in the test of the two ends.
struct tBatchBoxFilter
{
    using tLanes = tBspRayLayout::tLanes;
    tLanes m_Low[3], m_High[3], m_Slack[3];  // the segment's extent, axis by axis, in every lane

    tBatchBoxFilter(const tVect3& s, const tVect3& e)
    {
        // The nearer and farther end on each axis chosen lane by lane: a random segment's
        // branch on them goes either way and is mispredicted half the time.
        const tLanes S{ s.x, s.y, s.z, 0.0f }, E{ e.x, e.y, e.z, 0.0f };
        const tBspRayLayout::tMaskLanes less = S < E;
        const tLanes lows = less ? S : E, highs = less ? E : S;
        // The slack of all three axes in one set of lane operations, each lane's as the
        // scalar sum would round it; clearing the sign bit is what fabs does.
        using tMask = tBspRayLayout::tMaskLanes;
        const tLanes slacks = 1e-5f * ((tLanes)((tMask)S & 0x7fffffff) + (tLanes)((tMask)E & 0x7fffffff));
        for (int k = 0; k < 3; ++k) {
            const float slack = slacks[k];
            const float low = lows[k], high = highs[k];
            m_Low[k] = tLanes{ low, low, low, low };
            m_High[k] = tLanes{ high, high, high, high };
            m_Slack[k] = tLanes{ slack, slack, slack, slack };
        }
    }
    unsigned Misses(const tBspRayLayout::tBatch& batch) const
    {
        tBspRayLayout::tMaskLanes beyond = (m_Low[0] - batch.m_Hi[0] > m_Slack[0]) | (batch.m_Lo[0] - m_High[0] > m_Slack[0]);
        for (int k = 1; k < 3; ++k)
            beyond |= (m_Low[k] - batch.m_Hi[k] > m_Slack[k]) | (batch.m_Lo[k] - m_High[k] > m_Slack[k]);
#if defined(__SSE__)
        return unsigned(_mm_movemask_ps(reinterpret_cast<__m128>(beyond)));
#else
        return (beyond[0] ? 1u : 0u) | (beyond[1] ? 2u : 0u) | (beyond[2] ? 4u : 0u) | (beyond[3] ? 8u : 0u);
#endif
    }
};
