// The level's box, point, water and sight queries on levels of the level builder.

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/MemFile.h"
#include "engine/object/ObjEntity.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LakeLevel.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

constexpr uint32_t kAllContents = 0xFFFFFFFFu;

class BspQueriesTest : public ::testing::Test
{
protected:
    BspQueriesTest()
    {
        cDebugSystem::AddChannel(CH_BSP, "BSP");
        m_pShaders = g_pShaderManager;
        g_pShaderManager = nullptr;
        SetBspSide(1);
    }
    ~BspQueriesTest() override
    {
        SetBspSide(0);
        g_pShaderManager = m_pShaders;
    }

    void Load(const std::string& bytes)
    {
        ASSERT_TRUE(tools::ReadLevel(m_Level, bytes));
    }
    // Rooms of 512 units in a row along x, room k behind the plane x = 512 (k + 1); each sees its neighbours.
    void LoadRooms(int rooms)
    {
        tools::tRoomsPlan plan;
        plan.m_nRooms = rooms;
        plan.m_bEveryChunk = false;
        Load(tools::RoomsLevel(plan));
    }
    // The sample lake's shape as the map loader leaves it: at a hundredth, water below y = 0.
    void LoadLake()
    {
        std::string why;
        ASSERT_TRUE(test::LoadLake(m_Level, why)) << why;
    }

    cObjEntity* Entity(const tAABB& bounds, bool link = true)
    {
        m_Entities.push_back(std::make_unique<cObjEntity>());
        cObjEntity* entity = m_Entities.back().get();
        entity->m_AABB = bounds;
        if (link)
            m_Level.UpdateEntity(entity);
        return entity;
    }

    test::cLogCapture m_Log;
    cShaderManager* m_pShaders;
    cBspTree m_Level;
    std::vector<std::unique_ptr<cObjEntity>> m_Entities;
};

TEST_F(BspQueriesTest, TheLakeAnswersLeafContentAndWater)
{
    LoadLake();
    EXPECT_EQ(m_Level.GetLeaf(tVect3(0.0f, 0.5f, 0.0f)), 0);
    EXPECT_EQ(m_Level.GetLeaf(tVect3(0.0f, -1.0f, 0.0f)), 1);
    EXPECT_EQ(m_Level.GetContent(tVect3(0.0f, -1.0f, 0.0f)), 1);
    EXPECT_EQ(m_Level.GetContent(tVect3(0.0f, 0.5f, 0.0f)), 0);
    EXPECT_EQ(m_Level.GetContent(tVect3(0.0f, 99.0f, 0.0f)), 0) << "above the tree's bounds the walk still ends in air";
    EXPECT_EQ(m_Level.GetWaterEntAt(tVect3(0.0f, -1.0f, 0.0f)), nullptr);

    const struct
    {
        float top;
        int result;
        float height;
    } cases[] = {
        { 0.0f, 2, 0.0f },    // level with the water: partly in, the height written
        { -1.0f, 1, 7.0f },   // a unit lower: under water, nothing written
        { 1.0f, 2, 0.0f },
    };
    for (const auto& c : cases) {
        cObjEntity* body = Entity(tAABB(-0.5f, c.top - 2.0f, -0.5f, 0.5f, c.top, 0.5f));
        float height = 7.0f;
        EXPECT_EQ(m_Level.EntInWater(body, body->m_AABB, &height), c.result) << c.top;
        EXPECT_FLOAT_EQ(height, c.height) << c.top;
    }
    cObjEntity* unlinked = Entity(tAABB(-0.5f, -2.0f, -0.5f, 0.5f, 0.0f, 0.5f), false);
    float height = 7.0f;
    EXPECT_EQ(m_Level.EntInWater(unlinked, unlinked->m_AABB, &height), 0);
    EXPECT_FLOAT_EQ(height, 7.0f);
}

