// The ray and segment walks against a plain reference walk that clips the
// segment to every node it reaches and tests every cell it keeps: the same
// answers and the same hit records, bit for bit, for random segments short and
// long, on grid lines, axis-aligned and vertical, over holes on every level and
// an empty slot.

#include "engine/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/core/math/RayHit.h"
#include "support/TerrainFixture.h"

// The reference rounds as the terrain area does, in its own steps and in the
// walk's pieces it shares.
#include "support/NoFusedMultiplyAdd.h"

#include "engine/terrain/TerrainCells.h"

namespace {

// The reference: the segment clipped to the box of every node on the way down, the
// node's height codes bounding y, every cell it keeps tested; cells take their
// parent's bounds. Only the walk's pieces are the terrain's own.
namespace ref {

using namespace terraincells;

class cWalk
{
public:
    explicit cWalk(const cTerrain& t) : m_T(t) {}

    int RayHit(const tVect3* start, const tVect3* end, tRayHit* hit) const
    {
        const tVect3 s = Grid(*start), e = Grid(*end);
        if (!Finite(s) || !Finite(e) || m_T.m_Nodes.empty())
            return 0;
        const tVect3 d = Sub(e, s);
        const int quadrant = (d.x < 0.0f ? 1 : 0) | (d.z < 0.0f ? 2 : 0);
        hit->m_anReserved[0] = (d.x < 0.0f ? 1 : 0) | (d.y < 0.0f ? 2 : 0) | (d.z < 0.0f ? 4 : 0);
        hit->m_anReserved[1] = quadrant;
        tVect3 sb, eb;
        if (!BlockSpan(s, e, sb, eb))
            return 0;
        if (std::fabs(eb.x - sb.x) < 0x1p-23f && std::fabs(eb.z - sb.z) < 0x1p-23f) {
            float h = 0.0f;
            if (m_T.GetHeightAndNormal(&h, start->x, start->z, &hit->m_vNormal) && start->y > h && h > end->y) {
                hit->m_vPoint = tVect3(start->x, h, start->z);
                hit->m_nStaticModel = -1;
                return 1;
            }
            return 0;
        }
        return WalkSlots(sb, eb, [&](int column, int row) { return RayHitBlock(column, row, s, e, hit, quadrant); })
                   ? 1
                   : 0;
    }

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
        const float inv = 1.0f / float(m_T.m_nBlockVerts - 1);
        sb = tVect3(s.x * inv, 0.0f, s.z * inv);
        eb = tVect3(e.x * inv, 0.0f, e.z * inv);
        return cTerrain::ClipSegment2D(sb, eb, float(m_T.m_nBlocksX), float(m_T.m_nBlocksZ)) != 0;
    }

    int BlockIndex(int column, int row) const
    {
        if (unsigned(column) >= unsigned(m_T.m_nBlocksX) || unsigned(row) >= unsigned(m_T.m_nBlocksZ))
            return -1;
        const uint16_t entry = m_T.m_BlockMap[size_t(row) * size_t(m_T.m_nBlocksX) + size_t(column)];
        return entry == cTerrain::EMPTY_SLOT ? -1 : int(entry);
    }

    bool Beside(const tVect3& p, const tVect3& q, int x, int z, int v) const
    {
        const float s = float((m_T.m_nBlockVerts - 1) >> v);
        const float x0 = s * float(x), x1 = x0 + s, z0 = s * float(z), z1 = z0 + s;
        return (p.x < x0 && q.x < x0) || (p.x > x1 && q.x > x1) || (p.z < z0 && q.z < z0) || (p.z > z1 && q.z > z1);
    }

    bool Hole(int block, int x, int z, int v) const
    {
        const int L = m_T.m_nLevels;
        if (v < L)
            return (m_T.Node(block, v, x, z).m_wFlags & TNODE_HOLE) != 0;
        const uint8_t* bits = m_T.m_Blocks[size_t(block)].m_pHoleBits;
        const uint32_t bit = (uint32_t(z) << L) + uint32_t(x);
        return bits && ((bits[bit >> 3] >> (bit & 7)) & 1);
    }

