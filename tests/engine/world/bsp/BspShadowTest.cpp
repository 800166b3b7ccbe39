// Shadows laid onto a flat terrain: the frame of the shadow map, the ground
// cut to the shadow volume, its texture over the frame and its fade.

#include "engine/world/bsp/BspTree.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/core/math/OOBB.h"
#include "engine/terrain/Terrain.h"
#include "support/LogCapture.h"
#include "support/TerrainFixture.h"

namespace {

class BspShadowTest : public ::testing::Test
{
protected:
    BspShadowTest()
    {
        cDebugSystem::AddChannel(CH_BSP, "BSP");
        // Ground at y = 0 from -8 to 8 on x and z, one unit a cell.
        tools::tTerrainPlan plan = tools::TerrainOf(2, 2, 3, [](int, int) { return uint16_t(0); });
        plan.origin[0] = plan.origin[2] = -8.0f;
        m_Level.m_pTerrain = test::FinishedTerrain(plan).release();
        // The shadows lie on the triangles the last update drew: a camera high above the middle.
        m_Level.m_pTerrain->m_bLodDirty = 1;
        m_Level.m_pTerrain->UpdateLod(tVect3(0.0f, 60.0f, 0.0f), tVect3(0.0f, -1.0f, 0.0f), 90.0f, 400.0f);
    }

    // The xz area of the fan triangles written.
    static float Area(const tShadowProj& proj)
    {
        float area = 0.0f;
        for (uint32_t i = 0; i + 2 < proj.m_nIndices; i += 3) {
            const tVect3& a = proj.m_pVertices[proj.m_pIndices[i]].m_vPos;
            const tVect3& b = proj.m_pVertices[proj.m_pIndices[i + 1]].m_vPos;
            const tVect3& c = proj.m_pVertices[proj.m_pIndices[i + 2]].m_vPos;
            area += std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x)) / 2;
        }
        return area;
    }

    test::cLogCapture m_Log;
    cBspTree m_Level;
};

const tAABB kBox(-1, 0.5f, -1, 1, 2.5f, 1);

} // namespace

