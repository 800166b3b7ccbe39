/*
 * Checks a rigid body on its own, without a world: force accumulators, the step that moves and
 * turns it, mass inverses and the saved block. The body holds its rotation as a quaternion and as
 * a matrix m_mR, and hands out position and orientation through cached copies in the engine's
 * layout, which is the transpose of m_mR. Flags mark those copies as current, so several tests
 * depend on the order of writing, stepping and reading.
 */
#include "engine/dynamics/world/PhysObject.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "engine/core/io/ByteStream.h"

namespace {

// Looks at three floats only, so the padding float of a four float vector is never compared.
void ExpectVec(const float* got, const tVect3& want, const char* what, float tolerance = 1e-6f)
{
    EXPECT_NEAR(got[0], want.x, tolerance) << what;
    EXPECT_NEAR(got[1], want.y, tolerance) << what;
    EXPECT_NEAR(got[2], want.z, tolerance) << what;
}

TEST(PhysObject, ANewBodyRestsUnturnedWithStaleCaches)
{
    cPhysObject body;
    EXPECT_EQ(body.m_dwType, cPhysObject::TYPE_BODY);
    // Has to come before GetOrientation, which sets the cached flag as a side effect of being
    // read.
    EXPECT_EQ(body.m_dwFlags, 0u);
    EXPECT_EQ(body.m_fInvMass, 0.0f);
    EXPECT_EQ(body.m_Mass.m_fMass, 0.0f);
    EXPECT_EQ(body.m_qRot[0], 1.0f);
    const float* m = body.GetOrientation();
    // Indices 0, 4 and 8 are the diagonal of a flat 3x3 matrix, so i % 4 == 0 picks out the ones.
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(m[i], i % 4 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(body.m_dwFlags, uint32_t(PHYS_BODY_ROT_CACHED));
}

TEST(PhysObject, ForcesAccumulateAtTheirPoints)
{
    cPhysObject body;
    const tVect3 place(2, 3, 4);
    body.SetPosition(&place);
    // A quarter turn about z: body x is world y.
    const float quarterZ[9] = { 0, 1, 0, -1, 0, 0, 0, 0, 1 };
    body.SetOrientation(quarterZ);
    const tVect3 f(0, 0, 1), fx(1, 0, 0);
    const tVect3 p(3, 3, 4), rel(1, 0, 0);

    // The torque is arm × force. For AddForceAtPos the arm is (3,3,4) - (2,3,4) = (1,0,0), and
    // crossed with (0,0,1) it gives (0,-1,0). With a relative position the arm (1,0,0) first turns
    // to (0,1,0), which gives (1,0,0). In the last row both turn to world y, so they are parallel
    // and the torque is zero.
    const struct { void (cPhysObject::*add)(const tVect3*, const tVect3*); const tVect3* f; tVect3 force, torque; const char* what; } cases[] = {
        { &cPhysObject::AddForceAtPos, &f, { 0, 0, 1 }, { 0, -1, 0 }, "AddForceAtPos" },
        { &cPhysObject::AddForceAtPosRel, &f, { 0, 0, 1 }, { 1, 0, 0 }, "AddForceAtPosRel" },
        { &cPhysObject::AddForceRelAtPos, &fx, { 0, 1, 0 }, { 0, 0, 1 }, "AddForceRelAtPos" },
        { &cPhysObject::AddForceRelAtPosRel, &fx, { 0, 1, 0 }, { 0, 0, 0 }, "AddForceRelAtPosRel" },
    };
    for (const auto& c : cases) {
        // The Add methods sum into the accumulators, so without clearing them each case would
        // include the forces of the one before.
        memset(body.m_vForce, 0, sizeof(body.m_vForce));
        memset(body.m_vTorque, 0, sizeof(body.m_vTorque));
        (body.*c.add)(c.f, c.add == &cPhysObject::AddForceAtPos || c.add == &cPhysObject::AddForceRelAtPos ? &p : &rel);
        ExpectVec(body.m_vForce, c.force, c.what);
        ExpectVec(body.m_vTorque, c.torque, c.what);
    }
    memset(body.m_vForce, 0, sizeof(body.m_vForce));
    memset(body.m_vTorque, 0, sizeof(body.m_vTorque));
    // One world vector (0,0,1) plus one body vector (1,0,0), which the quarter turn makes (0,1,0),
    // sum to (0,1,1) in both accumulators.
    body.AddForce(&f);
    body.AddForceRel(&fx);
    body.AddTorque(&f);
    body.AddTorqueRel(&fx);
    ExpectVec(body.m_vForce, tVect3(0, 1, 1), "plain forces");
    ExpectVec(body.m_vTorque, tVect3(0, 1, 1), "plain torques");
}

TEST(PhysObject, SpinningIntegratesARenormalisedRotation)
{
    cPhysObject body;
    const tVect3 spin(0, 1, 0), drift(1, 0, 0);
    body.SetAngularSpeed(&spin);
    body.SetLinearSpeed(&drift);
    for (int i = 0; i < 100; i++)
        body.MoveAndRotate(0.01f);
    // One rad/s for 100 steps of 0.01 s is about one radian. A first order quaternion step
    // followed by normalising turns by 2·atan(0.005), slightly less than 0.01, and a hundred of
    // those make 0.99999. The tolerance of 1e-4 covers the difference.
    const float c = std::cos(0.99999f), s = std::sin(0.99999f);
    const float want[3][3] = { { c, 0, s }, { 0, 1, 0 }, { -s, 0, c } };
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(body.m_mR[i][j], want[i][j], 1e-4f) << i << j;
    const float* q = body.m_qRot;
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-6f);
    ExpectVec(&body.GetPosition()->x, tVect3(1, 0, 0), "drift", 1e-5f);

    // Still: the rotation stays; a decayed quaternion is reset.
    cPhysObject still;
    // The squared length here is only 0.000005. Plain normalising would give about (0.894, 0.447,
    // 0, 0), but a quaternion this short is replaced by the identity.
    still.m_qRot[0] = 0.002f;
    still.m_qRot[1] = 0.001f;
    still.m_qRot[2] = 0.0f;
    still.m_qRot[3] = 0.0f;
    still.MoveAndRotate(0.03f);
    EXPECT_EQ(still.m_qRot[0], 1.0f);
    EXPECT_EQ(still.m_qRot[1], 0.0f);
    EXPECT_EQ(still.m_mR[0][0], 1.0f);
}

TEST(PhysObject, OrientationRoundTripsThroughTheQuaternion)
{
    // 180 degrees about each axis and a general turn: every branch of the conversion.
    const float halfX[9] = { 1, 0, 0, 0, -1, 0, 0, 0, -1 };
    const float halfY[9] = { -1, 0, 0, 0, 1, 0, 0, 0, -1 };
    const float halfZ[9] = { -1, 0, 0, 0, -1, 0, 0, 0, 1 };
    const float c = std::cos(0.7f), s = std::sin(0.7f);
    const float turnX[9] = { 1, 0, 0, 0, c, s, 0, -s, c };
    // For a half turn the trace is -1 and the first quaternion part is 0, so the conversion can't
    // divide by it and must start from the largest diagonal entry. The 0.7 turn has a trace of 1 +
    // 2·cos 0.7 = 2.53 and takes the ordinary way, with half angles of 0.35.
    const struct { const float* m; float q[4]; const char* what; } cases[] = {
        { halfX, { 0, 1, 0, 0 }, "half turn about x" },
        { halfY, { 0, 0, 1, 0 }, "half turn about y" },
        { halfZ, { 0, 0, 0, 1 }, "half turn about z" },
        { turnX, { std::cos(0.35f), std::sin(0.35f), 0, 0 }, "0.7 about x" },
    };
    for (const auto& k : cases) {
        cPhysObject body;
        body.SetOrientation(k.m);
        for (int i = 0; i < 4; i++) {
            EXPECT_FALSE(std::isnan(body.m_qRot[i])) << k.what;
            // A quaternion and its negative are the same rotation, so only sizes are compared. The
            // way back to the matrix below catches a wrong relative sign.
            EXPECT_NEAR(std::fabs(body.m_qRot[i]), std::fabs(k.q[i]), 1e-6f) << k.what << " q" << i;
        }
        // R is the transpose; the cache hands the engine's layout back.
        EXPECT_EQ(body.m_mR[0][1], k.m[3]) << k.what;
        // A step of no time turns nothing, but it rebuilds m_mR from the quaternion and makes the
        // cache stale. Without it the matrix read back would not have gone through the quaternion.
        body.MoveAndRotate(0.0f);
        const float* back = body.GetOrientation();
        for (int i = 0; i < 9; i++)
            EXPECT_NEAR(back[i], k.m[i], 1e-5f) << k.what << " m" << i;
    }
}

TEST(PhysObject, CachesRefreshOnlyWhenStale)
{
    cPhysObject body;
    const tVect3 p(1, 2, 3);
    body.SetPosition(&p);
    ExpectVec(&body.GetPosition()->x, p, "set");
    // Writing the field directly doesn't clear the cached flag, so the getter goes on returning
    // the old value until a step marks it stale.
    body.m_vPos[0] = 9.0f; // as the world's step writes it
    EXPECT_EQ(body.GetPosition()->x, 1.0f);
    body.MoveAndRotate(0.0f);
    EXPECT_EQ(body.GetPosition()->x, 9.0f);

    // The first read fills the cache, so the direct write to m_mR that follows is not seen by the
    // second read.
    const float* m = body.GetOrientation();
    body.m_mR[0][0] = 5.0f;
    EXPECT_EQ(body.GetOrientation()[0], 1.0f);
    EXPECT_EQ(m, body.GetOrientation()) << "a pointer into the body";
}

TEST(PhysObject, MassSetsTheInverses)
{
    cPhysObject body;
    cPhysMass box;
    box.SetBox(1.0f, tVect3(1, 2, 3)); // mass 6, diagonal (6.5, 5, 2.5)
    body.SetMass(box);
    EXPECT_FLOAT_EQ(body.m_fInvMass, 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(body.m_mInvI[0][0], 1.0f / 6.5f);
    EXPECT_FLOAT_EQ(body.m_mInvI[2][2], 0.4f);

    cPhysMass light;
    light.SetZero();
    // This mass is too small to invert, so the previous inverse of 1/6 stays. The inertia is
    // handled separately: it is all zero, can't be inverted, and the identity takes its place.
    light.m_fMass = 0.0001f;
    body.SetMass(light);
    EXPECT_FLOAT_EQ(body.m_fInvMass, 1.0f / 6.0f) << "kept";
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ(body.m_mInvI[i][j], i == j ? 1.0f : 0.0f) << "a singular inertia gives the identity";
    // A usable mass after the refused one shows that the inverse is replaced again.
    cPhysMass two;
    two.SetSphere(1.0f, 1.0f);
    two.AdjustMass(2.0f);
    body.SetMass(two);
    EXPECT_FLOAT_EQ(body.m_fInvMass, 0.5f);
}

TEST(PhysObject, SavesTheBlockAndTheBoneName)
{
    cPhysObjectBone bone;
    EXPECT_EQ(bone.m_dwType, cPhysObject::TYPE_BONE);
    bone.SetBoneName("BipPelvis");
    bone.m_nId = 7;
    const tVect3 p(1, 2, 3), w(0, 0.5f, 0);
    bone.SetPosition(&p);
    bone.SetAngularSpeed(&w);
    // Stepping and then reading the orientation gives the block a real rotation and filled caches,
    // so a byte comparison has more than initial values to look at.
    bone.MoveAndRotate(0.1f);
    bone.GetOrientation();
    cPhysMass mass;
    mass.SetSphere(2.0f, 0.3f);
    bone.SetMass(mass);

    cByteStream plain;
    cPhysObject body;
    // The two classes report differently: a plain body returns the bytes written, a bone returns
    // 1.
    EXPECT_EQ(body.Save(&plain), 308);
    EXPECT_EQ(plain.GetSize(), 308);

    cByteStream stream;
    EXPECT_EQ(bone.Save(&stream), 1);
    // 308 for the common block plus 10 for the nine letters of the name and its terminator.
    EXPECT_EQ(stream.GetSize(), 318);
    EXPECT_EQ(memcmp(stream.GetBuffer() + 308, "BipPelvis", 10), 0);

    stream.Rewind();
    cPhysObjectBone loaded;
    EXPECT_EQ(loaded.Load(&stream), 1);
    EXPECT_STREQ(loaded.GetBoneName(), "BipPelvis");
    // Saving the loaded bone again compares the whole block at once, cached values and flags
    // included.
    cByteStream again;
    loaded.Save(&again);
    ASSERT_EQ(again.GetSize(), 318);
    EXPECT_EQ(memcmp(again.GetBuffer(), stream.GetBuffer(), 318), 0) << "nothing recomputed on load";

    // A short stream keeps the presets of the single words.
    cByteStream header;
    // Twelve bytes hold the id but end before the type, so the id is read and the later words fall
    // back to their presets.
    header.InternalWrite(12, stream.GetBuffer());
    header.Rewind();
    cPhysObject cut;
    // A value other than the preset, to show that a failed read overwrites the field with 0
    // instead of leaving it.
    cut.m_fInvMass = 3.0f;
    cut.Load(&header);
    EXPECT_EQ(cut.m_nId, 7);
    EXPECT_EQ(cut.m_dwType, 0xFFFFFFFFu);
    EXPECT_EQ(cut.m_dwReserved, 0xFFFFFFFFu);
    EXPECT_EQ(cut.m_fInvMass, 0.0f);
}

TEST(PhysObject, BoneNamesKeepThirtyOneCharacters)
{
    cPhysObjectBone bone;
    // Forty characters go in. The first 31 stay, so the result ends with the 0 at index 30.
    bone.SetBoneName("0123456789012345678901234567890123456789");
    EXPECT_STREQ(bone.GetBoneName(), "0123456789012345678901234567890");
    // A null name is accepted and clears the one that was there.
    bone.SetBoneName(nullptr);
    EXPECT_STREQ(bone.GetBoneName(), "");
}

} // namespace
