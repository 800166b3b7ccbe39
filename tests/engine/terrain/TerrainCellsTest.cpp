// The terrain walk's pieces against their formulas worked in double precision: the
// clip of a segment to one side of a node's box, the edge test of a crossing point
// against each triangle of the cell table, on edges and corners too, and a cell's
// crossing by a ray and by a segment, and the slot walk's floor.

#include "engine/terrain/TerrainCells.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace terraincells;

struct tPoint
{
    double x, y, z;
};

tPoint Of(const tVect3& v)
{
    return { v.x, v.y, v.z };
}

bool Same(const tVect3& a, const tVect3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST(TerrainCells, ClipPlaneMovesTheOutsideEndOntoTheSide)
{
    // dp and dq are p's and q's distances from the side, positive outside.
    const struct
    {
        const char* what;
        float dp, dq;
        bool kept;
        int moved;  // 0 neither, 1 p, 2 q
    } cases[] = {
        { "both inside", -1.0f, -3.0f, true, 0 },
        { "both on the side", 0.0f, 0.0f, true, 0 },
        { "p outside, q inside", 2.0f, -6.0f, true, 1 },
        { "p inside, q outside", -6.0f, 2.0f, true, 2 },
        { "p outside, q on the side", 2.0f, 0.0f, false, 0 },
        { "p on the side, q outside", 0.0f, 2.0f, true, 0 },
        { "both outside", 1.0f, 4.0f, false, 0 },
        { "a graze from outside", 1e-7f, -1e-7f, true, 1 },
    };
    const tVect3 p0(1.0f, 2.0f, 3.0f), q0(5.0f, -2.0f, 11.0f);
    for (const auto& c : cases) {
        tVect3 p = p0, q = q0;
        EXPECT_EQ(ClipPlane(c.dp, c.dq, p, q), c.kept) << c.what;
        if (!c.kept)
            continue;
        const double t = double(c.dp) / (double(c.dp) - double(c.dq));
        const tPoint a = Of(p0), b = Of(q0);
        const tPoint cross = { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t };
        const tVect3& moved = c.moved == 1 ? p : q;
        const tVect3& still = c.moved == 1 ? q : p;
        if (c.moved == 0) {
            EXPECT_TRUE(Same(p, p0) && Same(q, q0)) << c.what;
            continue;
        }
        EXPECT_TRUE(Same(still, c.moved == 1 ? q0 : p0)) << c.what;
        EXPECT_NEAR(moved.x, cross.x, 1e-5) << c.what;
        EXPECT_NEAR(moved.y, cross.y, 1e-5) << c.what;
        EXPECT_NEAR(moved.z, cross.z, 1e-5) << c.what;
    }
}

// The edge functions of the crossing point h against (ta, tb, tc), in x and z.
bool InsideInDouble(const tPoint& ta, const tPoint& tb, const tPoint& tc, const tPoint& h)
{
    const double e0 = (ta.x - h.x) * (ta.z - tb.z) - (ta.z - h.z) * (ta.x - tb.x);
    const double e1 = (tb.z - tc.z) * (tb.x - h.x) - (tb.x - tc.x) * (tb.z - h.z);
    const double e2 = (tc.z - ta.z) * (tc.x - h.x) - (tc.x - ta.x) * (tc.z - h.z);
    return e0 >= -1e-5 && e1 >= -1e-5 && e2 >= -1e-5;
}

TEST(TerrainCells, APointIsInsideATriangleOfTheCellTableAsItsEdgeFunctionsSay)
{
    // Corner k of the cell at (3, 5) lies at (3 + (k & 1), 5 + (k >> 1)); the heights do not count.
    const auto corner = [](int k) { return tVect3(float(3 + (k & 1)), 0.0f, float(5 + (k >> 1))); };
    const float points[][2] = {
        { 3.25f, 5.75f }, { 3.75f, 5.25f }, { 3.5f, 5.5f },            // inside one triangle, and the diagonal
        { 3.0f, 5.0f }, { 4.0f, 5.0f }, { 3.0f, 6.0f }, { 4.0f, 6.0f }, // corners
        { 3.5f, 5.0f }, { 4.0f, 5.5f }, { 3.5f, 6.0f }, { 3.0f, 5.5f }, // edges
        { 3.5f, 4.99f }, { 4.01f, 5.5f }, { 3.5f, 6.01f }, { 2.99f, 5.5f }, // just outside the cell
        { 3.5f, 5.0f - 4e-6f }, { 3.0f - 4e-6f, 5.5f },                 // within the tolerance
    };
    int insides = 0;
    for (int t = 0; t < 4; ++t) {
        const tVect3 ta = corner(kTriangles[t][0]), tb = corner(kTriangles[t][1]), tc = corner(kTriangles[t][2]);
        for (const auto& xz : points) {
            const tVect3 h(xz[0], 0.0f, xz[1]);
            const bool inside = InsideTriangle(ta, tb, tc, h);
            EXPECT_EQ(inside, InsideInDouble(Of(ta), Of(tb), Of(tc), Of(h)))
                << "triangle " << t << " at (" << xz[0] << ", " << xz[1] << ")";
            insides += inside;
        }
    }
    EXPECT_GT(insides, 20) << "the table's corners and edges belong to their triangles";
}

TEST(TerrainCells, EveryTriangleOfTheTableFacesUp)
{
    const float heights[4] = { 1.0f, 2.5f, -0.5f, 4.0f };
    for (int t = 0; t < 4; ++t) {
        tVect3 c[3];
        for (int i = 0; i < 3; ++i) {
            const int k = kTriangles[t][i];
            c[i] = tVect3(float(k & 1), heights[k], float(k >> 1));
        }
        EXPECT_GT(Cross(Sub(c[0], c[1]), Sub(c[1], c[2])).y, 0.0f) << t;
    }
}

TEST(TerrainCells, ARayCrossesACellFromAboveAndASegmentEitherWay)
{
    // The cell (3, 5) of a level block at height 2, 5 vertices a row.
    const std::vector<uint16_t> heights(5 * 7, 2);
    tVect3 corners[4];
    CellCorners(heights.data(), 5, 3, 5, corners);
    const struct
    {
        const char* what;
        tVect3 p, q;
        bool ray, segment;
    } cases[] = {
        { "down through", { 3.25f, 4.0f, 5.75f }, { 3.25f, 0.0f, 5.75f }, true, true },
        { "up through", { 3.25f, 0.0f, 5.75f }, { 3.25f, 4.0f, 5.75f }, false, true },
        { "down onto the surface", { 3.75f, 4.0f, 5.25f }, { 3.75f, 2.0f, 5.25f }, true, true },
        { "down from the surface", { 3.75f, 2.0f, 5.25f }, { 3.75f, 0.0f, 5.25f }, false, true },
        { "along the surface", { 3.1f, 2.0f, 5.1f }, { 3.9f, 2.0f, 5.9f }, false, false },
        { "over it", { 3.1f, 4.0f, 5.1f }, { 3.9f, 3.0f, 5.9f }, false, false },
        { "beside the cell", { 4.5f, 4.0f, 5.5f }, { 4.5f, 0.0f, 5.5f }, false, false },
        { "slanting across the diagonal", { 3.1f, 3.0f, 5.9f }, { 3.9f, 1.0f, 5.1f }, true, true },
    };
    for (const auto& c : cases) {
        tVect3 h(-1.0f, -1.0f, -1.0f), normal(0.0f, 0.0f, 0.0f);
        const bool ray = CellCrossing(corners, 0, c.p, c.q,
                                      [&](const tVect3& ta, const tVect3& tb, const tVect3& tc, const tVect3& m, float f0,
                                          float f1) {
                                          normal = m;
                                          return CrossesFromAbove(ta, tb, tc, c.p, c.q, f0, f1, &h);
                                      });
        const bool segment = CellCrossing(corners, 0, c.p, c.q,
                                          [&](const tVect3& ta, const tVect3& tb, const tVect3& tc, const tVect3&,
                                              float f0, float f1) { return CrossesEitherWay(ta, tb, tc, c.p, c.q, f0, f1); });
        EXPECT_EQ(ray, c.ray) << c.what;
        EXPECT_EQ(segment, c.segment) << c.what;
        EXPECT_TRUE(normal.x == 0.0f && normal.y > 0.0f && normal.z == 0.0f) << c.what;
        if (!ray)
            continue;
        const tPoint a = Of(c.p), b = Of(c.q);
        const double t = (a.y - 2.0) / (a.y - b.y);
        EXPECT_NEAR(h.x, a.x + (b.x - a.x) * t, 1e-6) << c.what;
        EXPECT_NEAR(h.y, 2.0, 1e-6) << c.what;
        EXPECT_NEAR(h.z, a.z + (b.z - a.z) * t, 1e-6) << c.what;
    }
}

TEST(TerrainCells, FloorToIntRoundsDownAsTheLibraryFloor)
{
    // Whole numbers, fractions on both sides of 0, the zeros and values an ulp from a whole number.
    const float values[] = { 0.0f,          -0.0f,         3.0f,    -3.0f, 0.25f, -0.25f, 1e-7f, -1e-7f,
                             2.9999998f,    -2.9999998f,   3.0000002f, -3.0000002f, 4095.9998f, -4096.0f,
                             8388607.5f,    -8388607.5f,   16777216.0f };
    for (const float v : values)
        EXPECT_EQ(FloorToInt(v), int(std::floor(v))) << v;
}

} // namespace
