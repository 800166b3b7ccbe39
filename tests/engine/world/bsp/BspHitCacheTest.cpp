// The level's ray hit cache on the box rooms: rays inside a cached box agree
// with the full query, and every way the cache falls back to it.

#include "engine/world/bsp/BspTree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math/RayHit.h"
#include "engine/world/bsp/BspClip.h"
#include "support/LevelFixture.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

uint32_t FullQueries()
{
    return BspCounter(BspCurrentUser(), BSP_LABEL_RAY_HIT_IN + 1);
}

class BspHitCacheTest : public ::testing::Test
{
protected:
    BspHitCacheTest() { EXPECT_TRUE(test::ReadLevel(m_Level, tools::BoxRoomsLevel())); }

    // HitCache from a to b, and whether it asked the full query.
    int Cached(const tVect3& a, const tVect3& b, tRayHit* hit, bool* fellBack)
    {
        tVect3 d(b.x - a.x, b.y - a.y, b.z - a.z);
        const float length = VecLength(&d);
        VecScale(&d, 1.0f / length);
        const uint32_t before = FullQueries();
        const int r = m_Level.HitCache(a, d, length, hit);
        *fellBack = FullQueries() != before;
        return r;
    }

    test::cLogCapture m_Log;
    test::cLevelQueryScope m_Scope;
    cBspTree m_Level;
};

} // namespace

TEST_F(BspHitCacheTest, RaysInsideTheBoxAgreeWithTheFullQuery)
{
    const struct
    {
        const char* what;
        tAABB box;
        uint32_t mask;
        int minHits;
    } cases[] = {
        { "room 0: pillar, surface brushes, trough, the sky brush", tAABB(20, 20, 20, 490, 490, 490), 0x107ABD, 200 },
        { "room 0 under the camera mask", tAABB(20, 20, 20, 490, 490, 490), 0x7ABD, 200 },
        { "round the pillar, a solid brush of content 0x2", tAABB(150, 20, 150, 310, 320, 310), 0x107ABF, 200 },
        { "room 1: its pillar and invisible brush", tAABB(540, 20, 20, 1000, 490, 490), 0x107ABD, 100 },
        { "room 1 without invisible brushes", tAABB(540, 20, 20, 1000, 490, 490), 0x1, 100 },
        { "through the door: nothing to meet", tAABB(400, 100, 210, 620, 290, 300), 0x107ABD, 0 },
    };
    std::mt19937 random(86);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const auto& c : cases) {
        m_Level.SetHitCache(c.box, c.mask);
        ASSERT_EQ(m_Level.GetHitCache().m_bValid, 1) << c.what;
        int hits = 0;
        for (int i = 0; i < 2000; ++i) {
            auto inside = [&]() {
                tVect3 p;
                for (int k = 0; k < 3; ++k)
                    p[k] = c.box.min[k] + 0.5f + unit(random) * (c.box.max[k] - c.box.min[k] - 1.0f);
                return p;
            };
            const tVect3 a = inside(), b = inside();
            tVect3 d(b.x - a.x, b.y - a.y, b.z - a.z);
            const float length = VecLength(&d);
            if (length < 1.0f)
                continue;
            VecScale(&d, 1.0f / length);
            tRayHit cached{}, full{};
            const uint32_t before = FullQueries();
            const int rc = m_Level.HitCache(a, d, length, &cached);
            ASSERT_EQ(FullQueries(), before) << c.what;
            const int rf = m_Level.RayHit(a, d, length, &full, c.mask);
            // The full query answers 2 for a solid hit without a surface under it.
            const int hitFull = rf == 2 ? 1 : rf;
            ASSERT_EQ(rc, hitFull) << c.what << " ray " << i;
            if (rc != 1)
                continue;
            ++hits;
            EXPECT_NEAR(cached.m_vPoint.x, full.m_vPoint.x, 0.01f) << c.what << " ray " << i;
            EXPECT_NEAR(cached.m_vPoint.y, full.m_vPoint.y, 0.01f) << c.what << " ray " << i;
            EXPECT_NEAR(cached.m_vPoint.z, full.m_vPoint.z, 0.01f) << c.what << " ray " << i;
            // A surface on a brush's face, met at the same point, is taken after the brush.
            if (cached.m_nKind != RAYHIT_SOLID) {
                EXPECT_EQ(cached.m_nKind, full.m_nKind) << c.what << " ray " << i;
                EXPECT_EQ(cached.m_nBrush, full.m_nBrush) << c.what << " ray " << i;
                EXPECT_EQ(cached.m_nPatch, full.m_nPatch) << c.what << " ray " << i;
                EXPECT_NEAR(VecDot(&cached.m_vNormal, &full.m_vNormal), 1.0f, 1e-4f) << c.what << " ray " << i;
            }
        }
        EXPECT_GE(hits, c.minHits) << c.what;
    }
}

