// Spheres against a brush, the terrain and a plane swept into a hit list.

#include "engine/physics/body/SphereLevel.h"

#include <gtest/gtest.h>

#include "support/PhysFloor.h"

namespace {

tPlane Plane(float x, float y, float z, float d)
{
    return { tVect3(x, y, z), d, 0, 0 };
}

// The slab -10 < x, z < 10, -1 < y < 0, its top first.
const tPlane kFloorBrush[] = {
    Plane(0, 1, 0, 0), Plane(0, -1, 0, 1), Plane(1, 0, 0, 10), Plane(-1, 0, 0, 10), Plane(0, 0, 1, 10), Plane(0, 0, -1, 10),
};

TEST(SphereLevelTest, ASphereOnAFloorBrushIsAsDeepAsItReachesBelowTheTop)
{
    test::cPhysFloor level;
    const struct
    {
        float y;
        int hit;
        float depth;
    } cases[] = { { 0.3f, 1, 0.2f }, { 0.0f, 1, 0.5f }, { 0.5f, 0, 0.0f }, { 0.7f, 0, 0.0f } };
    for (const auto& c : cases) {
        float depth = -7.0f;
        tVect3 normal = g_vZero;
        tVect3 point = g_vZero;
        EXPECT_EQ(SphereVsBrush(tVect3(2.0f, c.y, 3.0f), 0.5f, &level, kFloorBrush, 6, &depth, &normal, &point), c.hit)
            << c.y;
        if (!c.hit) {
            EXPECT_EQ(depth, -7.0f) << c.y << ": untouched";
            continue;
        }
        EXPECT_NEAR(depth, c.depth, 1e-6f) << c.y;
        EXPECT_EQ(normal.y, 1.0f);
        EXPECT_NEAR(point.y, 0.0f, 1e-6f) << "the centre projected on the top";
        EXPECT_EQ(point.x, 2.0f);
    }
    EXPECT_EQ(level.m_Lines, (std::vector<uint32_t>(4, 0xFF0000FFu))) << "two lines a contact";

    // Over an edge the side plane met last gives the normal.
    float depth;
    tVect3 normal;
    tVect3 point;
    ASSERT_EQ(SphereVsBrush(tVect3(10.2f, -0.5f, 0.0f), 0.5f, nullptr, kFloorBrush, 6, &depth, &normal, &point), 1);
    EXPECT_EQ(normal.x, 1.0f);
    EXPECT_NEAR(depth, 0.3f, 1e-6f);
}

TEST(SphereLevelTest, AWheelTouchesTheTerrainWithinItsRadius)
{
    test::cPhysFloor level;
    const struct
    {
        tVect3 centre;
        int hit;
    } cases[] = { { tVect3(1.0f, 0.4f, 2.0f), 1 }, { tVect3(1.0f, 0.6f, 2.0f), 0 }, { tVect3(500.0f, 0.0f, 0.0f), 0 } };
    for (const auto& c : cases) {
        tVect3 normal = g_vZero;
        tVect3 point(7.0f, 7.0f, 7.0f);
        EXPECT_EQ(SphereOnTerrain(c.centre, 0.5f, &level, &normal, &point), c.hit) << c.centre.y;
        if (c.hit) {
            EXPECT_EQ(point.x, 1.0f);
            EXPECT_EQ(point.y, 0.0f);
            EXPECT_EQ(normal.y, 1.0f);
        } else {
            EXPECT_EQ(point.x, 7.0f);
        }
    }
    EXPECT_EQ(level.m_Lines, (std::vector<uint32_t>(2, 0xFFFF00FFu)));
}

TEST(SphereLevelTest, ASweptSphereHitsAPlaneFromItsFront)
{
    const tPlane floor = Plane(0, 1, 0, 0);
    const struct
    {
        const char* what;
        float y0, y1;
        int hit;
        float depth;
        float pointY;
    } cases[] = {
        { "starting behind", -0.1f, -1.0f, 0, 0, 0 },
        { "touching at the start", 0.3f, 2.0f, 1, 0.2f, 2.0f },
        { "reaching it on the way", 2.5f, -1.5f, 1, 0.0f, 0.5f },
        { "passing above", 2.5f, 0.6f, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        cSphereHitList list;
        EXPECT_EQ(SphereHitPlane(tVect3(0, c.y0, 0), tVect3(0, c.y1, 0), 0.5f, floor, &list), c.hit) << c.what;
        ASSERT_EQ(list.m_nHits, c.hit) << c.what;
        if (c.hit) {
            EXPECT_NEAR(list.m_afDepths[0], c.depth, 1e-6f) << c.what;
            EXPECT_NEAR(list.m_avPoints[0].y, c.pointY, 1e-6f) << c.what;
        }
    }
    cSphereHitList full;
    full.m_nHits = cSphereHitList::MAX_HITS;
    EXPECT_EQ(SphereHitPlane(tVect3(0, 0.3f, 0), g_vZero, 0.5f, floor, &full), 1);
    EXPECT_EQ(full.m_nHits, cSphereHitList::MAX_HITS) << "a full list stores no more";
}

} // namespace
