// The pair tests of spheres, upright cylinders and oriented boxes.

#include "engine/physics/narrow/PairTests.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

// Checks each component on its own against an absolute tolerance. The EXPECT form does not stop
// the test, so one bad row reports every wrong component and the loop goes on; the label in what
// is the one clue to which row failed.
void ExpectNear(const tVect3& v, const tVect3& want, const char* what, float tolerance = 1e-4f)
{
    EXPECT_NEAR(v.x, want.x, tolerance) << what;
    EXPECT_NEAR(v.y, want.y, tolerance) << what;
    EXPECT_NEAR(v.z, want.z, tolerance) << what;
}

// Zeroing the record gives a known start: a value found in it after a call was written by that
// call. The byte comparison of two records in the box test also needs it, since fields a call
// leaves alone must match there too.
tColisionData Blank()
{
    tColisionData record;
    std::memset(&record, 0, sizeof record);
    return record;
}

tCylinder Cylinder(const tVect3& centre, float radius, float half)
{
    // The last value is derived from the other two: the distance from the centre to the rim, the
    // radius of a sphere that encloses the cylinder. Radius 1 and half height 1 give 1.41421. It
    // has to be computed again if either size changes.
    return tCylinder{ centre, tVect3(1, 0, 0), radius, half, std::sqrt(radius * radius + half * half) };
}

// A box of the half sizes at the centre, its axes the rows given, corners and planes built.
tOOBB Box(const tVect3& centre, const tVect3& half, const tVect3& ax = g_vAxisX, const tVect3& ay = g_vAxisY,
          const tVect3& az = g_vAxisZ)
{
    tOOBB box;
    // MakeBox goes first because it leaves a usable box at the origin along the world axes, as the
    // sphere table shows by testing its result directly. The position and axes written afterwards
    // replace that placing.
    MakeBox(half.x, half.y, half.z, &box);
    box.m_vPosition = centre;
    box.m_vAxisX = ax;
    box.m_vAxisY = ay;
    box.m_vAxisZ = az;
    // This has to come last: corners and planes are derived from the position and axes set above,
    // so a box changed after this call would carry stale ones.
    TransformBox(&box);
    return box;
}

// The axes of a frame turned by the angle (radians) about a unit axis.
void Turned(const tVect3& axis, float angle, tVect3 out[3])
{
    // Rodrigues' rotation written out, with out[i] the image of the i-th world axis. Turning by
    // 0.5 about Y gives out[0] = (0.8776, 0, -0.4794). The axis must have length 1, or the three
    // results are no longer unit vectors at right angles and cannot serve as box axes.
    const float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    out[0] = tVect3(c + k * x * x, k * x * y + s * z, k * x * z - s * y);
    out[1] = tVect3(k * x * y - s * z, c + k * y * y, k * y * z + s * x);
    out[2] = tVect3(k * x * z + s * y, k * y * z - s * x, c + k * z * z);
}

} // namespace

