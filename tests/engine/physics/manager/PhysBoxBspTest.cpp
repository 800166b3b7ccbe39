// Boxes against the level by rays: records, depth limits, the motion filter and merging.

#include "engine/physics/manager/PhysBoxBsp.h"

#include <cmath>
#include <gtest/gtest.h>

#include "support/PhysFloor.h"

namespace {

// A level box of those half sizes with its centre at height y.
tOOBB Box(float y, float hx = 0.5f, float hy = 0.5f, float hz = 0.5f)
{
    tOOBB box;
    MakeBox(hx, hy, hz, &box);
    box.m_vPosition = tVect3(0.0f, y, 0.0f);
    TransformBox(&box);
    return box;
}

struct tResult
{
    int answer;
    int32_t count;
    int32_t raw;
    tColisionData records[BSP_BOX_RECORDS];
};

// The box comes by value, so a call cannot alter the caller's. raw starts at -7, a count that
// cannot occur, which shows whether the call wrote it. A zero motion leaves the motion filter out.
tResult TestBA(test::cPhysFloor& level, tOOBB box, uint32_t options, const tVect3& motion = g_vZero)
{
    tResult r{};
    r.raw = -7;
    tVect3 points[BSP_BOX_RECORDS];
    r.answer = BABoxOnBsp(&level, &box, motion, &r.count, r.records, &r.raw, points, options);
    return r;
}

TEST(PhysBoxBspTest, ABoxSunkIntoTheFloorGivesItsCornersOrTheirMerge)
{
    test::cPhysFloor level;
    // With the centre at 0.45 and a half height of 0.5 the bottom is at -0.05, so the four lower
    // corners end 0.05 deep and the rays to the upper four meet nothing.
    const tResult plain = TestBA(level, Box(0.45f), 0);
    ASSERT_EQ(plain.answer, 1);
    ASSERT_EQ(plain.count, 4);
    EXPECT_EQ(plain.raw, -7) << "without a merge the raw count is not written";
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(plain.records[i].m_fDepth, 0.05f, 1e-6f);
        EXPECT_EQ(plain.records[i].m_vNormal.y, 1.0f);
        EXPECT_NEAR(plain.records[i].m_vPoint.y, -0.05f, 1e-6f) << "the corner, not the hit";
    }
    EXPECT_EQ(level.m_nMask, 0x107ABDu);
    EXPECT_EQ(level.m_nRays, 8);

    // The corners' x and z of plus and minus 0.5 average to 0, while the equal depths stay 0.05.
    // raw keeps the 4 from before the merge.
    const tResult merged = TestBA(level, Box(0.45f), BSPOPT_MERGE);
    ASSERT_EQ(merged.answer, 1);
    ASSERT_EQ(merged.count, 1);
    EXPECT_EQ(merged.raw, 4);
    EXPECT_EQ(merged.records[0].m_nMergedCount, 4);
    EXPECT_NEAR(merged.records[0].m_fDepth, 0.05f, 1e-6f);
    EXPECT_NEAR(merged.records[0].m_vPoint.x, 0.0f, 1e-6f);
    EXPECT_NEAR(merged.records[0].m_vPoint.y, -0.05f, 1e-6f);
    EXPECT_NEAR(merged.records[0].m_vPoint.z, 0.0f, 1e-6f);
    EXPECT_EQ(TestBA(level, Box(0.45f), BSPOPT_MERGE_ALT).count, 1);
}