    bool Clip(int block, tVect3& p, tVect3& q, int x, int z, int v) const
    {
        const int L = m_T.m_nLevels;
        const tTerrainNode& node = v < L ? m_T.Node(block, v, x, z) : m_T.Node(block, L - 1, x >> 1, z >> 1);
        const float minY = float(node.m_nMinCode) * kCodeStep, maxY = float(node.m_nMaxCode) * kCodeStep;
        if (!((p.y <= maxY || q.y <= maxY) && (p.y >= minY || q.y >= minY)))
            return false;
        const float s = float((m_T.m_nBlockVerts - 1) >> v);
        const float lows[3] = { s * float(x), minY, s * float(z) };
        const float highs[3] = { s * float(x) + s, maxY, s * float(z) + s };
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
                                if (!downward)
                                    return CrossesEitherWay(ta, tb, tc, p, q, f0, f1);
                                if (!CrossesFromAbove(ta, tb, tc, p, q, f0, f1, &hit->m_vPoint))
                                    return false;
                                hit->m_vNormal = m;
                                return true;
                            });
    }

    bool Node(int block, tVect3 p, tVect3 q, int x, int z, int v, const int* order, bool downward, tRayHit* hit) const
    {
        if (Beside(p, q, x, z, v) || Hole(block, x, z, v) || !Clip(block, p, q, x, z, v))
            return false;
        if (v == m_T.m_nLevels)
            return Cell(block, p, q, x, z, downward, hit);
        for (int k = 0; k < 4; ++k) {
            const int ci = order[k];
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
        const float ox = float(int64_t(column) << L), oz = float(int64_t(row) << L);
        const tVect3 p(s.x - ox, s.y, s.z - oz), q(e.x - ox, e.y, e.z - oz);
        if (!Node(block, p, q, 0, 0, 0, kChildOrder[quadrant], true, hit))
            return false;
        const tVect3 h = hit->m_vPoint;
        hit->m_vPoint = tVect3((h.x + ox) * m_T.m_vCellSize.x + m_T.m_vOrigin.x, h.y * m_T.m_vCellSize.y + m_T.m_vOrigin.y,
                               (h.z + oz) * m_T.m_vCellSize.z + m_T.m_vOrigin.z);
        const tVect3 nrm = hit->m_vNormal;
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
        return Node(block, tVect3(s.x - ox, s.y, s.z - oz), tVect3(e.x - ox, e.y, e.z - oz), 0, 0, 0, kChildOrder[0],
                    false, nullptr);
    }

    const cTerrain& m_T;
};

} // namespace ref

// 3 x 3 slots of L = 4 (slot (2, 2) empty): rolling ground with a flat shelf, ridges of single
// vertices and a steep wall; holes on the cell level, on level 2, and a whole block.
constexpr int kLevels = 4, kSide = 1 << kLevels, kSlots = 3;
constexpr float kOx = -31.0f, kOy = 2.0f, kOz = 7.5f, kCx = 2.5f, kCy = 0.0005f, kCz = 0.5f;

uint16_t Ground(int gx, int gz)
{
    if (gx >= 20 && gx <= 28 && gz >= 4 && gz <= 12)
        return 30000;   // the shelf: flat cells, equal height codes
    if (gx == 36)
        return 60000;   // the wall
    const int wave = int(9000.0 * std::sin(0.37 * gx) * std::cos(0.23 * gz));
    return uint16_t(30000 + wave + ((gx * 7 + gz * 13) % 5 == 0 ? 4000 : 0));
}

tools::tTerrainPlan GroundPlan()
{
    tools::tTerrainPlan plan = tools::TerrainOf(kSlots, kSlots, kLevels, Ground);
    const int n = kSide + 1;
    plan.blocks.pop_back();
    plan.heights.resize(plan.blocks.size() * size_t(n * n));
    plan.blockMap.back() = cTerrain::EMPTY_SLOT;
    plan.blocks[0].holes = { tools::TerrainHole(kLevels, 5, 6), tools::TerrainHole(kLevels, 6, 6) };
    plan.blocks[4].holes = { tools::TerrainHole(2, 1, 2) };
    plan.blocks[5].holes = { tools::TerrainHole(0, 0, 0) };
    tools::PlaceTerrain(plan, kOx, kOy, kOz, kCx, kCy, kCz);
    return plan;
}

tVect3 World(float gx, float h, float gz)
{
    return tVect3(kOx + gx * kCx, kOy + h * kCy, kOz + gz * kCz);
}

uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

