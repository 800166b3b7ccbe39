// The sphere's and the cylinder's pair tests, the segment-box nearest points and
// the level test over a built floor.

#include "engine/dynamics/collide/geoms/SphereTests.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/core/math/CollDatas.h"
#include "engine/dynamics/FloorRoom.h"
#include "engine/dynamics/collide/geoms/CollGeom.h"
#include "engine/dynamics/joints/PhysContactGeom.h"

namespace {

constexpr int32_t STRIDE = int32_t(sizeof(tPhysContactGeom));
const float IDENTITY[12] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };

// A geometry with its own placement storage.
template <class tGeom>
struct tPlaced
{
    float pos[4] = {};
    float rot[12];
    tGeom geom;

    tPlaced(float x, float y, float z)
    {
        pos[0] = x, pos[1] = y, pos[2] = z;
        std::copy(IDENTITY, IDENTITY + 12, rot);
        geom.SetPos(pos);
        geom.SetRot(rot);
    }
};

struct tSphereAt : tPlaced<cCollSphere>
{
    tSphereAt(float x, float y, float z, float r) : tPlaced(x, y, z) { geom.m_fRadius = r; }
};

struct tCylinderAt : tPlaced<cCollCylinder>
{
    tCylinderAt(float x, float y, float z, int axis, float length, float r) : tPlaced(x, y, z)
    {
        geom.m_nAxis = axis;
        geom.m_fLength = length;
        geom.m_fRadius = r;
    }
};

void ExpectContact(const tPhysContactGeom& c, const tVect3& pos, const tVect3& normal, float depth)
{
    for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(c.m_vPos[k], pos[k], 1e-5f) << "position " << k;
        EXPECT_NEAR(c.m_vNormal[k], normal[k], 1e-5f) << "normal " << k;
    }
    EXPECT_NEAR(c.m_fDepth, depth, 1e-5f);
}

TEST(SphereCollide, SpheresMeetAlongTheLineOfCentres)
{
    struct tCase
    {
        float x;
        int32_t result;
        tVect3 pos, normal;
        float depth;
    } cases[] = {
        { 1.5f, 1, { 0.75f, 0, 0 }, { -1, 0, 0 }, 0.5f },
        { 2.0f, 1, { 1.0f, 0, 0 }, { -1, 0, 0 }, 0.0f },  // touching
        { 0.0f, 1, { 0, 0, 0 }, { 1, 0, 0 }, 2.0f },      // concentric
        { 2.1f, 0, {}, {}, 0 },
    };
    for (const tCase& k : cases) {
        SCOPED_TRACE(k.x);
        tSphereAt a(0, 0, 0, 1), b(k.x, 0, 0, 1);
        tPhysContactGeom c = {};
        uint32_t count = 0x300u | 3u;
        ASSERT_EQ(cCollSphere::TestSphereSphere(&a.geom, &b.geom, &c, STRIDE, &count), k.result);
        EXPECT_EQ(count, 0x301u) << "the count is one, the high bits stay";
        if (k.result)
            ExpectContact(c, k.pos, k.normal, k.depth);
    }
}