TEST(PhysBoxBspTest, DepthsAreLimitedShallowOnesDroppedAndStuckBoxesAnswerTwo)
{
    test::cPhysFloor level;
    // In the first row a centre at 1 and a half height of 3 put the lower corners 2 under the
    // floor. The depth is cut to 1, and the point is then the hit at y 0, not the corner. With
    // BSPOPT_FACES a face ray adds a fifth record and the limit falls to 0.1. At 0.0005 the record
    // is dropped, but the box still answers as touching.
    const struct
    {
        const char* what;
        float y, h;
        uint32_t options;
        int answer;
        int32_t count;
        float depth;
        float pointY;
    } cases[] = {
        { "a corner 2 inside: the limit at the hit", 1.0f, 3.0f, 0, 1, 4, 1.0f, 0.0f },
        { "with face rays the limit is 0.1", 1.0f, 3.0f, BSPOPT_FACES, 1, 5, 0.1f, 0.0f },
        { "0.0005 inside: no record, still a contact", 0.4995f, 0.5f, 0, 1, 0, 0.0f, 0.0f },
        { "clear of the floor", 0.6f, 0.5f, 0, 0, 0, 0.0f, 0.0f },
        { "the centre in solid", -0.1f, 0.5f, 0, 2, 0, 0.0f, 0.0f },
    };
    for (const auto& c : cases) {
        const tResult r = TestBA(level, Box(c.y, c.h, c.h, c.h), c.options);
        EXPECT_EQ(r.answer, c.answer) << c.what;
        ASSERT_EQ(r.count, c.count) << c.what;
        for (int32_t i = 0; i < r.count; ++i) {
            EXPECT_NEAR(r.records[i].m_fDepth, c.depth, 1e-5f) << c.what;
            EXPECT_NEAR(r.records[i].m_vPoint.y, c.pointY, 1e-5f) << c.what;
        }
    }
    tOOBB outside = Box(0.45f);
    outside.m_vPosition.x = 200.0f;
    EXPECT_EQ(TestBA(level, outside, 0).answer, 2) << "no leaf";
}

TEST(PhysBoxBspTest, MotionFiltersRaysAndFaceRaysCanBeLengthened)
{
    test::cPhysFloor level;
    // A box moving up cannot run into the floor below it, so its downward rays are left out
    // although its corners are 0.05 under.
    EXPECT_EQ(TestBA(level, Box(0.45f), 0, tVect3(0.0f, 1.0f, 0.0f)).answer, 0) << "rays against the motion are skipped";
    EXPECT_EQ(TestBA(level, Box(0.45f), 0, tVect3(0.0f, -1.0f, 0.0f)).count, 4);

    // Face rays along a0 are (h1^2 + h2^2) / h0 + h0 + 0.1 = 3.1 long: turned upright,
    // a box of 1 lying 2.05 above the floor reaches it with them only.
    tOOBB box = Box(2.05f, 1.0f, 1.0f, 1.0f);
    // The axes are turned by hand so that the box's first axis stands upright and the rays
    // BSPOPT_LONG_X lengthens run vertically. Without that option nothing gets past the bottom,
    // 1.05 above the floor, by enough; with it a ray of 3.1 from the centre at 2.05 ends 1.05
    // under.
    box.m_vAxisX = tVect3(0.0f, 1.0f, 0.0f);
    box.m_vAxisY = tVect3(-1.0f, 0.0f, 0.0f);
    EXPECT_EQ(TestBA(level, box, BSPOPT_FACES).answer, 0);
    const tResult longer = TestBA(level, box, BSPOPT_FACES | BSPOPT_LONG_X);
    ASSERT_EQ(longer.answer, 1);
    ASSERT_EQ(longer.count, 1);
    EXPECT_NEAR(longer.records[0].m_fDepth, 0.1f, 1e-6f) << "1.05 deep, limited";
}

TEST(PhysBoxBspTest, TheContentMaskFollowsTheOptions)
{
    test::cPhysFloor level;
    // With both options the mask is 0x7ABD, whose low digits are those of the default:
    // BSPOPT_MASK_PLAIN wins, and BSPOPT_MASK_NO_ENT changes nothing beside it.
    const struct
    {
        uint32_t options;
        uint32_t mask;
    } cases[] = { { 0, 0x107ABD }, { BSPOPT_MASK_NO_ENT, 0x107AB7 }, { BSPOPT_MASK_PLAIN | BSPOPT_MASK_NO_ENT, 0x7ABD } };
    for (const auto& c : cases) {
        TestBA(level, Box(0.45f), c.options);
        EXPECT_EQ(level.m_nMask, c.mask) << c.options;
    }
    const int caches = level.m_nCaches;
    TestBA(level, Box(0.45f), BSPOPT_CACHE_READY);
    EXPECT_EQ(level.m_nCaches, caches) << "the caller set the cache up";
}

