/*
 * Fits square decals onto level surfaces and checks the pieces that result. SplitRectEx takes the
 * surfaces near a point that face the decal, clips the square by the edges of each and writes the
 * pieces into arrays of fixed size; CutPolyByPlane makes a single such cut. The later tests go
 * through AddDecal, which keeps the pieces whose material matches, joins their seams and stores
 * each one as a decal of its own surface. Most cases place the decal at the origin facing up, so
 * the expected corners can be read off directly.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "engine/shader/MaterialManager.h"
#include "engine/shader/Shader.h"
#include "engine/terrain/DecalManager.h"
#include "support/DecalLevel.h"
#include "support/ModelFakes.h"

namespace {

// The whole texture, so u runs from 0 at one side of the decal to 1 at the other.
const tDecalRect kRect{ 0.0f, 0.0f, 1.0f, 1.0f };

// The corners run so that the cross product of the first two edges points up, like the normals
// most tests pass. Swapping x0 with x1 alone would reverse the winding.
std::vector<tVect3> FloorSquare(float x0, float z0, float x1, float z1, float y = 0.0f)
{
    return { tVect3(x0, y, z0), tVect3(x0, y, z1), tVect3(x1, y, z1), tVect3(x1, y, z0) };
}

// A regular polygon of n corners around the origin in the floor plane.
std::vector<tVect3> FloorPolygon(int n, float radius)
{
    std::vector<tVect3> corners;
    for (int i = 0; i < n; ++i) {
        // The negative angle goes from +x towards -z, which winds the polygon the same way as
        // FloorSquare.
        const float a = -6.2831853f * float(i) / float(n);
        corners.emplace_back(radius * std::cos(a), 0.0f, radius * std::sin(a));
    }
    return corners;
}

// The output of one fitting. The pieces share one vertex array, and each names its range in it by
// first vertex and count.
struct tFitted
{
    int m_nPolys = 0;
    std::vector<tDecalPoly> m_Polys = std::vector<tDecalPoly>(cDecalManager::MAX_PIECES);
    std::vector<tDecalVertex> m_Verts;
};

// Fits a decal at the origin. A size of 1 reaches 1 to each side of the centre, so the square is 2
// across; capacity is the room for the vertices of all pieces together.
tFitted Fit(test::cDecalLevel& level, const tVect3& normal, float size, int capacity = 1024, float angle = 0.0f)
{
    tFitted out;
    out.m_Verts.resize(size_t(capacity));
    SplitRectEx(&level, 0, 0, tVect3(0, 0, 0), normal, 0, kRect, size, angle, 0xFFFFFFFF, &out.m_nPolys,
                out.m_Polys.data(), out.m_Verts.data(), capacity);
    return out;
}

} // namespace

TEST(DecalSplit, SurfacesFacingUpToFortyFiveDegreesAwayTakeAPiece)
{
    const struct
    {
        // The decal faces straight up, so ny is the cosine of the angle between the two normals.
        // The cosine of 45 degrees is about 0.7071068, so the limit admits a hair more than 45
        // degrees.
        float ny, nz;
        int pieces;
    } cases[] = {
        { 1.0f, 0.0f, 1 },
        { 0.707106f, 0.707108f, 1 },  // exactly the limit
        { 0.707105f, 0.707109f, 0 },
        { -1.0f, 0.0f, 0 },
    };
    for (const auto& c : cases) {
        test::cDecalLevel level;
        level.AddSurface(FloorSquare(-4, -4, 4, 4), tVect3(0, c.ny, c.nz));
        EXPECT_EQ(Fit(level, tVect3(0, 1, 0), 1.0f).m_nPolys, c.pieces) << c.ny;
    }
}

TEST(DecalSplit, AFloorDecalLiesAlongXLiftedOffItsSurface)
{
    test::cDecalLevel level;
    level.AddSurface(FloorSquare(-4, -4, 4, 4, 0.5f), tVect3(0, 1, 0));
    const tFitted fit = Fit(level, tVect3(0, 1, 0), 1.0f);
    ASSERT_EQ(fit.m_nPolys, 1);
    ASSERT_EQ(fit.m_Polys[0].m_nVerts, 4);
    float uAtLeft = -1.0f;
    for (int i = 0; i < 4; ++i) {
        const tDecalVertex& v = fit.m_Verts[size_t(i)];
        EXPECT_FLOAT_EQ(v.m_vPos.y, 0.508f) << "projected onto the plane and lifted";
        if (v.m_vPos.x < 0.0f)
            uAtLeft = v.m_fU;
    }
    EXPECT_EQ(uAtLeft, 0.0f) << "the texture's left edge towards -x";
    // The search box reaches 2 below the decal's point and 1 above it, which is how the floor at
    // 0.5 is found from a point at 0. Sideways it reaches the square's half diagonal, enough for
    // any rotation.
    EXPECT_FLOAT_EQ(level.m_LastBox.min.y, -2.0f);
    EXPECT_FLOAT_EQ(level.m_LastBox.max.y, 1.0f);
    EXPECT_FLOAT_EQ(level.m_LastBox.max.x, std::sqrt(2.0f));
}

TEST(DecalSplit, ClippingByAPolygonKeepsWhatIsInside)
{
    // Half the square under a surface that covers x >= 0 only.
    test::cDecalLevel level;
    level.AddSurface(FloorSquare(0, -4, 4, 4), tVect3(0, 1, 0));
    const tFitted fit = Fit(level, tVect3(0, 1, 0), 1.0f);
    ASSERT_EQ(fit.m_nPolys, 1);
    for (int i = 0; i < fit.m_Polys[0].m_nVerts; ++i) {
        EXPECT_GE(fit.m_Verts[size_t(i)].m_vPos.x, -1e-5f);
        EXPECT_GE(fit.m_Verts[size_t(i)].m_fU, 0.5f - 1e-5f) << "u interpolated along the cut";
    }
    // A 32-gon inside the square leaves a piece of 32 corners, more than a square's 4.
    test::cDecalLevel round;
    // The radius of 0.9 keeps the polygon clear of the square's sides, so the piece takes its
    // whole outline from the surface.
    round.AddSurface(FloorPolygon(32, 0.9f), tVect3(0, 1, 0));
    EXPECT_EQ(Fit(round, tVect3(0, 1, 0), 1.0f).m_Polys[0].m_nVerts, 32);
}

TEST(DecalSplit, TheFittingStopsBeforeAPieceThatMightNotFit)
{
    test::cDecalLevel level;
    for (int i = 0; i < 40; ++i)
        level.AddSurface(FloorSquare(-4, -4, 4, 4), tVect3(0, 1, 0));
    // With plenty of room for vertices, the number of pieces is what stops the fitting.
    EXPECT_EQ(Fit(level, tVect3(0, 1, 0), 1.0f).m_nPolys, cDecalManager::MAX_PIECES);
    // Each piece keeps room for a square clipped by 32 edges: 17 pieces of 4 in 100.
    const tFitted tight = Fit(level, tVect3(0, 1, 0), 1.0f, 100);
    EXPECT_EQ(tight.m_nPolys, 17);
    const tDecalPoly& last = tight.m_Polys[16];
    EXPECT_LE(last.m_nFirstVert + last.m_nVerts, 100);
}

TEST(DecalSplit, ArgumentsOutsideTheLevelFitNothing)
{
    test::cDecalLevel level;
    level.AddSurface(FloorSquare(-4, -4, 4, 4), tVect3(0, 1, 0));
    tDecalPoly polys[cDecalManager::MAX_PIECES];
    tDecalVertex verts[64];
    const struct
    {
        int leaf, surface, shader;
    } cases[] = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, 0, -1 } };
    for (const auto& c : cases) {
        // Starts at a value other than 0 to show that a refused call resets the count instead of
        // leaving it alone.
        int count = 7;
        SplitRect(&level, c.leaf, c.surface, tVect3(0, 0, 0), tVect3(0, 1, 0), c.shader, kRect, 1.0f, 0.0f, 0, &count,
                  polys, verts, 64);
        EXPECT_EQ(count, 0) << c.leaf << " " << c.surface << " " << c.shader;
    }
    int count = 0;
    SplitRect(&level, 0, 0, tVect3(0, 0, 0), tVect3(0, 1, 0), 0, kRect, 1.0f, 0.0f, 0, &count, polys, verts, 64);
    EXPECT_EQ(count, 1) << "the leaf's own surfaces";
}

TEST(DecalSplit, CutPolyByPlaneKeepsTheFrontSide)
{
    const tDecalVertex square[4] = { { tVect3(-1, 0, -1), 1, 0, 0 },
                                     { tVect3(1, 0, -1), 2, 1, 0 },
                                     { tVect3(1, 0, 1), 3, 1, 1 },
                                     { tVect3(-1, 0, 1), 4, 0, 1 } };
    tDecalVertex out[8];
    int count = 0;
    // The first corner lies behind the plane, so the output begins with the cut on the edge from
    // colour 1 to colour 2, halfway along at u 0.5. Corners 2 and 3 follow, then the cut on the
    // edge from 3 to 4.
    CutPolyByPlane(tPlane{ tVect3(1, 0, 0), 0.0f, 0, 0 }, 4, square, &count, out, 8);
    ASSERT_EQ(count, 4);
    for (int i = 0; i < count; ++i)
        EXPECT_GE(out[i].m_vPos.x, 0.0f);
    EXPECT_EQ(out[0].m_dwColour, 1u) << "a cut takes its start's colour";
    EXPECT_FLOAT_EQ(out[0].m_fU, 0.5f);
    CutPolyByPlane(tPlane{ tVect3(1, 0, 0), 0.0f, 0, 0 }, 4, square, &count, out, 2);
    EXPECT_EQ(count, 2) << "bounded by the room";
}

namespace {

// A level of two floor halves of one material, a third surface of another.
class DecalPlacement : public ::testing::Test
{
protected:
    DecalPlacement()
    {
        // The global shader manager is swapped for the fixture's own, and the old one is kept for
        // the destructor to restore.
        m_pPreviousShaders = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
        const int stone = m_Shaders.LoadShader("stone"), wood = m_Shaders.LoadShader("wood");
        m_Shaders.GetShader(stone)->m_nMaterial = 0;
        m_Shaders.GetShader(wood)->m_nMaterial = 1;
        m_Materials.m_Materials.Insert(new cMaterialBase);
        m_Materials.m_Materials.Insert(new cMaterialBase);
        // The halves meet at x = 0 with their edge vertices 0.01 apart.
        m_Level.AddSurface(FloorSquare(-4, -0.5f, 0.0f, 0.5f), tVect3(0, 1, 0), stone);
        m_Level.AddSurface({ tVect3(0.01f, 0, -0.5f), tVect3(0.01f, 0, 0.5f), tVect3(4, 0, 0.5f), tVect3(4, 0, -0.5f) },
                           tVect3(0, 1, 0), stone);
        m_Level.AddSurface(FloorSquare(-4, 0.5f, 4, 4), tVect3(0, 1, 0), wood);
        tDecalStyle style;
        style.m_nShader = 9;
        // Equal least and greatest sizes leave the decal's size no range to vary in, so the seam
        // test can count on where the pieces lie.
        style.m_fMinSize = style.m_fMaxSize = 1.0f;
        m_Decals.AddStyle(style);
    }
    ~DecalPlacement() override
    {
        m_Materials.Destroy();
        // m_Shaders is destroyed after this body, so the global must stop pointing at it here.
        g_pShaderManager = m_pPreviousShaders;
    }

    test::cAnyShaders m_Shaders;
    cMaterialManager m_Materials;
    test::cDecalLevel m_Level;
    cDecalManager m_Decals{ &m_Level, &m_Materials };
    cShaderManager* m_pPreviousShaders = nullptr;
};

} // namespace

TEST_F(DecalPlacement, PiecesOfOneMaterialShareTheirSeamsAndTheOthersAreDropped)
{
    m_Decals.AddDecal(0, 0, tVect3(0, 0, 0), tVect3(0, 1, 0), 0, 1.0f, 0.0f);
    ASSERT_EQ(m_Decals.m_nDecals, 2) << "the wood surface takes no piece";
    const tDecal& left = m_Decals.GetDecal(0);
    const tDecal& right = m_Decals.GetDecal(1);
    EXPECT_EQ(left.m_nSurface, 0);
    EXPECT_EQ(right.m_nSurface, 1);
    // A convex piece of n corners makes n - 2 triangles: 4 corners give 6 indices, 0 2 1 and 0 3
    // 2.
    EXPECT_EQ(left.m_nIndices, 3 * (left.m_nVerts - 2));
    EXPECT_EQ(left.m_pIndices[1], 2) << "a fan (0, k + 2, k + 1)";
    int shared = 0;
    for (int a = 0; a < left.m_nVerts; ++a)
        for (int b = 0; b < right.m_nVerts; ++b)
            if (left.m_pVerts[a].m_vPos.x == right.m_pVerts[b].m_vPos.x
                && left.m_pVerts[a].m_vPos.z == right.m_pVerts[b].m_vPos.z) {
                EXPECT_NEAR(left.m_pVerts[a].m_vPos.x, 0.005f, 1e-6f);
                ++shared;
            }
    EXPECT_EQ(shared, 2);
}

TEST_F(DecalPlacement, StylesTheMaterialRefusesPlaceNothing)
{
    const struct
    {
        int style;
        float scale;
    } cases[] = { { -1, 1.0f }, { 1, 1.0f }, { -2, 1.0f }, { 0, 0.0f } };
    // Style 0 is the sole one defined, so the first three cases name no entry in the list, and the
    // last gives a valid style no size. The cases share one manager, so a decal left by any of
    // them would fail those after it too.
    for (const auto& c : cases) {
        m_Decals.AddDecal(0, 0, tVect3(0, 0, 0), tVect3(0, 1, 0), c.style, c.scale, 0.0f);
        EXPECT_EQ(m_Decals.m_nDecals, 0) << c.style << " " << c.scale;
    }
}
