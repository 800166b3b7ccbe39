// Spheres against a brush, the terrain and a plane swept into a hit list.

#include "engine/physics/body/SphereLevel.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "engine/physics/manager/PhysBoxBsp.h"
#include "support/PhysFloor.h"

namespace {

// Puts spheres against flat geometry whose answers can be worked out by hand: a slab as a brush,
// the terrain at height 0, one plane, and a level that serves the slab through the cache and leaf
// queries. Planes hold the points where normal · p equals d, with normals pointing out of the
// slab, so -y = 1 is its underside. The single brush and plane tests give the numbers that the
// level-wide tests rely on. Outputs are filled with marker values where a miss has to leave them
// alone.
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
    // The depth is the radius less the centre's height over the top: at 0.3 it is 0.5 - 0.3 = 0.2.
    // A centre exactly on the top still counts as outside and gives the full 0.5, while at height
    // 0.5 the sphere just touches, which is a miss.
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
    // Two of the four cases hit, so four lines are drawn; the misses add none.
    EXPECT_EQ(level.m_Lines, (std::vector<uint32_t>(4, 0xFF0000FFu))) << "two lines a contact";

    // Over an edge the side plane met last gives the normal.
    float depth;
    tVect3 normal;
    tVect3 point;
    // The centre is below the top, so the top plane cannot supply the contact. It lies 10.2 - 10 =
    // 0.2 outside the x side, which gives the depth 0.5 - 0.2 = 0.3. The level may be null here,
    // and the contact is still found.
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
    // The terrain is at height 0, so 0.4 is within the radius of 0.5 and 0.6 is not. The third
    // centre is at height 0 but far out at x = 500, where there is no terrain to touch. On a miss
    // the point keeps its 7.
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
    // One case hits, and it draws two lines.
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
    // A start already within the radius records the overlap there, 0.5 - 0.3 = 0.2, but its point
    // is the end of the sweep, hence y = 2. A sphere that arrives on the way records depth 0 and
    // its centre at first touch: from 2.5 to -1.5 that is y = 0.5, halfway along. Ending at 0.6
    // stays clear of the radius.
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
    // The return value still reports the hit when there is no room to store it, so a caller cannot
    // take it as proof that a record was added.
    EXPECT_EQ(SphereHitPlane(tVect3(0, 0.3f, 0), g_vZero, 0.5f, floor, &full), 1);
    EXPECT_EQ(full.m_nHits, cSphereHitList::MAX_HITS) << "a full list stores no more";
}

// The floor slab as a brush and a leaf: the brushes the cache gathers are given in order,
// the leaf holds the slab's top face (a square of side 2 about the origin) and the slab.
class cBrushLevel : public test::cPhysFloor
{
public:
    cBrushLevel()
    {
        for (const tPlane& plane : kFloorBrush)
            m_Slab.push_back(plane);
    }
    int CachedBrushCount() override { return m_nBrushes; }
    // An index outside the brushes gives no planes, and a small capacity cuts the slab short
    // rather than overrunning the caller's array. Each valid index gives the same slab.
    int CachedBrushPlanes(int index, tPlane* planes, int capacity) override
    {
        if (index < 0 || index >= m_nBrushes)
            return 0;
        const int n = std::min<int>(capacity, static_cast<int>(m_Slab.size()));
        std::copy_n(m_Slab.begin(), n, planes);
        return n;
    }
    // The bound is ignored and leaf 1 is reported whenever there is room, so whether a sweep hits
    // is decided by the face tests and not by the leaf search.
    int LeafsInBound(const tAABB&, int32_t* leafs, int capacity) override
    {
        if (capacity < 1)
            return 0;
        leafs[0] = 1;
        return 1;
    }
    void LeafFaces(int leaf, std::vector<tPhysFace>& faces, std::vector<tPhysFace>& sides) override
    {
        tPhysFace top;
        top.m_Plane = kFloorBrush[0];
        // The face points into m_Square and copies no vertices, so it is valid only as long as
        // this level lives.
        top.m_pVerts = m_Square;
        top.m_nVerts = 4;
        top.m_dwFlags = m_dwTopFlags;
        faces.push_back(top);
        // The brush side is the same polygon as the face. Any difference in the result therefore
        // comes from how the two lists are tested.
        if (m_bSide)
            sides.push_back(top);
    }

    std::vector<tPlane> m_Slab;
    int m_nBrushes = 1;
    uint32_t m_dwTopFlags = 0;
    bool m_bSide = false;
    tVect3 m_Square[4] = { tVect3(-1, 0, -1), tVect3(1, 0, -1), tVect3(1, 0, 1), tVect3(-1, 0, 1) };
};

