/*
 * Checks how a body advances by one time step and the helpers that step relies on. A typical test
 * writes a body's public members, calls Update with 0.02 s or a single helper, and compares the
 * members left behind. Update gathers the forces into totals, turns them into speeds that are
 * rounded and clamped, moves the body with the new speeds and clears the totals. Resting points,
 * stopping and force callbacks are tested apart from Update. The last test chains a thousand steps
 * and holds the resulting state to exact bits.
 */
#include "engine/physics/body/PhysObj.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysParalelipiped.h"

namespace {

class PhysObjStep : public ::testing::Test
{
protected:
    // The test framework builds a new fixture for each TEST_F, so the world is initialised again
    // before it; the truncation test calls only static functions and does without.
    PhysObjStep() { PhysWorldInit(); }
};

void ExpectVect(const tVect3& got, const tVect3& want, const char* what)
{
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

TEST(PhysObjFilters, TruncationKeepsDecimalsTowardsZeroAndSaturates)
{
    // The value is scaled, cut to an integer and scaled back: 0.123456 * 1e5 = 12345.6 becomes
    // 12345 and then 0.12345. Values beyond the 32-bit range end at its limits, about 21474.8 for
    // five digits. The comparison is exact, so a different order of these operations can fail it.
    const struct { float x; int digits; float want; const char* why; } cases[] = {
        { 0.123456f, 5, 0.12345f, "five decimals" },
        { -0.123456f, 5, -0.12345f, "towards zero" },
        { -0.1962f, 5, -0.1962f, "scaled in float: in double it would become -0.19619" },
        { 0.1234567f, 3, 0.123f, "three decimals" },
        { 7.9f, 0, 7.0f, "no decimals" },
        { 1e30f, 5, static_cast<float>(INT32_MAX) / 1e5f, "saturates at the top" },
        { -1e30f, 5, static_cast<float>(INT32_MIN) / 1e5f, "and at the bottom" },
        { NAN, 5, 0.0f, "not a number becomes 0" },
        { 0.123456f, 10, 0.123456f, "digits outside 0..9 leave the value" },
        { 0.123456f, -1, 0.123456f, "a negative count too" },
    };
    for (const auto& c : cases) {
        float x = c.x;
        cPhysObj::Truncate4(&x, c.digits);
        EXPECT_EQ(x, c.want) << c.why;
    }

    tVect3 v(0.005f, -0.01f, 0.02f);
    // Sets a component to 0 when its size is at most the limit: 0.005 and -0.01 vanish, the limit
    // itself included, and 0.02 stays.
    cPhysObj::Truncate1(&v, 0.01f);
    ExpectVect(v, tVect3(0, 0, 0.02f), "Truncate1");
    float small = -0.01f;
    cPhysObj::Truncate2(&small, 0.01f);
    EXPECT_EQ(small, 0.0f);
    float m[9] = { 0.123456f, 1, 2, 3, 4, 5, 6, 7, -0.987654f };
    cPhysObj::Truncate3(m, 2);
    EXPECT_FLOAT_EQ(m[0], 0.12f);
    EXPECT_FLOAT_EQ(m[8], -0.98f);
}

TEST_F(PhysObjStep, FiltersClampValuesAndSpeeds)
{
    cPhysObj body;
    float x = -3.0f, y = 1.5f;
    body.Filter1(&x, 2.0f);
    body.Filter1(&y, 2.0f);
    EXPECT_EQ(x, -2.0f);
    EXPECT_EQ(y, 1.5f);
    tVect3 v(5, -5, 1);
    // Clamps each component on its own, which may change the direction, while FilterSpeeds below
    // scales the whole vector: (30, 40, 0) has length 50 and is multiplied by 24 / 50.
    body.Filter2(&v, 2.0f);
    ExpectVect(v, tVect3(2, -2, 1), "Filter2");

    body.m_vLinearSpeed = tVect3(30, 40, 0);
    body.m_vAngularSpeed = tVect3(0, 0, 0);
    body.FilterSpeeds(1, 0, 0);
    ExpectVect(body.m_vLinearSpeed, tVect3(30, 40, 0), "a mode other than 0 leaves the speeds");
    body.FilterSpeeds(0, 0, 0);
    ExpectVect(body.m_vLinearSpeed, tVect3(14.4f, 19.2f, 0), "clamped to 24");
    ExpectVect(body.m_vAngularSpeed, g_vZero, "a zero vector stays");

    body.m_vLinearSpeed = tVect3(3, 0, 0);
    body.ApplyLinearAirFriction();
    ExpectVect(body.m_vLinearSpeed, tVect3(2.94f, 0, 0), "above 2.5 the air takes 2%");
    body.m_vLinearSpeed = tVect3(2.5f, 0, 0);
    body.ApplyLinearAirFriction();
    ExpectVect(body.m_vLinearSpeed, tVect3(2.5f, 0, 0), "at 2.5 nothing");

    for (int i = 0; i < 2000; ++i)
        body.DecrementFilters();
    EXPECT_EQ(body.m_afSpeedFilters[0], 4.0f);
    EXPECT_EQ(body.m_afSpeedFilters[1], 2.5f);
}

// The speed is updated before the position: 9.81 * 0.02 = 0.1962, and the position moves with that
// new speed, 0.1962 * 0.02 = 0.003924. With the old speed the body would not have moved in this
// step.
TEST_F(PhysObjStep, OneStepOfTheWeightFromRest)
{
    cPhysObj body;
    body.Update(0.02f);
    ExpectVect(body.m_vLinearSpeed, tVect3(0, -0.1962f, 0), "velocity");
    ExpectVect(body.m_vPosition, tVect3(0, -0.003924f, 0), "position");
    ExpectVect(body.m_vLastPosition, body.m_vPosition, "position after the step");
    ExpectVect(body.m_vLastSpeed, body.m_vLinearSpeed, "velocity after the step");
    ExpectVect(body.m_vTotalForce, g_vZero, "the totals are cleared");
    EXPECT_EQ(body.m_fTimeStep, 0.02f);
}

TEST_F(PhysObjStep, VelocitiesAreRoundedAndClampedInTheStep)
{
    cPhysObj fast;
    fast.ModifyPermForce(fast.m_nWeightForceId, g_vZero);
    fast.m_vLinearSpeed = tVect3(30, 40, 0);
    fast.m_vAngularSpeed = tVect3(0, 0, 0.1234567f);
    fast.Update(0.02f);
    ExpectVect(fast.m_vLinearSpeed, tVect3(14.4f, 19.2f, 0), "clamped");
    EXPECT_EQ(fast.m_vAngularSpeed.z, 0.12345f) << "five decimals";
    ExpectVect(fast.m_vLastRotation, tVect3(0, 0, 0.00246f), "the turn of the step, rounded");

    // The speed increment acts once.
    cPhysObj pushed;
    pushed.ModifyPermForce(pushed.m_nWeightForceId, g_vZero);
    pushed.m_vSpeedIncrement = tVect3(1, 0, 0);
    pushed.Update(0.02f);
    pushed.Update(0.02f);
    ExpectVect(pushed.m_vLinearSpeed, tVect3(1, 0, 0), "increment added once");
}

TEST_F(PhysObjStep, InstantaneousForcesLastOneStepPermanentOnesStay)
{
    cPhysObj body;
    body.ModifyPermForce(body.m_nWeightForceId, g_vZero);
    body.AddPermForce2(tVect3(0, 0, 1));
    body.AddInstForce1(tVect3(10, 0, 0));
    body.Update(0.02f);
    // Truncated, not rounded: 10 N over 0.02 s comes a shade under 0.2 in float.
    ExpectVect(body.m_vLinearSpeed, tVect3(0.19999f, 0, 0.02f), "both forces in the first step");
    EXPECT_EQ(body.m_nInstForces, 0);
    body.Update(0.02f);
    ExpectVect(body.m_vLinearSpeed, tVect3(0.19999f, 0, 0.04f), "only the permanent one in the second");

    // A force off the centre turns the body through its inertia.
    cPhysObj spun;
    for (int i = 0; i < 9; i += 4)
        spun.m_mBodyInertia[i] = spun.m_mWorldInvInertia[i] = 1.0f;
    spun.AddInstForce2(tVect3(0, 0, 5), tVect3(1, 0, 0));
    // Fills the totals that the next two calls work from, so it has to run first.
    spun.ComputeForcesAndTorques();
    ExpectVect(spun.m_vTotalTorque, tVect3(0, -5, 0), "r x F");
    tVect3 alpha;
    spun.ComputeAngularAcceleration(&alpha);
    ExpectVect(alpha, tVect3(0, -5, 0), "through the world inverse inertia");
    spun.ComputeRotationPoint();
    // The weight acts at the centre and adds 0 to the weighted points, but its 9.81 counts in the
    // length: 5 * 1 / 11.01 = 0.454.
    ExpectVect(spun.m_vRotationPoint, tVect3(5.0f / std::sqrt(9.81f * 9.81f + 25.0f), 0, 0),
               "force-weighted points over the resultant's length");
}

// Mass 0 makes a body deaf to forces, not motionless: it goes on at its own speed, 1 * 0.02 =
// 0.02. A frozen body does not use up its queued force, which then acts in the first step after
// the release.
TEST_F(PhysObjStep, ImmovableAndFrozenBodies)
{
    cPhysObj immovable(0.0f);
    immovable.m_vLinearSpeed = tVect3(1, 0, 0);
    immovable.AddInstForce1(tVect3(100, 100, 0));
    immovable.Update(0.02f);
    ExpectVect(immovable.m_vLinearSpeed, tVect3(1, 0, 0), "forces do not move it");
    ExpectVect(immovable.m_vPosition, tVect3(0.02f, 0, 0), "its velocity does");

    cPhysObj frozen;
    frozen.SetFrozen(1);
    frozen.AddInstForce1(tVect3(100, 0, 0));
    frozen.Update(0.02f);
    ExpectVect(frozen.m_vLinearSpeed, g_vZero, "frozen");
    EXPECT_EQ(frozen.m_nInstForces, 1) << "the body keeps the force; the facade drops it";
    frozen.SetFrozen(0);
    frozen.Update(0.02f);
    EXPECT_GT(frozen.m_vLinearSpeed.x, 0.0f);
}

struct tCallbackLog
{
    int m_nCalls = 0;
    float m_fStep = 0;
};

void PushX(cPhysObj*, float step, tVect3* force, uint32_t* work, void* user)
{
    auto* log = static_cast<tCallbackLog*>(user);
    log->m_nCalls++;
    log->m_fStep = step;
    work[6] = 1; // the scratch words are the callback's to write
    *force = tVect3(1, 0, 0);
}

TEST_F(PhysObjStep, ForceCallbacksAddThroughTheCentre)
{
    cPhysObj body;
    tCallbackLog log;
    for (int i = 0; i < 5; ++i)
        body.AddForceCallback(PushX, &log);
    EXPECT_EQ(body.m_nForceCallbacks, 4) << "a fifth is ignored";
    body.ComputeForcesAndTorques();
    EXPECT_EQ(log.m_nCalls, 4);
    EXPECT_EQ(log.m_fStep, 0.02f);
    ExpectVect(body.m_vTotalForce, tVect3(4, -9.81f, 0), "weight and four pushes");
    ExpectVect(body.m_vTotalTorque, g_vZero, "no torque");
}

// An active body may stop when it is slow, near enough to the ground by its level, and has its
// centre over a surface of more than two resting points. An immovable one needs neither ground nor
// points, and one without PHYS_ACTIVE only has to be untouched in this pass.
TEST_F(PhysObjStep, TestStopAsksSpeedsAndTheRestingSurface)
{
    const tVect3 square[4] = { { 1, -1, 1 }, { -1, -1, 1 }, { -1, -1, -1 }, { 1, -1, -1 } };
    const tVect3 oneSide[3] = { { 1, -1, 0 }, { 1, -1, 0.5f }, { 1, -1, -0.5f } };
    const struct
    {
        const char* what;
        tVect3 speed;
        uint32_t clear, set;
        int level;
        const tVect3* points;
        int count;
        float invMass;
        int stop;
    } cases[] = {
        { "slow over its resting points", { 0.4f, 0, 0 }, 0, 0, 500, square, 4, 1, 1 },
        { "too fast", { 0.6f, 0, 0 }, 0, 0, 500, square, 4, 1, 0 },
        { "away from the ground", { 0.4f, 0, 0 }, 0, 0, 1000, square, 4, 1, 0 },
        { "the centre beside its points", { 0.4f, 0, 0 }, 0, 0, 500, oneSide, 3, 1, 0 },
        { "two points are no surface", { 0.4f, 0, 0 }, 0, 0, 500, square, 2, 1, 0 },
        { "immovable and slow", { 0.4f, 0, 0 }, 0, 0, 1000, square, 0, 0, 1 },
        { "asleep and untouched, whatever its speed", { 5, 0, 0 }, PHYS_ACTIVE, 0, 1000, square, 0, 1, 1 },
        { "asleep but touched in this pass", { 5, 0, 0 }, PHYS_ACTIVE, PHYS_TOUCHED, 1000, square, 0, 1, 0 },
    };
    for (const auto& c : cases) {
        cPhysObj body;
        body.m_vLinearSpeed = c.speed;
        body.m_vAngularSpeed = tVect3(1, 0, 0);
        body.m_dwFlags = (body.m_dwFlags & ~c.clear) | c.set;
        body.m_nLevelFromGround = c.level;
        body.m_fInvMass = c.invMass;
        for (int i = 0; i < c.count; ++i)
            body.AddColisionPoint(c.points[i]);
        EXPECT_EQ(body.TestStop(), c.stop) << c.what;
    }
}

// A point's angle is measured from x towards z and kept between 0 and a full turn, so (0, -1, -1)
// gives three quarters and not minus one quarter.
TEST_F(PhysObjStep, RestingAnglesRunAroundTheCentre)
{
    cPhysObj body;
    body.m_nLevelFromGround = 0;
    const tVect3 square[4] = { { 1, -1, 0 }, { 0, -1, -1 }, { -1, -1, 0 }, { 0, -1, 1 } };
    for (const tVect3& p : square)
        body.AddColisionPoint(p);
    for (int i = 0; i < 20; ++i)
        body.AddColisionPoint(g_vZero);
    EXPECT_EQ(body.m_nRestingPoints, 16) << "sixteen at most";
    // Cuts the filler points off again; the first four entries are still the square.
    body.m_nRestingPoints = 4;
    ASSERT_EQ(body.GravityInRestingSurface(), 1);
    const float quarter = 1.5707964f;
    const float want[4] = { 0, 3 * quarter, 2 * quarter, quarter };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(body.m_afRestingAngles[i], want[i], 1e-4f) << i;
    // Sorts only the angles, so from here on an angle and a point with the same index need not
    // belong together.
    body.SortRestingPoints();
    EXPECT_NEAR(body.m_afRestingAngles[1], quarter, 1e-4f);
    EXPECT_NEAR(body.m_afRestingAngles[3], 3 * quarter, 1e-4f);
    ExpectVect(body.m_aRestingPoints[1], tVect3(0, -1, -1), "the points keep their order");
}

// FNV-1a over the bytes of the body's state.
uint64_t StateHash(const cPhysObj& body)
{
    // Each byte is mixed in before the multiplication, so the order of the add calls is part of
    // the result: a field added, dropped or moved here calls for a new constant in the test below.
    uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    };
    add(&body.m_vPosition, sizeof body.m_vPosition);
    add(&body.m_vLinearSpeed, sizeof body.m_vLinearSpeed);
    add(&body.m_vAngularSpeed, sizeof body.m_vAngularSpeed);
    add(body.m_mBasis, sizeof body.m_mBasis);
    add(body.m_mWorldInvInertia, sizeof body.m_mWorldInvInertia);
    return hash;
}

// The same bits in every build: the sanitizer build and the release build print the
// same hash, which this constant holds.
TEST_F(PhysObjStep, ATumbleUnderATorqueEndsAtTheSameBits)
{
    cPhysParalelipiped box(1.0f, 1.0f, 2.0f, 3.0f);
    box.AddPermForce1(tVect3(0, 0, 5), tVect3(0.5f, 0, 0));
    box.AddPermForce1(tVect3(3, 0, 0), tVect3(0, 0.4f, 0.2f));
    for (int step = 0; step < 1000; ++step)
        box.Update(0.02f);
    const uint64_t hash = StateHash(box);
    // Printed also when the test passes, so two builds can be compared. The cast fits the %llx
    // format, as uint64_t may be a different type.
    std::printf("tumble hash %016llx\n", static_cast<unsigned long long>(hash));
    EXPECT_EQ(hash, 0x061a95cae6c23455ull);
    // The hash cannot say whether the motion makes sense; these two bounds give a rough check,
    // with 1e-4 left for float rounding in the length.
    EXPECT_LE(VecLength(&box.m_vAngularSpeed), 8.0f + 1e-4f) << "within its limit";
    EXPECT_LT(box.m_vPosition.y, -100.0f) << "it fell";
}

} // namespace