TEST_F(BspShadowTest, TheFrameFollowsTheLightNoFlatterThanOneInTwo)
{
    const struct
    {
        const char* what;
        tVect3 light;
        tVect3 dir;
    } cases[] = {
        { "a low light is made steeper", tVect3(0, -0.1f, 1), tVect3(0, -1 / std::sqrt(5.0f), 2 / std::sqrt(5.0f)) },
        { "a steep one is kept", tVect3(0, -1, 0), tVect3(0, -1, 0) },
        { "one from below too", tVect3(1, 0.5f, 0), tVect3(2 / std::sqrt(5.0f), -1 / std::sqrt(5.0f), 0) },
    };
    for (const auto& c : cases) {
        tShadowProj proj{};
        m_Level.DirShadow(c.light, 10.0f, nullptr, kBox, &proj, 0, 0.5f, 0.02f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(proj.m_vDir[i], c.dir[i], 1e-5f) << c.what;
        EXPECT_EQ(proj.m_nVertexCapacity, 512u);
        EXPECT_EQ(proj.m_nIndexCapacity, 1024u);
        EXPECT_EQ(proj.m_nVertices, 0u) << c.what << ": the frame alone";
        EXPECT_NEAR(VecDot(&proj.m_vSide, &proj.m_vDir), 0.0f, 1e-5f) << c.what;
        EXPECT_EQ(proj.m_vSide.y, 0.0f) << c.what;
        EXPECT_NEAR(VecDot(&proj.m_vUp, &proj.m_vDir), 0.0f, 1e-5f) << c.what;
    }
    // Straight down: the origin on the top face, the box's own extents across.
    tShadowProj proj{};
    m_Level.DirShadow(tVect3(0, -1, 0), 10.0f, nullptr, kBox, &proj, 0, 0.5f, 0.02f);
    EXPECT_NEAR(proj.m_vOrigin.y, 2.5f, 1e-5f);
    EXPECT_NEAR(proj.m_fWidth, 2.0f, 1e-5f);
    EXPECT_NEAR(proj.m_fHeight, 2.0f, 1e-5f);
}

TEST_F(BspShadowTest, TheGroundUnderTheBoxCarriesTheShadowTexturedAndFaded)
{
    const struct
    {
        float reach;
        uint32_t alpha;
    } cases[] = {
        // (lift + reach - top) x 192 x 0.5 / reach, a reach of 4 taken as 10.
        { 4.0f, uint32_t((0.02f + 7.5f) * 9.6f) },
        { 20.0f, uint32_t((0.02f + 17.5f) * 4.8f) },
    };
    for (const auto& c : cases) {
        tShadowProj proj{};
        m_Level.DirShadow(tVect3(0, -1, 0), c.reach, nullptr, kBox, &proj, 1, 0.5f, 0.02f);
        ASSERT_GT(proj.m_nVertices, 0u) << c.reach;
        EXPECT_NEAR(Area(proj), 4.0f, 1e-3f) << c.reach << ": exactly the square under the box";
        int corners = 0;
        for (uint32_t i = 0; i < proj.m_nVertices; ++i) {
            const tShadowVertex& v = proj.m_pVertices[i];
            EXPECT_NEAR(v.m_vPos.y, 0.02f, 1e-6f);
            EXPECT_LE(std::fabs(v.m_vPos.x), 1.0f + 1e-5f);
            EXPECT_LE(std::fabs(v.m_vPos.z), 1.0f + 1e-5f);
            EXPECT_EQ(v.m_dwColour, c.alpha << 24) << c.reach;
            // The quad's corners Q0 .. Q3 at (0, 0), (1, 0), (1, 1), (0, 1).
            EXPECT_NEAR(v.m_fU, (v.m_vPos.x + 1) / 2, 1e-5f);
            EXPECT_NEAR(v.m_fV, (v.m_vPos.z + 1) / 2, 1e-5f);
            corners += std::fabs(std::fabs(v.m_vPos.x) - 1) < 1e-5f && std::fabs(std::fabs(v.m_vPos.z) - 1) < 1e-5f;
        }
        EXPECT_GE(corners, 4) << c.reach;
    }

    // Ground beyond the reach below the bounds is not shaded.
    tShadowProj proj{};
    m_Level.DirShadow(tVect3(0, -1, 0), 10.0f, nullptr, tAABB(-1, 20, -1, 1, 22, 1), &proj, 1, 0.5f, 0.02f);
    EXPECT_EQ(proj.m_nVertices, 0u);
}

TEST_F(BspShadowTest, APointLightFadesWithItsRangeAndOneOutOfRangeCastsNothing)
{
    const tVect3 light(0, 12, 0);
    const struct
    {
        const char* what;
        float range;
        bool cast;
    } cases[] = {
        { "in range", 20.0f, true },
        { "no range", 0.0f, false },
        { "ending above the bounds", 9.5f, false },
        { "ending between the bounds and the ground", 10.0f, false },
    };
    for (const auto& c : cases) {
        tShadowProj proj{};
        m_Level.PointShadowFake(light, c.range, nullptr, kBox, &proj, 1, 0.02f);
        EXPECT_NEAR(proj.m_vDir.y, -1.0f, 1e-6f) << c.what;
        EXPECT_NEAR(proj.m_fWidth, 2.0f, 1e-5f) << c.what << ": the frame is filled";
        EXPECT_EQ(proj.m_nVertices > 0, c.cast) << c.what;
        if (!c.cast)
            continue;
        EXPECT_NEAR(Area(proj), 4.0f, 1e-3f);
        // The far point: 20 - (12 - 2.5) below the top, at y = -8.
        EXPECT_EQ(proj.m_pVertices[0].m_dwColour, uint32_t((0.02f + 8.0f) * 255.0f / 20.0f) << 24);
    }
}

TEST_F(BspShadowTest, ABoxShadowMapsItsBottomFaceOntoTheGround)
{
    tOOBB box;
    MakeBox(1, 1, 1, &box);
    box.m_vPosition = tVect3(0, 1.5f, 0);
    TransformBox(&box);
    m_Level.BoxShadow(box, 0.0f, 0.0f, 2.0f, 1.0f, 7, 0.02f);
    const tShadowVertex* verts = m_Level.GetShadowVertices();
    // Round the bottom face from its -x +z corner: (0, 0), (1, 0), (1, 1), (0, 1).
    const struct
    {
        float x, z, u, v;
    } corners[] = { { -1, 1, 0, 0 }, { 1, 1, 1, 0 }, { 1, -1, 1, 1 }, { -1, -1, 0, 1 } };
    for (const auto& c : corners) {
        bool seen = false;
        for (int i = 0; i < 64 && !seen; ++i) {
            if (verts[i].m_vPos.x != c.x || verts[i].m_vPos.z != c.z)
                continue;
            seen = true;
            EXPECT_NEAR(verts[i].m_fU, c.u, 1e-5f) << c.x << " " << c.z;
            EXPECT_NEAR(verts[i].m_fV, c.v, 1e-5f) << c.x << " " << c.z;
            EXPECT_NEAR(verts[i].m_vPos.y, 0.02f, 1e-6f);
            // The ground lies 1.5 above the region's bottom, the face's 0.5 less the depth of 2.
            EXPECT_EQ(verts[i].m_dwColour, uint32_t(1.5f * 255.0f / 2.0f) << 24);
        }
        EXPECT_TRUE(seen) << c.x << " " << c.z;
    }

    // A box on its side, or no shader, draws nothing and leaves the buffers.
    const tShadowVertex first = verts[0];
    tOOBB lying = box;
    lying.m_vAxisY = tVect3(1, 0, 0);
    lying.m_vAxisX = tVect3(0, -1, 0);
    TransformBox(&lying);
    m_Level.BoxShadow(lying, 0.0f, 0.0f, 2.0f, 1.0f, 7, 0.5f);
    m_Level.BoxShadow(box, 0.0f, 0.0f, 2.0f, 1.0f, -1, 0.5f);
    EXPECT_EQ(verts[0].m_vPos.y, first.m_vPos.y);
}