TEST(PhysBoxBspTest, AxisAlignedBoxesMeetFloorAndCeiling)
{
    test::cPhysFloor level;
    int32_t count = -1;
    tColisionData records[BSP_BOX_RECORDS];
    // The bottom is at -0.05; pushing it out by the depth of 0.05 puts the point on the floor at
    // 0.
    tOOBB box = Box(0.95f, 0.5f, 1.0f, 0.5f);
    ASSERT_EQ(AABoxOnBsp(&level, &box, &count, records, 0), 1);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(records[0].m_fDepth, 0.05f, 1e-6f);
    EXPECT_NEAR(records[0].m_vPoint.y, 0.0f, 1e-6f) << "the bottom pushed out along the normal";
    EXPECT_EQ(records[0].m_nMergedCount, 1);
    // The cache is set up for more than the box: above the centre it takes the half height of 1
    // and a margin of 0.1.
    EXPECT_NEAR(level.m_Cache.max.y, 0.95f + 1.1f, 1e-6f);

    // The box's top is at 6. A ceiling at 5.7 is 0.3 inside and cut to 0.1; one at 5.95 is 0.05
    // inside and kept whole.
    const struct
    {
        float ceiling;  // above the centre, the box reaching 1 up
        int answer;
        int32_t count;
        float depth;
    } ceilings[] = { { 1.5f, 0, 0, 0.0f }, { 0.7f, 1, 1, 0.1f }, { 0.95f, 1, 1, 0.05f } };
    for (const auto& c : ceilings) {
        level.m_bCeiling = true;
        level.m_fCeiling = 5.0f + c.ceiling;
        box = Box(5.0f, 0.5f, 1.0f, 0.5f);
        EXPECT_EQ(AABoxOnBsp(&level, &box, &count, records, 0), c.answer) << c.ceiling;
        ASSERT_EQ(count, c.count) << c.ceiling;
        if (count) {
            EXPECT_NEAR(records[0].m_fDepth, c.depth, 1e-5f) << c.ceiling;
            EXPECT_EQ(records[0].m_vNormal.y, -1.0f);
        }
    }
    // Reads the record left by the last row of the table, so the order of the rows matters: the
    // top at 6 less the uncut 0.05.
    EXPECT_NEAR(records[0].m_vPoint.y, 5.95f, 1e-5f);
    level.m_fCeiling = 5.7f;
    box = Box(5.0f, 0.5f, 1.0f, 0.5f);
    AABoxOnBsp(&level, &box, &count, records, 0);
    EXPECT_NEAR(records[0].m_vPoint.y, 5.7f, 1e-5f) << "a cut depth sits at the hit point";

    // The upper box's four upper corners join the axis ray's record, the deepest kept.
    level.m_fCeiling = 5.0f + 0.24f + 0.7f - 0.05f;
    box = Box(5.0f, 0.5f, 1.0f, 0.5f);
    const int raysBefore = level.m_nRays;
    EXPECT_EQ(AABoxOnBsp(&level, &box, &count, records, BSPOPT_UPPER_BOX), 1);
    EXPECT_EQ(level.m_nRays - raysBefore, 8 + 6);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(records[0].m_nMergedCount, 5);
    EXPECT_NEAR(records[0].m_fDepth, 0.1f, 1e-5f);

    level.m_bCeiling = false;
    box = Box(-1.0f);
    EXPECT_EQ(AABoxOnBsp(&level, &box, &count, records, 0), 2);
    EXPECT_EQ(count, 0);
}

