// Box against box and against a plane, and the clipping and culling they use.

#include "engine/dynamics/collide/geoms/BoxTests.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

#include "engine/dynamics/collide/geoms/CollGeom.h"
#include "engine/dynamics/joints/PhysContactGeom.h"

namespace {

// Places unit cubes at known spots and compares the contacts that come back with positions and
// depths worked out from the geometry. One count word is both input and output: it goes in as the
// room in the contact array and comes back as the number written, so it is set afresh before each
// pair test. The helpers for lines, clipping and culling are then called directly, where parallel
// lines and collinear points can be tried alone.
const float IDENTITY[12] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };

// The box is handed pointers to pos and rot, and a geometry that does not own its placement keeps
// the caller's pointers. A copy of this struct would therefore hold a box that still looks at the
// first one's arrays.
struct tPlacedBox
{
    float pos[4] = {};
    float rot[12];
    cCollBox box;

    explicit tPlacedBox(float x, float y = 0, float z = 0, const float* R = IDENTITY)
    {
        pos[0] = x, pos[1] = y, pos[2] = z;
        std::copy(R, R + 12, rot);
        box.m_vSides[0] = box.m_vSides[1] = box.m_vSides[2] = 1;
        box.SetPos(pos);
        box.SetRot(rot);
    }
};

// Rotation rows of a turn by a about the axis (unit).
void Turn(const float* axis, float a, float* R)
{
    const float c = std::cos(a), s = std::sin(a), t = 1 - c;
    const float x = axis[0], y = axis[1], z = axis[2];
    // Three rows of four with a zero closing each. About z by 45 degrees they are (c, -s, 0), (s,
    // c, 0) and (0, 0, 1) with c = s = 0.7071; an axis of another length would not give a
    // rotation.
    const float m[12] = { t * x * x + c,     t * x * y - s * z, t * x * z + s * y, 0,
                          t * x * y + s * z, t * y * y + c,     t * y * z - s * x, 0,
                          t * x * z - s * y, t * y * z + s * x, t * z * z + c,     0 };
    std::copy(m, m + 12, R);
}

TEST(BoxCollide, OverlappingCubesMeetOnAFace)
{
    // The cubes span -0.5 to 0.5 and 0.4 to 1.4 along x, so they share 0.1, and the contacts lie
    // on the second cube's near face at 0.4.
    tPlacedBox a(0), b(0.9f);
    tPhysContactGeom c[8] = {};
    uint32_t count = 0xABCD00u | 8u;
    ASSERT_EQ(cCollBox::TestBoxBox(&a.box, &b.box, c, sizeof(tPhysContactGeom), &count), 4);
    EXPECT_EQ(count, 0xABCD04u) << "the high bits stay";
    std::set<std::pair<float, float>> corners;
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(c[i].m_vPos[0], 0.4f, 1e-6f);
        EXPECT_NEAR(c[i].m_fDepth, 0.1f, 1e-6f);
        EXPECT_EQ(c[i].m_vNormal[0], -1.0f) << "from the second box toward the first";
        EXPECT_EQ(c[i].m_vNormal[1], 0.0f);
        corners.insert({ c[i].m_vPos[1], c[i].m_vPos[2] });
    }
    EXPECT_EQ(corners, (std::set<std::pair<float, float>>{ { -0.5f, -0.5f }, { -0.5f, 0.5f }, { 0.5f, -0.5f }, { 0.5f, 0.5f } }));

    // Three asked for: the first point, then those nearest 120 and 240 degrees on.
    tPhysContactGeom three[3] = {};
    count = 3;
    ASSERT_EQ(cCollBox::TestBoxBox(&a.box, &b.box, three, sizeof(tPhysContactGeom), &count), 3);
    EXPECT_EQ(three[0].m_vPos[1], c[0].m_vPos[1]);
    EXPECT_EQ(three[0].m_vPos[2], c[0].m_vPos[2]);
    std::set<std::pair<float, float>> chosen;
    for (const auto& k : three)
        chosen.insert({ k.m_vPos[1], k.m_vPos[2] });
    EXPECT_EQ(chosen.size(), 3u);

    tPlacedBox apart(1.1f);
    count = 8;
    EXPECT_EQ(cCollBox::TestBoxBox(&a.box, &apart.box, c, sizeof(tPhysContactGeom), &count), 0);
    EXPECT_EQ(count, 8u) << "nothing written";

    // Exchanged, the normal turns with the pair.
    count = 1;
    ASSERT_EQ(cCollBox::TestBoxBox(&b.box, &a.box, c, sizeof(tPhysContactGeom), &count), 1);
    EXPECT_EQ(c[0].m_vNormal[0], 1.0f);
}