// Runs a sphere against a box of half size 1 at the origin, one row for each region the centre can
// be in. The expected normal points from the sphere to the box, and the point is the sphere's
// deepest one, centre + radius * normal. For "inside", 0.8 - 0.5 = 0.3, and the depth is the
// radius plus the way out to the face: 0.5 + 0.2 = 0.7.
TEST(PairContacts, SphereAgainstBoxByRegion)
{
    // The contact coordinate of the "edge" row. The centre (1.5, 1.5) is 0.70711 from the edge at
    // (1, 1), so the depth is 0.29289, and going that far inwards along the diagonal gives 1 -
    // 0.70711 * 0.29289 = 0.79289 on both axes.
    const tVect3 c = tVect3(1 - 0.70710677f * (1 - 0.70710677f), 0, 0);
    const struct { const char* what; tVect3 centre; float radius; int result; tVect3 point, normal; float depth; } cases[] = {
        { "face", tVect3(1.5f, 0, 0), 1, 1, tVect3(0.5f, 0, 0), tVect3(-1, 0, 0), 0.5f },
        { "face apart", tVect3(2, 0, 0), 1, 0, tVect3(), tVect3(), -1.0f },
        { "inside", tVect3(0.8f, 0, 0.1f), 0.5f, 1, tVect3(0.3f, 0, 0.1f), tVect3(-1, 0, 0), 0.7f },
        { "on a face: inside", tVect3(1, 0, 0), 0.5f, 1, tVect3(0.5f, 0, 0), tVect3(-1, 0, 0), 0.5f },
        { "edge", tVect3(1.5f, 1.5f, 0), 1, 1, tVect3(c.x, c.x, 0), tVect3(-0.70710677f, -0.70710677f, 0),
          1 - 0.70710677f },
        { "edge apart", tVect3(1.8f, 1.8f, 0), 1, 0, tVect3(), tVect3(), -1.0f },
        { "corner", tVect3(-1.3f, -1.3f, 1.3f), 1, 1,
          tVect3(-1 + 0.57735026f * (1 - std::sqrt(0.27f)), -1 + 0.57735026f * (1 - std::sqrt(0.27f)),
                 1 - 0.57735026f * (1 - std::sqrt(0.27f))),
          tVect3(0.57735026f, 0.57735026f, -0.57735026f), 1 - std::sqrt(0.27f) },
        { "below", tVect3(0.2f, -1.25f, -0.3f), 0.5f, 1, tVect3(0.2f, -0.75f, -0.3f), tVect3(0, 1, 0), 0.25f },
    };
    for (const auto& t : cases) {
        tOOBB box;
        MakeBox(1, 1, 1, &box);
        const tSphere sphere = { t.centre, t.radius };
        tColisionData record = Blank();
        ASSERT_EQ(SphereVsBox(&sphere, &box, &record, 1), t.result) << t.what;
        // Checked before misses are skipped, because a miss writes a depth too. The -1 is a mark
        // and not the size of the gap: "face apart" has the sphere just touching, a gap of 0, and
        // still expects -1.
        EXPECT_NEAR(record.m_fDepth, t.depth, 1e-4f) << t.what;
        if (!t.result)
            continue;
        ExpectNear(record.m_vPoint, t.point, t.what);
        ExpectNear(record.m_vNormal, t.normal, t.what);
    }
    // A turned, moved box: a face contact follows the box's frame.
    tVect3 axes[3];
    Turned(g_vAxisY, 0.5f, axes);
    tOOBB box = Box(tVect3(3, 1, -2), tVect3(1, 1, 1), axes[0], axes[1], axes[2]);
    // The centre lies 1.5 along the box's own first axis, which repeats the "face" row in a turned
    // frame. The depth is therefore 1 - (1.5 - 1) = 0.5 again, and the normal is that axis
    // reversed.
    const tSphere sphere = { tVect3(3 + 1.5f * axes[0].x, 1 + 1.5f * axes[0].y, -2 + 1.5f * axes[0].z), 1 };
    tColisionData record = Blank();
    ASSERT_EQ(SphereVsBox(&sphere, &box, &record, 0), 1);
    ExpectNear(record.m_vNormal, tVect3(-axes[0].x, -axes[0].y, -axes[0].z), "turned face");
    EXPECT_NEAR(record.m_fDepth, 0.5f, 1e-5f);
}

TEST(PairContacts, SphereAgainstUprightCylinder)
{
    // Cylinder and spheres all have size 1, which keeps the rows easy to check. "On the top"
    // reaches down to 1.5 - 1 = 0.5, so it is 0.5 deep. With the centre inside, the depth is the
    // radius plus the way out: at 0.8 from the axis the side is 0.2 away, giving 1.2, and at the
    // very centre it is 1 + 1 = 2.
    const tCylinder cyl = Cylinder(g_vZero, 1, 1);
    // The centre (1.5, 1.5) is sqrt(0.5) = 0.70711 from the rim point (1, 1), which leaves 0.29289
    // of the sphere's radius as depth.
    const float rimDepth = 1 - std::sqrt(0.5f);
    tVect3 rimNormal(-1.5f, -1, 0);
    VecNormalize(&rimNormal);
    const struct { const char* what; tVect3 centre; int result; tVect3 point, normal; float depth; } cases[] = {
        { "above", tVect3(0, 2.5f, 0), 0, tVect3(), tVect3(), -1.0f },
        { "on the top", tVect3(0, 1.5f, 0), 1, tVect3(0, 0.5f, 0), tVect3(0, -1, 0), 0.5f },
        { "under the bottom", tVect3(0.3f, -1.75f, 0), 1, tVect3(0.3f, -0.75f, 0), tVect3(0, 1, 0), 0.25f },
        { "beside", tVect3(1.5f, 0, 0), 1, tVect3(0.5f, 0, 0), tVect3(-1, 0, 0), 0.5f },
        { "beside, apart", tVect3(0, 0.2f, -2.5f), 0, tVect3(), tVect3(), -1.0f },
        // Inside: the nearest of top, bottom and side; ties keep the top.
        { "inside, near the side", tVect3(0.8f, 0, 0), 1, tVect3(-0.2f, 0, 0), tVect3(-1, 0, 0), 1.2f },
        { "inside, near the top", tVect3(0, 0.8f, 0), 1, tVect3(0, -0.2f, 0), tVect3(0, -1, 0), 1.2f },
        { "at the centre: the top", tVect3(0, 0, 0), 1, tVect3(0, -1, 0), tVect3(0, -1, 0), 2.0f },
        { "beyond the top rim", tVect3(1.5f, 1.5f, 0), 1,
          tVect3(1 - rimDepth * rimNormal.x, 1 - rimDepth * rimNormal.y, 0), rimNormal, rimDepth },
        { "beyond the bottom rim, apart", tVect3(1.8f, -1.8f, 0), 0, tVect3(), tVect3(), -1.0f },
    };
    for (const auto& t : cases) {
        const tSphere sphere = { t.centre, 1 };
        tColisionData record = Blank();
        ASSERT_EQ(SphereVsCylinder(&sphere, &cyl, &record), t.result) << t.what;
        // As with the box, a miss has to overwrite the zeroed depth with -1, so this check comes
        // before the skip.
        EXPECT_NEAR(record.m_fDepth, t.depth, 1e-4f) << t.what;
        if (!t.result)
            continue;
        ExpectNear(record.m_vPoint, t.point, t.what);
        ExpectNear(record.m_vNormal, t.normal, t.what);
    }
}

