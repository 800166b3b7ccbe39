// The fly path: sampling, timing, the smoothed heading and the bounded record.

#include "common/ai/tasks/AIFlyPath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "engine/core/io/ByteStream.h"

namespace {

const tVect3 kZero(0.0f, 0.0f, 0.0f);

// Kind 0 from (0, 0, 0) to (10, 0, 0) at the given speeds.
std::unique_ptr<cAIFlyPath> Line(float speed0, float speed1, float fallback = 0.0f, float start = 0.0f)
{
    // The tangents are zero and the last two points repeat the segment's own ends, so the result
    // depends on the speeds, the fallback and the start time alone.
    auto path = std::make_unique<cAIFlyPath>();
    const tVect3 p1(10.0f, 0.0f, 0.0f);
    path->GeneratePath(cAIFlyPath::KIND_LINEAR, &kZero, &kZero, speed0, &p1, &kZero, speed1, &p1, &kZero, fallback,
                       start, cAIFlyPath::MAX_SAMPLES);
    return path;
}

} // namespace

TEST(AIFlyPath, ALineAtUnitSpeedLastsItsLengthAndHandsBackTheTimeLeft)
{
    auto path = Line(1.0f, 1.0f);
    ASSERT_EQ(path->m_nCount, 256);
    // Samples are spaced by 1/256 of the segment, not 1/255. Sample 255 therefore starts short of
    // the end point, and its end time closes the remaining gap to the full 10 s.
    EXPECT_NEAR(path->m_aSamples[1].m_vPoint.x, 10.0f / 256.0f, 1e-6f);
    EXPECT_NEAR(path->m_aSamples[255].m_fEndTime, 10.0f, 1e-4f);
    // Update takes the step by pointer and changes it: 12 s go in, the segment uses 10, and 2 are
    // left for whatever follows. The return value 0 means used up, 1 means a position and angles
    // were written.
    float dt = 12.0f;
    tVect3 pos(-1, -1, -1), angles(-1, -1, -1);
    EXPECT_EQ(path->Update(&dt, &pos, &angles), 0);
    EXPECT_NEAR(dt, 2.0f, 1e-4f);
    EXPECT_EQ(pos.x, -1.0f) << "a used-up segment writes no position";

    // The start time counts as already elapsed, so a step of 0.1 s leads to 0.35 s.
    auto half = Line(1.0f, 1.0f, 0.0f, 0.25f);
    dt = 0.1f;
    ASSERT_EQ(half->Update(&dt, &pos, &angles), 1);
    EXPECT_FLOAT_EQ(half->m_fElapsed, 0.35f);
    // Samples lie about 0.039 apart, so this tolerance holds only if the position is interpolated
    // between them.
    EXPECT_NEAR(pos.x, 0.35f, 1e-4f) << "along the line at unit speed";
    // Yaw is measured from +z toward +x, which makes +x 90 degrees.
    EXPECT_NEAR(angles.y, 90.0f, 1e-3f) << "heading along +x";
    EXPECT_NEAR(angles.x, 0.0f, 1e-3f);
}

