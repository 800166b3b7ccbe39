/*
 * Checks the camera through its matrices and its six frustum planes: a test calls setters, then
 * compares what they computed with values worked out by hand or with those of a second camera.
 * Matrices are flat arrays of sixteen floats for row vectors, with the translation in elements 12
 * to 14. Small helpers test a point against the planes, compare float arrays and read words from a
 * saved block. Each test builds its own cameras, so their order does not matter.
 */
#include "engine/render/front/RenderCamera.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Inside when the point is behind all six planes.
bool Inside(const cRenderCamera& camera, const tVect3& p)
{
    // The normals point out of the volume. A point exactly on a plane gives 0 and counts as
    // outside, so the cases below keep clear of the boundaries.
    for (const tRenderPlane& plane : camera.m_aFrustum)
        if (plane.m_vNormal.x * p.x + plane.m_vNormal.y * p.y + plane.m_vNormal.z * p.z - plane.m_fDist >= 0.0f)
            return false;
    return true;
}

void ExpectNear(const float* a, const float* b, int count, float within, const char* what)
{
    for (int i = 0; i < count; ++i)
        EXPECT_NEAR(a[i], b[i], within) << what << " [" << i << "]";
}

uint32_t WordAt(const std::vector<uint8_t>& block, size_t at)
{
    // Built byte by byte, so the result depends neither on the host's byte order nor on alignment.
    // The index is unchecked: the caller must leave three more bytes after at.
    return uint32_t(block[at]) | uint32_t(block[at + 1]) << 8 | uint32_t(block[at + 2]) << 16
           | uint32_t(block[at + 3]) << 24;
}

} // namespace