TEST(PairContacts, UprightCylindersSideBySideOrCapped)
{
    // Both cylinders have radius 1 and half height 1, so the two overlaps are 2 minus the
    // horizontal distance and 2 minus the height difference, and the smaller one decides. "Side by
    // side" has 0.5 against 2 and answers sideways; "capped" has 0.2 against 2 and answers along
    // the vertical. The normal points from a to b. On a cap, the point is at the height of b's
    // cap, midway between the two axes.
    const struct { const char* what; tVect3 a, b; int result; tVect3 point, normal; float depth; } cases[] = {
        { "side by side", g_vZero, tVect3(1.5f, 0, 0), 1, tVect3(0.5f, 0, 0), tVect3(1, 0, 0), 0.5f },
        { "capped", tVect3(0, 1.8f, 0), g_vZero, 1, tVect3(0, 1, 0), tVect3(0, -1, 0), 0.2f },
        { "A below", tVect3(0.5f, -1.9f, 0), g_vZero, 1, tVect3(0.25f, -1, 0), tVect3(0, 1, 0), 0.1f },
        // Equal overlaps of 0.5 both ways take the cap.
        { "a tie", tVect3(0, 1.5f, 0), tVect3(1.5f, 0, 0), 1, tVect3(0.75f, 1, 0), tVect3(0, -1, 0), 0.5f },
        { "apart sideways", g_vZero, tVect3(2.1f, 0, 0), 0, tVect3(), tVect3(), 0 },
        { "apart upwards", g_vZero, tVect3(0, 2.1f, 0), 0, tVect3(), tVect3(), 0 },
        { "barely", g_vZero, tVect3(1.9995f, 0, 0), 0, tVect3(0.9995f, 0, 0), tVect3(1, 0, 0), 0.0005f },
    };
    for (const auto& t : cases) {
        const tCylinder a = Cylinder(t.a, 1, 1), b = Cylinder(t.b, 1, 1);
        tColisionData record = Blank();
        // A start value no row expects, so a clear miss can be shown to leave the record alone.
        record.m_fDepth = 42;
        ASSERT_EQ(CylinderVsCylinder(&a, &b, &record), t.result) << t.what;
        // Result 0 covers two cases, told apart by the expected depth. A clear miss has depth 0 in
        // the table and must keep the 42. "Barely" overlaps by 2 - 1.9995 = 0.0005, too little to
        // count as a contact, yet the record is filled in, so that row falls through to the checks
        // below.
        if (!t.result && t.depth == 0) {
            EXPECT_EQ(record.m_fDepth, 42) << t.what << ": untouched";
            continue;
        }
        ExpectNear(record.m_vPoint, t.point, t.what);
        ExpectNear(record.m_vNormal, t.normal, t.what);
        EXPECT_NEAR(record.m_fDepth, t.depth, 1e-4f) << t.what;
    }
}

// One box pair and what its test answers; the points only where a test lists them.
struct tBoxPairCase
{
    const char* what;
    tOOBB a, b;
    int result;
    // The normal points from a towards b. For rows with result 0 these values and the depth are
    // placeholders, since the loops move on after checking the result.
    tVect3 point, normal;
    float depth;
    // The defaults let the table of the plain box test leave out the last two fields, which that
    // test does not read.
    int points = 0;
    float pointY = 0.0f;  // the height of every listed point
};

