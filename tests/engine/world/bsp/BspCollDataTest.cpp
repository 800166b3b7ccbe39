// The level's gatherers around a box: collision triangles and volumes, and the
// polygons decals are projected onto, with the trough patch cut on the fly.

#include "engine/world/bsp/BspTree.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/math/CollDatas.h"
#include "support/LevelFixture.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

constexpr uint32_t kCommon = 0x107ABD;

tVect3 Normal(const tVect3& a, const tVect3& b, const tVect3& c)
{
    tVect3 ab(b.x - a.x, b.y - a.y, b.z - a.z), ac(c.x - a.x, c.y - a.y, c.z - a.z), n;
    VecCross(&n, &ab, &ac);
    VecNormalize(&n);
    return n;
}

class BspCollDataTest : public ::testing::Test
{
protected:
    BspCollDataTest() { EXPECT_TRUE(test::ReadLevel(m_Level, tools::BoxRoomsLevel())); }

    test::cLogCapture m_Log;
    test::cLevelQueryScope m_Scope;
    cBspTree m_Level;
};

// Round the trough of room 0 and nothing else.
const tAABB kTroughBox(25, 110, 215, 185, 200, 375);

} // namespace

TEST_F(BspCollDataTest, PatchesAreCutAtTheirDetailLevel)
{
    const struct
    {
        const char* what;
        uint32_t flags;
        uint32_t triangles;
        float secondColumnX;
    } cases[] = {
        // 2^2 = 4 passes the width of 3: level 1, columns 0 and 2, one segment a row.
        { "level 2 on a patch 3 wide", 0x80, 2 + 2 * 2, 180.0f },
        { "level 0", 0x100, 2 * 2 + 2 * 2 * 2, 105.0f },
        { "patch content 0x100000 without its flag", 0x100, 0, 0.0f },
        { "no patch flag", 0x1, 0, 0.0f },
    };
    cCollDatas store;
    tBspBezier& patch = m_Level.m_Beziers[0];
    for (const auto& c : cases) {
        const bool content = std::string(c.what).find("content") != std::string::npos;
        patch.m_dwFlags = content ? patch.m_dwFlags | 0x100000 : patch.m_dwFlags & ~0x100000u;
        m_Level.CollDataInBound(kTroughBox, &store, c.flags);
        ASSERT_EQ(store.m_Polys.m_nCount, c.triangles) << c.what;
        ASSERT_EQ(store.m_Verts.m_nCount, 3 * c.triangles) << c.what;
        if (!c.triangles)
            continue;
        // Caps first: P, A, B of cap 0, then the strips in grid order.
        const tCollPoly& cap = store.m_Polys.m_pData[0];
        EXPECT_EQ(cap.m_pVerts[0].y, tools::kBoxPatchCapY) << c.what;
        EXPECT_EQ(cap.m_pVerts[2].x, c.secondColumnX) << c.what;
        const tCollPoly& strip = store.m_Polys.m_pData[c.triangles == 6 ? 2 : 4];
        EXPECT_EQ(strip.m_pVerts[1].x, c.secondColumnX) << c.what;
        EXPECT_EQ(strip.m_pVerts[2].z, tools::kBoxPatchZ[1]) << c.what;
        for (uint32_t i = 0; i < c.triangles; ++i) {
            const tCollPoly& poly = store.m_Polys.m_pData[i];
            EXPECT_EQ(poly.m_nNumVerts, 3u);
            EXPECT_EQ(poly.m_dwGap, 0u);
            EXPECT_NEAR(VecLength(&poly.m_vNormal), 1.0f, 1e-5f) << c.what << " " << i;
        }
        // The strips face down.
        EXPECT_LT(strip.m_vNormal.y, 0.0f) << c.what;
    }
    patch.m_dwFlags &= ~0x100000u;
}

TEST_F(BspCollDataTest, AReversedPatchKeepsItsNormalsPointingTheSameWayInBothGatherers)
{
    cCollDatas store;
    std::vector<tProjPoly> polys(64);
    for (const uint32_t reversed : { 0u, 1u }) {
        tBspBezier& patch = m_Level.m_Beziers[0];
        patch.m_dwFlags = (patch.m_dwFlags & ~1u) | reversed;
        m_Level.CollDataInBound(kTroughBox, &store, 0x100);
        int32_t count = 0;
        m_Level.ProjSurfsInBound(kTroughBox, polys.data(), &count, 64, 0x100);
        ASSERT_EQ(uint32_t(count), store.m_Polys.m_nCount) << reversed;
        for (int32_t i = 0; i < count; ++i) {
            const tCollPoly& coll = store.m_Polys.m_pData[i];
            const tProjPoly& proj = polys[size_t(i)];
            // Flipped normal, flipped winding: the projection's normal stays its right-hand normal.
            EXPECT_NEAR(VecDot(&coll.m_vNormal, &proj.m_vNormal), 1.0f, 1e-5f) << reversed << " " << i;
            const tVect3 wound = Normal(proj.m_pVerts[0], proj.m_pVerts[1], proj.m_pVerts[2]);
            EXPECT_NEAR(VecDot(&wound, &proj.m_vNormal), 1.0f, 1e-5f) << reversed << " " << i;
        }
    }
}

