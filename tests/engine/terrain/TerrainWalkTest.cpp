// The ray and segment walks against a plain reference walk that clips the
// segment to every node it reaches and tests every cell it keeps: the same
// answers and hit records within the stated tolerances for random segments short
// and long, on grid lines, axis-aligned and vertical, over holes on every level
// and an empty slot; bit for bit for segments from far off the grid.

#include "engine/terrain/Terrain.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "engine/core/math/RayHit.h"
#include "support/TerrainFixture.h"
#include "support/TerrainReferenceWalk.h"
#include "support/TerrainTolerance.h"

namespace {

namespace ref = test::ref;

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


TEST(TerrainWalk, AnswersAsTheReferenceWalkWithinTolerance)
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
        const int w = reference.RayHit(&ws, &we, &want);
        ASSERT_EQ(test::RayWithin(*terrain, ws, we, r, got, w, want), "") << "ray " << i << " of kind " << k;
        ASSERT_EQ(got.m_anReserved[0], want.m_anReserved[0]) << "ray " << i;
        ASSERT_EQ(got.m_anReserved[1], want.m_anReserved[1]) << "ray " << i;
        if (r && w) {
            ASSERT_EQ(got.m_nStaticModel, -1) << "ray " << i;
        }
        hits += r;
        const int clear = terrain->Point2Point(&ws, &we);
        ASSERT_EQ(test::SegmentWithin(*terrain, ws, we, clear, reference.Point2Point(&ws, &we)), "")
            << "segment " << i << " of kind " << k;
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

// Short segments through a vertex, from the cell before it into the one diagonally past it, and
// past it beside the vertex: each of a square's cells may hold the first crossing.
TEST(TerrainWalk, ShortSegmentsPastAVertexAnswerAsTheReferenceWalk)
{
    const std::unique_ptr<cTerrain> terrain = test::FinishedTerrain(GroundPlan());
    ASSERT_NE(terrain, nullptr);
    const ref::cWalk reference(*terrain);
    const float drops[] = { 2000.0f, 5000.0f, 9000.0f };
    const float offsets[] = { 0.0f, 0.05f, -0.05f };
    // Above the vertex at the start, below it at the end, as parts of the drop: met before it, or past it.
    const float ends[2][2] = { { 0.1f, 1.0f }, { 1.0f, 0.25f } };
    int beyond = 0;
    for (int gz = 1; gz < kSlots * kSide; gz += 3)
        for (int gx = 1; gx < kSlots * kSide; gx += 3)
            for (int d = 0; d < 4; ++d)
                for (float drop : drops)
                    for (int k = 0; k < 6; ++k) {
                        const float off = offsets[k % 3], above = ends[k / 3][0], below = ends[k / 3][1];
                        const float dx = d & 1 ? -0.6f : 0.6f, dz = d & 2 ? -0.6f : 0.6f;
                        const float h = float(Ground(gx, gz));
                        const tVect3 ws = World(float(gx) - dx, h + above * drop, float(gz) - dz + off);
                        const tVect3 we = World(float(gx) + dx, h - below * drop, float(gz) + dz + off);
                        tRayHit got{}, want{};
                        const int r = terrain->RayHit(&ws, &we, &got), w = reference.RayHit(&ws, &we, &want);
                        ASSERT_EQ(test::RayWithin(*terrain, ws, we, r, got, w, want), "")
                            << "vertex " << gx << ", " << gz << " direction " << d << " drop " << drop;
                        ASSERT_EQ(test::SegmentWithin(*terrain, ws, we, terrain->Point2Point(&ws, &we),
                                                      reference.Point2Point(&ws, &we)),
                                  "")
                            << "vertex " << gx << ", " << gz << " direction " << d << " drop " << drop;
                        // A hit past the vertex lies in a cell other than the start's.
                        beyond += w && (want.m_vPoint.x - World(float(gx), 0.0f, 0.0f).x) * dx > 0.0f;
                    }
    EXPECT_GT(beyond, 200);
}

// Segments across the map from above all the ground to below it, over a grid where every slot holds
// a block: those that pass no hole are answered from their ends, with few holes (cells, a node of
// level 2, a whole block) and with more than a few; the same answers as the reference walk, and the
// ones whose crossing lies in a hole stay clear.
TEST(TerrainWalk, SegmentsAcrossTheGroundPastHolesAnswerAsTheReferenceWalk)
{
    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < 12; ++i)
        many.push_back(tools::TerrainHole(2, i & 3, i >> 2));
    const struct
    {
        const char* m_pName;
        std::vector<uint32_t> m_aHoles[3];   // of blocks 0, 4 and 5
    } cases[] = {
        { "few", { { tools::TerrainHole(kLevels, 5, 6), tools::TerrainHole(kLevels, 6, 6) },
                   { tools::TerrainHole(2, 1, 2) },
                   { tools::TerrainHole(0, 0, 0) } } },
        { "many", { {}, many, {} } },
    };
    for (const auto& c : cases) {
        tools::tTerrainPlan plan = tools::TerrainOf(kSlots, kSlots, kLevels, Ground);
        plan.blocks[0].holes = c.m_aHoles[0];
        plan.blocks[4].holes = c.m_aHoles[1];
        plan.blocks[5].holes = c.m_aHoles[2];
        tools::PlaceTerrain(plan, kOx, kOy, kOz, kCx, kCy, kCz);
        const std::unique_ptr<cTerrain> terrain = test::FinishedTerrain(plan);
        ASSERT_NE(terrain, nullptr) << c.m_pName;
        const ref::cWalk reference(*terrain);
        std::mt19937 random(3313);
        const float span = float(kSlots * kSide);
        std::uniform_real_distribution<float> across(0.01f, span - 0.01f), above(61000.0f, 65000.0f),
            below(15000.0f, 20000.0f);
        int clear = 0;
        for (int i = 0; i < 3000; ++i) {
            const float sx = across(random), sy = above(random), sz = across(random);
            const float ex = across(random), ey = below(random), ez = across(random);
            const tVect3 ws = World(sx, sy, sz), we = World(ex, ey, ez);
            const int got = terrain->Point2Point(&ws, &we);
            ASSERT_EQ(test::SegmentWithin(*terrain, ws, we, got, reference.Point2Point(&ws, &we)), "")
                << c.m_pName << " segment " << i;
            clear += got;
        }
        EXPECT_GT(clear, 20) << c.m_pName;
    }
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