TEST(PairContacts, BoxAgainstBoxAlongTheLeastOverlap)
{
    const float c45 = 0.70710677f;
    // The depth is the overlap on the chosen axis. "Resting" has 0.5 + 0.5 - 0.95 = 0.05, while
    // the 0.005 of "too shallow" is no contact. "Past the tie" has 0.300 against 0.285, a gain of
    // 0.015, enough to leave the earlier axis. In "crossing past the end" the overlap is 0.2 along
    // y but 0.0707 along B's face axis, so the face wins.
    const tBoxPairCase cases[] = {
        { "resting", Box(g_vZero, tVect3(1, 0.5f, 1)), Box(tVect3(0, 0.95f, 0), tVect3(0.5f, 0.5f, 0.5f)), 1,
          tVect3(0.5f, 0.45f, 0.5f), tVect3(0, 1, 0), 0.05f },
        { "too shallow", Box(g_vZero, tVect3(1, 0.5f, 1)), Box(tVect3(0, 0.995f, 0), tVect3(0.5f, 0.5f, 0.5f)), 0,
          tVect3(), tVect3(), 0 },
        { "the same box", Box(g_vZero, tVect3(1, 1, 1)), Box(g_vZero, tVect3(1, 1, 1)), 1, tVect3(1, -1, -1),
          tVect3(-1, 0, 0), 2.0f },
        // Within 0.01 the earlier axis stays: A0 at 0.300 against A1 and B1 at 0.295 (points unchecked).
        { "a near tie", Box(g_vZero, tVect3(1, 1, 1)), Box(tVect3(1.7f, 1.705f, 0), tVect3(1, 1, 1)), 1,
          tVect3(), tVect3(1, 0, 0), 0.3f },
        { "past the tie", Box(g_vZero, tVect3(1, 1, 1)), Box(tVect3(1.7f, 1.715f, 0), tVect3(1, 1, 1)), 1,
          tVect3(), tVect3(0, 1, 0), 0.285f },
        // A's top edge along z crosses B's bottom edge along x.
        { "crossed edges", Box(g_vZero, tVect3(0.5f, 0.5f, 0.5f), tVect3(c45, c45, 0), tVect3(-c45, c45, 0)),
          Box(tVect3(0, 1.36421f, 0.3f), tVect3(0.5f, 0.5f, 0.5f), g_vAxisX, tVect3(0, c45, c45), tVect3(0, -c45, c45)),
          1, tVect3(0, c45, 0.3f), tVect3(0, 1, 0), 0.05f },
        // The edges would cross past the end of A's: B's face gives the contact at A's corner.
        { "crossing past the end", Box(g_vZero, tVect3(0.5f, 0.5f, 0.5f), tVect3(c45, c45, 0), tVect3(-c45, c45, 0)),
          Box(tVect3(0, 1.21421f, 0.6f), tVect3(0.5f, 0.5f, 0.5f), g_vAxisX, tVect3(0, c45, c45), tVect3(0, -c45, c45)),
          1, tVect3(0, c45, 0.5f), tVect3(0, c45, c45), 0.0707f },
    };
    for (const auto& t : cases) {
        tColisionData record = Blank();
        ASSERT_EQ(BoxVsBox(&t.a, &t.b, &record), t.result) << t.what;
        if (!t.result)
            continue;
        // strcmp returns 0 on a match, so the point is checked for the rows that are neither of
        // these two, whose table points are placeholders. The labels are therefore part of the
        // logic: renaming one of the two rows turns its point check on.
        if (std::strcmp(t.what, "past the tie") && std::strcmp(t.what, "a near tie"))
            ExpectNear(record.m_vPoint, t.point, t.what);
        ExpectNear(record.m_vNormal, t.normal, t.what);
        EXPECT_NEAR(record.m_fDepth, t.depth, 1e-3f) << t.what;
        tColisionData again = Blank();
        // Arbitrary reference points, far from the boxes. The longer form must give the same
        // record byte for byte, so they may not influence the answer for these pairs.
        const tVect3 ref(9, 9, 9);
        EXPECT_EQ(BoxVsBox(&t.a, &t.b, &ref, &ref, &again, 0), 1) << t.what;
        EXPECT_EQ(std::memcmp(&again, &record, sizeof record), 0) << t.what << ": the six-argument form";
    }

    // Turned 3 degrees about their common second axis: the three nearly parallel edge pairs
    // are skipped, so an overlap they would show does not separate.
    tVect3 axes[3];
    // The cross product of two axes 3 degrees apart has length sin 3 = 0.052. Measured along such
    // an unscaled axis, the real overlap of 2 - 1.9 = 0.1 would appear as about 0.005, under the
    // 0.01 a contact needs, and the boxes would seem apart.
    Turned(g_vAxisY, 3.0f * DEG2RAD, axes);
    const tOOBB a = Box(g_vZero, tVect3(1, 1, 1)), b = Box(tVect3(0, 1.9f, 0), tVect3(1, 1, 1), axes[0], axes[1], axes[2]);
    tColisionData record = Blank();
    ASSERT_EQ(BoxVsBox(&a, &b, &record), 1);
    ExpectNear(record.m_vNormal, tVect3(0, 1, 0), "stacked, slightly turned");
    EXPECT_NEAR(record.m_fDepth, 0.1f, 1e-4f);
}

// Whether p lies in the box grown by the margin on every face.
bool InBox(const tOOBB& box, const tVect3& p, float margin)
{
    tVect3 d;
    VecSub(&d, &p, &box.m_vPosition);
    // Reads the three axes as an array starting at m_vAxisX, which relies on X, Y and Z lying next
    // to each other in that order in tOOBB. The axes must be unit vectors for the dot products to
    // be distances comparable with the half sizes.
    const tVect3* axes = &box.m_vAxisX;
    for (int k = 0; k < 3; ++k)
        if (std::fabs(VecDot(&d, &axes[k])) > box.m_vExtents[k] + margin)
            return false;
    return true;
}