TEST(AIFlyPath, ZeroSpeedsTakeTheFallbackAndNoSpeedAtAllPassesAtOnce)
{
    // Both end speeds are 0, so the fallback of 4 replaces them and the 10 units take 10 / 4 = 2.5
    // s.
    auto path = Line(0.0f, 0.0f, 4.0f);
    EXPECT_EQ(path->m_aSamples[0].m_fSpeed, 4.0f);
    EXPECT_EQ(path->m_aSamples[255].m_fSpeed, 4.0f);
    EXPECT_NEAR(path->m_aSamples[255].m_fEndTime, 2.5f, 1e-4f);
    // With no speed from any source the duration is 0 rather than endless, so the first positive
    // step uses the segment up and a flyer cannot hang on it.
    auto still = Line(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(still->m_aSamples[255].m_fEndTime, 0.0f);
    float dt = 0.1f;
    tVect3 pos, angles;
    EXPECT_EQ(still->Update(&dt, &pos, &angles), 0);
}

TEST(AIFlyPath, EqualPointsGiveTheIdentityHeading)
{
    cAIFlyPath path;
    const tVect3 p(3.0f, 1.0f, 2.0f);
    path.GeneratePath(cAIFlyPath::KIND_HERMITE_MANUAL, &p, &kZero, 1.0f, &p, &kZero, 1.0f, &p, &p, 1.0f, 0.0f, 256);
    // Equal points and zero tangents give a curve without length. A step of 0 still stays on it,
    // so the angles get written; the starting 9s prove that they were.
    float dt = 0.0f;
    tVect3 pos, angles(9, 9, 9);
    ASSERT_EQ(path.Update(&dt, &pos, &angles), 1);
    EXPECT_EQ(angles.x, 0.0f);
    EXPECT_EQ(angles.y, 0.0f);
    EXPECT_EQ(angles.z, 0.0f);
}

TEST(AIFlyPath, AutomaticTangentsAreCentralDifferences)
{
    const tVect3 p0(0, 0, 0), p1(4, 0, 0), after(4, 0, 4), before(-3, 0, 0);
    tVect3 t0(9, 9, 9), t1(9, 9, 9);
    cAIFlyPath::GenerateTangents(cAIFlyPath::KIND_HERMITE_AUTO, &p0, &t0, &p1, &t1, &after, &before);
    // P1 - B is (7, 0, 0), its unit (1, 0, 0), and the chord is 4 long, giving 4. B lies 3 away
    // and not 4, so an unscaled or halved difference would show.
    EXPECT_FLOAT_EQ(t0.x, 4.0f) << "the unit of P1 - B times the chord";
    EXPECT_FLOAT_EQ(t1.x, 4.0f);
    // Scaling this one to the chord as well would give about 2.83 on each axis instead of 4.
    EXPECT_FLOAT_EQ(t1.z, 4.0f) << "A - P0, unscaled";
    // The manual kind must leave the caller's tangents as they are.
    tVect3 m0(1, 2, 3), m1(4, 5, 6);
    cAIFlyPath::GenerateTangents(cAIFlyPath::KIND_HERMITE_MANUAL, &p0, &m0, &p1, &m1, &after, &before);
    EXPECT_EQ(m0.y, 2.0f);
    EXPECT_EQ(m1.z, 6.0f);
}

TEST(AIFlyPath, TheSmoothedYawStaysNearAFlightTurningThrough120)
{
    // One heading a call, turning 2 degrees each, through yaw -120 at pitch 0: without
    // sign alignment the mean's yaw swings through 0.
    cAIFlyPath path;
    // The path object lives outside the loop because its window of recent headings carries over
    // from one GeneratePath to the next. The yaw runs from -80 to -158, short of the wrap at -180.
    for (int step = 0; step < 40; step++) {
        const float yaw = (-80.0f - 2.0f * float(step)) / 57.29578f;
        const tVect3 a(0, 0, 0), b(std::sin(yaw), 0, std::cos(yaw));
        path.GeneratePath(cAIFlyPath::KIND_LINEAR, &a, &kZero, 1.0f, &b, &kZero, 1.0f, &b, &a, 1.0f, 0.0f, 256);
        float dt = 0.01f;
        tVect3 pos, angles;
        ASSERT_EQ(path.Update(&dt, &pos, &angles), 1);
        const float wanted = -80.0f - 2.0f * float(step);
        // Checked only around -120, once at least 16 headings have gone in. The limits lie 11
        // degrees outside the range, as a mean over past headings trails the current one.
        if (wanted <= -110.0f && wanted >= -130.0f) {
            EXPECT_GE(angles.y, -141.0f) << wanted;
            EXPECT_LE(angles.y, -99.0f) << wanted;
        }
    }
    // The window fills up to its size and stays there, however many headings follow.
    EXPECT_EQ(path.m_nWindow, cAIFlyPath::WINDOW);
}

TEST(AIFlyPath, TheRecordComesBackAndABoundlessOneIsRefused)
{
    auto path = Line(1.0f, 1.0f);
    // At 25.6 samples a second, 3.3 s falls in sample 84 (84.48), well inside the segment.
    float dt = 3.3f;
    tVect3 pos, angles;
    ASSERT_EQ(path->Update(&dt, &pos, &angles), 1);
    cByteStream stream;
    ASSERT_EQ(path->GameSave(&stream), 1);
    // The samples themselves are not in these 104 bytes, so loading has to rebuild them from the
    // saved parameters.
    EXPECT_EQ(stream.GetSize(), 4 + 4 + 96);
    stream.Rewind();
    cAIFlyPath loaded;
    ASSERT_EQ(loaded.GameLoad(&stream), 1);
    EXPECT_EQ(loaded.m_nCurrent, path->m_nCurrent);
    EXPECT_FLOAT_EQ(loaded.m_fElapsed, 3.3f);
    EXPECT_EQ(loaded.m_nWindow, 0) << "the window is not saved";

    struct tCase
    {
        int32_t count, index;
    };
    // One case for each limit: more samples than the maximum of 256, too few to form a segment, an
    // index one past the last sample, and a negative index other than the -1 of an empty path.
    for (const tCase& c : { tCase{ 1000, 0 }, tCase{ 1, 0 }, tCase{ 256, 256 }, tCase{ 256, -5 } }) {
        cAIFlyPath bad;
        bad.m_Params = path->m_Params;
        bad.m_Params.m_nCount = c.count;
        bad.m_nCount = 2;
        bad.m_nCurrent = c.index;
        cByteStream out;
        // Saving does not check the values; the refusal is the loader's task, and it must leave
        // the path empty.
        ASSERT_EQ(bad.GameSave(&out), 1);
        out.Rewind();
        cAIFlyPath refused;
        EXPECT_EQ(refused.GameLoad(&out), 0) << c.count << " samples, index " << c.index;
        EXPECT_EQ(refused.m_nCount, 0);
    }

    // A path that was never generated saves as 8 bytes without parameters, loads successfully with
    // index -1, and reports itself used up on the first update.
    cAIFlyPath pause;
    cByteStream out;
    ASSERT_EQ(pause.GameSave(&out), 1);
    EXPECT_EQ(out.GetSize(), 8);
    out.Rewind();
    cAIFlyPath again;
    ASSERT_EQ(again.GameLoad(&out), 1);
    EXPECT_EQ(again.m_nCurrent, -1);
    dt = 0.1f;
    EXPECT_EQ(again.Update(&dt, &pos, &angles), 0);
}
