// The body layer's view of a loaded level: the brushes of the ray cache, the faces of a
// leaf and a level brush model as a collision model, read from the level builder's rooms.

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "engine/model/Model.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/body/SphereLevel.h"
#include "engine/physics/manager/PhysBoxBsp.h"
#include "engine/physics/manager/PhysColModel.h"
#include "engine/physics/manager/PhysLevel.h"
#include "engine/physics/manager/PhysManager.h"
#include "support/LevelFixture.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// Makes a built level the current one for the length of a test, and puts the previous one back
// afterwards.
class PhysLevelHooksTest : public ::testing::Test
{
protected:
    PhysLevelHooksTest()
    {
        // Fatal assertions cannot be used in a constructor, so a failed read is recorded and the
        // constructor runs on.
        EXPECT_TRUE(test::ReadLevel(m_Level, tools::RoomsLevel(tools::tRoomsPlan{})));
        // The rooms' slabs are of a content the sphere tests pass through; plain solid here.
        for (tBspBrush& brush : m_Level.m_Brushes)
            brush.m_dwContents = 0x1;
        m_pPrevious = g_pLevel;
        // The global is set before the query object is fetched, so that the query is about this
        // level.
        g_pLevel = &m_Level;
        m_pBsp = GetPhysLevel()->Bsp();
    }
    // The body of the destructor runs before the members go, so the global never points at a
    // destroyed level.
    ~PhysLevelHooksTest() override { g_pLevel = m_pPrevious; }

    test::cLogCapture m_Log;
    test::cLevelQueryScope m_Scope;
    cBspTree m_Level;
    cBspTree* m_pPrevious;
    cPhysBspQuery* m_pBsp = nullptr;
};

TEST_F(PhysLevelHooksTest, ASphereMeetsTheFloorSlabThroughTheRayCache)
{
    ASSERT_NE(m_pBsp, nullptr);
    float depths[4];
    tVect3 normals[4];
    tVect3 points[4];
    // Goes in as the room in the three arrays and comes out as the number of contacts, so it is
    // set to 4 again before the second call.
    int32_t count = 4;
    ASSERT_EQ(SphereVsBsp(tVect3(64.0f, 30.0f, 64.0f), 50.0f, m_pBsp, &count, depths, normals, points), 1);
    EXPECT_EQ(count, 1) << "room 0's slab alone";
    // The centre is 30 above the floor at y = 0 and the radius is 50, so the sphere reaches 20
    // below it.
    EXPECT_NEAR(depths[0], 20.0f, 1e-3f);
    EXPECT_EQ(normals[0].y, 1.0f);
    EXPECT_NEAR(points[0].y, 0.0f, 1e-3f);

    // A brush whose sides run past the side table gives no planes rather than reading beyond it.
    m_Level.m_Brushes[0].m_nFirstSide = static_cast<int32_t>(m_Level.m_BrushSides.size()) - 2;
    count = 4;
    EXPECT_EQ(SphereVsBsp(tVect3(64.0f, 30.0f, 64.0f), 50.0f, m_pBsp, &count, depths, normals, points), 0);
    tPlane planes[8];
    EXPECT_EQ(m_pBsp->CachedBrushPlanes(-1, planes, 8), 0);
    EXPECT_EQ(m_pBsp->CachedBrushPlanes(99, planes, 8), 0);
}

TEST_F(PhysLevelHooksTest, ALeafGivesItsFacesAndTheFacedSidesOfItsBrushes)
{
    std::vector<tPhysFace> faces;
    std::vector<tPhysFace> sides;
    m_pBsp->LeafFaces(0, faces, sides);
    ASSERT_FALSE(faces.empty());
    EXPECT_EQ(faces[0].m_Plane.normal.y, 1.0f) << "the room's floor";
    ASSERT_EQ(sides.size(), 1u) << "only the slab's top carries a face";
    // Changes the slab's content from the 0x1 set by the fixture; its sides must then be left out.
    m_Level.m_Brushes[0].m_dwContents = 0x2;
    std::vector<tPhysFace> passed;
    m_pBsp->LeafFaces(0, faces, passed);
    EXPECT_TRUE(passed.empty()) << "a brush of another content takes no part";
    EXPECT_EQ(PointInSurf(tVect3(256.0f, 0.0f, 256.0f), sides[0]), 1) << "the face read in place";
    EXPECT_EQ(PointInSurf(tVect3(600.0f, 0.0f, 256.0f), sides[0]), 0);

    cSphereHitList list;
    // The slab's brush still has content 0x2 here, and the sphere meets the floor all the same.
    EXPECT_EQ(SphereHit(m_pBsp, tVect3(100.0f, 100.0f, 100.0f), tVect3(100.0f, -50.0f, 100.0f), 10.0f, &list), 1);
    // The point is the sphere's centre at first touch: one radius, 10, above the floor at y = 0.
    EXPECT_NEAR(list.m_avPoints[0].y, 10.0f, 1e-3f) << "where the sphere first touches the floor";

    // Both lists are emptied first, so that their being empty afterwards shows that the bad leaf
    // indices added nothing.
    faces.clear();
    sides.clear();
    m_pBsp->LeafFaces(-1, faces, sides);
    m_pBsp->LeafFaces(99, faces, sides);
    EXPECT_TRUE(faces.empty() && sides.empty()) << "no leaf, nothing";
    // A face whose plane index the level does not hold is left out.
    m_Level.m_Surfs[size_t(m_Level.m_Leafs[0].m_nFirstSurf)].m_dwPlane = 100000;
    // The list is still empty from the calls above, so a count of 0 also shows that the damaged
    // face was the leaf's only one.
    m_pBsp->LeafFaces(0, faces, sides);
    EXPECT_EQ(faces.size(), 0u);
}

