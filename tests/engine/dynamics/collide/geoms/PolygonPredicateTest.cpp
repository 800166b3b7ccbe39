// Points in triangles, polygons and volumes; segments, planes and triangles meeting.

#include "engine/dynamics/collide/geoms/PolygonTests.h"

#include <gtest/gtest.h>

#include "engine/dynamics/collide/geoms/CollGeom.h"

namespace {

// Runs the point, segment, plane and triangle predicates on small figures, with hits and misses
// side by side. They answer 1 or 0, and some also write points through their last arguments; the
// segment and plane test does so even on a miss, so the answer has to be read before the point.
// Where the order of two end points does not matter, the smaller and the larger are compared.
TEST(PolygonPredicate, PointInPolygonAndVolume)
{
    // Vertices four floats apart: 4 extra bytes after each point.
    const float square[16] = { 0, 0, 0, 9, 1, 0, 0, 9, 1, 0, 1, 9, 0, 0, 1, 9 };
    const struct
    {
        float p[3];
        int32_t count, inside;
    } cases[] = {
        { { 0.5f, 0, 0.5f }, 4, 1 },
        { { 3, 0, 3 }, 4, 0 },
        { { 0.5f, 0, 0.5f }, 2, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(COLLISION_BRUTE::PointInPolygon(c.p, square, 4, c.count), c.inside) << c.p[0] << " " << c.count;

    // A face here is an outward normal and its distance, with inside meaning n.p <= d, so x = 0.5
    // is still in and 0.6 is out. cCollPlane takes the other sign, n.p + d = 0, so (1, 0, 0, -1)
    // below is the plane x = 1.
    const float faces[6][4] = { { 1, 0, 0, 0.5f }, { -1, 0, 0, 0.5f }, { 0, 1, 0, 0.5f },
                                { 0, -1, 0, 0.5f }, { 0, 0, 1, 0.5f }, { 0, 0, -1, 0.5f } };
    const float* planes[6] = { faces[0], faces[1], faces[2], faces[3], faces[4], faces[5] };
    const float onFace[3] = { 0.5f, 0, 0 }, outside[3] = { 0.6f, 0, 0 };
    EXPECT_EQ(PointInVolume(onFace, planes, 6), 1);
    EXPECT_EQ(PointInVolume(outside, planes, 6), 0);
    EXPECT_EQ(PointInVolume(outside, planes, 0), 1) << "no planes hold nothing out";
}

TEST(PolygonPredicate, SegmentsAndPlanes)
{
    const cCollPlane ground(0, 1, 0, 0);
    const float top[3] = { 0, 1, 0 }, bottom[3] = { 0, -1, 0 }, high[3] = { 0, 3, 0 };
    float x[3] = { 9, 9, 9 };
    EXPECT_EQ(TestSegmentPlaneIntersection(top, bottom, ground, x), 1);
    EXPECT_EQ(x[1], 0.0f);
    x[0] = 9;
    // Both ends are above the ground; the line through them meets it at the origin, past the lower
    // end.
    EXPECT_EQ(TestSegmentPlaneIntersection(high, top, ground, x), 0);
    EXPECT_EQ(x[0], 0.0f) << "the line's crossing is still written";
    EXPECT_EQ(TestSegmentPlaneIntersection(top, top, ground, x), 0) << "parallel";

    const cCollPlane px(1, 0, 0, -1), py(0, 1, 0, -2);
    float point[3], dir[3];
    ASSERT_EQ(TestPlanePlaneIntersection(px, py, point, dir), 1);
    EXPECT_FLOAT_EQ(point[0], 1);
    EXPECT_FLOAT_EQ(point[1], 2);
    EXPECT_FLOAT_EQ(point[2], 0);
    EXPECT_FLOAT_EQ(dir[2], 1);
    EXPECT_EQ(TestPlanePlaneIntersection(ground, cCollPlane(0, 1, 0, -5), point, dir), 0);
}

TEST(PolygonPredicate, CollinearSegmentsOverlap)
{
    const float x0[3] = { 0, 0, 0 }, x1[3] = { 1, 0, 0 }, x2[3] = { 2, 0, 0 }, x3[3] = { 3, 0, 0 };
    float a[3], b[3];
    ASSERT_EQ(TestColinearSegmentSegmentIntersection(x0, x2, x1, x3, a, b), 1);
    EXPECT_EQ(std::min(a[0], b[0]), 1.0f);
    EXPECT_EQ(std::max(a[0], b[0]), 2.0f);
    EXPECT_EQ(TestColinearSegmentSegmentIntersection(x0, x1, x2, x3, a, b), 0);
    ASSERT_EQ(TestColinearSegmentSegmentIntersection(x0, x3, x1, x2, a, b), 1) << "one inside the other";
    EXPECT_EQ(std::min(a[0], b[0]), 1.0f);
    EXPECT_EQ(std::max(a[0], b[0]), 2.0f);
}

TEST(PolygonPredicate, TrianglesMeet)
{
    // A flat triangle on y = 0 and an upright one through it along x.
    const float f1[3] = { -1, 0, -1 }, f2[3] = { 2, 0, -1 }, f3[3] = { -1, 0, 2 };
    // At y = 0 this triangle spans x from -0.25 to 0.25 on z = 0, within the flat one's -1 to 1
    // there.
    const float u1[3] = { -0.5f, -1, 0 }, u2[3] = { 0.5f, -1, 0 }, u3[3] = { 0, 1, 0 };
    float p[3], q[3];
    EXPECT_EQ(TestTriangleTriangleIntersection(f1, f2, f3, u1, u2, u3, p, q), 1);
    EXPECT_NEAR(p[1], 0.0f, 1e-6f);
    EXPECT_NEAR(q[1], 0.0f, 1e-6f);
    EXPECT_NEAR(p[2], 0.0f, 1e-6f);

    const float g1[3] = { -1, 1, -1 }, g2[3] = { 2, 1, -1 }, g3[3] = { -1, 1, 2 };
    EXPECT_EQ(TestTriangleTriangleIntersection(f1, f2, f3, g1, g2, g3, p, q), 0) << "parallel planes";
    // Ten along x, the triangle still crosses y = 0, but from 9.75 to 10.25. Crossing planes are
    // not enough: the two stretches on their shared line must overlap.
    const float far1[3] = { 9.5f, -1, 0 }, far2[3] = { 10.5f, -1, 0 }, far3[3] = { 10, 1, 0 };
    EXPECT_EQ(TestTriangleTriangleIntersection(f1, f2, f3, far1, far2, far3, p, q), 0) << "beside it";
}

TEST(PolygonPredicate, PointInTriangleSeesAWideAngle)
{
    const float a[3] = { 0, 0, 0 }, b[3] = { 1, 0, 0 }, c[3] = { 0, 0, 1 };
    // In x and z, the inner point sees b and c along (0.75, -0.25) and (-0.25, 0.75), whose dot
    // product -0.375 means more than a right angle. From the outer point it is 4, a narrow angle.
    const float in[3] = { 0.25f, 0, 0.25f }, out[3] = { 2, 0, 2 };
    EXPECT_EQ(PointInTriangle(in, a, b, c), 1);
    EXPECT_EQ(PointInTriangle(out, a, b, c), 0);
}

} // namespace