// Covers the form that lists contact points, first by a table and then by comparison with the
// plain test on random pairs. On a face it accepts what the plain test turns down: overlaps under
// 0.01 and even a gap of 0.0005, reported as depth 0, while a gap of 0.002 is a miss.
TEST(PairContacts, AFaceRestingOnAFaceMeetsAtItsPoints)
{
    const float c45 = 0.70710677f;
    const tVect3 half(0.5f, 0.5f, 0.5f), slab(1, 0.5f, 1);
    // Where points are listed, the expected m_vPoint is their mean. In "over the edge" the cube
    // spans x from 0.5 to 1.5 and the slab ends at 1, so the points are at 0.5 and 1 and the mean
    // is 0.75. In "tilted onto an edge" the low edge is at 0.99 - 0.025 - 0.49938 = 0.46562, which
    // is 0.03438 deep; the other edge is at 0.5156, above the slab, and is left out.
    const tBoxPairCase cases[] = {
        { "resting 0.05 deep", Box(g_vZero, slab), Box(tVect3(0, 0.95f, 0), half), 1, tVect3(0, 0.45f, 0),
          tVect3(0, 1, 0), 0.05f, 4, 0.45f },
        { "0.005 deep, shallower than the plain test", Box(g_vZero, slab), Box(tVect3(0, 0.995f, 0), half), 1,
          tVect3(0, 0.495f, 0), tVect3(0, 1, 0), 0.005f, 4, 0.495f },
        { "a gap of 0.0005", Box(g_vZero, slab), Box(tVect3(0, 1.0005f, 0), half), 1, tVect3(0, 0.5005f, 0),
          tVect3(0, 1, 0), 0.0f, 4, 0.5005f },
        { "a gap of 0.002", Box(g_vZero, slab), Box(tVect3(0, 1.002f, 0), half), 0, g_vZero, g_vZero, 0, 0, 0 },
        // Half over A's edge: two corners and two crossings of A's side.
        { "over the edge", Box(g_vZero, slab), Box(tVect3(1, 0.95f, 0), half), 1, tVect3(0.75f, 0.45f, 0),
          tVect3(0, 1, 0), 0.05f, 4, 0.45f },
        // Turned 45 degrees about the vertical on a wide slab.
        { "turned on the slab", Box(g_vZero, slab),
          Box(tVect3(0, 0.95f, 0), half, tVect3(c45, 0, -c45), g_vAxisY, tVect3(c45, 0, c45)), 1,
          tVect3(0, 0.45f, 0), tVect3(0, 1, 0), 0.05f, 4, 0.45f },
        // A above B: A's bottom face is the reference, B's top face clipped to it.
        { "the first box on top", Box(tVect3(0, 0.95f, 0), half), Box(g_vZero, slab), 1, tVect3(0, 0.5f, 0),
          tVect3(0, -1, 0), 0.05f, 4, 0.5f },
        // Tilted: only the deeper edge's corners reach in.
        { "tilted onto an edge", Box(g_vZero, slab),
          Box(tVect3(0, 0.99f, 0), half, tVect3(0.99875f, -0.05f, 0), tVect3(0.05f, 0.99875f, 0), g_vAxisZ), 1,
          tVect3(0.47438f, 0.46562f, 0), tVect3(0, 1, 0), 0.03438f, 2, 0.46562f },
        // Crossed edges deeper than 0.01 keep the plain answer and list nothing.
        { "crossed edges", Box(g_vZero, half, tVect3(c45, c45, 0), tVect3(-c45, c45, 0)),
          Box(tVect3(0, 1.36421f, 0.3f), half, g_vAxisX, tVect3(0, c45, c45), tVect3(0, -c45, c45)), 1,
          tVect3(0, c45, 0.3f), tVect3(0, 1, 0), 0.05f, 0, 0 },
        // Shallower than 0.01 on an edge axis is no contact.
        { "crossed edges 0.005 deep", Box(g_vZero, half, tVect3(c45, c45, 0), tVect3(-c45, c45, 0)),
          Box(tVect3(0, 1.40921f, 0.3f), half, g_vAxisX, tVect3(0, c45, c45), tVect3(0, -c45, c45)), 0, g_vZero,
          g_vZero, 0, 0, 0 },
    };
    for (const auto& t : cases) {
        tColisionData record = Blank();
        // A count no row expects, so the 0 of the crossed edges has to be written by the call and
        // cannot be left over from the blank record.
        record.m_nPointCount = 9;
        ASSERT_EQ(BoxVsBoxPoints(&t.a, &t.b, &record), t.result) << t.what;
        if (!t.result)
            continue;
        ExpectNear(record.m_vPoint, t.point, t.what, 1e-3f);
        ExpectNear(record.m_vNormal, t.normal, t.what);
        EXPECT_NEAR(record.m_fDepth, t.depth, 1e-3f) << t.what;
        ASSERT_EQ(record.m_nPointCount, t.points) << t.what;
        // Compares heights alone, leaving the order of the points and their places on the face
        // open.
        for (int i = 0; i < t.points; ++i)
            EXPECT_NEAR(record.m_aPoints[i].y, t.pointY, 1e-4f) << t.what << ", point " << i;
    }

    // Wherever the plain test meets, the same normal and depth; every listed point lies in
    // both boxes, within the resting gap.
    std::mt19937 random(31);
    // Half sizes start at 0.1, so no random box is flat. The other range serves for axis
    // directions, angles and offsets alike.
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), size(0.1f, 1.0f);
    int met = 0, listed = 0;
    for (int n = 0; n < 4000; ++n) {
        tVect3 axis(unit(random), unit(random), unit(random));
        // A draw that cannot be normalised has no direction, so a fixed axis stands in; Turned
        // needs a unit axis.
        if (!VecNormalize(&axis))
            axis = g_vAxisY;
        tVect3 axes[3];
        Turned(axis, 3.14159265f * unit(random), axes);
        const tOOBB a = Box(g_vZero, tVect3(size(random), size(random), size(random)));
        const tOOBB b = Box(tVect3(1.5f * unit(random), 1.5f * unit(random), 1.5f * unit(random)),
                            tVect3(size(random), size(random), size(random)), axes[0], axes[1], axes[2]);
        tColisionData plain = Blank(), record = Blank();
        const int hit = BoxVsBox(&a, &b, &plain);
        const int points = BoxVsBoxPoints(&a, &b, &record);
        // The check goes one way: a plain contact requires a listed one, but not the reverse, as
        // shallow face contacts are found by the second form alone.
        if (hit) {
            ++met;
            ASSERT_EQ(points, 1) << "pair " << n;
            ExpectNear(record.m_vNormal, plain.m_vNormal, "the plain normal");
            // Exact equality on purpose: listing points must not recompute or round the depth the
            // plain test gives.
            ASSERT_EQ(record.m_fDepth, plain.m_fDepth) << "pair " << n;
        }
        if (!points)
            continue;
        ASSERT_LE(record.m_nPointCount, BOX_PAIR_POINTS) << "pair " << n;
        listed += record.m_nPointCount > 0;
        for (int i = 0; i < record.m_nPointCount; ++i) {
            // The margin allows for points of boxes that rest across a small gap: such a point
            // lies on one box and slightly outside the other, as in the 0.0005 row.
            ASSERT_TRUE(InBox(a, record.m_aPoints[i], 0.0011f)) << "pair " << n << ", point " << i;
            ASSERT_TRUE(InBox(b, record.m_aPoints[i], 0.0011f)) << "pair " << n << ", point " << i;
        }
    }
    // Keeps the loop from passing with nothing tested: more than 400 of the 4000 pairs must meet,
    // and more than 400 must list points.
    EXPECT_GT(met, 400);
    EXPECT_GT(listed, 400);
}