TEST_F(PhysLevelHooksTest, ALevelBrushModelIsACollisionModelOfItsHulls)
{
    // The caller owns the model that GetModel returns, hence the unique_ptr.
    std::unique_ptr<cModel> door(m_Level.GetModel(tools::kRoomsDoorName));
    ASSERT_NE(door, nullptr);
    door->Update(0.0f);
    tPhysColModel shape;
    ASSERT_EQ(GetColModelShape(door.get(), &shape), 1);
    EXPECT_EQ(shape.m_nBrushes, 1);
    tBrushBox brush;
    ASSERT_EQ(GetColModelBrush(door.get(), 0, &brush), 1);
    EXPECT_GT(brush.m_vHalf.y, 0.0f);
    // The bounds of the whole shape must enclose each hull, so their lower edge cannot lie above
    // the brush's.
    EXPECT_LE(shape.m_Bounds.min.y, brush.m_Bounds.min.y);
    // With one brush the valid index is 0; the count itself and -1 are both refused.
    EXPECT_EQ(GetColModelBrush(door.get(), 1, &brush), 0);
    EXPECT_EQ(GetColModelBrush(door.get(), -1, &brush), 0);
    EXPECT_EQ(GetColModelShape(nullptr, &shape), 0);
}

// An owner that counts how often it follows its body, and then takes the body's bounds.
class cFollower : public cObjEntity
{
public:
    void CheckPhysics() override
    {
        ++m_nFollowed;
        // The extents are half sizes: a body at x = 100 gives a box from 90 to 110.
        m_AABB = tAABB(m_pPhysObj->m_pBody->m_vPosition, 10.0f, 10.0f, 10.0f);
    }
    // Does nothing, so that the box changes just where the test or CheckPhysics sets it.
    void UpdateAABB() override {}
    int m_nFollowed = 0;
};

TEST_F(PhysLevelHooksTest, PartnersFollowTheirBodiesOnceTheLeafWalkIsOver)
{
    PhysWorldInit();
    cPhysManager manager(4, 1);
    cFollower owners[2];
    for (int i = 0; i < 2; ++i) {
        auto* box = new cPhysicsObject(4, 0);
        box->SetPosition(tVect3(100.0f + 30.0f * float(i), 50.0f, 100.0f));
        manager.AddObject(box, 1);
        owners[i].m_pPhysObj = box;
        box->SetEntity(&owners[i]);
        // Both owners start with the same wide box, x from 50 to 150, which no longer fits their
        // bodies at x = 100 and 130. It is set before UpdateEntity enters them in the level, so
        // they share a leaf.
        owners[i].m_AABB = tAABB(tVect3(100.0f, 50.0f, 100.0f), 50.0f, 40.0f, 50.0f);
        m_Level.UpdateEntity(&owners[i]);
    }
    std::vector<tPhysLeafPartner> partners;
    m_pBsp->LeafPartners(&owners[0], partners);
    // The asking entity is not its own partner, though it stands in the same leaf.
    ASSERT_EQ(partners.size(), 1u);
    EXPECT_EQ(partners[0].m_pObject, owners[1].m_pPhysObj);
    EXPECT_EQ(owners[0].m_nFollowed, 1);
    EXPECT_EQ(owners[1].m_nFollowed, 1);
    // The partner's body is at 130, so its box starts at 120; the old box would give 50. The two
    // boxes no longer meet, yet the partner is still listed.
    EXPECT_EQ(partners[0].m_Bounds.min.x, 120.0f) << "the partner's bounds as it follows its body";
    EXPECT_EQ(partners[0].m_OwnBounds.max.x, 110.0f);

    // The world update has them follow: the pass only clears the flag.
    owners[0].m_bPhysSynced = owners[1].m_bPhysSynced = 1;
    partners.clear();
    m_pBsp->LeafPartners(&owners[0], partners);
    EXPECT_EQ(owners[0].m_nFollowed + owners[1].m_nFollowed, 2);
    EXPECT_EQ(owners[0].m_bPhysSynced + owners[1].m_bPhysSynced, 0);
    for (cFollower& owner : owners) {
        m_Level.ClearEntity(&owner);
        // The owners are declared after the manager and so are destroyed before it. Destroying an
        // entity deletes its physics object, so the pointer is dropped to leave the body with the
        // manager.
        owner.m_pPhysObj = nullptr;
    }
}

} // namespace

