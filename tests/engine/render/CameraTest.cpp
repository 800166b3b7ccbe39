/*
 * Drives a free camera through its three modes by setting its public angles, turns and position
 * and calling the matching Apply, then reads the result back as angles, axes or a matrix. Walking
 * levels the camera, flying keeps the roll, and free turning adds steps about the camera's own
 * axes. A new camera can be moved before an Apply. Angles are in degrees, with y up, +z forward
 * and a positive pitch looking down.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

namespace {

void ExpectVec(const tVect3& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-4f) << what;
    EXPECT_NEAR(v.y, y, 1e-4f) << what;
    EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

} // namespace

TEST(FreeCamera, WalkAndFlyBringThePitchIntoNinetyDegrees)
{
    // The pitch is first wrapped into -180 to 180 and then clamped: 270 becomes -90, -200 becomes
    // 160 and so 90, 400 becomes 40. Clamping alone would turn 270 into 90. The two half turns
    // keep their sides, 180 going to 90 and -180 to -90.
    const struct { float pitch; float after; } cases[] = {
        { 100.0f, 90.0f }, { 270.0f, -90.0f }, { -200.0f, 90.0f }, { -100.0f, -90.0f },
        { 45.0f, 45.0f },  { 400.0f, 40.0f },  { 180.0f, 90.0f },  { -180.0f, -90.0f }, { -540.0f, -90.0f },
    };
    for (const auto& c : cases) {
        cCamera camera;
        camera.m_vAngles = tVect3(c.pitch, 0.0f, 0.0f);
        camera.WalkApply();
        EXPECT_FLOAT_EQ(camera.m_vAngles.x, c.after) << c.pitch;
    }
}

TEST(FreeCamera, WalkDropsTheRollAndFlyKeepsIt)
{
    cCamera walk, fly;
    walk.m_vAngles = fly.m_vAngles = tVect3(10.0f, 20.0f, 30.0f);
    walk.m_vPos = fly.m_vPos = tVect3(1.0f, 2.0f, 3.0f);
    walk.WalkApply();
    fly.FlyApply();
    EXPECT_EQ(walk.m_vAngles.z, 0.0f);
    EXPECT_EQ(fly.m_vAngles.z, 30.0f);
    tVect3 angles;
    fly.GetRotation(&angles);
    ExpectVec(angles, 10.0f, 20.0f, 30.0f, "fly rotation");
    ExpectVec(fly.GetPosition(), 1.0f, 2.0f, 3.0f, "fly position");
    walk.GetRotation(&angles);
    ExpectVec(angles, 10.0f, 20.0f, 0.0f, "walk rotation");
}

TEST(FreeCamera, MovesGoAlongTheAxesOrTheHorizontal)
{
    cCamera fresh;
    fresh.WalkMove(tVect3(0.0f, 5.0f, 0.0f));
    ExpectVec(fresh.m_vPos, 0.0f, 5.0f, 0.0f, "a new camera moved up");

    // Looking straight down, the forward step of a walk has nowhere to go.
    cCamera down;
    down.m_vAngles = tVect3(90.0f, 0.0f, 0.0f);
    down.WalkApply();
    down.m_bWalk = 1;
    down.WalkMove(tVect3(0.0f, 0.0f, 3.0f));
    ExpectVec(down.m_vPos, 0.0f, 0.0f, 0.0f, "walk forward looking down");
    down.WalkMoveHorizontal(tVect3(0.0f, 0.0f, 3.0f));
    ExpectVec(down.m_vPos, 0.0f, 0.0f, 0.0f, "horizontal walk forward looking down");
    down.m_bWalk = 0;
    down.WalkMove(tVect3(0.0f, 0.0f, 3.0f));
    ExpectVec(down.m_vPos, 0.0f, -3.0f, 0.0f, "free move forward looking down");

    // Looking 45 degrees down to +x, a walk keeps a full step on the ground.
    cCamera slope;
    slope.m_vAngles = tVect3(45.0f, 90.0f, 0.0f);
    slope.WalkApply();
    slope.m_bWalk = 1;
    slope.WalkMove(tVect3(0.0f, 0.0f, 2.0f));
    // A pitch of 45 degrees leaves only 2 * cos 45 = 1.41 of the step on the ground; the 2 shows
    // that the flattened direction is brought back to unit length. Looking straight down, that
    // direction has no length to scale.
    ExpectVec(slope.m_vPos, 2.0f, 0.0f, 0.0f, "walk forward on a slope");
    slope.WalkMoveHorizontal(tVect3(1.0f, 4.0f, 0.0f));
    // At a yaw of 90 degrees right points to -z, so the step (1, 4, 0) adds 4 to y and takes 1
    // from z.
    ExpectVec(slope.m_vPos, 2.0f, 4.0f, -1.0f, "horizontal walk right and up");
}

TEST(FreeCamera, FreeTurnsAboutItsOwnAxes)
{
    cCamera camera;
    camera.m_vAngles = tVect3(20.0f, 30.0f, 0.0f);
    camera.FlyApply();
    float before[9];
    camera.GetRotation(before);
    camera.FreeApply();
    float after[9];
    camera.GetRotation(after);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(after[i], before[i], 1e-5f) << "zero steps [" << i << "]";

    // A quarter turn about the up axis turns forward to +x, as a yaw of 90 degrees
    // does, and leaves up alone.
    cCamera turn;
    turn.m_vTurn = tVect3(0.0f, 90.0f, 0.0f);
    turn.m_vPos = tVect3(0.0f, 1.0f, 0.0f);
    turn.FreeApply();
    ExpectVec(turn.GetForward(), 1.0f, 0.0f, 0.0f, "forward after yawing");
    ExpectVec(turn.GetUp(), 0.0f, 1.0f, 0.0f, "up after yawing");
    ExpectVec(turn.GetPosition(), 0.0f, 1.0f, 0.0f, "position");
}

TEST(FreeCamera, AxisRotationIsTheIdentityForNoAxis)
{
    float m[16];
    MatRotAxis(tVect3(0.0f, 0.0f, 0.0f), m, 45.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    // The axis itself stays put.
    MatRotAxis(tVect3(1.0f, 2.0f, 2.0f), m, 70.0f);
    // Multiplies the axis by the matrix, whose x row is elements 0, 4 and 8. The axis has length
    // 3, so it comes back unchanged only if MatRotAxis brings it to unit length itself.
    const float x = m[0] + 2 * m[4] + 2 * m[8], y = m[1] + 2 * m[5] + 2 * m[9], z = m[2] + 2 * m[6] + 2 * m[10];
    ExpectVec(tVect3(x, y, z), 1.0f, 2.0f, 2.0f, "axis");
}