TEST(PhysBoxBspTest, RecordsMergeByNormalAndPlane)
{
    const float c10 = std::cos(10.0f * DEG2RAD);
    const float s10 = std::sin(10.0f * DEG2RAD);
    const float c15 = std::cos(15.0f * DEG2RAD);
    const float s15 = std::sin(15.0f * DEG2RAD);
    // The limit on the angle lies between 10 and 15 degrees. The height is not treated alike both
    // ways: a second point 0.02 below the first along its normal stays apart, while one 3 above it
    // still joins.
    const struct
    {
        const char* what;
        tVect3 normal2;
        float height2;  // of the second point along the first normal
        int32_t count;
    } cases[] = {
        { "10 degrees apart", tVect3(s10, c10, 0.0f), 0.0f, 1 },
        { "15 degrees apart", tVect3(s15, c15, 0.0f), 0.0f, 2 },
        { "0.02 deeper", tVect3(0.0f, 1.0f, 0.0f), -0.02f, 2 },
        { "higher", tVect3(0.0f, 1.0f, 0.0f), 3.0f, 1 },
    };
    for (const auto& c : cases) {
        tColisionData records[2]{};
        records[0].m_vNormal = tVect3(0.0f, 1.0f, 0.0f);
        records[0].m_fDepth = 0.02f;
        records[1].m_vNormal = c.normal2;
        records[1].m_vPoint = tVect3(1.0f, c.height2, 0.0f);
        records[1].m_fDepth = 0.04f;
        int32_t count = 2;
        // A merged record keeps the greater depth, 0.04 over 0.02, and the mean of the points: the
        // first lies at x 0 and the second at 1, giving 0.5.
        CheckCollisions(&count, records);
        EXPECT_EQ(count, c.count) << c.what;
        if (count == 1) {
            EXPECT_EQ(records[0].m_nMergedCount, 2) << c.what;
            EXPECT_EQ(records[0].m_fDepth, 0.04f) << c.what;
            EXPECT_FLOAT_EQ(records[0].m_vPoint.x, 0.5f) << c.what;
        } else {
            EXPECT_EQ(records[0].m_nMergedCount, 1) << c.what;
            EXPECT_EQ(records[1].m_nMergedCount, 1) << c.what;
        }
    }
}

TEST(PhysBoxBspTest, TheBoxBoundsSpanTheCorners)
{
    tOOBB box = Box(1.0f, 1.0f, 2.0f, 3.0f);
    // Half sizes 1, 2 and 3 about a centre at y 1 give x from -1 to 1, y from -1 to 3 and z from
    // -3 to 3.
    const tAABB bounds = GetBoxAABB(box);
    EXPECT_EQ(bounds.min.x, -1.0f);
    EXPECT_EQ(bounds.max.y, 3.0f);
    EXPECT_EQ(bounds.min.z, -3.0f);
}

} // namespace

// A floor whose cache claims to hold nothing within some bounds.
class cEmptyCacheFloor : public test::cPhysFloor
{
public:
    // Notes the bounds before answering, so a test can see how far the question reached. An answer
    // of 1 spares the rays and 0 lets them be cast.
    int HitCacheMisses(const tAABB& bounds) override
    {
        m_Asked = bounds;
        ++m_nAsked;
        return m_bEmpty ? 1 : 0;
    }
    bool m_bEmpty = true;
    int m_nAsked = 0;
    tAABB m_Asked;
};

TEST(PhysBoxBspTest, AnEmptyCacheAroundTheRaysSparesThemAndItsAnswerIsAMiss)
{
    cEmptyCacheFloor level;
    // raw is written as 0 here, so the -7 it started with is gone: with a merge asked for, sparing
    // the rays still settles the answer and both counts.
    const tResult spared = TestBA(level, Box(0.45f), BSPOPT_MERGE);
    EXPECT_EQ(level.m_nAsked, 1);
    EXPECT_EQ(level.m_nRays, 0);
    EXPECT_EQ(spared.answer, 0);
    EXPECT_EQ(spared.count, 0);
    EXPECT_EQ(spared.raw, 0);
    EXPECT_NEAR(level.m_Asked.min.y, -0.05f, 1e-6f) << "the bounds reach the corners";
    EXPECT_NEAR(level.m_Asked.max.y, 0.95f, 1e-6f);
    EXPECT_NEAR(level.m_Asked.min.x, -0.5f, 1e-6f);

    // For half sizes of 0.5 a lengthened face ray is (0.25 + 0.25) / 0.5 + 0.5 + 0.1 = 1.6 long.
    // The bounds must reach that far, or something between the box and the ray's end would be
    // missed.
    TestBA(level, Box(2.0f), BSPOPT_FACES | BSPOPT_LONG_X);
    EXPECT_NEAR(level.m_Asked.max.x, 1.6f, 1e-5f) << "and the lengthened face rays";

    level.m_bEmpty = false;
    const tResult cast = TestBA(level, Box(0.45f), BSPOPT_MERGE);
    EXPECT_EQ(level.m_nRays, 8);
    EXPECT_EQ(cast.answer, 1);
    EXPECT_EQ(cast.count, 1);
}
