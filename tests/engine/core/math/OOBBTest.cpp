// The oriented box's corners and face planes, and the plane builders.

#include "engine/core/math/OOBB.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

void ExpectVec(const tVect3& v, float x, float y, float z, const char* what)
{
    // The comparison allows only a few units in the last place, which suits axes made of zeros and
    // ones. A turned zero may come out negative and still compares equal.
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
}

} // namespace

TEST(OOBB, MakeBoxLaysOutCornersAndOutwardPlanes)
{
    tOOBB box;
    MakeBox(1.0f, 2.0f, 3.0f, &box);
    // The first four corners have positive x and the last four negative x. The y and z signs do
    // not repeat between the halves: corner 6 has both negative and corner 7 only y, so an index
    // cannot be read as three sign bits.
    const float corners[8][3] = { { 1, 2, 3 },  { 1, 2, -3 },  { 1, -2, 3 },   { 1, -2, -3 },
                                  { -1, 2, 3 }, { -1, 2, -3 }, { -1, -2, -3 }, { -1, -2, 3 } };
    for (int i = 0; i < 8; ++i)
        ExpectVec(box.m_avCorners[i], corners[i][0], corners[i][1], corners[i][2], "corner");
    // The radius reaches from the centre to a corner: 1 + 4 + 9 = 14 under the root.
    EXPECT_FLOAT_EQ(box.m_fRadius, std::sqrt(14.0f));
    // Planes come in pairs, positive side first, for x, y and z. Both distances of a pair are
    // positive because the normals point outwards and the origin lies inside.
    const float planes[6][4] = { { 1, 0, 0, 1 },  { -1, 0, 0, 1 }, { 0, 1, 0, 2 },
                                 { 0, -1, 0, 2 }, { 0, 0, 1, 3 },  { 0, 0, -1, 3 } };
    for (int i = 0; i < 6; ++i) {
        ExpectVec(box.m_aPlanes[i].normal, planes[i][0], planes[i][1], planes[i][2], "plane normal");
        EXPECT_FLOAT_EQ(box.m_aPlanes[i].dist, planes[i][3]) << "plane " << i;
    }
}

TEST(OOBB, MatrixFormsTurnAxesAndOnlyShiftThePosition)
{
    // 90 degrees about y: x goes to -z, z to x.
    const float turn44[4][4] = { { 0, 0, -1, 0 }, { 0, 1, 0, 0 }, { 1, 0, 0, 0 }, { 5, 0, 0, 1 } };
    const float turn33[3][3] = { { 0, 0, -1 }, { 0, 1, 0 }, { 1, 0, 0 } };
    tOOBB box;
    MakeBox(1.0f, 2.0f, 3.0f, &box);
    // A position off the origin tells turning from shifting: turned, (0, 0, 7) would go to x = 7,
    // but it must only gain the 5 from the matrix.
    box.m_vPosition = tVect3(0.0f, 0.0f, 7.0f);
    TransformBox(&box, turn44);
    ExpectVec(box.m_vPosition, 5.0f, 0.0f, 7.0f, "position");
    ExpectVec(box.m_vAxisX, 0.0f, 0.0f, -1.0f, "axis x");
    ExpectVec(box.m_vAxisZ, 1.0f, 0.0f, 0.0f, "axis z");
    // Corner (1, 2, 3) turns to (3, 2, -1), and the new position (5, 0, 7) is then added.
    ExpectVec(box.m_avCorners[0], 5.0f + 3.0f, 2.0f, 7.0f - 1.0f, "corner 0");

    tOOBB rel, abs, wm;
    MakeBox(1.0f, 2.0f, 3.0f, &rel);
    // The three copies are taken before any transform, as each one changes its box in place.
    abs = wm = rel;
    TransformBoxRel(&rel, turn33);
    TransformBoxAbs(&abs, turn33);
    TransformBoxWMAxis(&wm, turn33);
    // This form turns the corners and planes but leaves the stored axes alone, so afterwards the
    // axes no longer describe the corners. The other two forms are compared by their corners.
    ExpectVec(wm.m_vAxisX, 1.0f, 0.0f, 0.0f, "stored axis kept");
    for (int i = 0; i < 8; ++i) {
        ExpectVec(abs.m_avCorners[i], rel.m_avCorners[i].x, rel.m_avCorners[i].y, rel.m_avCorners[i].z, "abs corner");
        ExpectVec(wm.m_avCorners[i], rel.m_avCorners[i].x, rel.m_avCorners[i].y, rel.m_avCorners[i].z, "wm corner");
    }
    // Plane 1 faces -x, and the turn sends x to -z, so its normal becomes +z.
    ExpectVec(wm.m_aPlanes[1].normal, 0.0f, 0.0f, 1.0f, "wm plane 1");
}