TEST(TerrainWalk, AnswersAsTheReferenceWalkBitForBit)
{
    const std::unique_ptr<cTerrain> terrain = test::FinishedTerrain(GroundPlan());
    ASSERT_NE(terrain, nullptr);
    const ref::cWalk reference(*terrain);
    const float span = float(kSlots * kSide);
    std::mt19937 random(1559);
    std::uniform_real_distribution<float> across(-4.0f, span + 4.0f), height(-2000.0f, 68000.0f), near(-3.0f, 3.0f),
        tiny(-1e-6f, 1e-6f);
    std::uniform_int_distribution<int> grid(-1, kSlots * kSide + 1), kind(0, 5);
    auto snap = [&](float f) { return random() % 2 ? std::round(f) : f; };
    int hits = 0, blocked = 0, kinds[6] = {};
    for (int i = 0; i < 30000; ++i) {
        const int k = kind(random);
        tVect3 s(across(random), height(random), across(random)), e;
        switch (k) {
        case 0:   // short
            e = tVect3(s.x + near(random), height(random), s.z + near(random));
            break;
        case 1:   // across the map
            e = tVect3(across(random), height(random), across(random));
            break;
        case 2:   // ends on grid lines and vertices
            s = tVect3(snap(s.x), s.y, snap(s.z));
            e = tVect3(snap(s.x + near(random)), height(random), snap(s.z + near(random)));
            break;
        case 3:   // along a grid line or parallel to an axis
            s = tVect3(float(grid(random)), s.y, random() % 2 ? float(grid(random)) : s.z);
            e = random() % 2 ? tVect3(s.x, height(random), s.z + 3.0f * near(random))
                             : tVect3(s.x + 3.0f * near(random), height(random), s.z);
            if (random() % 2)
                std::swap(s.x, s.z), std::swap(e.x, e.z);
            break;
        case 4:   // vertical or nearly so
            e = tVect3(s.x + (random() % 2 ? tiny(random) : 0.0f), height(random), s.z + tiny(random));
            break;
        default:   // steep and short, through the surface
            s.y = 30000.0f + 0.5f * (s.y - 30000.0f);
            e = tVect3(s.x + 0.1f * near(random), 60000.0f - s.y, s.z + 0.1f * near(random));
            break;
        }
        ++kinds[k];
        const tVect3 ws = World(s.x, s.y, s.z), we = World(e.x, e.y, e.z);
        tRayHit got, want;
        std::memset(&got, 0x5A, sizeof got);
        std::memset(&want, 0x5A, sizeof want);
        const int r = terrain->RayHit(&ws, &we, &got);
        ASSERT_EQ(r, reference.RayHit(&ws, &we, &want)) << "ray " << i << " of kind " << k;
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
            << "ray " << i << " of kind " << k << ": point " << got.m_vPoint.x << ", " << got.m_vPoint.y << ", "
            << got.m_vPoint.z << " against " << want.m_vPoint.x << ", " << want.m_vPoint.y << ", " << want.m_vPoint.z
            << " (bits " << Bits(got.m_vPoint.y) << ", " << Bits(want.m_vPoint.y) << ")";
        hits += r;
        const int clear = terrain->Point2Point(&ws, &we);
        ASSERT_EQ(clear, reference.Point2Point(&ws, &we)) << "segment " << i << " of kind " << k;
        blocked += 1 - clear;
    }
    // Both answers of both queries, from every kind of segment.
    for (int n : kinds)
        EXPECT_GT(n, 4000);
    EXPECT_GT(hits, 3000);
    EXPECT_LT(hits, 27000);
    EXPECT_GT(blocked, hits);
    EXPECT_LT(blocked, 29000);
}

// Segments from far off the grid, whose rounding the cell walk's margins do not cover, take the
// tree's descent: the same answers and records, and the ground is still met.
TEST(TerrainWalk, FarSegmentsAnswerAsTheReferenceWalk)
{
    std::mt19937 random(2207);
    const std::unique_ptr<cTerrain> terrain = test::FinishedTerrain(GroundPlan());
    ASSERT_NE(terrain, nullptr);
    const ref::cWalk reference(*terrain);
    std::uniform_real_distribution<float> across(0.0f, float(kSlots * kSide)), far(-3e5f, 3e5f),
        height(-2000.0f, 68000.0f);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        const tVect3 from = World(far(random), 1e6f, far(random)), to = World(across(random), height(random), across(random));
        // Both records start from the same bytes, so that every byte either writes is compared.
        tRayHit records[2];
        std::memset(records, 0x5A, sizeof records);
        const int answers[4] = { terrain->RayHit(&from, &to, &records[0]), reference.RayHit(&from, &to, &records[1]),
                                 terrain->Point2Point(&from, &to), reference.Point2Point(&from, &to) };
        ASSERT_TRUE(answers[0] == answers[1] && answers[2] == answers[3]) << "segment " << i;
        ASSERT_EQ(std::memcmp(&records[0], &records[1], sizeof(tRayHit)), 0) << "ray " << i;
        hits += answers[0];
    }
    EXPECT_GT(hits, 200);
}

} // namespace