TEST(BoxCollide, CrossedEdgesGiveOnePointBetweenThem)
{
    // The first cube turned 45 degrees about z shows an edge along z on top, the
    // second turned about x an edge along x below; they cross 0.02 deep.
    const float x[3] = { 1, 0, 0 }, z[3] = { 0, 0, 1 };
    // Half the diagonal of a unit face, 0.7071, is how far a turned cube's edge lies from its
    // centre. The upper cube's low edge is then at 1.4142 - 0.02 - 0.7071 = 0.6871 and the lower
    // cube's top edge at 0.7071, with 0.6971 midway.
    const float edge = std::sqrt(0.5f);
    float Rz[12], Rx[12];
    Turn(z, float(M_PI / 4), Rz);
    Turn(x, float(M_PI / 4), Rx);
    tPlacedBox a(0, 0, 0, Rz), b(0, 2 * edge - 0.02f, 0, Rx);
    tPhysContactGeom c[4] = {};
    uint32_t count = 4;
    ASSERT_EQ(cCollBox::TestBoxBox(&a.box, &b.box, c, sizeof(tPhysContactGeom), &count), 1);
    EXPECT_EQ(count, 1u);
    EXPECT_NEAR(c[0].m_fDepth, 0.02f, 1e-5f);
    EXPECT_NEAR(c[0].m_vPos[0], 0.0f, 1e-5f);
    EXPECT_NEAR(c[0].m_vPos[1], edge - 0.01f, 1e-5f) << "midway between the two edges";
    EXPECT_NEAR(c[0].m_vPos[2], 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(c[0].m_vNormal[1]), 1.0f, 1e-5f);
    EXPECT_LT(c[0].m_vNormal[1], 0.0f) << "from the second box toward the first";
}

TEST(BoxCollide, ClosestPointsOnLines)
{
    const float pa[3] = { 0, 0, 0 }, ua[3] = { 1, 0, 0 }, pb[3] = { 2, 1, 5 }, ub[3] = { 0, 0, 1 };
    float alpha, beta;
    ClosestPointsOnLines(pa, ua, pb, ub, &alpha, &beta);
    EXPECT_FLOAT_EQ(alpha, 2);
    EXPECT_FLOAT_EQ(beta, -5);
    ClosestPointsOnLines(pa, ua, pb, ua, &alpha, &beta);
    EXPECT_EQ(alpha, 0.0f) << "parallel";
    EXPECT_EQ(beta, 0.0f);
}

TEST(BoxCollide, QuadClippedToTheRectangle)
{
    const float h[2] = { 1, 1 };
    // Room for eight points of two floats: clipping a quad by four sides adds at most one vertex
    // per side.
    float ret[16];
    const float inside[8] = { -0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f };
    EXPECT_EQ(IntersectRectQuad(h, inside, ret), 4);
    EXPECT_EQ(ret[0], -0.5f);
    // A square turned 45 degrees over the rectangle's corners cuts every corner off.
    const float diamond[8] = { 0, -1.3f, 1.3f, 0, 0, 1.3f, -1.3f, 0 };
    // The diamond's outline is |x| + |y| = 1.3, so at x = 1 it crosses at y = -0.3 and 0.3; two
    // such points on each of the four sides make eight.
    EXPECT_EQ(IntersectRectQuad(h, diamond, ret), 8);
    for (int i = 0; i < 16; i++)
        EXPECT_LE(std::fabs(ret[i]), 1.0f + 1e-6f);
    const float outside[8] = { 2, 2, 3, 2, 3, 3, 2, 3 };
    EXPECT_EQ(IntersectRectQuad(h, outside, ret), 0);
}