TEST(OOBB, PlaneBuilders)
{
    tPlane plane;
    // The normal is the cross product of the edges from the first point: (1, 0, 0) x (0, 0, -1) =
    // (0, 1, 0). Swapping the last two points would flip it.
    MakePlane(tVect3(0, 1, 0), tVect3(1, 1, 0), tVect3(0, 1, -1), &plane);
    ExpectVec(plane.normal, 0.0f, 1.0f, 0.0f, "three points");
    EXPECT_FLOAT_EQ(plane.dist, 1.0f);

    // Points on one line span no plane. Their cross product is zero, and the result is a zero
    // normal and distance rather than a division by zero length.
    MakePlane(tVect3(0, 0, 0), tVect3(1, 1, 1), tVect3(2, 2, 2), &plane);
    ExpectVec(plane.normal, 0.0f, 0.0f, 0.0f, "collinear");
    EXPECT_EQ(plane.dist, 0.0f);

    const float line[6] = { 0, 0, 0, 0, 0, 1 };
    // With the line starting at the origin, the normal is (0, 3, 0) x (0, 0, 1) = (3, 0, 0),
    // scaled to length 1. The plane holds the origin, so its distance is 0.
    MakePlane(line, tVect3(0, 3, 0), &plane);
    ExpectVec(plane.normal, 1.0f, 0.0f, 0.0f, "line and point");
    EXPECT_FLOAT_EQ(plane.dist, 0.0f);

    // This form takes a normal and a point and returns the normal without scaling it. The distance
    // is their dot product, 2 * 3 = 6, so it is a true length only for a unit normal.
    const tVect3 n = MakePlane(tVect3(0, 2, 0), tVect3(4, 3, 0), &plane);
    ExpectVec(n, 0.0f, 2.0f, 0.0f, "returned normal");
    EXPECT_FLOAT_EQ(plane.dist, 6.0f);

    const float turn33[3][3] = { { 0, 0, -1 }, { 0, 1, 0 }, { 1, 0, 0 } };
    MakePlane(tVect3(1, 0, 0), tVect3(4, 0, 0), &plane);
    // Turning about the origin changes the direction of the plane but not its distance from the
    // origin, so 4 stays.
    PlaneTransform(&plane, turn33);
    ExpectVec(plane.normal, 0.0f, 0.0f, -1.0f, "turned");
    EXPECT_FLOAT_EQ(plane.dist, 4.0f);
}

namespace {

// A box at (1, 2, 3) with half sizes (1, 2, 3), turned 90 degrees about y: its x axis is world -z.
tOOBB TurnedBox()
{
    tOOBB box;
    MakeBox(1.0f, 2.0f, 3.0f, &box);
    // With these axes the half size 1 runs along world z, 2 along y and 3 along x. The position
    // and axes are set before TransformBox so that it works from their final values.
    box.m_vPosition = tVect3(1, 2, 3);
    box.m_vAxisX = tVect3(0, 0, -1);
    box.m_vAxisY = tVect3(0, 1, 0);
    box.m_vAxisZ = tVect3(1, 0, 0);
    TransformBox(&box);
    return box;
}

} // namespace

TEST(OOBB, BoxFrameTransformsRoundTrip)
{
    const tOOBB box = TurnedBox();
    // The pointer to the first axis is used as an array of three, which relies on the x, y and z
    // axes lying next to each other in the box in that order.
    const tVect3* axes = &box.m_vAxisX;
    const tVect3 p(4, -1, 0.5f);
    tVect3 local, back;
    World2Local(&p, &box.m_vPosition, axes, &local);
    // The offset from the box is (3, -3, -2.5). Its dot products with the axes (0, 0, -1), (0, 1,
    // 0) and (1, 0, 0) give 2.5, -3 and 3.
    ExpectVec(local, 2.5f, -3, 3, "local point");
    Local2World(&local, &box.m_vPosition, axes, &back);
    ExpectVec(back, p.x, p.y, p.z, "point back");
    tVect3 dir;
    World2Local(&p, axes, &dir);
    // Without an origin nothing is subtracted, so the same dot products are taken of p itself.
    ExpectVec(dir, -0.5f, -1, 4, "local direction");
    // The direction form returns its output pointer, or null when there are no axes.
    ASSERT_EQ(Local2World(&dir, axes, &back), &back);
    ExpectVec(back, p.x, p.y, p.z, "direction back");
    // Null axes write nothing.
    tVect3 untouched(9, 9, 9);
    World2Local(&p, &box.m_vPosition, nullptr, &untouched);
    Local2World(&p, &box.m_vPosition, nullptr, &untouched);
    World2Local(&p, nullptr, &untouched);
    EXPECT_EQ(Local2World(&p, nullptr, &untouched), nullptr);
    ExpectVec(untouched, 9, 9, 9, "null axes");
}