TEST(SphereLevelTest, ASphereMeetsTheCachedBrushesWhileThereIsRoom)
{
    cBrushLevel level;
    level.m_nBrushes = 3;
    float depths[3] = {};
    tVect3 normals[3];
    tVect3 points[3];
    // The count goes in as the capacity of the three output arrays and comes back as the number of
    // contacts, but only when something was hit. Three brushes with room for two give 2; the miss
    // further down leaves its 3 in place.
    int32_t count = 2;
    EXPECT_EQ(SphereVsBsp(tVect3(0.0f, 0.3f, 0.0f), 0.5f, &level, &count, depths, normals, points), 1);
    EXPECT_EQ(count, 2) << "the capacity bounds the brushes taken";
    EXPECT_NEAR(depths[1], 0.2f, 1e-6f);
    EXPECT_EQ(level.m_nMask, 0x107ABDu);
    EXPECT_NEAR(level.m_Cache.min.y, -0.2f, 1e-6f) << "the cube about the centre";

    count = 3;
    EXPECT_EQ(SphereVsBsp(tVect3(0.0f, 0.8f, 0.0f), 0.5f, &level, &count, depths, normals, points), 0);
    EXPECT_EQ(count, 3) << "left as it was";
    // A centre strictly below the top is inside the slab and gives no contact, unlike a centre
    // exactly on the top.
    EXPECT_EQ(SphereVsBsp(tVect3(0.0f, -0.5f, 0.0f), 0.5f, &level, &count, depths, normals, points), 0)
        << "a centre inside the brush";
}

TEST(SphereLevelTest, PointsAreFoundOnAndAroundFaces)
{
    cBrushLevel level;
    tPhysFace face;
    face.m_Plane = kFloorBrush[0];
    face.m_pVerts = level.m_Square;
    face.m_nVerts = 4;
    EXPECT_EQ(PointInSurf(tVect3(0, 0, 0), face), 1) << "the centre";
    EXPECT_EQ(PointInSurf(tVect3(0.9f, 0, -0.5f), face), 1);
    // The point lies on the line of the edge z = -1 but past its end at x = 1. That edge alone
    // cannot reject it, so the edge at x = 1 has to.
    EXPECT_EQ(PointInSurf(tVect3(2.0f, 0, -1.0f), face), 0) << "on an edge's extension";
    EXPECT_EQ(PointInSurf(tVect3(0, 0, 1.5f), face), 0);

    // The edge at x = 1 moves out by 0.1 to 1.1, which takes in 1.05 and leaves out 1.25.
    EXPECT_EQ(OffsetPlaneTest(face, 0.1f, tVect3(1.05f, 0, 0)), 1) << "within the widening";
    EXPECT_EQ(OffsetPlaneTest(face, 0.1f, tVect3(1.25f, 0, 0)), 0);
    EXPECT_EQ(OffsetPlaneTest(face, 0.0f, tVect3(0.5f, 0, 0.5f)), 1);
    // The face points into this array, so reversing it turns the polygon's winding while the plane
    // and its normal stay the same.
    std::reverse(level.m_Square, level.m_Square + 4);
    EXPECT_EQ(OffsetPlaneTest(face, 0.1f, tVect3(0.0f, 0, 0.0f)), 1) << "either winding";
    EXPECT_EQ(OffsetPlaneTest(face, 0.1f, tVect3(1.25f, 0, 0)), 0);
    face.m_nVerts = 0;
    EXPECT_EQ(OffsetPlaneTest(face, 1.0f, g_vZero), 0) << "no polygon";
}

TEST(SphereLevelTest, ASweptSphereHitsTheFacesOfTheLeavesOnItsWay)
{
    cBrushLevel level;
    const struct
    {
        const char* what;
        float x;
        uint32_t flags;
        int hit;
    } cases[] = {
        { "through the face", 0.0f, 0, 1 },
        { "beside the face", 3.0f, 0, 0 },
        { "a face out of collisions", 0.0f, 0x20, 0 },
    };
    // The sweep crosses the plane in each case. The polygon, which ends at x = 1, rejects the one
    // at x = 3, and the flag 0x20 rejects the last.
    for (const auto& c : cases) {
        level.m_dwTopFlags = c.flags;
        cSphereHitList list;
        EXPECT_EQ(SphereHit(&level, tVect3(c.x, 2.0f, 0.0f), tVect3(c.x, -1.0f, 0.0f), 0.5f, &list), c.hit) << c.what;
        EXPECT_EQ(list.m_nHits, c.hit) << c.what << ": a dropped hit leaves no record";
    }
    level.m_dwTopFlags = 0;
    level.m_bSide = true;
    cSphereHitList list;
    // The face ends at x = 1, so the point at 1.3 misses it. The side is widened by 1.0 / 2 to 1.5
    // and takes the point. Without m_bSide there would be nothing to hit.
    EXPECT_EQ(SphereHit(&level, tVect3(1.3f, 2.0f, 0.0f), tVect3(1.3f, -1.0f, 0.0f), 1.0f, &list), 1);
    EXPECT_EQ(list.m_nHits, 1) << "only the brush side, widened by half the radius, takes a point 0.3 off the face";

    // A full list keeps its hits: a face the sweep misses drops none of them.
    cSphereHitList full;
    // Setting the count is enough to make the list full. The plane is met but nothing can be
    // stored, so dropping the hit must not take one off the count: that would lose an earlier
    // record.
    full.m_nHits = cSphereHitList::MAX_HITS;
    level.m_bSide = false;
    EXPECT_EQ(SphereHit(&level, tVect3(3.0f, 2.0f, 0.0f), tVect3(3.0f, -1.0f, 0.0f), 0.5f, &full), 0);
    EXPECT_EQ(full.m_nHits, cSphereHitList::MAX_HITS);
}

} // namespace