TEST_F(BspHitCacheTest, EachFallBackToTheFullQuery)
{
    const tAABB box(20, 20, 20, 490, 490, 490);
    tRayHit hit{};
    bool fellBack = false;

    // Never set on this level: the full query under the common mask.
    Cached(tVect3(100, 300, 100), tVect3(100, 0, 100), &hit, &fellBack);
    EXPECT_TRUE(fellBack);
    EXPECT_EQ(hit.m_nKind, RAYHIT_BRUSH);

    m_Level.SetHitCache(box, 0x107ABD);
    const tAABB& cached = m_Level.GetHitCache().m_Box;
    EXPECT_FLOAT_EQ(cached.min.x, 19.99f);
    EXPECT_FLOAT_EQ(cached.max.z, 490.01f);
    const struct
    {
        const char* what;
        tVect3 a, b;
        bool fellBack;
    } rays[] = {
        { "inside", tVect3(100, 300, 100), tVect3(100, 30, 100), false },
        { "starting on the cached box's face", tVect3(100, 300, cached.min.z), tVect3(100, 30, 100), true },
        { "ending on it", tVect3(100, 300, 100), tVect3(100, cached.min.y, 100), true },
        { "leaving the box", tVect3(100, 300, 100), tVect3(100, 0, 100), true },
    };
    for (const auto& r : rays) {
        Cached(r.a, r.b, &hit, &fellBack);
        EXPECT_EQ(fellBack, r.fellBack) << r.what;
    }
    // Each of the six faces, for either end: a ray along the axis from a point in the face's
    // binade, so that its end lands on the face to the bit, falls back when an end is on the
    // face and not when it stops a centimetre short of it.
    for (int k = 0; k < 3; ++k)
        for (const int sign : { -1, 1 }) {
            const float face = sign < 0 ? cached.min[k] : cached.max[k];
            const std::string what = "axis " + std::to_string(k) + (sign < 0 ? ", low face" : ", high face");
            tVect3 inner(300, 300, 300), on = inner, near = inner;
            inner[k] = sign < 0 ? 30.0f : 300.0f;
            on[k] = face;
            near[k] = face - 0.01f * float(sign);
            const struct { const tVect3 &a, &b; bool fellBack; } ends[] = {
                { inner, on, true }, { on, inner, true }, { inner, near, false }, { near, inner, false } };
            for (const auto& e : ends) {
                Cached(e.a, e.b, &hit, &fellBack);
                EXPECT_EQ(fellBack, e.fellBack) << what << ", " << (&e.a == &inner ? "ending" : "starting")
                                                << (e.fellBack ? " on it" : " short of it");
            }
        }

    // The level changed under the cache: what it holds indexes the old tables.
    m_Level.Free();
    EXPECT_TRUE(test::ReadLevel(m_Level, tools::BoxRoomsLevel()));
    EXPECT_EQ(m_Level.GetHitCache().m_bValid, 0);
    Cached(tVect3(100, 300, 100), tVect3(100, 30, 100), &hit, &fellBack);
    EXPECT_TRUE(fellBack);
}

TEST_F(BspHitCacheTest, WhatTheCacheGathersAndWhatItSkips)
{
    const int floorA = m_Level.m_Leafs[0].m_nFirstSurf;
    const tAABB box(20, 10, 20, 490, 490, 490);
    auto surfs = [&]() {
        const auto& cache = m_Level.GetHitCache();
        return std::vector<int32_t>(cache.m_anSurfs, cache.m_anSurfs + cache.m_nSurfs);
    };
    auto holds = [](const std::vector<int32_t>& list, int32_t v) {
        return std::find(list.begin(), list.end(), v) != list.end();
    };
    m_Level.SetHitCache(box, 0x107ABD);
    EXPECT_TRUE(holds(surfs(), floorA));
    // Brushes 9 to 11 stand in both rooms' groups; a box reaching both lists them twice.
    m_Level.SetHitCache(tAABB(300, 20, 20, 700, 490, 490), 0x1);
    const auto& cache = m_Level.GetHitCache();
    EXPECT_EQ(std::count(cache.m_anBrushes, cache.m_anBrushes + cache.m_nBrushes, 10), 2);

    // Water surfaces only with 0x400.
    m_Level.m_Surfs[size_t(floorA)].m_dwFlags |= BSP_SURF_WATER;
    m_Level.SetHitCache(box, 0x107ABD);
    EXPECT_FALSE(holds(surfs(), floorA));
    m_Level.SetHitCache(box, 0x107ABD | 0x400);
    EXPECT_TRUE(holds(surfs(), floorA));
    m_Level.m_Surfs[size_t(floorA)].m_dwFlags &= ~BSP_SURF_WATER;

    // The floor's surface from behind does not stop a ray; from its front it does.
    m_Level.SetHitCache(tAABB(20, 10, 20, 490, 100, 490), 0x4000);
    tRayHit hit{};
    bool fellBack = true;
    EXPECT_EQ(Cached(tVect3(60, 12, 60), tVect3(60, 90, 60), &hit, &fellBack), 0);
    EXPECT_FALSE(fellBack);
    EXPECT_EQ(Cached(tVect3(60, 90, 60), tVect3(60, 12, 60), &hit, &fellBack), 1);
    EXPECT_EQ(hit.m_nKind, RAYHIT_SOLID);
    EXPECT_EQ(hit.m_nSurf, floorA);
    EXPECT_NEAR(hit.m_vPoint.y, 16.0f, 1e-3f);
}

