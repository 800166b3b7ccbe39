// The entity camera: its orbit from the console values, its follow and look, and
// how it keeps out of the level's walls.

#include "game/module/camera/EntityCamera.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/core/math/RayHit.h"
#include "engine/world/bsp/BspTree.h"
#include "support/CameraScope.h"
#include "support/LevelFixture.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

using test::cCameraScope;

// Uses the entity camera by itself, without selecting it in the manager, so that only the shared
// orbit and follow code is tested.
class OrbitCamera : public ::testing::Test
{
protected:
    cCameraScope m_Scope;
    cEntityCamera m_Camera;
    cObjEntity m_Target;
};

} // namespace

TEST_F(OrbitCamera, TheOrbitFollowsTheConsoleAngles)
{
    // The offsets follow x = d * sin(angle) * cos(up), y = d * sin(up), z = -d * cos(angle) *
    // cos(up). For -90, 30 and 2 that is -2 * 0.866 = -1.732, 2 * 0.5 = 1 and 0.
    const struct { float angle, up, distance; tVect3 offset; } cases[] = {
        { 90.0f, 0.0f, 2.0f, { 2.0f, 0.0f, 0.0f } },
        { 0.0f, 0.0f, 3.0f, { 0.0f, 0.0f, -3.0f } },   // behind along -z
        { 0.0f, 90.0f, 1.0f, { 0.0f, 1.0f, 0.0f } },   // straight above
        { -90.0f, 30.0f, 2.0f, { -std::sqrt(3.0f), 1.0f, 0.0f } },
    };
    for (const auto& c : cases) {
        SetCamVar(CAMVAR_ANGLE, c.angle);
        SetCamVar(CAMVAR_ANGLE_UP, c.up);
        SetCamVar(CAMVAR_DISTANCE, c.distance);
        m_Camera.SetInitialConditions(&m_Target);
        test::ExpectNearVec(m_Camera.m_vDesiredOffset, c.offset, 1e-5f, "angle " + std::to_string(c.angle));
    }
    // Unchanged values leave an offset set from elsewhere alone.
    m_Camera.SetDesiredPos(tVect3(7.0f, 7.0f, 7.0f));
    m_Camera.SetInitialConditions(&m_Target);
    test::ExpectNearVec(m_Camera.m_vDesiredOffset, tVect3(7.0f, 7.0f, 7.0f), 0.0f, "no new orbit");
}

TEST_F(OrbitCamera, FollowsAtMostTenUnitsAnUpdateAndLooksAtTheEntity)
{
    // With no distance the goal is the entity itself, so the 25 units are covered in steps of 10,
    // 10 and 5.
    SetCamVar(CAMVAR_DISTANCE, 0.0f);
    m_Target.m_vPos = tVect3(25.0f, 0.0f, 0.0f);
    for (float expected : { 10.0f, 20.0f, 25.0f }) {
        m_Camera.Update(1.0f, &m_Target);
        test::ExpectNearVec(m_Camera.m_vPosition, tVect3(expected, 0.0f, 0.0f), 1e-4f, "10 closer per update");
    }
    m_Camera.m_vPosition = tVect3(20.0f, 0.0f, 0.0f);
    m_Camera.Update(0.0f, &m_Target);
    test::ExpectNearVec(m_Camera.m_vPosition, tVect3(20.0f, 0.0f, 0.0f), 0.0f, "a frame time of 0 moves nothing");
    // 100 * 0.01 is the whole way, and the 5 units left are below the limit of 10 for an update.
    m_Camera.Update(0.01f, &m_Target);
    test::ExpectNearVec(m_Camera.m_vPosition, m_Target.m_vPos, 1e-5f, "a rate of 100 a second arrives in 0.01 s");
    m_Camera.m_vPosition = tVect3(22.0f, 0.0f, 0.0f);
    m_Camera.Update(0.0f, &m_Target);
    // The goal becomes 25 - 3 = 22, where the camera already stands, so the look axis is exactly
    // the 3 units to the entity.
    m_Camera.SetDesiredPos(tVect3(-3.0f, 0.0f, 0.0f));
    m_Camera.Update(0.5f, &m_Target);
    test::ExpectNearVec(m_Camera.m_vLookAxis, tVect3(3.0f, 0.0f, 0.0f), 1e-5f, "the way to the entity");
}

// Adds a built level with walls, which the camera's hit test finds through g_pLevel.
class OrbitCameraLevel : public OrbitCamera
{
protected:
    OrbitCameraLevel()
    {
        // EXPECT and not ASSERT, because ASSERT returns a value-less statement that a constructor
        // doesn't allow.
        EXPECT_TRUE(test::ReadLevel(m_Level, tools::BoxRoomsLevel()));
        g_pLevel = &m_Level;
    }
    // The global pointer is cleared before the level it points to is destroyed.
    ~OrbitCameraLevel() override { g_pLevel = nullptr; }

    // The wall met along +x from the point.
    float WallX(const tVect3& from)
    {
        tRayHit hit;
        // The camera's own mask, so that the wall measured is one that the camera stops at.
        EXPECT_EQ(m_Level.RayHit(from, tVect3(1.0f, 0.0f, 0.0f), 1000.0f, &hit, cEntityCamera::HIT_MASK), 1);
        return hit.m_vPoint.x;
    }

    test::cLogCapture m_Log;
    test::cLevelQueryScope m_LevelScope;
    cBspTree m_Level;
};

TEST_F(OrbitCameraLevel, KeepsItsDistanceFromAWallAndSlidesAlongIt)
{
    const tVect3 centre(100.0f, 250.0f, 100.0f);
    const float wall = WallX(centre);
    tVect3 camera(wall - 0.3f, centre.y, centre.z);
    // Start and end are the same point, so without the forcing 1 this would count as no move and
    // be left alone.
    m_Camera.CheckHit(1, camera, camera);
    EXPECT_NEAR(camera.x, wall - 0.6f, 1e-3f) << "pushed out to 0.6 from the wall";
    EXPECT_NEAR(camera.y, centre.y, 1e-4f);

    // A move at an angle into the wall keeps its part along the wall.
    const tVect3 from(wall - 2.0f, centre.y, centre.z);
    // The move is 5 towards the wall and 4 along it. At most 1.4 of the first part fits before the
    // 0.6 margin, while the 4 stays whole.
    tVect3 to(wall + 3.0f, centre.y, centre.z + 4.0f);
    m_Camera.CheckHit(0, from, to);
    EXPECT_LE(to.x, wall - 0.6f + 1e-3f) << "never through the wall";
    EXPECT_NEAR(to.z, centre.z + 4.0f, 1e-3f) << "slid along it";

    // A move below 0.01 changes nothing unless forced, even inside the margin.
    tVect3 close(wall - 0.3f, centre.y, centre.z);
    // The move is only 0.005, so the camera stays 0.3 from the wall, although the margin is 0.6.
    m_Camera.CheckHit(0, tVect3(wall - 0.305f, centre.y, centre.z), close);
    EXPECT_NEAR(close.x, wall - 0.3f, 1e-5f);
}
