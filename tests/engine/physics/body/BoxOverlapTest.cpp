// Two boxes by GJK: overlap, region normals and the contact made from them.

#include "engine/physics/body/BoxOverlap.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The parameter h is half an edge, so the default cube has edge 1 and its faces lie 0.5 from the
// centre.
tOOBB Cube(const tVect3& centre, float h = 0.5f)
{
    tOOBB box;
    MakeBox(h, h, h, &box);
    box.m_vPosition = centre;
    TransformBox(&box);
    return box;
}

TEST(BoxOverlapTest, BoxesApartSeparateAndOverlappingOnesDoNot)
{
    const float s = std::sqrt(0.5f);
    // Turned 45 degrees, the cube reaches 0.707 along x, so its near corner is at 1.1 - 0.707 =
    // 0.393, inside the face at 0.5. Unturned, it would stop at 0.6 and miss. At 1.31 the corner
    // is at 0.603.
    tOOBB turned = Cube(tVect3(1.1f, 0.0f, 0.0f));
    turned.m_vAxisX = tVect3(s, s, 0.0f);
    turned.m_vAxisY = tVect3(-s, s, 0.0f);
    const struct
    {
        const char* what;
        tOOBB b;
        int expected;
    } cases[] = {
        { "centres 2 apart", Cube(tVect3(2.0f, 0.0f, 0.0f)), 0 },
        { "concentric", Cube(tVect3(0.0f, 0.0f, 0.0f)), 1 },
        { "overlapping by 0.1", Cube(tVect3(0.9f, 0.0f, 0.0f)), 1 },
        { "apart on a diagonal", Cube(tVect3(1.1f, 1.1f, 1.1f)), 0 },
        { "a turned box's corner 0.107 into a face", turned, 1 },
        { "the turned box 0.1 short of it", [&] { tOOBB t = turned; t.m_vPosition.x = 1.31f; return t; }(), 0 },
    };
    for (const auto& c : cases) {
        // The value 7 is a marker: it must survive when the boxes are apart, so callers may use
        // the points only after a return of 1.
        tVect3 pa(7.0f, 7.0f, 7.0f);
        tVect3 pb(7.0f, 7.0f, 7.0f);
        EXPECT_EQ(BoxOverlap(Cube(g_vZero), c.b, &pa, &pb), c.expected) << c.what;
        if (!c.expected) {
            EXPECT_EQ(pa.x, 7.0f) << c.what << ": the points are left as they were";
        }
    }
}

TEST(BoxOverlapTest, TheNormalIsOfTheRegionTheOffsetPointsTo)
{
    const tOOBB cube = Cube(tVect3(3.0f, 0.0f, 0.0f));
    tVect3 n;
    // The offset normalises to (0.981, 0.196, 0); the small y is discarded and the rest normalised
    // again, giving exactly the face direction.
    ComputeNormal(cube, tVect3(1.0f, 0.2f, 0.0f), &n);
    EXPECT_FLOAT_EQ(n.x, 1.0f);
    EXPECT_EQ(n.y, 0.0f) << "0.196 after the first normalisation is dropped";
    // Both components are large enough to stay, so this is an edge region: (1, 0.9) / 1.345 =
    // (0.743, 0.669).
    ComputeNormal(cube, tVect3(1.0f, 0.9f, 0.0f), &n);
    EXPECT_NEAR(n.x, 0.743f, 1e-3f);
    EXPECT_NEAR(n.y, 0.669f, 1e-3f);
    // An offset without direction yields the zero vector, which callers must be ready for.
    ComputeNormal(cube, g_vZero, &n);
    EXPECT_EQ(VecLengthSq(&n), 0.0f);

    // The point is in world space: the face along +x is at 3 + 0.5 = 3.5, and 3.4 lies 0.1 behind
    // it.
    EXPECT_NEAR(BoxDepthAlongNormal(cube, tVect3(3.4f, 0.1f, 0.0f), tVect3(1.0f, 0.0f, 0.0f)), 0.1f, 1e-6f);
}

TEST(BoxOverlapTest, AContactLiesOnTheFirstBoxWithItsRegionNormal)
{
    // A cube sunk 0.1 into a wider slab under it, both away from the origin, so a point
    // taken in the wrong frame shows.
    tOOBB slab;
    MakeBox(2.0f, 0.5f, 2.0f, &slab);
    slab.m_vPosition = tVect3(5.0f, 5.0f, 5.0f);
    TransformBox(&slab);
    const tOOBB cube = Cube(tVect3(5.0f, 5.9f, 5.0f));
    tColisionData contact{};
    // The slab is passed first, so the normal is taken from its faces. Its top is at 5.5 and the
    // cube's underside at 5.4.
    ASSERT_EQ(BoxContact(slab, cube, &contact), 1);
    EXPECT_NEAR(contact.m_vNormal.y, 1.0f, 1e-5f) << "the slab's top face";
    EXPECT_NEAR(contact.m_vPoint.y, 5.4f, 0.11f) << "on or in the slab's top, in the world";
    EXPECT_LE(contact.m_fDepth, 0.1f + 1e-5f);
    // At height 7 the cube's underside is at 6.5, one unit clear of the slab, so no contact is
    // reported.
    EXPECT_EQ(BoxContact(slab, Cube(tVect3(5.0f, 7.0f, 5.0f)), &contact), 0);
}

} // namespace
