// Points, rays and segments against planes, spheres and upright cylinders.

#include "engine/core/math/ShapeTests.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Components are compared one by one within 1e-5, and `what` names the table row in a failure.
void ExpectNear(const tVect3& v, const tVect3& want, const char* what)
{
    EXPECT_NEAR(v.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(v.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(v.z, want.z, 1e-5f) << what;
}

// A point p lies on the plane when dot(normal, p) equals dist: normal (1, 0, 0) with dist 2 is the
// wall x = 2. Value initialisation zeroes whatever else the record holds.
tPlane Plane(const tVect3& n, float d)
{
    tPlane plane{};
    plane.normal = n;
    plane.dist = d;
    return plane;
}

tVect3 Unit(float x, float y, float z)
{
    tVect3 v(x, y, z);
    VecNormalize(&v);
    return v;
}

// Radius 1, half height 1, centred at (0, 1, 0): the caps at 0 and 2.
tCylinder Cylinder()
{
    // The last value agrees with the other sizes: a cap's rim lies sqrt(1 * 1 + 1 * 1) from the
    // centre.
    return tCylinder{ tVect3(0, 1, 0), tVect3(0, 0, 1), 1.0f, 1.0f, std::sqrt(2.0f) };
}

} // namespace

TEST(ShapeTests, PlaneAgainstSegmentsAndRays)
{
    const tPlane floor = Plane(tVect3(0, 1, 0), 0);
    // The return value and the written point are separate results: from height 1 to 0.5 the plane
    // lies at parameter 1 / 0.5 = 2, past the end, so the answer is 0, yet the point at height 0
    // is stored.
    const struct { tVect3 start, end; int crosses; bool written; tVect3 point; } segments[] = {
        { tVect3(0, 1, 0), tVect3(0, -1, 0), 1, true, tVect3(0, 0, 0) },
        { tVect3(0, 1, 0), tVect3(0, 0.5f, 0), 0, true, tVect3(0, 0, 0) },  // short: the point still written
        { tVect3(0, -1, 0), tVect3(0, -2, 0), 0, false, tVect3() },         // the plane behind the start
        { tVect3(0, 1, 0), tVect3(5, 1.001f, 0), 0, false, tVect3() },      // nearly parallel
        { tVect3(2, 3, 1), tVect3(2, 0, 1), 1, true, tVect3(2, 0, 1) },     // ends on the plane
    };
    for (const auto& c : segments) {
        const tSegment seg = { c.start, c.end };
        // Seeded with a point no row expects, so that an untouched output can be told from a
        // written zero.
        tVect3 out(9, 9, 9);
        EXPECT_EQ(PlaneVsSegment(&floor, &seg, &out), c.crosses) << c.start.y << " " << c.end.y;
        ExpectNear(out, c.written ? c.point : tVect3(9, 9, 9), "segment point");
    }

    const tPlane wall = Plane(tVect3(1, 0, 0), 2);
    tVect3 out;
    // The parameter may be negative: (2 - 3) / 1 = -1 leads back to x = 2, so the ray is met as a
    // whole line.
    const tRay away = { tVect3(3, 0, 0), tVect3(1, 0, 0) };
    EXPECT_EQ(PlaneVsRay(&wall, &away, &out), 1);
    ExpectNear(out, tVect3(2, 0, 0), "behind the origin");
    const tRay along = { tVect3(3, 0, 0), tVect3(0, 1, 0) };
    out = tVect3(9, 9, 9);
    EXPECT_EQ(PlaneVsRay(&wall, &along, &out), 0);
    ExpectNear(out, tVect3(9, 9, 9), "parallel");
}

TEST(ShapeTests, RaysThroughSpheres)
{
    const tSphere sphere = { tVect3(0, 0, 5), 1 };
    // `inside` belongs to the overload without an output, `meets` to the one with it. They differ
    // for the grazing row: at x = 1 the line passes at exactly the radius, which meets the sphere
    // without being inside.
    const struct { tVect3 origin, dir; int inside, meets; tVect3 entry; } cases[] = {
        { tVect3(0, 0, 0), tVect3(0, 0, 1), 1, 1, tVect3(0, 0, 4) },
        { tVect3(0, 0, 10), tVect3(0, 0, 1), 1, 1, tVect3(0, 0, 4) },   // the sphere behind: the line's entry
        { tVect3(1, 0, 0), tVect3(0, 0, 1), 0, 1, tVect3(1, 0, 5) },    // grazing: strictly inside fails
        { tVect3(1.5f, 0, 0), tVect3(0, 0, 1), 0, 0, tVect3() },
    };
    for (const auto& c : cases) {
        const tRay ray = { c.origin, c.dir };
        EXPECT_EQ(RayInSphere(&ray, &sphere), c.inside) << c.origin.x << " " << c.origin.z;
        tVect3 out(9, 9, 9);
        EXPECT_EQ(RayInSphere(&ray, &sphere, &out), c.meets) << c.origin.x << " " << c.origin.z;
        if (c.meets)
            ExpectNear(out, c.entry, "entry");
    }
}

TEST(ShapeTests, PointsAndRaysAgainstUprightCylinders)
{
    const tCylinder cyl = Cylinder();
    // The surface counts as inside, rim and caps included. The last point has x and z within the
    // radius, but 0.64 + 0.64 = 1.28 exceeds 1.
    const struct { tVect3 p; int in; } points[] = {
        { tVect3(0, 1, 0), 1 }, { tVect3(1, 2, 0), 1 }, { tVect3(0, 0, -1), 1 },
        { tVect3(0, 2.01f, 0), 0 }, { tVect3(0.8f, 1, 0.8f), 0 },
    };
    for (const auto& c : points)
        EXPECT_EQ(PointInCylinder(&c.p, &cyl), c.in) << c.p.x << " " << c.p.y << " " << c.p.z;

    // Two rows worked: "level" at z = 0.6 meets the side at x = -sqrt(1 - 0.36) = -0.8; "between
    // caps and side" passes the top's height at x = -2.5, outside the radius, and reaches x = -1
    // at height 0.5.
    const struct { const char* what; tVect3 origin, dir; int meets; tVect3 point; } rays[] = {
        // Through the centre both caps lie one half height away: the top is kept.
        { "tie", tVect3(0, 1, 0), tVect3(0, 1, 0), 1, tVect3(0, 2, 0) },
        { "from below", tVect3(0.5f, -3, 0), tVect3(0, 1, 0), 1, tVect3(0.5f, 0, 0) },
        { "level", tVect3(-5, 0.5f, 0.6f), tVect3(1, 0, 0), 1, tVect3(-0.8f, 0.5f, 0.6f) },
        { "level above", tVect3(-5, 2.5f, 0), tVect3(1, 0, 0), 0, tVect3() },
        { "level below", tVect3(-5, -0.5f, 0), tVect3(1, 0, 0), 0, tVect3() },
        // Slanted through the side, no x component: the side point's height from its parameter.
        { "side, no x", tVect3(0, 0, -5), Unit(0, 1, 5), 1, tVect3(0, 0.8f, -1) },
        { "side", tVect3(-5, 0, 0), Unit(5, 1, 0), 1, tVect3(-1, 0.8f, 0) },
        { "misses the side", tVect3(-5, 3, 0), Unit(5, 1, 0), 0, tVect3() },
        { "between caps and side", tVect3(-3, 2.5f, 0), Unit(1, -1, 0), 1, tVect3(-1, 0.5f, 0) },
    };
    for (const auto& c : rays) {
        const tRay ray = { c.origin, c.dir };
        EXPECT_EQ(RayInCylinder(&ray, &cyl), c.meets) << c.what;
        tVect3 out(9, 9, 9);
        ASSERT_EQ(RayInCylinder(&ray, &cyl, &out), c.meets) << c.what;
        if (c.meets) {
            ExpectNear(out, c.point, c.what);
            // Several directions have a zero component, and a division by it could leave an
            // infinity or NaN here.
            EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z)) << c.what;
        }
    }
}