TEST(OOBB, RayInBoxGivesWhereTheLineEnters)
{
    // The entry is the first crossing along the whole line, not only ahead of the origin. From y =
    // 10 along +y the box lies behind, and the answer is still y = 0, the face the line meets
    // first in its own direction.
    const tOOBB box = TurnedBox();  // spans x -2..4, y 0..4, z 2..4
    struct
    {
        tVect3 origin, dir;
        int result;
        tVect3 entry;
    } cases[] = {
        { tVect3(-10, 1, 3), tVect3(1, 0, 0), 1, tVect3(-2, 1, 3) },
        { tVect3(10, 1, 3), tVect3(-2, 0, 0), 1, tVect3(4, 1, 3) },  // not unit: normalised
        { tVect3(1, 1, 3), tVect3(0, 0, 1), 1, tVect3(1, 1, 2) },     // from inside: the entry behind
        { tVect3(1, 10, 3), tVect3(0, 1, 0), 1, tVect3(1, 0, 3) },    // the whole line, the box behind
        { tVect3(1, 10, 3), tVect3(1, 0, 0), 0, tVect3() },           // passes above
        { tVect3(1, 1, 3), tVect3(0, 0, 0), 0, tVect3() },            // no direction
    };
    for (const auto& c : cases) {
        const tRay ray = { c.origin, c.dir };
        // The nines stand in for a caller's old value, which a miss must leave as it was.
        tVect3 out(9, 9, 9);
        ASSERT_EQ(RayInBox(&ray, &box, &out), c.result) << c.origin.x << " " << c.dir.x;
        if (c.result) {
            EXPECT_NEAR(out.x, c.entry.x, 1e-5f);
            EXPECT_NEAR(out.y, c.entry.y, 1e-5f);
            EXPECT_NEAR(out.z, c.entry.z, 1e-5f);
        } else {
            ExpectVec(out, 9, 9, 9, "miss");
        }
    }
}

namespace {

// Unit axes of a frame turned by the angles (radians) about x, then y, then z.
void TurnedAxes(float ax, float ay, float az, tVect3 axes[3])
{
    // The three results are unit length and perpendicular, as the transforms need. With only az at
    // 90 degrees, the first axis becomes (0, 1, 0) and the second (-1, 0, 0).
    const float cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay), cz = std::cos(az),
                sz = std::sin(az);
    // Rows of Rz * Ry * Rx, transposed: the images of the world axes.
    axes[0] = tVect3(cz * cy, sz * cy, -sy);
    axes[1] = tVect3(cz * sy * sx - sz * cx, sz * sy * sx + cz * cx, cy * sx);
    axes[2] = tVect3(cz * sy * cx + sz * sx, sz * sy * cx - cz * sx, cy * cx);
}

} // namespace

TEST(OOBB, CyclicTransformsRoundTripOnTurnedFrames)
{
    const float turns[][3] = { { 0, 0, 0 }, { 0.3f, 0, 0 }, { 0, 1.2f, 0 }, { 0.4f, -0.7f, 2.1f }, { 3.0f, 0.2f, -1.4f } };
    const tVect3 origin(1.5f, -2, 0.25f);
    const tVect3 p(-3, 4.5f, 7);
    for (const auto& turn : turns) {
        tVect3 axes[3];
        TurnedAxes(turn[0], turn[1], turn[2], axes);
        tVect3 local, back;
        World2Local(&p, &origin, axes, &local);
        // Going back works because the axes are perpendicular and of unit length: the dot products
        // taken on the way in are then exactly the weights needed to rebuild the point.
        Local2World(&local, &origin, axes, &back);
        EXPECT_NEAR(back.x, p.x, 1e-5f);
        EXPECT_NEAR(back.y, p.y, 1e-5f);
        EXPECT_NEAR(back.z, p.z, 1e-5f);
        // Both directions must start from the same axis k to cancel out. The messages cast k to
        // int because a uint8_t would print as a character.
        for (uint8_t k = 0; k < 3; ++k) {
            World2Local(&p, &origin, axes, k, &local);
            Local2World(&local, &origin, axes, k, &back);
            EXPECT_NEAR(back.x, p.x, 1e-5f) << "k " << int(k) << " turn " << turn[2];
            EXPECT_NEAR(back.y, p.y, 1e-5f) << "k " << int(k);
            EXPECT_NEAR(back.z, p.z, 1e-5f) << "k " << int(k);
        }
    }
}