TEST(SphereCollide, SphereAgainstPlaneAndBox)
{
    cCollPlane floor(0, 1, 0, 0);
    tSphereAt s(0, 0.5f, 0, 1);
    tPhysContactGeom c = {};
    uint32_t count = 3;
    ASSERT_EQ(cCollSphere::TestSpherePlane(&s.geom, &floor, &c, STRIDE, &count), 1);
    EXPECT_EQ(count, 1u);
    ExpectContact(c, { 0, -0.5f, 0 }, { 0, 1, 0 }, 0.5f);
    tSphereAt high(0, 1.5f, 0, 1);
    count = 3;
    EXPECT_EQ(cCollSphere::TestSpherePlane(&high.geom, &floor, &c, STRIDE, &count), 0);
    EXPECT_EQ(count, 3u) << "a miss leaves the count word";

    struct tCase
    {
        tVect3 centre;
        int32_t result;
        tVect3 pos, normal;
        float depth;
    } cases[] = {
        // Centre inside, nearer the +x face: pushed out through it, the normal into the box.
        { { 0.6f, 0.1f, 0 }, 1, { 0.6f, 0.1f, 0 }, { -1, 0, 0 }, 0.4f + 0.5f },
        // Outside over the +y face: the nearest box point, normal from the sphere toward the box.
        { { 0.2f, 1.3f, 0 }, 1, { 0.2f, 1.0f, 0 }, { 0, -1, 0 }, 0.2f },
        // Off a corner along the diagonal of x and z.
        { { 1.3f, 0, 1.3f }, 1, { 1, 0, 1 }, { -0.70710678f, 0, -0.70710678f }, 0.5f - 0.3f * std::sqrt(2.0f) },
        { { 0, 2.0f, 0 }, 0, {}, {}, 0 },
    };
    tPlaced<cCollBox> box(0, 0, 0);
    box.geom.m_vSides[0] = box.geom.m_vSides[1] = box.geom.m_vSides[2] = 2;
    for (const tCase& k : cases) {
        SCOPED_TRACE(k.centre.x);
        tSphereAt ball(k.centre.x, k.centre.y, k.centre.z, 0.5f);
        count = 3;
        ASSERT_EQ(cCollSphere::TestSphereBox(&ball.geom, &box.geom, &c, STRIDE, &count), k.result);
        if (k.result) {
            EXPECT_EQ(count, 1u);
            ExpectContact(c, k.pos, k.normal, k.depth);
        }
    }
}

TEST(SphereCollide, CylinderOnAPlane)
{
    cCollPlane floor(0, 1, 0, 0);
    struct tCase
    {
        int axis;
        float y;
        uint32_t capacity;
        int32_t result;
        uint32_t count;
        float depth[2];
    } cases[] = {
        { 1, 1.2f, 3, 1, 1, { 0.3f } },            // standing: its lower end
        { 0, 0.4f, 2, 1, 2, { 0.1f, 0.1f } },      // lying: both ends
        { 0, 0.4f, 1, 1, 1, { 0.1f } },            // room for one
        { 1, 0.5f, 3, 1, 1, { 1.0f } },            // the end r below: depth 2r still counts
        { 1, 0.49f, 3, 0, 3, {} },                 // deeper than 2r
        { 1, 1.6f, 3, 0, 3, {} },
    };
    for (const tCase& k : cases) {
        SCOPED_TRACE(k.y);
        tCylinderAt cyl(0, k.y, 0, k.axis, 2, 0.5f);
        tPhysContactGeom c[3] = {};
        uint32_t count = k.capacity;
        ASSERT_EQ(cCollCylinder::TestCylPlane(&cyl.geom, &floor, c, STRIDE, &count), k.result);
        EXPECT_EQ(count, k.count);
        for (int32_t i = 0; i < (k.result ? int32_t(k.count) : 0); i++) {
            EXPECT_NEAR(c[i].m_fDepth, k.depth[i], 1e-5f);
            EXPECT_NEAR(c[i].m_vPos[1], -k.depth[i], 1e-5f) << "the end's lowest point";
            EXPECT_EQ(c[i].m_vNormal[1], 1.0f);
        }
    }
    tCylinderAt lying(0, 0.4f, 0, 0, 2, 0.5f);
    tPhysContactGeom ends[2] = {};
    uint32_t count = 2;
    cCollCylinder::TestCylPlane(&lying.geom, &floor, ends, STRIDE, &count);
    EXPECT_EQ(std::fabs(ends[0].m_vPos[0]), 1.0f);
    EXPECT_EQ(ends[1].m_vPos[0], -ends[0].m_vPos[0]);
}

