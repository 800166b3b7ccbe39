/*
 * Checks the axis-aligned box against values worked out by hand: how it is built, how far a point
 * lies from it and where it is nearest, and on which side of a plane it stands. The box and plane
 * cases are small tables run through pairs of functions that must agree. Plane sides read 1 for in
 * front, 2 for behind and 3 for crossing, while the tolerant form adds 0 for a box lying within
 * the tolerance.
 */
#include "engine/core/math/AABB.h"

#include <gtest/gtest.h>

namespace
{
tPlane MakePlane(float nx, float ny, float nz, float dist)
{
    // The type is 0, 1 or 2 for a normal along x, y or z, whatever its sign, and 3 for a slanted
    // one; signbits sets one bit per negative component. A normal of (0, -1, 0) gives type 1 and
    // signbits 2. The normal is stored as given, so callers pass unit length.
    tPlane p;
    p.normal = tVect3(nx, ny, nz);
    p.dist = dist;
    p.type = nx != 0 && ny == 0 && nz == 0 ? 0 : (nx == 0 && ny != 0 && nz == 0 ? 1 : (nx == 0 && ny == 0 && nz != 0 ? 2 : 3));
    p.signbits = (nx < 0 ? 1 : 0) | (ny < 0 ? 2 : 0) | (nz < 0 ? 4 : 0);
    return p;
}
} // namespace

TEST(AABB, Constructors)
{
    const tAABB a(tVect3(1, 2, 3), 0.5f, 1.0f, 2.0f);
    EXPECT_EQ(a.min.x, 0.5f);
    EXPECT_EQ(a.max.z, 5.0f);
    tAABB b;
    b.Set(tVect3(1, 1, 1), 2.0f);
    // Indices 0 to 2 read the minimum and 3 to 5 the maximum: 1 - 2 = -1 and 1 + 2 = 3.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b[i], i < 3 ? -1.0f : 3.0f);
}

TEST(AABB, DistanceAndNearestPoint)
{
    const tAABB box(0, 0, 0, 1, 1, 1);
    const struct { tVect3 p; float e; float dist; tVect3 nearest; } cases[] = {
        { { 4, 5, 0.5f }, 0.0f, 5.0f, { 1, 1, 0.5f } },       // 3 beyond x, 4 beyond y
        { { 0.5f, 0.5f, 0.5f }, 0.0f, -1.0f, { 0.5f, 0.5f, 0.5f } },
        { { 1.05f, 0.5f, 0.5f }, 0.1f, -1.0f, { 1.05f, 0.5f, 0.5f } },  // within the tolerance
        { { -2, 0.5f, 0.5f }, 0.0f, 2.0f, { 0, 0.5f, 0.5f } },
        { { -1, -2, 3 }, 0.0f, 3.0f, { 0, 0, 1 } },
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(DistToAABB(&box, &c.p, c.e), c.dist) << c.p.x << " " << c.p.y << " " << c.p.z;
        tVect3 out;
        // A distance of -1 marks a point inside or within tolerance; PointToAABB then returns 0
        // and gives the point itself back, unclamped.
        EXPECT_EQ(PointToAABB(&box, &c.p, &out, c.e), c.dist < 0 ? 0 : 1);
        EXPECT_FLOAT_EQ(out.x, c.nearest.x);
        EXPECT_FLOAT_EQ(out.y, c.nearest.y);
        EXPECT_FLOAT_EQ(out.z, c.nearest.z);
    }
}

TEST(AABB, PlaneSides)
{
    const tAABB box(-1, -1, -1, 1, 1, 1);
    const struct { tPlane plane; int side; } cases[] = {
        { MakePlane(1, 0, 0, -2), 1 },
        { MakePlane(1, 0, 0, 2), 2 },
        { MakePlane(1, 0, 0, 0.5f), 3 },
        { MakePlane(0, -1, 0, 2), 2 },     // -y = 2: the box lies at y > -2, behind
        { MakePlane(0, -1, 0, -2), 1 },
        { MakePlane(0, 0, -1, 0), 3 },
        { MakePlane(0.6f, 0.8f, 0, 1.5f), 2 },
        { MakePlane(0.6f, 0.8f, 0, -1.5f), 1 },
        { MakePlane(-0.6f, 0.8f, 0, 0.2f), 3 },
        { MakePlane(0, 0, 1, 1), 2 },      // touching from behind
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AABBPlaneSide(&box, &c.plane), c.side) << c.plane.normal.x << " " << c.plane.normal.y << " " << c.plane.dist;
        EXPECT_EQ(AABBPlaneSideGeneral(&box, &c.plane), c.side) << c.plane.normal.x << " " << c.plane.normal.y << " " << c.plane.dist;
    }
}

TEST(AABB, PlaneSidesWithTolerance)
{
    const tAABB flat(-1, -1, 2, 1, 1, 2);
    const tPlane z = MakePlane(0, 0, 1, 2);
    EXPECT_EQ(AABBPlaneSideEps(&flat, &z, 0.01f), 0);
    const tPlane tilted = MakePlane(0, 0.6f, 0.8f, 1.6f);
    const tAABB thin(-1, 0, 2, 1, 0, 2);
    EXPECT_EQ(AABBPlaneSideEps(&thin, &tilted, 0.01f), 0);
    const tAABB box(-1, -1, -1, 1, 1, 1);
    EXPECT_EQ(AABBPlaneSideEps(&box, &z, 0.01f), 2);
    // The box reaches 0.6 + 0.8 = 1.4 along this normal, short of 1.6, so it is behind.
    EXPECT_EQ(AABBPlaneSideEps(&box, &tilted, 0.01f), 2);
    EXPECT_EQ(AABBPlaneSideEps(&box, &tilted, 0.0f), 2);
    const tPlane through = MakePlane(0, -0.6f, 0.8f, 0.0f);
    EXPECT_EQ(AABBPlaneSideEps(&box, &through, 0.5f), 3);
    // The corners lie up to 1.4 on both sides: beyond 0.5, but within 2.
    EXPECT_EQ(AABBPlaneSideEps(&box, &through, 2.0f), 0);
}