TEST(OOBB, CyclicTransformsTakeTheAxesFromK)
{
    const tOOBB box = TurnedBox();  // axes (0, 0, -1), (0, 1, 0), (1, 0, 0)
    const tVect3* axes = &box.m_vAxisX;
    const tVect3 unitX(1, 0, 0);
    tVect3 out;
    // k names the axis that local x follows, and y and z take the next ones in turn, wrapping
    // round. Here x runs along the second axis: (1, 2, 3) + (0, 1, 0) = (1, 3, 3).
    Local2World(&unitX, &box.m_vPosition, axes, 1, &out);
    ExpectVec(out, 1, 3, 3, "k 1: local x is A1");
    Local2World(&unitX, &box.m_vPosition, axes, 2, &out);
    ExpectVec(out, 2, 2, 3, "k 2: local x is A2");
    // Beyond the last axis no local coordinate contributes, yet the origin is still written.
    // World2Local with the same k writes nothing, as checked below.
    Local2World(&unitX, &box.m_vPosition, axes, 3, &out);
    ExpectVec(out, 1, 2, 3, "k 3: the origin");

    const tVect3 p(4, -1, 0.5f);  // plain local (2.5, -3, 3)
    World2Local(&p, &box.m_vPosition, axes, 1, &out);
    // Starting at the second axis, the coordinates are read in the order y, z, x.
    ExpectVec(out, -3, 3, 2.5f, "k 1 rotates the local coordinates");
    tVect3 untouched(9, 9, 9);
    World2Local(&p, &box.m_vPosition, axes, 3, &untouched);
    World2Local(&p, &box.m_vPosition, nullptr, 0, &untouched);
    Local2World(&p, &box.m_vPosition, nullptr, 0, &untouched);
    ExpectVec(untouched, 9, 9, 9, "k 3 or null axes write nothing");
}

TEST(OOBB, PointInBoxAndTheLineThroughAFace)
{
    const tOOBB box = TurnedBox();  // spans x -2..4, y 0..4, z 2..4
    // The faces belong to the box, and y = 4.001 against a limit of 4 shows that any slack is
    // smaller than a thousandth.
    const struct { tVect3 p; int in; } points[] = {
        { tVect3(1, 2, 3), 1 }, { tVect3(4, 0, 2), 1 },  // a corner counts
        { tVect3(1, 4, 3), 1 }, { tVect3(1, 4.001f, 3), 0 }, { tVect3(-2.01f, 2, 3), 0 },
    };
    for (const auto& c : points)
        EXPECT_EQ(PointInBox(&c.p, &box), c.in) << c.p.x << " " << c.p.y << " " << c.p.z;

    // The last ray starts above the box and drops 0.1 per unit of x. At x = -2 it is still at y =
    // 4.2, so it misses the side face, but it comes down through the top at x = 0, y = 4.
    const struct { tVect3 origin, dir; int met; } rays[] = {
        { tVect3(-10, 1, 3), tVect3(1, 0, 0), 1 },
        { tVect3(1, 1, 3), tVect3(0, 0, 1), 1 },     // from inside
        { tVect3(1, 10, 3), tVect3(0, -1, 0), 1 },
        { tVect3(1, 10, 3), tVect3(1, 0, 0), 0 },    // passes above
        { tVect3(-10, 1, 3), tVect3(0.0005f, 0, 0), 0 },  // not normalised: too short to count
        { tVect3(-10, 5, 3), tVect3(1, -0.1f, 0), 1 },
    };
    for (const auto& c : rays) {
        const tRay ray = { c.origin, c.dir };
        // This overload only answers whether the line meets the box. It uses the direction at its
        // given length, unlike the form with an entry point, so a very short direction counts as
        // none.
        EXPECT_EQ(RayInBox(&ray, &box), c.met) << c.origin.y << " " << c.dir.x << " " << c.dir.y;
    }
}