TEST(PairContacts, ClosestPointsOfTwoLines)
{
    // The results are multiples of the direction vectors, not distances. In "along +x" the lines
    // pass closest at x = 1, and with a direction of length 2 that is t = 0.5. They are not
    // clamped to the segments either: "past the ends" expects t = 3, and "slanted" u = 4.
    const struct { const char* what; tVect3 p1, d1, p2, d2; float t, u; } cases[] = {
        { "along +x", tVect3(0, 0, 0), tVect3(2, 0, 0), tVect3(1, 1, -1), tVect3(0, 0, 2), 0.5f, 0.5f },
        { "along -x", tVect3(0, 0, 0), tVect3(-2, 0, 0), tVect3(-1.5f, 1, -1), tVect3(0, 0, 4), 0.75f, 0.25f },
        { "slanted", tVect3(1, 1, 1), tVect3(1, 1, 0), tVect3(1, 3, 5), tVect3(0, 0, -1), 1.0f, 4.0f },
        { "past the ends", tVect3(0, 0, 0), tVect3(0, 1, 0), tVect3(-1, 3, 1), tVect3(1, 0, 0), 3.0f, 1.0f },
    };
    for (const auto& c : cases) {
        float t = 9, u = 9;
        EXPECT_EQ(ClosestSegmentParams(&t, &u, &c.p1, &c.d1, &c.p2, &c.d2), 1);
        EXPECT_NEAR(t, c.t, 1e-5f) << c.what;
        EXPECT_NEAR(u, c.u, 1e-5f) << c.what;
    }
    // Vectors for the edge test, which returns 0 to keep a normal. These rows keep it when one
    // direction of the first pair and one of the second are both close enough to n. Slant and tilt
    // are unit vectors whose cosines with n, 0.7 and 0.71, lie on either side of the limit.
    const tVect3 n(0, 1, 0), up(0, 1, 0), side(1, 0, 0), slant(0, 0.7f, 0.71414284f), tilt(0, 0.71f, 0.70420167f);
    EXPECT_EQ(EdgeNormalRejected(&n, &side, &up, &side, &up), 0);
    EXPECT_EQ(EdgeNormalRejected(&n, &side, &up, &side, &slant), 1) << "a cosine of 0.7 does not count";
    EXPECT_EQ(EdgeNormalRejected(&n, &side, &up, &tilt, &side), 0);
    EXPECT_EQ(EdgeNormalRejected(&n, &side, &side, &up, &up), 1) << "only one box agrees";
}