TEST_F(BspQueriesTest, PointsOnPlanesAndBrushSidesFallBehindThem)
{
    LoadRooms(2);
    const struct
    {
        tVect3 point;
        uint32_t mask;
        int leaf, solid;
    } cases[] = {
        { tVect3(512.0f, 100.0f, 100.0f), kAllContents, 0, 0 },   // on the split: the back child
        { tVect3(512.5f, 100.0f, 100.0f), kAllContents, 1, 0 },
        { tVect3(64.0f, 0.0f, 64.0f), kAllContents, 0, 0 },       // on the floor slab's top side
        { tVect3(64.0f, -8.0f, 64.0f), kAllContents, 0, 1 },      // inside the slab
        { tVect3(64.0f, -8.0f, 64.0f), 0x107ABD, 0, 0 },          // the slab's content 0x2 is not in the mask
        { tVect3(256.0f, 256.0f, 256.0f), kAllContents, 0, 1 },   // in room 0's invisible brush
        { tVect3(256.0f, 256.0f, 256.0f), kAllContents & ~0x8u, 0, 0 },
        { tVect3(-1.0f, 5.0f, 5.0f), kAllContents, 0, 0 },        // past the tree's bounds, still a leaf
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_Level.GetLeaf(c.point), c.leaf) << c.point.x << " " << c.point.y;
        EXPECT_EQ(m_Level.PointInSolid(c.point, c.mask), c.solid) << c.point.x << " " << c.point.y << " " << c.mask;
    }
    cBspTree empty;
    EXPECT_EQ(empty.PointInSolid(tVect3(0.0f, 0.0f, 0.0f), kAllContents), 1) << "outside every leaf is solid";
    EXPECT_EQ(empty.GetContent(tVect3(0.0f, 0.0f, 0.0f)), 0);
}

TEST_F(BspQueriesTest, LeafWalksSplitBoxesOnThePlanes)
{
    LoadRooms(3);
    auto collect = [](int leaf, void* user) {
        static_cast<std::vector<int>*>(user)->push_back(leaf);
        return 1;
    };
    const struct
    {
        tAABB box;
        std::vector<int> called, listed;
    } cases[] = {
        { tAABB(10, 10, 10, 100, 100, 100), { 0 }, { 0 } },
        { tAABB(10, 10, 10, 512, 100, 100), { 0 }, { 1, 0 } },    // a face on the split: listed, not called back
        { tAABB(512, 10, 10, 600, 100, 100), { 1 }, { 1, 0 } },   // the minimum on the split reaches both children
        { tAABB(10, 10, 10, 1100, 100, 100), { 2, 1, 0 }, { 2, 1, 0 } },
    };
    for (const auto& c : cases) {
        std::vector<int> called;
        EXPECT_EQ(m_Level.LeafsInBoundRec(c.box, 0, collect, &called), 1);
        EXPECT_EQ(called, c.called) << c.box.min.x << ".." << c.box.max.x;
        int32_t leafs[8];
        int32_t count = 8;
        m_Level.LeafsInBound(c.box, leafs, &count);
        EXPECT_EQ(std::vector<int>(leafs, leafs + count), c.listed) << c.box.min.x << ".." << c.box.max.x;
    }
    // A callback's 0 ends the walk; a full list stops silently.
    int calls = 0;
    EXPECT_EQ(m_Level.LeafsInBoundRec(tAABB(10, 10, 10, 1100, 100, 100), 0,
                                      [](int, void* user) { return ++*static_cast<int*>(user) == 2 ? 0 : 1; }, &calls),
              0);
    EXPECT_EQ(calls, 2);
    int32_t leafs[2];
    int32_t count = 2;
    m_Level.LeafsInBound(tAABB(10, 10, 10, 1100, 100, 100), leafs, &count);
    EXPECT_EQ(count, 2);

    count = 5;
    m_Level.LeafsInBound(tAABB(10, 10, 10, 100, 100, 100), nullptr, &count);
    EXPECT_TRUE(m_Log.Has("LeafsInBound: passed null pointer as list!!!\n")) << m_Log.Get();
    EXPECT_EQ(count, 5);
}