// The gatherer tests the surfaces' boxes four at a time from copies: a box about each
// surface of the level gathers, in order, what a test of every record one by one gathers,
// and a surface table made anew, with a box moved, is gathered by its new boxes.
TEST_F(BspHitCacheTest, TheSurfacesGatheredAreThoseWhoseOwnBoxesMeetTheCache)
{
    auto expected = [&](const tAABB& box, uint32_t mask) {
        int32_t leafs[256];
        int32_t count = 256;
        m_Level.LeafsInBound(box, leafs, &count);
        std::vector<int32_t> surfs;
        for (int32_t l = 0; l < count; ++l) {
            const tBspLeaf& leaf = m_Level.m_Leafs[size_t(leafs[l])];
            for (int i = 0; i < leaf.m_wNumSurfs; ++i) {
                const tBspSurf& surf = m_Level.m_Surfs[size_t(leaf.m_nFirstSurf + i)];
                if (!((surf.m_dwFlags & (0x02 | BSP_SURF_WATER)) && !(mask & RAYMASK_CONTENT_CHANGE))
                    && BoxesOverlap(surf.m_Bounds, box) && BoxStraddlesPlane(m_Level.m_Planes[surf.m_dwPlane], box))
                    surfs.push_back(leaf.m_nFirstSurf + i);
            }
        }
        return surfs;
    };
    auto gathered = [&](const tAABB& box, uint32_t mask) {
        m_Level.SetHitCache(box, mask);
        const auto& cache = m_Level.GetHitCache();
        return std::vector<int32_t>(cache.m_anSurfs, cache.m_anSurfs + cache.m_nSurfs);
    };
    auto about = [](const tAABB& b, float grow) {
        return tAABB(b.min.x - grow, b.min.y - grow, b.min.z - grow, b.max.x + grow, b.max.y + grow, b.max.z + grow);
    };
    int nonEmpty = 0;
    for (const tBspSurf& surf : m_Level.m_Surfs)
        for (const uint32_t mask : { 0x107ABDu, 0x107ABDu | RAYMASK_CONTENT_CHANGE }) {
            const tAABB box = about(surf.m_Bounds, 2.0f);
            const std::vector<int32_t> want = expected(about(box, 0.01f), mask);
            nonEmpty += !want.empty();
            EXPECT_EQ(gathered(box, mask), want);
        }
    EXPECT_GT(nonEmpty, int(m_Level.m_Surfs.size()));

    const int floorA = m_Level.m_Leafs[0].m_nFirstSurf;
    const tAABB far(2000, 2000, 2000, 2100, 2100, 2100);
    std::vector<tBspSurf> moved(m_Level.m_Surfs);
    moved[size_t(floorA)].m_Bounds = about(far, -10.0f);
    const tAABB floorBox = about(m_Level.m_Surfs[size_t(floorA)].m_Bounds, 2.0f);
    m_Level.m_Surfs.swap(moved);
    const std::vector<int32_t> atFloor = gathered(floorBox, 0x107ABD);
    EXPECT_EQ(std::count(atFloor.begin(), atFloor.end(), floorA), 0);
    EXPECT_EQ(atFloor, expected(about(floorBox, 0.01f), 0x107ABD));
    m_Level.m_Surfs.swap(moved);
}

TEST(BspHitCacheFull, SixtyFiveBrushesLeaveTheCacheInvalidAndEveryRayToTheFullQuery)
{
    test::cLevelQueryScope scope;
    {
        tools::tRoomsPlan plan;
        plan.m_nRooms = 65;
        plan.m_fSize = 16.0f;
        plan.m_bEveryChunk = false;
        cBspTree level;
        ASSERT_TRUE(test::ReadLevel(level, tools::RoomsLevel(plan)));
        ASSERT_EQ(level.m_Brushes.size(), 65u);
        // Every room's floor slab reaches up to y = 0.
        const tAABB box(1, -1, 1, 65 * 16 - 1, 15, 15);
        level.SetHitCache(box, 0x107ABF);
        const auto& cache = level.GetHitCache();
        EXPECT_EQ(cache.m_bValid, 0);
        EXPECT_EQ(cache.m_nBrushes, 64);
        std::mt19937 random(65);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < 200; ++i) {
            const tVect3 a(2 + unit(random) * 1000, 1 + unit(random) * 13, 2 + unit(random) * 12);
            tVect3 d(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f);
            if (VecNormalize(&d) == 0)
                continue;
            tRayHit cached{}, full{};
            const uint32_t before = FullQueries();
            const int rc = level.HitCache(a, d, 10.0f, &cached);
            EXPECT_EQ(FullQueries(), before + 1);
            EXPECT_EQ(rc, level.RayHit(a, d, 10.0f, &full, 0x107ABF));
            EXPECT_EQ(cached.m_nKind, full.m_nKind);
            EXPECT_EQ(cached.m_vPoint.x, full.m_vPoint.x);
        }
    }
}