TEST(PairContacts, CylinderAgainstBoxFaceByFace)
{
    // Each cylinder below has radius 0.3 and half height 0.5. "Standing" overlaps by 0.5 + 0.5 -
    // 0.95 = 0.05 and "the side into a face" by 0.5 + 0.3 - 0.75 = 0.05. In "one crossing", the
    // circle cuts x = 0.5 at z = 0.6 - sqrt(0.09 - 0.01) = 0.31716; halfway to the corner at 0.5
    // is 0.40858, which is 0.21597 from the axis, so the depth is 0.08403.
    const tVect3 half(0.5f, 0.5f, 0.5f);
    const float s30 = 0.5f, c30 = 0.8660254f;
    const struct
    {
        const char* what;
        tOOBB box;
        tVect3 centre;
        int result;
        tVect3 point, normal;
        // The tolerance applies to the depth as it stands and to point and normal times 20, so
        // 1e-3 allows them 0.02. Rows with result 0 can hold 0 here, as they are not compared.
        float depth, tolerance;
    } cases[] = {
        { "standing on the top face", Box(g_vZero, half), tVect3(0, 0.95f, 0), 1, tVect3(0, 0.45f, 0),
          tVect3(0, -1, 0), 0.05f, 1e-4f },
        { "under the bottom face", Box(g_vZero, half), tVect3(0, -0.95f, 0), 1, tVect3(0, -0.45f, 0),
          tVect3(0, 1, 0), 0.05f, 1e-4f },
        { "the side into a face", Box(g_vZero, half), tVect3(0.75f, 0.2f, 0), 1, tVect3(0.5f, 0.5f, 0),
          tVect3(-1, 0, 0), 0.05f, 1e-4f },
        { "the same, moved up", Box(tVect3(0, 10, 0), half), tVect3(0.75f, 10.2f, 0), 1, tVect3(0.5f, 10.5f, 0),
          tVect3(-1, 0, 0), 0.05f, 1e-4f },
        { "a rim behind a tilted top", Box(g_vZero, half, tVect3(c30, s30, 0), tVect3(-s30, c30, 0)),
          tVect3(0.3f, 1.0f, 0.1f), 1, tVect3(0, 0.5f, 0.1f), tVect3(s30, -c30, 0), 0.067f, 1e-3f },
        { "the lowest corner on the top cap",
          Box(g_vZero, half, tVect3(0.8165f, 0.5774f, 0), tVect3(-0.4082f, 0.5774f, 0.7071f),
              tVect3(0.4082f, -0.5774f, 0.7071f)),
          tVect3(0.05f, -1.316f, 0), 1, tVect3(0, -0.866f, 0), tVect3(0, 1, 0), 0.0501f, 1e-3f },
        // One root on the top face's edge along z at +x: the chord runs from the crossing to
        // the corner inside the cylinder.
        { "one crossing and an inside corner", Box(g_vZero, half), tVect3(0.6f, 0.2f, 0.6f), 1,
          tVect3(0.5f, 0.5f, 0.40858f), tVect3(-0.46302f, 0, -0.88634f), 0.08403f, 1e-3f },
        { "apart above", Box(g_vZero, half), tVect3(0, 1.05f, 0), 0, g_vZero, g_vZero, 0, 0 },
        { "apart beside", Box(g_vZero, half), tVect3(0.85f, 0.2f, 0), 0, g_vZero, g_vZero, 0, 0 },
    };
    for (const auto& c : cases) {
        const tCylinder cyl = Cylinder(c.centre, 0.3f, 0.5f);
        tOOBB box = c.box;
        tColisionData record = Blank();
        ASSERT_EQ(CylinderVsBox(&cyl, &box, &record, 0), c.result) << c.what;
        if (!c.result)
            continue;
        ExpectNear(record.m_vPoint, c.point, c.what, c.tolerance * 20);
        ExpectNear(record.m_vNormal, c.normal, c.what, c.tolerance * 20);
        EXPECT_NEAR(record.m_fDepth, c.depth, c.tolerance) << c.what;
    }
    // A box whose every face runs along the axis is never looked at.
    tVect3 axes[3];
    Turned(g_vAxisY, 0.4f, axes);
    tOOBB upright = Box(g_vZero, half, axes[0], axes[1], axes[2]);
    const tCylinder inside = Cylinder(tVect3(0.6f, 2, 0), 0.3f, 0.5f);
    tColisionData record = Blank();
    // A non-zero start shows that this miss resets the depth to 0, unlike a clear miss between two
    // cylinders, which leaves the record as it was.
    record.m_fDepth = 5;
    EXPECT_EQ(CylinderVsBox(&inside, &upright, &record, 1), 0);
    EXPECT_EQ(record.m_fDepth, 0.0f);
}