TEST(SphereCollide, CylinderAgainstSphereAndBox)
{
    tCylinderAt cyl(0, 0, 0, 1, 2, 0.5f);
    // Beside the axis, and above the upper end: the nearest axis point.
    tSphereAt side(0.9f, 0.5f, 0, 0.5f), top(0, 1.8f, 0, 0.5f);
    tPhysContactGeom c = {};
    uint32_t count = 3;
    ASSERT_EQ(cCollCylinder::TestCylSph(&cyl.geom, &side.geom, &c, STRIDE, &count), 1);
    EXPECT_EQ(count, 1u);
    ExpectContact(c, { 0.45f, 0.5f, 0 }, { 1, 0, 0 }, 0.1f);
    ASSERT_EQ(cCollCylinder::TestCylSph(&cyl.geom, &top.geom, &c, STRIDE, &count), 1);
    ExpectContact(c, { 0, 1.4f, 0 }, { 0, 1, 0 }, 0.2f);

    tPlaced<cCollBox> box(0.9f, 0, 0);
    box.geom.m_vSides[0] = box.geom.m_vSides[1] = box.geom.m_vSides[2] = 1;
    ASSERT_EQ(cCollCylinder::TestCylBox(&cyl.geom, &box.geom, &c, STRIDE, &count), 1);
    EXPECT_NEAR(c.m_fDepth, 0.1f, 1e-5f);
    EXPECT_NEAR(c.m_vNormal[0], 1.0f, 1e-5f) << "from the cylinder toward the box";
    box.pos[0] = 0;  // the axis runs through the box
    ASSERT_EQ(cCollCylinder::TestCylBox(&cyl.geom, &box.geom, &c, STRIDE, &count), 1);
    ExpectContact(c, { c.m_vPos[0], c.m_vPos[1], c.m_vPos[2] }, { -1, 0, 0 }, 0.5f);
    box.pos[0] = 1.6f;
    EXPECT_EQ(cCollCylinder::TestCylBox(&cyl.geom, &box.geom, &c, STRIDE, &count), 0);
}

TEST(SphereCollide, ClosestLineBoxPoints)
{
    const float sides[3] = { 2, 2, 2 };
    const float centre[3] = { 0, 0, 0 };
    struct tCase
    {
        tVect3 q1, q2, seg, box;
    } cases[] = {
        { { 3, 2, 0 }, { 3, -2, 0 }, { 3, 1, 0 }, { 1, 1, 0 } },       // beside a face: the first nearest
        { { 3, 3, 0 }, { 5, 3, 0 }, { 3, 3, 0 }, { 1, 1, 0 } },        // moving away: t = 0
        { { 2, 3, 0.5f }, { 2, -3, 0.5f }, { 2, 1, 0.5f }, { 1, 1, 0.5f } },
        { { -3, 2, 0 }, { 3, 2, 0 }, { -1, 2, 0 }, { -1, 1, 0 } },     // first point on the edge's stretch
        { { 3, -3, 3 }, { 2, -2, 2 }, { 2, -2, 2 }, { 1, -1, 1 } },    // ends nearest: t = 1
        { { -2, 0, 0 }, { 2, 0, 0 }, { -1, 0, 0 }, { -1, 0, 0 } },     // through the box
    };
    for (const tCase& k : cases) {
        SCOPED_TRACE(k.q1.x + 10 * k.q1.y);
        float seg[3], box[3];
        ClosestLineBoxPoints(&k.q1.x, &k.q2.x, centre, IDENTITY, sides, seg, box);
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(seg[i], k.seg[i], 1e-5f) << i;
            EXPECT_NEAR(box[i], k.box[i], 1e-5f) << i;
        }
    }
}

