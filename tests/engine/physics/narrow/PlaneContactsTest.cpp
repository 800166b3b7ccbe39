// Two spheres, a box on a plane and a cylinder on a plane.

#include "engine/physics/narrow/PairTests.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

void ExpectNear(const tVect3& v, const tVect3& want, const char* what)
{
    EXPECT_NEAR(v.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(v.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(v.z, want.z, 1e-5f) << what;
}

// Only the normal is scaled to unit length, d is taken as given. A point p lies on the plane when
// normal·p equals dist, so the normal (0, -1, 0) with dist -2.5 is a ceiling at y = 2.5.
tPlane Plane(tVect3 n, float d)
{
    VecNormalize(&n);
    tPlane plane{};
    plane.normal = n;
    plane.dist = d;
    return plane;
}

// Fills the whole record with one byte value, so a test can tell a field that was written from one
// left alone.
tColisionData Filled(unsigned char byte)
{
    tColisionData record;
    std::memset(&record, byte, sizeof record);
    return record;
}

} // namespace

TEST(PlaneContacts, SphereAgainstSphere)
{
    const tSphere a = { tVect3(0, 0, 0), 1 };
    // With B's centre outside A the depth is the sum of the radii less the distance, 1 + 1 - 1.5 =
    // 0.5. The point is B's surface nearest A, 1.5 - 1 = 0.5 along the normal, which runs from A
    // to B. The "too shallow" row answers 0 and yet its record is filled in, so a result of 0 does
    // not mean an untouched record.
    const struct { const char* what; tSphere b; int result; tVect3 point, normal; float depth; } cases[] = {
        { "1.5 apart", { tVect3(1.5f, 0, 0), 1 }, 1, tVect3(0.5f, 0, 0), tVect3(1, 0, 0), 0.5f },
        { "turned", { tVect3(0, 0, -1.5f), 1 }, 1, tVect3(0, 0, -0.5f), tVect3(0, 0, -1), 0.5f },
        { "too shallow", { tVect3(1.9995f, 0, 0), 1 }, 0, tVect3(0.9995f, 0, 0), tVect3(1, 0, 0), 0.0005f },
        // B's centre inside A: how far B reaches past A's surface.
        { "centre inside", { tVect3(0.8f, 0, 0), 0.5f }, 1, tVect3(0.3f, 0, 0), tVect3(1, 0, 0), 0.3f },
    };
    for (const auto& c : cases) {
        tColisionData record = Filled(0);
        EXPECT_EQ(SphereVsSphere(&a, &c.b, &record), c.result) << c.what;
        ExpectNear(record.m_vPoint, c.point, c.what);
        ExpectNear(record.m_vNormal, c.normal, c.what);
        EXPECT_NEAR(record.m_fDepth, c.depth, 1e-4f) << c.what;
    }
    // B's far side reaches 0.5 + 0.5 = 1 from A's centre, 1 short of A's radius 2, which gives the
    // depth -1.
    const tSphere big = { tVect3(0, 0, 0), 2 }, small = { tVect3(0.5f, 0, 0), 0.5f };
    tColisionData record = Filled(0);
    EXPECT_EQ(SphereVsSphere(&big, &small, &record), 0);
    EXPECT_FLOAT_EQ(record.m_fDepth, -1.0f) << "wholly inside";

    // Centres 2 apart with radii 1 and 1 only touch. Depth 0 counts as a miss, and here the record
    // is not written at all.
    const tSphere apart = { tVect3(2, 0, 0), 1 };
    record = Filled(0xA5);
    const tColisionData before = record;
    EXPECT_EQ(SphereVsSphere(&a, &apart, &record), 0);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << "a miss leaves the record as it was";
}

TEST(PlaneContacts, BoxAgainstPlane)
{
    const tPlane floor = Plane(tVect3(0, 1, 0), 0);
    // A face contact gives four corners and sets only the face flag, an edge gives two and sets
    // only the edge flag. The point is the middle of the listed corners, not its projection on the
    // plane: for the resting box the bottom is at 0.4 - 0.5 = -0.1, so the point has y = -0.1 and
    // the depth is 0.1.
    struct
    {
        const char* what;
        tVect3 position, axisX, axisY;
        int result, count;
        tVect3 point;
        float depth;
        uint32_t edge, face;
    } cases[] = {
        { "resting face", tVect3(0, 0.4f, 0), tVect3(1, 0, 0), tVect3(0, 1, 0), 1, 4, tVect3(0, -0.1f, 0), 0.1f, 0, 1 },
        // Turned 45 degrees about z: one edge (corners 3 and 6 of the corner order) lowest.
        { "on an edge", tVect3(0, 0.6f, 0), tVect3(0.70710677f, 0.70710677f, 0), tVect3(-0.70710677f, 0.70710677f, 0),
          1, 2, tVect3(0, 0.6f - 0.70710677f, 0), 0.70710677f - 0.6f, 1, 0 },
        { "above", tVect3(0, 0.6f, 0), tVect3(1, 0, 0), tVect3(0, 1, 0), 0, 0, tVect3(), 0.0f, 0, 0 },
        // Touching by less than 0.001 still answers 1.
        { "barely", tVect3(0, 0.4995f, 0), tVect3(1, 0, 0), tVect3(0, 1, 0), 1, 4, tVect3(0, -0.0005f, 0), 0.0005f, 0,
          1 },
    };
    for (const auto& c : cases) {
        tOOBB box;
        MakeBox(0.5f, 0.5f, 0.5f, &box);
        box.m_vPosition = c.position;
        // Only the x and y axes are replaced. The turned case rotates about z, so the z axis from
        // MakeBox still fits.
        box.m_vAxisX = c.axisX;
        box.m_vAxisY = c.axisY;
        // The non-zero fill shows that a miss, too, writes the flags, the depth and the point
        // list.
        tColisionData record = Filled(0x5A);
        ASSERT_EQ(BoxVsPlane(&box, &floor, &record, 1), c.result) << c.what;
        EXPECT_EQ(record.m_dwEdgeFlag, c.edge) << c.what;
        EXPECT_EQ(record.m_dwFaceFlag, c.face) << c.what;
        EXPECT_NEAR(record.m_fDepth, c.depth, 1e-5f) << c.what;
        // After a hit the entries from the count upwards must be zero, after a miss all eight.
        for (int k = c.result ? c.count : 0; k < 8; ++k)
            ExpectNear(record.m_aPoints[k], g_vZero, "unused list entries cleared");
        if (!c.result)
            continue;
        EXPECT_EQ(record.m_nPointCount, c.count) << c.what;
        ExpectNear(record.m_vPoint, c.point, c.what);
        ExpectNear(record.m_vNormal, floor.normal, c.what);
        for (int k = 0; k < c.count; ++k)
            EXPECT_LT(record.m_aPoints[k].y, 0.0f) << c.what << " entry " << k;
    }
    // Without refresh the stored corners are read as they stand.
    tOOBB box;
    MakeBox(0.5f, 0.5f, 0.5f, &box);
    // The corners still stand around the origin as MakeBox left them, four of them at y = -0.5. A
    // refresh from the new position would lift them to y = 9.5 and above, and the answer would be
    // 0.
    box.m_vPosition = tVect3(0, 10, 0);
    tColisionData record = Filled(0);
    EXPECT_EQ(BoxVsPlane(&box, &floor, &record, 0), 1);
    EXPECT_EQ(record.m_nPointCount, 4);
}

TEST(PlaneContacts, CylinderAgainstPlane)
{
    // The cylinder reaches 1 from its centre both along y and along x. In the tilted case the
    // deepest point is (-1, 1.2 - 1) = (-1, 0.2), which lies (-1 + 0.2) / √2 along the normal,
    // hence the depth 0.8 / √2. "Over a floor" ends exactly at y = 0, and touching alone is no
    // contact.
    const struct { const char* what; tVect3 centre; tPlane plane; int result; tVect3 point, normal; float depth; } cases[] = {
        { "on a floor", tVect3(2, 0.5f, 3), Plane(tVect3(0, 1, 0), 0), 1, tVect3(2, -0.5f, 3), tVect3(0, 1, 0), 0.5f },
        { "over a floor", tVect3(2, 1, 3), Plane(tVect3(0, 1, 0), 0), 0, tVect3(), tVect3(), 0 },
        { "under a ceiling", tVect3(0, 1.75f, 0), Plane(tVect3(0, -1, 0), -2.5f), 1, tVect3(0, 2.75f, 0),
          tVect3(0, -1, 0), 0.25f },
        // The floor tilted towards -x: the bottom rim point on the -x side reaches deepest.
        { "tilted", tVect3(0, 1.2f, 0), Plane(tVect3(1, 1, 0), 0), 1, tVect3(-1, 0.2f, 0),
          Plane(tVect3(1, 1, 0), 0).normal, 0.8f / std::sqrt(2.0f) },
        // A wall: the two rim points are equally deep, the contact midway up the side.
        { "wall", tVect3(0, 4, 0), Plane(tVect3(-1, 0, 0), -0.75f), 1, tVect3(1, 4, 0), tVect3(-1, 0, 0), 0.25f },
        { "wall apart", tVect3(0, 4, 0), Plane(tVect3(-1, 0, 0), -1.0005f), 0, tVect3(), tVect3(), 0 },
    };
    for (const auto& c : cases) {
        const tCylinder cyl = { c.centre, tVect3(1, 0, 0), 1, 1, std::sqrt(2.0f) };
        tColisionData record = Filled(0);
        ASSERT_EQ(CylinderVsPlane(&cyl, &c.plane, &record), c.result) << c.what;
        // The points, normals and depths in the rows of a miss are fillers and are not compared.
        if (!c.result)
            continue;
        ExpectNear(record.m_vPoint, c.point, c.what);
        ExpectNear(record.m_vNormal, c.normal, c.what);
        EXPECT_NEAR(record.m_fDepth, c.depth, 1e-5f) << c.what;
    }
}
