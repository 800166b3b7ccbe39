// The oriented box's corners and face planes, and the plane builders.

#include "engine/core/math/OOBB.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectVec(const tVect3& v, float x, float y, float z, const char* what)
{
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
}

} // namespace

TEST(OOBB, MakeBoxLaysOutCornersAndOutwardPlanes)
{
    tOOBB box;
    MakeBox(1.0f, 2.0f, 3.0f, &box);
    const float corners[8][3] = { { 1, 2, 3 },  { 1, 2, -3 },  { 1, -2, 3 },   { 1, -2, -3 },
                                  { -1, 2, 3 }, { -1, 2, -3 }, { -1, -2, -3 }, { -1, -2, 3 } };
    for (int i = 0; i < 8; ++i)
        ExpectVec(box.m_avCorners[i], corners[i][0], corners[i][1], corners[i][2], "corner");
    EXPECT_FLOAT_EQ(box.m_fRadius, std::sqrt(14.0f));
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
    box.m_vPosition = tVect3(0.0f, 0.0f, 7.0f);
    TransformBox(&box, turn44);
    ExpectVec(box.m_vPosition, 5.0f, 0.0f, 7.0f, "position");
    ExpectVec(box.m_vAxisX, 0.0f, 0.0f, -1.0f, "axis x");
    ExpectVec(box.m_vAxisZ, 1.0f, 0.0f, 0.0f, "axis z");
    ExpectVec(box.m_avCorners[0], 5.0f + 3.0f, 2.0f, 7.0f - 1.0f, "corner 0");

    tOOBB rel, abs, wm;
    MakeBox(1.0f, 2.0f, 3.0f, &rel);
    abs = wm = rel;
    TransformBoxRel(&rel, turn33);
    TransformBoxAbs(&abs, turn33);
    TransformBoxWMAxis(&wm, turn33);
    ExpectVec(wm.m_vAxisX, 1.0f, 0.0f, 0.0f, "stored axis kept");
    for (int i = 0; i < 8; ++i) {
        ExpectVec(abs.m_avCorners[i], rel.m_avCorners[i].x, rel.m_avCorners[i].y, rel.m_avCorners[i].z, "abs corner");
        ExpectVec(wm.m_avCorners[i], rel.m_avCorners[i].x, rel.m_avCorners[i].y, rel.m_avCorners[i].z, "wm corner");
    }
    ExpectVec(wm.m_aPlanes[1].normal, 0.0f, 0.0f, 1.0f, "wm plane 1");
}

TEST(OOBB, PlaneBuilders)
{
    tPlane plane;
    MakePlane(tVect3(0, 1, 0), tVect3(1, 1, 0), tVect3(0, 1, -1), &plane);
    ExpectVec(plane.normal, 0.0f, 1.0f, 0.0f, "three points");
    EXPECT_FLOAT_EQ(plane.dist, 1.0f);

    MakePlane(tVect3(0, 0, 0), tVect3(1, 1, 1), tVect3(2, 2, 2), &plane);
    ExpectVec(plane.normal, 0.0f, 0.0f, 0.0f, "collinear");
    EXPECT_EQ(plane.dist, 0.0f);

    const float line[6] = { 0, 0, 0, 0, 0, 1 };
    MakePlane(line, tVect3(0, 3, 0), &plane);
    ExpectVec(plane.normal, 1.0f, 0.0f, 0.0f, "line and point");
    EXPECT_FLOAT_EQ(plane.dist, 0.0f);

    const tVect3 n = MakePlane(tVect3(0, 2, 0), tVect3(4, 3, 0), &plane);
    ExpectVec(n, 0.0f, 2.0f, 0.0f, "returned normal");
    EXPECT_FLOAT_EQ(plane.dist, 6.0f);

    const float turn33[3][3] = { { 0, 0, -1 }, { 0, 1, 0 }, { 1, 0, 0 } };
    MakePlane(tVect3(1, 0, 0), tVect3(4, 0, 0), &plane);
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
    const tVect3* axes = &box.m_vAxisX;
    const tVect3 p(4, -1, 0.5f);
    tVect3 local, back;
    World2Local(&p, &box.m_vPosition, axes, &local);
    ExpectVec(local, 2.5f, -3, 3, "local point");
    Local2World(&local, &box.m_vPosition, axes, &back);
    ExpectVec(back, p.x, p.y, p.z, "point back");
    tVect3 dir;
    World2Local(&p, axes, &dir);
    ExpectVec(dir, -0.5f, -1, 4, "local direction");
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