TEST(SphereCollide, CylindersCrossedAndSideBySide)
{
    // Crossed, nearest points inside both segments.
    tCylinderAt a(0, 0.8f, 0, 0, 2, 0.5f), b(0, 0, 0, 2, 2, 0.5f);
    tPhysContactGeom c[3] = {};
    uint32_t count = 3;
    ASSERT_EQ(cCollCylinder::TestCylCyl(&a.geom, &b.geom, c, STRIDE, &count), 1);
    EXPECT_EQ(count, 1u);
    ExpectContact(c[0], { 0, 0.4f, 0 }, { 0, 1, 0 }, 0.2f);

    // Crossed with the nearest point past an end: held at that end.
    tCylinderAt past(2.2f, 0.8f, 0, 0, 2, 0.5f);
    tCylinderAt upright(0.7f, 0.8f, 0.9f, 2, 2, 0.5f);
    count = 3;
    ASSERT_EQ(cCollCylinder::TestCylCyl(&upright.geom, &past.geom, c, STRIDE, &count), 1);
    ExpectContact(c[0], { 0.95f, 0.8f, 0 }, { -1, 0, 0 }, 0.5f);
    count = 3;
    tCylinderAt far(5, 0.8f, 0, 0, 2, 0.5f);
    EXPECT_EQ(cCollCylinder::TestCylCyl(&far.geom, &b.geom, c, STRIDE, &count), 0);
    EXPECT_EQ(count, 0u);

    // Parallel, overlapping from x = 0 to 1: the two ends of the overlap, one in the middle without room.
    tCylinderAt p1(0, 0, 0, 0, 2, 0.5f), p2(1, 0.8f, 0, 0, 2, 0.5f);
    count = 3;
    ASSERT_EQ(cCollCylinder::TestCylCyl(&p1.geom, &p2.geom, c, STRIDE, &count), 1);
    ASSERT_EQ(count, 2u);
    EXPECT_NEAR(c[0].m_vPos[0], 0.0f, 1e-5f);
    EXPECT_NEAR(c[1].m_vPos[0], 1.0f, 1e-5f);
    for (int i = 0; i < 2; i++)
        ExpectContact(c[i], { c[i].m_vPos[0], 0.4f, 0 }, { 0, -1, 0 }, 0.2f);
    count = 1;
    ASSERT_EQ(cCollCylinder::TestCylCyl(&p1.geom, &p2.geom, c, STRIDE, &count), 1);
    EXPECT_EQ(count, 1u);
    EXPECT_NEAR(c[0].m_vPos[0], 0.5f, 1e-5f);
}

class LevelCollide : public test::cFloorRoomTest
{
};

TEST_F(LevelCollide, FloorPolygonCarriesASphereOnItAndNoneBesideIt)
{
    cCollDatas data;
    tPhysContactGeom c[6] = {};
    // The floor quad is gathered as two triangles on its diagonal; a point of the
    // quad lies within the right angle of that diagonal for both.
    tSphereAt on(4, 0.4f, 2, 0.5f);
    uint32_t count = 6;
    ASSERT_EQ(on.geom.TestWorld(c, STRIDE, &data, &count), 2);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(data.m_Polys.m_nCount, 2u) << "the level filled the store";
    for (int i = 0; i < 2; i++)
        ExpectContact(c[i], { 4, -0.1f, 2 }, { 0, 1, 0 }, 0.1f);

    tSphereAt beside(20, 0.4f, 2, 0.5f);
    count = 6;
    EXPECT_EQ(beside.geom.TestWorld(c, STRIDE, &data, &count), 0);
    EXPECT_EQ(count, 0u);
    tSphereAt above(4, 0.7f, 2, 0.5f);
    count = 6;
    EXPECT_EQ(above.geom.TestWorld(c, STRIDE, &data, &count), 0);

    // Over the patch the floor and the patch carry it; room for one stops at the first.
    tSphereAt centre(0.5f, 0.4f, 0.2f, 0.5f);
    count = 6;
    EXPECT_EQ(centre.geom.TestWorld(c, STRIDE, &data, &count), 4);
    count = 1;
    EXPECT_EQ(centre.geom.TestWorld(c, STRIDE, &data, &count), 1);
    EXPECT_EQ(count, 1u);

    cCollTxGeom wrapper;  // no plane test
    count = 4;
    EXPECT_EQ(wrapper.TestWorld(c, STRIDE, &data, &count), 0);
}

} // namespace