TEST(RenderCamera, ANewCameraLooksAlongZThroughNinetyDegrees)
{
    const cRenderCamera camera;
    EXPECT_EQ(camera.m_nProjType, RENDER_PROJ_PERSPECTIVE);
    EXPECT_FLOAT_EQ(camera.m_mProj[0], 1.0f);
    EXPECT_FLOAT_EQ(camera.m_mProj[5], 1.0f);
    // Depth terms for near 0.01 and far 300: far / (far - near), and in element 14 -near * far /
    // (far - near). Element 11 copies the view depth into w for the divide.
    EXPECT_FLOAT_EQ(camera.m_mProj[10], 300.0f / 299.99f);
    EXPECT_FLOAT_EQ(camera.m_mProj[11], 1.0f);
    EXPECT_FLOAT_EQ(camera.m_mProj[14], -3.0f / 299.99f);
    EXPECT_EQ(camera.m_mProj[15], 0.0f);
    EXPECT_FLOAT_EQ(camera.m_fTanX, 1.0f);
    // A comparison of bytes, stricter than one of floats: -0.0 against 0.0 would fail.
    EXPECT_EQ(memcmp(camera.m_mView, camera.m_mCamera, sizeof(camera.m_mView)), 0); // both the identity

    // Half of 90 degrees has tangent 1, so at depth 10 the view reaches 10 to each side: 9 is in,
    // 11 is out. The last two cases lie just beyond the depths 0.01 and 300.
    const struct
    {
        tVect3 point;
        bool inside;
    } cases[] = {
        { tVect3(0.0f, 0.0f, 10.0f), true },
        { tVect3(9.0f, -9.0f, 10.0f), true },
        { tVect3(11.0f, 0.0f, 10.0f), false },  // right of the 90 degrees
        { tVect3(0.0f, 11.0f, 10.0f), false },  // above
        { tVect3(0.0f, 0.0f, -1.0f), false },   // behind
        { tVect3(0.0f, 0.0f, 0.001f), false },  // before the near plane
        { tVect3(0.0f, 0.0f, 301.0f), false },  // past the far plane
    };
    for (const auto& c : cases)
        EXPECT_EQ(Inside(camera, c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
    // Sign bits follow the normals: the left plane points to -x.
    EXPECT_EQ(camera.m_aFrustum[RENDER_PLANE_LEFT].m_wSigns & 1, 1);
    EXPECT_EQ(camera.m_aFrustum[RENDER_PLANE_RIGHT].m_wSigns & 1, 0);
}

TEST(RenderCamera, SettersGivenTheCurrentValuesRecomputeNothing)
{
    cRenderCamera camera;
    camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(camera.m_mProj[10], 500.0f / 499.7f);
    // A value only a recomputation would overwrite.
    camera.m_mProj[0] = 42.0f;
    // All three calls pass what the camera already holds, the last two its starting values. Had
    // one of them rebuilt the projection, element 0 would be 1 again instead of 42.
    camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
    camera.SetPerspective(90.0f, 1.0f, 1.0f);
    camera.SetProjectionType(RENDER_PROJ_PERSPECTIVE);
    EXPECT_EQ(camera.m_mProj[0], 42.0f);

    // The frustum may stop short of the projection.
    camera.SetZ(0.3f, 500.0f, 0.0f, 100.0f);
    // The changed fourth value does force a rebuild, which puts the 1 back over the 42. It moves
    // only the far plane, to 100; the projection's depth still runs to 500.
    EXPECT_FLOAT_EQ(camera.m_mProj[0], 1.0f);
    EXPECT_FLOAT_EQ(camera.m_mProj[10], 500.0f / 499.7f);
    EXPECT_TRUE(Inside(camera, tVect3(0.0f, 0.0f, 99.0f)));
    EXPECT_FALSE(Inside(camera, tVect3(0.0f, 0.0f, 101.0f)));
}

TEST(RenderCamera, PerspectiveValuesWaitOnAParallelCamera)
{
    cRenderCamera camera;
    camera.SetParallel(20.0f, 10.0f);
    // Width 20 and height 10 make the volume reach 10 sideways and 5 up and down at whatever
    // depth. With element 15 at 1, w stays 1 and nothing shrinks with distance.
    EXPECT_FLOAT_EQ(camera.m_mProj[0], 2.0f / 20.0f);
    EXPECT_FLOAT_EQ(camera.m_mProj[5], 2.0f / 10.0f);
    EXPECT_FLOAT_EQ(camera.m_mProj[10], 1.0f / 299.99f);
    EXPECT_FLOAT_EQ(camera.m_mProj[14], 0.01f / -299.99f);
    EXPECT_FLOAT_EQ(camera.m_mProj[15], 1.0f);
    EXPECT_TRUE(Inside(camera, tVect3(9.0f, 4.0f, 200.0f)));
    EXPECT_FALSE(Inside(camera, tVect3(11.0f, 0.0f, 200.0f)));
    EXPECT_FALSE(Inside(camera, tVect3(0.0f, -6.0f, 1.0f)));

    camera.SetFov(60.0f);
    EXPECT_TRUE(camera.IsParallel());
    EXPECT_FLOAT_EQ(camera.m_mProj[0], 0.1f);
    // The stored values, perspective again.
    camera.SetPerspective(60.0f, 1.0f, 1.0f);
    EXPECT_FALSE(camera.IsParallel());
    EXPECT_FLOAT_EQ(camera.m_mProj[0], 1.0f / std::tan(30.0f * 0.017453292f));
    camera.SetWidth(5.0f);
    EXPECT_FALSE(camera.IsParallel());
    EXPECT_FLOAT_EQ(camera.m_fParallelWidth, 5.0f);
}

TEST(RenderCamera, AnglesComeBackFromTheRotation)
{
    const struct
    {
        tVect3 direction;
        float pitch, yaw;
    } looks[] = {
        { tVect3(0.0f, 1.0f, 0.0f), -90.0f, 0.0f },  // straight up
        { tVect3(0.0f, -1.0f, 0.0f), 90.0f, 0.0f },  // straight down
        { tVect3(1.0f, 0.0f, 0.0f), 0.0f, 90.0f },
        { tVect3(0.0f, 0.0f, -2.0f), 0.0f, 180.0f },
        { tVect3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f },    // no direction: no turn
    };
    for (const auto& c : looks) {
        cRenderCamera camera;
        camera.SetRotation(c.direction, 0.0f);
        tVect3 angles;
        camera.GetRotation(&angles);
        EXPECT_NEAR(angles.x, c.pitch, 1e-4f) << c.direction.x << c.direction.y << c.direction.z;
        // 180 and -180 degrees are the same turn, so the sign of the yaw is left open.
        EXPECT_NEAR(std::fabs(angles.y), c.yaw, 1e-4f) << c.direction.x << c.direction.y << c.direction.z;
    }

    // Each pitch lies strictly between -90 and 90 degrees, where one rotation has one set of
    // angles; beyond that the same rotation could come back as other numbers.
    const tVect3 turns[] = { tVect3(30.0f, 45.0f, 10.0f), tVect3(-60.0f, -120.0f, 170.0f), tVect3(5.0f, 6.0f, 7.0f) };
    for (const tVect3& turn : turns) {
        cRenderCamera camera;
        camera.SetRotation(turn);
        tVect3 angles;
        camera.GetRotation(&angles);
        EXPECT_NEAR(angles.x, turn.x, 1e-4f);
        EXPECT_NEAR(angles.y, turn.y, 1e-4f);
        EXPECT_NEAR(angles.z, turn.z, 1e-4f);
    }
}

TEST(RenderCamera, ALookAtTurnsByItsRollAboutTheDirection)
{
    cRenderCamera camera;
    camera.SetPosLookAt(tVect3(1.0f, 2.0f, 3.0f), tVect3(1.0f, 2.0f, 13.0f), 90.0f);
    const tVect3 f = camera.GetForward(), r = camera.GetRight(), u = camera.GetUp();
    EXPECT_NEAR(f.z, 1.0f, 1e-6f);
    // A quarter turn of roll: the right axis points up, the up axis to -x.
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    EXPECT_NEAR(u.x, -1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(camera.GetPosition().z, 3.0f);
    // The view matrix takes the position to the origin.
    tVect3 p = camera.GetPosition(), seen;
    seen.x = p.x * camera.m_mView[0] + p.y * camera.m_mView[4] + p.z * camera.m_mView[8] + camera.m_mView[12];
    seen.y = p.x * camera.m_mView[1] + p.y * camera.m_mView[5] + p.z * camera.m_mView[9] + camera.m_mView[13];
    seen.z = p.x * camera.m_mView[2] + p.y * camera.m_mView[6] + p.z * camera.m_mView[10] + camera.m_mView[14];
    EXPECT_NEAR(seen.x, 0.0f, 1e-5f);
    EXPECT_NEAR(seen.y, 0.0f, 1e-5f);
    EXPECT_NEAR(seen.z, 0.0f, 1e-5f);
}

TEST(RenderCamera, ARestoredBlockGivesTheSameCamera)
{
    cRenderCamera kept;
    kept.SetZ(0.5f, 800.0f, 1.0f, 400.0f);
    kept.SetPerspective(70.0f, 0.75f, 1.0666f);
    kept.SetPosRot(tVect3(10.0f, -4.0f, 25.0f), tVect3(20.0f, -35.0f, 5.0f), 70.0f);
    std::vector<uint8_t> block(size_t(kept.GetPreCacheSize()));
    // Precache writes through a bare pointer, so the size is settled first. 104 bytes cannot hold
    // both the view and the camera matrix, 64 bytes each; Restore has to derive the rest.
    ASSERT_EQ(block.size(), 104u);
    kept.Precache(block.data());
    // Little-endian words: the projection type, then near and far after the view matrix.
    EXPECT_EQ(WordAt(block, 64), uint32_t(RENDER_PROJ_PERSPECTIVE));
    float zNear;
    const uint32_t bits = WordAt(block, 68);
    memcpy(&zNear, &bits, sizeof(zNear));
    EXPECT_EQ(zNear, 0.5f);

    cRenderCamera restored;
    restored.Restore(block.data());
    ExpectNear(restored.m_mCamera, kept.m_mCamera, 16, 1e-5f, "camera");
    ExpectNear(restored.m_mView, kept.m_mView, 16, 1e-6f, "view");
    ExpectNear(restored.m_mProj, kept.m_mProj, 16, 1e-6f, "projection");
    for (int i = 0; i < RENDER_PLANE_COUNT; ++i) {
        EXPECT_NEAR(restored.m_aFrustum[i].m_fDist, kept.m_aFrustum[i].m_fDist, 1e-3f) << i;
        EXPECT_NEAR(restored.m_aFrustum[i].m_vNormal.y, kept.m_aFrustum[i].m_vNormal.y, 1e-5f) << i;
    }

    cRenderCamera parallel;
    parallel.SetParallelPosAndRot(64.0f, 32.0f, tVect3(0.0f, 50.0f, 0.0f), tVect3(0.0f, -1.0f, 0.0f),
                                  tVect3(0.0f, 0.0f, 1.0f));
    parallel.Precache(block.data());
    // This camera was perspective until here, so Restore must replace the projection type too, not
    // only the numbers.
    restored.Restore(block.data());
    EXPECT_TRUE(restored.IsParallel());
    ExpectNear(restored.m_mProj, parallel.m_mProj, 16, 1e-6f, "parallel projection");
    ExpectNear(restored.m_mCamera, parallel.m_mCamera, 16, 1e-6f, "parallel camera");
}

TEST(RenderCamera, AViewMatrixPlacesTheCameraAtItsInverse)
{
    cRenderCamera placed;
    placed.SetPosRot(tVect3(3.0f, 4.0f, 5.0f), tVect3(10.0f, 20.0f, 30.0f), 90.0f);
    float view[16];
    memcpy(view, placed.m_mView, sizeof(view));
    cRenderCamera camera;
    camera.SetViewMatrix(view);
    ExpectNear(camera.m_mCamera, placed.m_mCamera, 16, 1e-5f, "camera");
    // The near plane's distance depends on position and direction, so it shows that the planes
    // were rebuilt along with the matrices.
    EXPECT_NEAR(camera.m_aFrustum[RENDER_PLANE_NEAR].m_fDist, placed.m_aFrustum[RENDER_PLANE_NEAR].m_fDist, 1e-4f);
}