TEST(PairContacts, RandomPairsGiveFiniteContactsFacingTheSecondShape)
{
    // The fixed seed makes a failing pair number repeat from run to run of one build. Another
    // compiler or standard library may deal different pairs, since the order in which arguments
    // are evaluated and the distribution's algorithm are not fixed by the language.
    std::mt19937 random(97);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), size(0.1f, 1.0f);
    // The spread bounds each coordinate of the centre. With 0 the box sits at the origin, and with
    // 1.5 the second box is sometimes in reach and sometimes apart, so both outcomes occur.
    const auto randomBox = [&](float spread) {
        tVect3 axis(unit(random), unit(random), unit(random));
        if (!VecNormalize(&axis))
            axis = g_vAxisY;
        tVect3 axes[3];
        Turned(axis, 3.14159265f * unit(random), axes);
        const tVect3 centre(spread * unit(random), spread * unit(random), spread * unit(random));
        return Box(centre, tVect3(size(random), size(random), size(random)), axes[0], axes[1], axes[2]);
    };
    // Looks for NaN and infinity in the point, normal and depth, the values a division by a
    // vanishing length would spoil.
    const auto finite = [](const tColisionData& r) {
        return std::isfinite(r.m_vPoint.x) && std::isfinite(r.m_vPoint.y) && std::isfinite(r.m_vPoint.z) &&
               std::isfinite(r.m_vNormal.x) && std::isfinite(r.m_vNormal.y) && std::isfinite(r.m_vNormal.z) &&
               std::isfinite(r.m_fDepth);
    };
    int boxContacts = 0, cylinderContacts = 0;
    for (int n = 0; n < 4000; ++n) {
        const tOOBB a = randomBox(0.0f), b = randomBox(1.5f);
        tColisionData record = Blank();
        if (BoxVsBox(&a, &b, &record)) {
            ++boxContacts;
            tVect3 offset;
            VecSub(&offset, &b.m_vPosition, &a.m_vPosition);
            ASSERT_TRUE(finite(record)) << "box pair " << n;
            // The normal may be at right angles to the line between the centres but must not point
            // back towards the first box, or a response along it would pull the pair together.
            ASSERT_GE(VecDot(&record.m_vNormal, &offset), 0.0f) << "box pair " << n;
            // The limit behind the "too shallow" row: an overlap of 0.01 or less is not reported
            // as a contact by the plain test.
            ASSERT_GT(record.m_fDepth, 0.01f) << "box pair " << n;
        }
        tOOBB box = randomBox(0.0f);
        const tCylinder cyl = Cylinder(tVect3(1.2f * unit(random), 1.2f * unit(random), 1.2f * unit(random)),
                                       size(random), size(random));
        // The record still holds the box pair's answer, so it is cleared before it is used for the
        // cylinder.
        record = Blank();
        if (CylinderVsBox(&cyl, &box, &record, 0)) {
            ++cylinderContacts;
            tVect3 offset;
            VecSub(&offset, &box.m_vPosition, &cyl.m_vCentre);
            ASSERT_TRUE(finite(record)) << "cylinder pair " << n;
            // Here the cylinder is the first shape, so the offset runs from it to the box. The
            // message prints both shapes and the contact in full, enough to rebuild a failing pair
            // as a table row.
            ASSERT_GE(VecDot(&record.m_vNormal, &offset), 0.0f)
                << "cylinder pair " << n << " centre " << cyl.m_vCentre.x << " " << cyl.m_vCentre.y << " "
                << cyl.m_vCentre.z << " r " << cyl.m_fRadius << " h " << cyl.m_fHalfLength << " box "
                << box.m_vExtents.x << " " << box.m_vExtents.y << " " << box.m_vExtents.z << " axes "
                << box.m_vAxisX.x << " " << box.m_vAxisX.y << " " << box.m_vAxisX.z << " / " << box.m_vAxisY.x
                << " " << box.m_vAxisY.y << " " << box.m_vAxisY.z << " / " << box.m_vAxisZ.x << " "
                << box.m_vAxisZ.y << " " << box.m_vAxisZ.z << " normal " << record.m_vNormal.x << " "
                << record.m_vNormal.y << " " << record.m_vNormal.z << " point " << record.m_vPoint.x << " "
                << record.m_vPoint.y << " " << record.m_vPoint.z << " depth " << record.m_fDepth;
        }
    }
    // Without these counts a test that reported no contacts at all would pass, since the checks
    // above run on hits alone.
    EXPECT_GT(boxContacts, 400);
    EXPECT_GT(cylinderContacts, 400);
}
