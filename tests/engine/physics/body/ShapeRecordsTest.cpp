// The sphere and cylinder records of the physics manager's geometric records.

#include "engine/physics/body/ShapeRecords.h"

#include <gtest/gtest.h>

namespace {

// Fills sphere and cylinder records that start out with other values, then compares the results
// field by field. A field left unwritten keeps its starting value and fails the comparison.
// Vectors are compared exactly, without a tolerance.
bool Same(const tVect3& a, const tVect3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST(ShapeRecords, CentredAtTheOriginTheCylinderUpright)
{
    tSphere sphere{ tVect3(5.0f, 5.0f, 5.0f), 0.0f };
    MakeSphere(0.75f, &sphere);
    EXPECT_TRUE(Same(sphere.m_vCentre, g_vZero));
    EXPECT_EQ(sphere.m_fRadius, 0.75f);

    // The bound reaches from the centre to the rim of an end cap, the root of radius² + half²: 3
    // and 4 give 5, and a half length of 0 leaves the radius itself.
    const struct { float radius, half, bound; } cases[] = {
        { 1.0f, 2.0f, 2.2360680f },
        { 3.0f, 4.0f, 5.0f },
        { 0.5f, 0.0f, 0.5f },
    };
    for (const auto& c : cases) {
        tCylinder cylinder{ tVect3(1.0f, 1.0f, 1.0f), tVect3(1.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f };
        MakeCylinder(c.radius, c.half, &cylinder);
        EXPECT_TRUE(Same(cylinder.m_vCentre, g_vZero));
        EXPECT_TRUE(Same(cylinder.m_vAxis, g_vAxisY));
        EXPECT_EQ(cylinder.m_fRadius, c.radius);
        EXPECT_EQ(cylinder.m_fHalfLength, c.half);
        EXPECT_NEAR(cylinder.m_fRadiusBound, c.bound, 1e-6f) << c.radius << " " << c.half;
    }
}

} // namespace