TEST_F(BspCollDataTest, TheCommonMaskGathersSurfacesSidesAndVolumesWithTheirContentTest)
{
    cCollDatas store;
    const tAABB room0(20, 10, 20, 490, 490, 490);
    m_Level.CollDataInBound(room0, &store, kCommon);
    // Room 0 holds the invisible brush of content 0x400, which no content class tests.
    ASSERT_EQ(store.m_Volumes.m_nCount, 1u);
    const tCollVolume& volume = store.m_Volumes.m_pData[0];
    ASSERT_EQ(volume.m_nNumPlanes, 6u);
    for (uint32_t j = 0; j < 6; ++j)
        EXPECT_EQ(volume.m_ppPlanes[j], &m_Level.m_Planes[m_Level.m_InvBrushes[0].m_pPlanes[j]]);
    const uint32_t withSides = store.m_Polys.m_nCount;
    m_Level.CollDataInBound(room0, &store, kCommon & ~0x1u);
    EXPECT_LT(store.m_Polys.m_nCount, withSides) << "brush sides come only with 0x01";
    // Without 0x08 no volume; an invisible brush of a class the flags lack is skipped.
    m_Level.CollDataInBound(room0, &store, kCommon & ~0x8u);
    EXPECT_EQ(store.m_Volumes.m_nCount, 0u);
    m_Level.m_InvBrushes[0].m_dwContents |= 0x2;
    m_Level.CollDataInBound(room0, &store, kCommon);
    EXPECT_EQ(store.m_Volumes.m_nCount, 0u) << "0x2 is cleared from the flags";
    m_Level.m_InvBrushes[0].m_dwContents &= ~0x2u;
}

TEST(BspCollDataFull, TheHundredAndSeventyFirstTriangleEndsTheGathering)
{
    test::cLevelQueryScope scope;
    {
        tools::tRoomsPlan plan;
        plan.m_nRooms = 60;
        plan.m_fSize = 16.0f;
        plan.m_bEveryChunk = false;
        cBspTree level;
        ASSERT_TRUE(test::ReadLevel(level, tools::RoomsLevel(plan)));
        cCollDatas store;
        // Each room's floor: two triangles of its leaf, two of its slab's top side.
        const tAABB floors(1, -1, 1, 60 * 16 - 1, 1, 15);
        level.CollDataInBound(floors, &store, kCommon);
        EXPECT_EQ(store.m_Polys.m_nCount, 170u);
        EXPECT_EQ(store.m_Verts.m_nCount, 510u);
        // The store is reused: the next gathering starts from nothing.
        level.CollDataInBound(tAABB(1, -1, 1, 15, 1, 15), &store, kCommon);
        EXPECT_EQ(store.m_Polys.m_nCount, 4u);
    }
}

TEST_F(BspCollDataTest, ProjectionStopsAtItsCapacityAndAtAFullPool)
{
    std::vector<tProjPoly> polys(128);
    int32_t count = -1;
    const tAABB room0(20, 10, 20, 490, 490, 490);
    m_Level.ProjSurfsInBound(room0, polys.data(), &count, 128, 0x16F737);
    ASSERT_GT(count, 1);
    ASSERT_LT(count, 128);
    const int32_t all = count;
    m_Level.ProjSurfsInBound(room0, polys.data(), &count, 1, 0x16F737);
    EXPECT_EQ(count, 1);
    const int floorA = m_Level.m_Leafs[0].m_nFirstSurf;
    EXPECT_EQ(polys[0].m_nSurf, uint32_t(floorA));
    EXPECT_EQ(polys[0].m_nNumVerts, 4u);
    EXPECT_EQ(polys[0].m_pVerts[0].y, 16.0f);

    // A surface of 1,030 vertices does not fit the pool: nothing from it on.
    tBspSurf& floor = m_Level.m_Surfs[size_t(floorA)];
    tBspSurf kept = floor;
    std::vector<tBspVertex> many(1030, floor.m_pVerts[0]);
    floor.m_nNumVerts = 1030;
    floor.m_pVerts = many.data();
    m_Level.ProjSurfsInBound(room0, polys.data(), &count, 128, 0x16F737);
    EXPECT_EQ(count, 0);
    floor = kept;

    // A water surface of a leaf only with 0x400; its brush's side is taken either way.
    floor.m_dwFlags |= BSP_SURF_WATER;
    m_Level.ProjSurfsInBound(room0, polys.data(), &count, 128, 0x16F737 & ~0x400u);
    EXPECT_EQ(count, all - 1);
    EXPECT_NE(polys[0].m_nSurf, uint32_t(floorA));
    m_Level.ProjSurfsInBound(room0, polys.data(), &count, 128, 0x16F737);
    EXPECT_EQ(count, all);
    floor.m_dwFlags = kept.m_dwFlags;
}
