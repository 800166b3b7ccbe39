#include "engine/world/bsp/BspTree.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "engine/render/front/RenderCamera.h"
#include "support/LevelFixture.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// The level builder's arch: 3 points wide, 3 rows, both caps; rows at z = 128,
// 256, 384, columns at x = 128, 256, 384, the middle column 48 units above the others.
class BspPatchTest : public ::testing::Test
{
protected:
    BspPatchTest()
    {
        tools::tRoomsPlan plan;
        plan.m_nRooms = 2;
        std::string why;
        EXPECT_TRUE(tools::BuildRooms(m_Level, plan, why)) << why;
    }
    tBspBezier& Patch() { return m_Level.m_Beziers[0]; }
    tBspSurf& Surf(int part) { return m_Level.m_Surfs[Patch().m_nFirstSurf + part]; }

    test::cLogCapture m_Log;
    cBspTree m_Level;
};

} // namespace

TEST_F(BspPatchTest, APatchIsBuiltAtEveryColumn)
{
    EXPECT_EQ(Patch().m_dwMask, 0xFFFFFFFFu);
    const struct
    {
        int part;
        int verts;
        int indexes;
    } parts[] = { { 0, 4, 6 }, { 1, 4, 6 }, { 2, 6, 12 }, { 3, 6, 12 } };
    for (const auto& p : parts) {
        EXPECT_EQ(Surf(p.part).m_nNumVerts, p.verts) << p.part;
        EXPECT_EQ(Surf(p.part).m_wNumIndexes, p.indexes) << p.part;
        EXPECT_TRUE(Surf(p.part).m_dwFlags & BSP_SURF_BUILT) << p.part;
    }
    // The first cap: its centre, then the first row's points; the strip: the two rows' points by turns.
    EXPECT_FLOAT_EQ(Surf(0).m_pVerts[0].m_vPos.x, 256.0f);
    EXPECT_FLOAT_EQ(Surf(0).m_pVerts[2].m_vPos.y, 64.0f);
    EXPECT_FLOAT_EQ(Surf(1).m_pVerts[1].m_vPos.z, 384.0f);
    EXPECT_FLOAT_EQ(Surf(2).m_pVerts[3].m_vPos.z, 256.0f);
    EXPECT_FLOAT_EQ(Surf(2).m_pVerts[4].m_vPos.x, 384.0f);
    // Attributes: the normal by 1/127, texture by 1/1024.
    EXPECT_FLOAT_EQ(Surf(2).m_pVerts[2].m_vNormal.y, 127 * 0.007874016f);
    EXPECT_FLOAT_EQ(Surf(2).m_pVerts[2].m_fU, 0.5f);
    // Surface bounds from their vertices grown by 0.5; the patch's their union.
    EXPECT_FLOAT_EQ(Surf(0).m_Bounds.max.y, 64.5f);
    EXPECT_FLOAT_EQ(Patch().m_Bounds.min.z, 127.5f);
    EXPECT_FLOAT_EQ(Patch().m_Bounds.max.z, 384.5f);
}

TEST_F(BspPatchTest, FewerColumnsRebuildTheSurfacesOnlyWhenTheMaskChanges)
{
    m_Level.SetPatchColumns(Patch(), 0x0);  // the first and the last column stay
    EXPECT_EQ(Patch().m_dwMask, 0x5u);
    EXPECT_EQ(Surf(0).m_nNumVerts, 3);
    EXPECT_EQ(Surf(0).m_wNumIndexes, 3);
    EXPECT_EQ(Surf(3).m_nNumVerts, 4);
    EXPECT_EQ(Surf(3).m_wNumIndexes, 6);
    EXPECT_FLOAT_EQ(Surf(3).m_pVerts[2].m_vPos.x, 384.0f);
    // The same mask again leaves the vertices as they are.
    Surf(3).m_pVerts[2].m_vPos.x = 1.0f;
    m_Level.SetPatchColumns(Patch(), 0x5);
    EXPECT_FLOAT_EQ(Surf(3).m_pVerts[2].m_vPos.x, 1.0f);
    m_Level.SetPatchColumns(Patch(), 0x7);
    EXPECT_EQ(Surf(3).m_nNumVerts, 6);
    EXPECT_FLOAT_EQ(Surf(3).m_pVerts[2].m_vPos.x, 256.0f);
}

TEST_F(BspPatchTest, RebuiltVerticesPointIntoTheLightFrameInUse)
{
    // The patch's surfaces have light frames; frame 1 is the sample half a page across.
    m_Level.m_SurfInfos[Patch().m_nFirstSurf + 2].m_bCurFrame = 1;
    m_Level.SetPatchColumns(Patch(), 0x5);
    EXPECT_FLOAT_EQ(Surf(2).m_pVerts[0].m_fLU, 0.5f);
    EXPECT_FLOAT_EQ(Surf(3).m_pVerts[0].m_fLU, 0.0f);
}

TEST_F(BspPatchTest, ColumnErrorsMeasureTheArch)
{
    // The middle column lies 48 units off the line of its neighbours in every row.
    EXPECT_FLOAT_EQ(PatchColumnError(Patch(), 1), 48.0f * 48.0f);
    EXPECT_FLOAT_EQ(m_Level.GetMaxPatchError(), 48.0f);
    for (int column : { 0, 2, -1, 16 })
        EXPECT_EQ(PatchColumnError(Patch(), column), 0.0f) << column;
    // A row of 4 has no column 4 to measure column 2 against.
    tBspBezier wide = Patch();
    tVect3 points[8] = {};
    wide.m_wWidth = 4;
    wide.m_nNumStrips = 1;
    wide.m_pPoints = points;
    points[1].y = 5.0f;
    points[2].x = 10.0f;
    EXPECT_EQ(PatchColumnError(wide, 2), 0.0f);
    EXPECT_FLOAT_EQ(PatchColumnError(wide, 1), 25.0f);
    cBspTree none;
    EXPECT_EQ(none.GetMaxPatchError(), 0.0f);
}