TEST(BoxCollide, CullingSpreadsByAngleAndSurvivesALine)
{
    // The corners of a square, chosen from corner 0 two at a time: the opposite one.
    const float square[8] = { 1, 1, -1, 1, -1, -1, 1, -1 };
    int32_t out[4];
    // The corners stand at 45, 135, 225 and 315 degrees. Two picks are spaced 180 degrees apart,
    // so 45 leads to 225, which is index 2.
    CullCollisionPoints(4, square, 2, 0, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 2);
    // Points on one line have no centroid; the mean serves, and every index is distinct.
    const float line[8] = { 0, 0, 1, 0, 2, 0, 3, 0 };
    // Seen from the mean (1.5, 0) the points lie at only two angles, 0 and 180 degrees, so a point
    // already taken has to be barred from the later picks.
    CullCollisionPoints(4, line, 3, 1, out);
    EXPECT_EQ(out[0], 1);
    const std::set<int32_t> chosen(out, out + 3);
    EXPECT_EQ(chosen.size(), 3u);
    for (int32_t i : chosen)
        EXPECT_TRUE(i >= 0 && i < 4);
}

TEST(BoxCollide, BoxOnAPlane)
{
    tPlacedBox b(0, 0.4f);
    cCollPlane floor(0, 1, 0, 0);
    tPhysContactGeom c[4] = {};
    uint32_t count = 4;
    // Unlike the box pair, which returns the number of points, this returns 1 for a hit and leaves
    // the number in count. Three come back although there is room for four.
    ASSERT_EQ(cCollBox::TestBoxPlane(&b.box, &floor, c, sizeof(tPhysContactGeom), &count), 1);
    ASSERT_EQ(count, 3u);
    const float expected[3][3] = { { 0.5f, -0.1f, 0.5f }, { -0.5f, -0.1f, 0.5f }, { 0.5f, -0.1f, -0.5f } };
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(c[i].m_fDepth, 0.1f, 1e-6f) << i;
        EXPECT_EQ(c[i].m_vNormal[1], 1.0f);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(c[i].m_vPos[k], expected[i][k], 1e-6f) << i << "," << k;
    }
    count = 1;
    EXPECT_EQ(cCollBox::TestBoxPlane(&b.box, &floor, c, sizeof(tPhysContactGeom), &count), 1);
    EXPECT_EQ(count, 1u);

    // Tilted about z: the deepest corner alone reaches below.
    float R[12];
    const float z[3] = { 0, 0, 1 };
    Turn(z, 0.3f, R);
    // The turned cube reaches 0.5 * (cos 0.3 + sin 0.3) = 0.625 below its centre, so its lowest
    // point is near -0.025; unturned at this height it would clear the floor by 0.1.
    tPlacedBox tilted(0, 0.6f, 0, R);
    count = 3;
    ASSERT_EQ(cCollBox::TestBoxPlane(&tilted.box, &floor, c, sizeof(tPhysContactGeom), &count), 1);
    EXPECT_GE(count, 1u);
    EXPECT_LT(c[0].m_vPos[1], 0.0f);

    tPlacedBox above(0, 2);
    count = 3;
    c[0].m_fDepth = -7;
    EXPECT_EQ(cCollBox::TestBoxPlane(&above.box, &floor, c, sizeof(tPhysContactGeom), &count), 0);
    EXPECT_EQ(c[0].m_fDepth, -7.0f) << "nothing written";
}

} // namespace