TEST_F(BspQueriesTest, EntitiesInABoxAreListedOnceAndStampedAll)
{
    LoadRooms(3);
    // One entity across all three rooms, four in room 0.
    Entity(tAABB(100, 10, 10, 1300, 50, 50));
    for (int i = 0; i < 4; ++i)
        Entity(tAABB(100.0f + 20 * i, 10, 10, 110.0f + 20 * i, 50, 50));
    const tAABB all(0, 0, 0, 1536, 512, 512);
    cObjEntity* list[8];
    int32_t count = 8;
    m_Level.EntsInBound(all, list, &count);
    EXPECT_EQ(count, 5) << "the wide entity is linked into three leaves";

    count = 2;
    m_Level.EntsInBound(all, list, &count);
    EXPECT_EQ(count, 2);
    for (const auto& entity : m_Entities)
        EXPECT_EQ(entity->m_BspState.m_dwCheckStamp, uint32_t(m_Level.m_nCheckCount));

    m_Entities[2]->m_BspState.m_dwFlags |= tBspEntState::FLAG_AI;
    count = 8;
    m_Level.AIsInBound(all, list, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], m_Entities[2].get());
    count = 8;
    m_Level.EntsInBound(all, nullptr, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(BspQueriesTest, BreakableBrushesCountOncePerLeafThatReachesThem)
{
    Load(tools::BoxRoomsLevel());
    // The wall brushes 9 to 11 are in both rooms' groups.
    m_Level.m_Brushes[9].m_dwContents = 0x20;
    const tAABB wall(500, 10, 10, 524, 500, 190);
    int32_t brushes[8];
    int32_t count = 8;
    m_Level.BreakableInBound(wall, brushes, &count);
    EXPECT_EQ(std::vector<int32_t>(brushes, brushes + count), (std::vector<int32_t>{ 9, 9 }));
    m_Level.m_Brushes[9].m_dwContents |= BSP_BRUSH_OPEN;
    count = 8;
    m_Level.BreakableInBound(wall, brushes, &count);
    EXPECT_EQ(count, 0) << "an opened brush is not listed";
}

TEST_F(BspQueriesTest, SurfacesAndLitSurfacesInABox)
{
    LoadRooms(2);
    const tAABB floor(10, -10, 10, 100, 10, 100);
    int32_t surfs[8];
    int32_t count = 0;
    m_Level.SurfsInBound(floor, surfs, &count, 8);
    // Room 0's floor, once from the leaf and once from the slab's top side.
    EXPECT_EQ(std::vector<int32_t>(surfs, surfs + count), (std::vector<int32_t>{ 0, 0 }));
    m_Level.SurfsInBound(floor, surfs, &count, 1);
    EXPECT_EQ(count, 1) << "the capacity ends the query";

    // The floor from the leaf and from the slab's side, when the light faces it.
    const struct
    {
        tVect3 light;
        std::vector<int32_t> lit;
    } cases[] = {
        { tVect3(50, 0, 50), { 0, 0 } },    // on the floor's plane still faces it
        { tVect3(50, 50, 50), { 0, 0 } },
        { tVect3(50, 50, 900), { 0, 0 } },  // past the tree's bounds, still room 0
        { tVect3(50, -5, 50), {} },         // below the floor
    };
    for (const auto& c : cases) {
        m_Level.LightSurfsInBound(floor, c.light, surfs, &count, 8);
        EXPECT_EQ(std::vector<int32_t>(surfs, surfs + count), c.lit) << c.light.y;
    }
    cBspTree empty;
    count = 3;
    empty.LightSurfsInBound(floor, tVect3(0, 0, 0), surfs, &count, 8);
    EXPECT_EQ(count, 0) << "a light in no leaf lights nothing";
}

TEST_F(BspQueriesTest, EntitiesSeeEachOtherThroughTheirLeavesRows)
{
    LoadRooms(4);  // each room sees itself and its neighbours
    cObjEntity* viewer = Entity(tAABB(100, 10, 10, 120, 50, 50));
    cObjEntity* near = Entity(tAABB(600, 10, 10, 620, 50, 50));
    cObjEntity* far = Entity(tAABB(1700, 10, 10, 1720, 50, 50));
    cObjEntity* unlinked = Entity(tAABB(100, 10, 10, 120, 50, 50), false);
    EXPECT_EQ(m_Level.EntSeeEnt(viewer, near), 1);
    EXPECT_EQ(m_Level.EntSeeEnt(viewer, far), 0);
    EXPECT_EQ(m_Level.EntSeeEnt(unlinked, near), 0);
    EXPECT_EQ(m_Level.EntSeeEntEyes(viewer, tVect3(110, 30, 30), near, tVect3(610, 30, 30), 0), 1);
    EXPECT_EQ(m_Level.EntSeeEntEyes(viewer, tVect3(110, 30, 30), far, tVect3(1710, 30, 30), 0), 0);

    // A target link without a leaf is passed over; a viewer link without one sees every leaf.
    m_Level.AddLeaf2Ent(-1, far);
    EXPECT_EQ(m_Level.EntSeeEnt(viewer, far), 0);
    m_Level.AddLeaf2Ent(-1, viewer);
    EXPECT_EQ(m_Level.EntSeeEnt(viewer, far), 1);
}

TEST_F(BspQueriesTest, ModelsInABoxAreListedOnceUpToTheCapacity)
{
    cBspTree built;
    std::string why;
    ASSERT_TRUE(tools::BuildCTBRooms(built, why)) << why;
    Load(tools::SaveLevel(built, why));
    const tAABB all(0, 0, 0, 1024, 512, 512);
    int32_t models[8];
    int32_t count = 8;
    m_Level.ModelsInBound(all, models, &count);
    EXPECT_EQ(count, 6);
    count = 2;
    m_Level.ModelsInBound(all, models, &count);
    EXPECT_EQ(count, 2);
    count = 0;
    m_Level.ModelsInBound(all, models, &count);
    EXPECT_EQ(count, 0) << "no room, nothing written";
}

} // namespace