namespace {

// The squared camera distance past which the arch's middle column stops showing.
float MiddleThreshold(float fov)
{
    const float t = std::tan(fov * 0.375f * 0.017453292f);
    const float d = 48.0f / (2.0f * g_fPatchLodFactor) / t;
    return d * d;
}

// A camera d units beyond the arch's box along x.
tVect3 Beyond(const tBspBezier& patch, float d)
{
    return tVect3(patch.m_Bounds.max.x + d, 0.5f * (patch.m_Bounds.min.y + patch.m_Bounds.max.y),
                  0.5f * (patch.m_Bounds.min.z + patch.m_Bounds.max.z));
}

// The render camera, with a field of view, for its scope.
class cFovScope
{
public:
    explicit cFovScope(float fov) : m_pPrevious(g_pRender)
    {
        cRenderCamera camera = m_Render.GetCamera();
        camera.SetFov(fov);
        m_Render.SetCamera(&camera);
        g_pRender = &m_Render;
    }
    ~cFovScope() { g_pRender = m_pPrevious; }

private:
    test::cRecordingRender m_Render{ 640, 480 };
    cRender* m_pPrevious;
};

// The arch as a loaded level has it: the error table and the columns' indexes made.
class BspPatchLod : public BspPatchTest
{
protected:
    BspPatchLod()
    {
        tools::tRoomsPlan plan;
        plan.m_nRooms = 2;
        EXPECT_TRUE(test::ReadLevel(m_Level, tools::RoomsLevel(plan)));
    }
    test::cLevelQueryScope m_Scope;
};

} // namespace

TEST_F(BspPatchLod, TheMiddleColumnStaysOnlyWithinItsDistanceAndTheRangeSparesRebuilds)
{
    cFovScope fov(60.0f);
    SetPatchLodFactor(1.0f / 480.0f);
    m_Level.PreparePatchLod();
    EXPECT_EQ(g_bPatchLodRecompute, 0);
    const float threshold = MiddleThreshold(60.0f);
    EXPECT_NEAR(m_Level.m_afPatchDistances[Patch().m_pErrors[0]], threshold, threshold * 1e-4f);
    const float near = 0.9f * std::sqrt(threshold), far = 1.1f * std::sqrt(threshold);

    m_Level.UpdatePatchLod(Patch(), Beyond(Patch(), near));
    EXPECT_EQ(Patch().m_dwMask, 0x7u);
    EXPECT_FLOAT_EQ(Patch().m_fValidHigh, std::fmin(9999999.0f, threshold)) << "the range is capped";
    m_Level.UpdatePatchLod(Patch(), Beyond(Patch(), far));
    EXPECT_EQ(Patch().m_dwMask, 0x5u) << "the first and last columns always stay";
    EXPECT_EQ(Surf(3).m_nNumVerts, 4);
    // Farther still, inside the range that holds: nothing is rebuilt.
    Surf(3).m_pVerts[2].m_vPos.x = 1.0f;
    m_Level.UpdatePatchLod(Patch(), Beyond(Patch(), 2.0f * far));
    EXPECT_FLOAT_EQ(Surf(3).m_pVerts[2].m_vPos.x, 1.0f);
    m_Level.UpdatePatchLod(Patch(), Beyond(Patch(), near));
    EXPECT_EQ(Patch().m_dwMask, 0x7u);
    EXPECT_FLOAT_EQ(Surf(3).m_pVerts[2].m_vPos.x, 256.0f);
}

TEST_F(BspPatchLod, AFieldOfViewChangeRebuildsTheTableAndEveryPatchChoosesAfresh)
{
    SetPatchLodFactor(1.0f / 480.0f);
    {
        cFovScope fov(60.0f);
        m_Level.PreparePatchLod();
    }
    const float before = m_Level.m_afPatchDistances[255];
    m_Level.UpdatePatchLod(Patch(), Beyond(Patch(), 1.0f));
    ASSERT_LE(Patch().m_fValidLow, Patch().m_fValidHigh);
    {
        cFovScope fov(30.0f);
        m_Level.PreparePatchLod();
    }
    EXPECT_GT(m_Level.m_afPatchDistances[255], before) << "a narrower view sees detail farther";
    EXPECT_EQ(Patch().m_fValidLow, 1.0f);
    EXPECT_EQ(Patch().m_fValidHigh, -1.0f);
}

TEST(PatchQuality, LevelsClampAndTheSameLevelChangesNothing)
{
    SetPatchQuality(7);
    EXPECT_EQ(g_nPatchQuality, 3);
    EXPECT_FLOAT_EQ(g_fPatchLodFactor, 1.0f / 600.0f);
    EXPECT_EQ(g_bPatchLodRecompute, 1);
    g_bPatchLodRecompute = 0;
    SetPatchQuality(3);
    EXPECT_EQ(g_bPatchLodRecompute, 0);
    SetPatchQuality(-4);
    EXPECT_FLOAT_EQ(g_fPatchLodFactor, 1.0f / 200.0f);
    g_nPatchQuality = -1;
    SetPatchLodFactor(1.0f / 480.0f);
}
