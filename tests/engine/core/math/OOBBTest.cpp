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
