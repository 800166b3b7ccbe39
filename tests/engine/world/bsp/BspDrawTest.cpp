// The marking half of the level drawing and the distance fading of static
// models by size class, on levels of the level builder seen by the null
// renderer's camera.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/io/MemFile.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelStatic.h"
#include "engine/object/ObjEntity.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/water/PipelinePertRR.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/BspPasses.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

class BspDrawTest : public ::testing::Test
{
protected:
    BspDrawTest() : m_RenderScope(&m_Render)
    {
        cDebugSystem::AddChannel(CH_BSP, "BSP");
        // The two global pointers are saved before they are replaced, so the destructor can hand
        // back exactly what stood there. The light engine becomes the fixture's own, which starts
        // fresh for each test and lets its release counts be compared with plain numbers.
        m_pShaders = g_pShaderManager;
        g_pShaderManager = nullptr;
        m_pLights = g_pLightEngine;
        g_pLightEngine = &m_Lights;
        SetBspSide(0);
        Look(tVect3(256, 256, 256), tVect3(2000, 256, 256));
    }
    ~BspDrawTest() override
    {
        // The models hold borrowed pointers to objects that m_Instances owns. They are cleared
        // while both still exist, so nothing in the level's teardown can follow them.
        for (tBspStaticModel& model : m_Level.m_StaticModels)
            model.m_pInstance = nullptr;
        g_pLightEngine = m_pLights;
        g_pShaderManager = m_pShaders;
        bspUseVis = 1;
        g_bBspMarking = 1;
    }

    // The far distance of 100,000 lies well beyond the built rooms, so a leaf or model missing
    // from a view was dropped for another reason than the far plane. A test may call this again
    // between draws to move the eye.
    void Look(const tVect3& from, const tVect3& at, float fov = 90.0f)
    {
        cRenderCamera camera;
        camera.SetZ(1.0f, 100000.0f, 0.0f, 0.0f);
        camera.SetFov(fov);
        camera.SetPosLookAt(from, at, 0.0f);
        m_Render.SetCamera(&camera);
    }
    void Load(const std::string& bytes)
    {
        ASSERT_TRUE(tools::ReadLevel(m_Level, bytes));
        // Clearing comes after the read and before the loop, so at the end each model of the level
        // points at a live instance of this load. Growing the vector moves the unique_ptrs but not
        // the objects, so the raw pointers handed out earlier in the loop stay valid.
        m_Instances.clear();
        for (tBspStaticModel& model : m_Level.m_StaticModels) {
            m_Instances.push_back(std::make_unique<cModelStatic>());
            model.m_pInstance = m_Instances.back().get();
        }
    }
    void LoadRooms(int rooms)
    {
        tools::tRoomsPlan plan;
        plan.m_nRooms = rooms;
        plan.m_bEveryChunk = false;
        Load(tools::RoomsLevel(plan));
    }
    // Two rooms split at x = 512, each model in room 0 and listed by both rooms.
    // Without packed rows each room sees both.
    void LoadModelRooms(int models, uint32_t flags = 0, const std::vector<std::vector<uint8_t>>& packed = {})
    {
        cBspTree built;
        tools::cLevelBuilder b(built);
        const int split = b.Plane(tVect3(1, 0, 0), 512);
        // Leaves are given as complements: ~1 is leaf 1, on the side where x is above 512, and ~0
        // is leaf 0 on the other. The order must match the plane's direction, or a point in room 0
        // would be found in room 1.
        b.Node(split, ~1, ~0, tAABB(0, 0, 0, 1024, 512, 512));
        b.Leaf(tAABB(0, 0, 0, 512, 512, 512), 0);
        b.Leaf(tAABB(512, 0, 0, 1024, 512, 512), 0);
        tBspModelName name{};
        snprintf(name.m_szName, sizeof name.m_szName, "models/m");
        built.m_ModelNames.push_back(name);
        for (int i = 0; i < models; ++i) {
            tBspStaticModel model{};
            model.m_wBush = 0xFFFF;
            // x runs from 300 to 399 and then repeats, so any number of models stays inside room 0
            // and ahead of the default eye at x = 256. Model 2999, for example, starts at x = 399
            // and ends at 409.
            const float x = 300.0f + float(i % 100);
            model.m_Bounds = tAABB(x, 250, 250, x + 10, 260, 260);
            built.m_StaticModels.push_back(model);
            built.m_Placements.push_back({ tVect3(x, 250, 250), tVect3(0, 0, 0), tVect3(1, 1, 1) });
            b.LeafModel(0, uint16_t(i));
            b.LeafModel(1, uint16_t(i));
        }
        built.m_adwVegModels[0] = uint32_t(models);
        // A row is one byte here, with bit n standing for leaf n: 0x03 lets a room see both, 0x01
        // room 0 alone.
        if (packed.empty())
            b.PlainVis({ 0x03, 0x03 });
        else
            b.PackedVis(packed);
        std::string why;
        ASSERT_TRUE(b.Finish(why)) << why;
        Load(tools::SaveLevel(built, why));
        // The flags are ORed onto the loaded records, so those the load itself set are kept.
        for (tBspStaticModel& model : m_Level.m_StaticModels)
            model.m_dwFlags |= flags;
    }
    // A slab of water at y = 200 over both rooms, ahead of an eye at x = 256 looking down +x.
    static constexpr tAABB kAhead = tAABB(300, 195, 0, 1024, 205, 512);
    // One water model drawn by the reflecting pipeline, as the after-load marks it.
    void LoadPipelineWater(uint32_t flags = BSP_MODEL_WATER | BSP_MODEL_PERT_WATER,
                           const std::vector<std::vector<uint8_t>>& packed = {})
    {
        LoadModelRooms(1, flags, packed);
        // The box is changed after the load, which leaves the leaves' model lists alone: both
        // rooms still list the model, while the frustum test sees the new box. The two counters
        // are set by hand to agree with the flags, so plain BSP_MODEL_WATER gives one water model
        // and no pipeline water.
        m_Level.m_StaticModels[0].m_Bounds = kAhead;
        m_Level.m_nWaterModels = 1;
        m_Level.m_nPipelineWaterModels = (flags & BSP_MODEL_PERT_WATER) ? 1 : 0;
    }
    // Returns the leaf numbers in the order in which the view holds them. The tests compare that
    // order too, not just the set of leaves.
    std::vector<int> VisLeafs()
    {
        const tBspView& view = m_Level.GetView(0);
        std::vector<int> leafs;
        for (int i = 0; i < view.m_nVisLeafs; ++i)
            leafs.push_back(view.m_VisLeafs[size_t(i)].m_nLeaf);
        return leafs;
    }
    cObjEntity* Entity(const tAABB& bounds, uint16_t drawFlags = 0)
    {
        m_Entities.push_back(std::make_unique<cObjEntity>());
        cObjEntity* entity = m_Entities.back().get();
        entity->m_AABB = bounds;
        entity->m_BspState.m_wDrawFlags = drawFlags;
        // The bounds must be set by now, since the update links the entity into the leaves its box
        // touches. Position and first flags are read at draw time, so a test may still set them on
        // the returned entity. The fixture keeps ownership.
        m_Level.UpdateEntity(entity);
        return entity;
    }

    test::cLogCapture m_Log;
    test::cRecordingRender m_Render{ 640, 480 };
    test::cRenderScope m_RenderScope;
    cShaderManager* m_pShaders;
    cLightEngine m_Lights;
    cLightEngine* m_pLights;
    std::vector<std::unique_ptr<cObjEntity>> m_Entities;
    std::vector<std::unique_ptr<cModelStatic>> m_Instances;
    // Declared last and so destroyed first, while the entities, instances and renderer it may
    // point at are still alive. Keep it below them.
    cBspTree m_Level;
};

TEST_F(BspDrawTest, VisibilityRowsHideTheLeavesTheyClear)
{
    LoadRooms(4);  // each room sees itself and its neighbours
    const struct
    {
        int useVis;
        std::vector<int> leafs;
    } cases[] = {
        { 1, { 0, 1 } },
        { 0, { 0, 1, 2, 3 } },
    };
    // The eye stands in room 0, whose row holds rooms 0 and 1. With visibility off the rows are
    // ignored, and all four rooms remain because they lie ahead along +x.
    for (const auto& c : cases) {
        bspUseVis = c.useVis;
        m_Level.DrawMain();
        EXPECT_EQ(VisLeafs(), c.leafs) << c.useVis;
        EXPECT_EQ(m_Level.m_nVisLeafs, int(c.leafs.size()));
        for (int leaf : c.leafs)
            EXPECT_EQ(m_Level.m_Leafs[size_t(leaf)].m_dwDrawMark, m_Level.m_dwDrawCount) << leaf;
    }
    // The counts add up over the two draws of the loop, so two means one release of each kind per
    // draw.
    EXPECT_EQ(m_Lights.m_nDynamicReleases, 2);
    EXPECT_EQ(m_Lights.m_nShadowReleases, 2);
    EXPECT_EQ(m_Level.m_nDraws, 2);

    // Looking back along -x from room 0 leaves the rooms ahead outside the frustum.
    bspUseVis = 0;
    // The eye at x = 500 is still in room 0, and room 1 starts at 512 behind it. The rows are off,
    // so the frustum alone removes the other rooms.
    Look(tVect3(500, 256, 256), tVect3(-2000, 256, 256));
    m_Level.DrawMain();
    EXPECT_EQ(VisLeafs(), std::vector<int>{ 0 });

    // A leaf list replaces the camera leaf's rows by the union of theirs.
    bspUseVis = 1;
    Look(tVect3(256, 256, 256), tVect3(2000, 256, 256));
    // Room 3 is the last and sees itself and room 2, while -1 names no leaf and adds nothing. The
    // union is therefore 2 and 3, without room 0 where the eye stands.
    const int32_t leafs[] = { 3, -1 };
    m_Level.Draw(0, 0, nullptr, -1, 2, leafs);
    EXPECT_EQ(VisLeafs(), (std::vector<int>{ 2, 3 }));

    // With the marking off the view keeps its lists.
    g_bBspMarking = 0;
    m_Level.DrawMain();
    EXPECT_EQ(VisLeafs(), (std::vector<int>{ 2, 3 }));
}

TEST_F(BspDrawTest, VisibleLeavesFlagTheirSurfacesByDrawPosition)
{
    LoadRooms(4);
    // Each surface takes its own index as draw position, so bit i of the first word of the set
    // stands for surface i. The expected masks below can then be read directly: 0x3 is surfaces 0
    // and 1, and dropping surface 1 leaves 0x1.
    for (tBspSurf& surf : m_Level.m_Surfs)
        surf.m_nDrawPos = int32_t(&surf - m_Level.m_Surfs.data());
    m_Level.DrawMain();
    const tBspView& view = m_Level.GetView(0);
    ASSERT_FALSE(view.m_SurfSet.empty());
    EXPECT_EQ(view.m_SurfSet[0], 0x3u) << "the floors of rooms 0 and 1";
    m_Level.m_Surfs[1].m_dwFlags |= 0x8;
    m_Level.DrawMain();
    EXPECT_EQ(view.m_SurfSet[0], 0x1u) << "a surface without geometry is not flagged";
}

TEST_F(BspDrawTest, AStaticModelInTwoLeavesIsListedOnce)
{
    // Both rooms list both models, so the marking meets four entries and must keep two. The water
    // flag puts them on chain A, which runs from model 0 through its next index to model 1; chain
    // B stays empty, with -1 as its head.
    LoadModelRooms(2, BSP_MODEL_WATER);
    m_Level.DrawMain();
    const tBspView& view = m_Level.GetView(0);
    ASSERT_EQ(view.m_nModels, 2);
    EXPECT_EQ(view.m_Models[0].m_wModel, 0);
    EXPECT_EQ(view.m_Models[1].m_wModel, 1);
    EXPECT_EQ(view.m_nChainAHead, 0);
    EXPECT_EQ(view.m_nChainATail, 1);
    EXPECT_EQ(view.m_Models[0].m_wNextA, 1);
    EXPECT_EQ(view.m_nChainBHead, -1);
    EXPECT_EQ(m_Level.m_nVisModels, 2);

    // A model whose flags share a bit with the render-pass flags is never listed.
    g_dwBspPassFlagsA = BSP_MODEL_WATER;
    m_Level.DrawMain();
    g_dwBspPassFlagsA = 0;
    EXPECT_EQ(view.m_nModels, 0);
}

TEST_F(BspDrawTest, FullListsStopAtTheirCapacity)
{
    // More models than the view can hold. A full list must stop the listing without stopping the
    // marking, which is why the marks are checked on all 3,000 models and not just on the listed
    // ones.
    LoadModelRooms(3000);
    m_Level.DrawMain();
    const tBspView& view = m_Level.GetView(0);
    EXPECT_EQ(view.m_nModels, tBspView::MAX_MODELS);
    for (const tBspStaticModel& model : m_Level.m_StaticModels)
        ASSERT_EQ(model.m_dwDrawMark, m_Level.m_dwDrawCount) << "every visible model is marked, listed or not";

    // Every second entity is depth-sorted, so the two sort lists share the load. Their counts must
    // add up to the same limit as the entity list: an entity refused there may not slip into a
    // sort list.
    for (int i = 0; i < 1100; ++i)
        Entity(tAABB(300, 250, 250, 310, 260, 260), i % 2 ? 0x300 : 0);
    m_Level.DrawMain();
    EXPECT_EQ(view.m_nEntities, tBspView::MAX_ENTITIES);
    EXPECT_EQ(view.m_Opaque.GetCount() + view.m_DepthSorted.GetCount(), tBspView::MAX_ENTITIES);
    EXPECT_EQ(m_Level.m_nVisEntities, tBspView::MAX_ENTITIES);
}

TEST_F(BspDrawTest, EntitiesGoToTheirSortLists)
{
    LoadRooms(2);
    cObjEntity* opaque = Entity(tAABB(300, 250, 250, 310, 260, 260));
    cObjEntity* sorted = Entity(tAABB(400, 250, 250, 410, 260, 260), 0x300);
    sorted->m_vPos = tVect3(405, 256, 256);
    cObjEntity* other = Entity(tAABB(420, 250, 250, 430, 260, 260), 0x100);
    cObjEntity* debug = Entity(tAABB(440, 250, 250, 450, 260, 260), 0x1);
    cObjEntity* behind = Entity(tAABB(10, 250, 250, 20, 260, 260));
    cObjEntity* noCull = Entity(tAABB(10, 250, 250, 20, 260, 260));
    // Its box is the same as that of the entity behind the eye, so this flag alone decides that
    // one is listed and the other is not.
    noCull->m_BspState.m_bFirstFlags = tBspEntState::FIRST_NO_CULL;
    // Across both rooms: linked twice, listed once.
    cObjEntity* wide = Entity(tAABB(500, 250, 250, 600, 260, 260));
    m_Level.DrawMain();
    const tBspView& view = m_Level.GetView(0);
    std::vector<cObjEntity*> listed(view.m_apEntities, view.m_apEntities + view.m_nEntities);
    std::vector<cObjEntity*> expected{ opaque, sorted, other, noCull, wide };
    // The order of listing does not matter here, so both sides are sorted by address. Vectors are
    // compared rather than sets, because a set would hide the wide entity being listed twice.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    ASSERT_EQ(view.m_Opaque.GetCount(), 2);
    ASSERT_EQ(view.m_DepthSorted.GetCount(), 1);
    // The key comes from the entity's position: 405 - 256 = 149 along x, with y and z equal to the
    // eye's.
    EXPECT_FLOAT_EQ(view.m_DepthSorted.GetAt(0).m_Key, 149.0f);
    EXPECT_EQ(view.m_Translucent.GetCount(), 1);
    EXPECT_NE(debug->m_BspState.m_dwViewMark, m_Level.m_dwDrawCount);
    EXPECT_NE(behind->m_BspState.m_dwViewMark, m_Level.m_dwDrawCount);
}

TEST_F(BspDrawTest, AWrappingDrawCountClearsEveryMark)
{
    LoadRooms(2);
    cObjEntity* entity = Entity(tAABB(300, 250, 250, 310, 260, 260));
    m_Level.DrawMain();
    ASSERT_EQ(m_Level.m_Leafs[0].m_dwDrawMark, 1u);
    ASSERT_EQ(entity->m_BspState.m_dwViewMark, 1u);
    // Marks made long before the wrap must not read as this view's.
    m_Level.m_Leafs[1].m_dwDrawMark = 1;
    m_Level.m_Surfs[1].m_dwDrawMark = 1;
    // The largest count, so the next draw must wrap. It clears the marks to 0 and restarts at 1,
    // not 0, since a count of 0 would match every cleared mark. The stale marks of 1 set just
    // above are the ones that would then pass for current.
    m_Level.m_dwDrawCount = 0x7FFFFFFF;
    bspUseVis = 0;
    Look(tVect3(500, 256, 256), tVect3(-2000, 256, 256));
    m_Level.DrawMain();
    EXPECT_EQ(m_Level.m_dwDrawCount, 1u);
    EXPECT_EQ(m_Level.m_Leafs[0].m_dwDrawMark, 1u);
    EXPECT_EQ(m_Level.m_Leafs[1].m_dwDrawMark, 0u) << "outside the frustum, its old mark is cleared";
    EXPECT_EQ(m_Level.m_Surfs[1].m_dwDrawMark, 0u);
    // The entity still carried mark 1 from the first draw, and the count is 1 again. Had that mark
    // not been cleared, the entity would look already visited and be left out.
    EXPECT_EQ(m_Level.GetView(0).m_nEntities, 1);
}

TEST_F(BspDrawTest, DrawOptionsPackEverySwitch)
{
    const uint32_t saved = BspGetDrawOptions();
    BspSetDrawOptions(0x800001u);
    // A switch holds its bit in place rather than 0 or 1, so bspUseVis reads 0x800000. Code that
    // tests such a switch must ask for non-zero, not for 1.
    EXPECT_EQ(bspUseVis, 0x800000);
    EXPECT_EQ(bspUseLightmap, 1);
    EXPECT_EQ(bspUseTexture, 0);
    EXPECT_EQ(BspGetDrawOptions(), 0x800001u);
    BspSetDrawOptions(0x7FFFFFFFu);
    EXPECT_EQ(BspGetDrawOptions(), 0x7FFFFFFFu & ~0x80000000u) << "every listed bit packs and unpacks";
    // The options are global and the fixture resets just a few switches itself, so the saved word
    // has to be written back.
    BspSetDrawOptions(saved);
    EXPECT_EQ(BspGetDrawOptions(), saved);
}

TEST_F(BspDrawTest, TheTerrainGetsTheCameraLeafOnce)
{
    LoadRooms(2);
    cColormapTerrain* terrain = new cColormapTerrain;
    m_Level.m_pTerrain = terrain;
    // Starts from no leaf. A leaf given twice in a row is skipped, so the first draw must bring a
    // change for the bounds to be written.
    m_Level.SetTerrainLeaf(-1, nullptr);
    EXPECT_EQ(terrain->m_bLeafBounded, 0u);
    m_Level.DrawMain();
    EXPECT_EQ(terrain->m_bLeafBounded, 1u);
    EXPECT_FLOAT_EQ(terrain->m_Bound.max.x, 512.01f) << "the camera leaf's box, grown by 0.01";
    // A marker value: had the second draw set the bounds again, 512.01 would be back here.
    terrain->m_Bound.max.x = 0.0f;
    m_Level.DrawMain();
    EXPECT_EQ(terrain->m_Bound.max.x, 0.0f) << "the same leaf again changes nothing";
    bspUseVis = 0;
    m_Level.SetTerrainLeaf(1, nullptr);
    EXPECT_EQ(terrain->m_bLeafBounded, 0u) << "without visibility the terrain has no leaf bounds";
    EXPECT_GT(terrain->m_Bound.max.x, 1e6f);
    m_Level.SetTerrainLeaf(-1, nullptr);
}

// The ctb rooms: three names' models in both rooms, classed on the first view.
class BspCTBTest : public BspDrawTest
{
protected:
    void LoadCTBRooms()
    {
        cBspTree built;
        std::string why;
        ASSERT_TRUE(tools::BuildCTBRooms(built, why)) << why;
        Load(tools::SaveLevel(built, why));
    }
    // The squared integer distance of the view's camera from the model, less its squared radius.
    int64_t DistanceSquared(int model)
    {
        const tBspView& view = m_Level.GetView(0);
        const tBspStaticModel& record = m_Level.m_StaticModels[size_t(model)];
        // The stored radius is already squared and negated, so adding it subtracts it. The sum is
        // kept in 64 bits because one squared axis can pass the 32-bit range. The position is that
        // of the last drawn view, so a draw must come between Look and this call.
        int64_t d2 = record.m_nCTBNegRadius2;
        for (int axis = 0; axis < 3; ++axis) {
            const int64_t d = int64_t(view.m_anPos[axis]) - record.m_anCTBCentre[axis];
            d2 += d * d;
        }
        return d2;
    }
    bool Listed(int model)
    {
        const tBspView& view = m_Level.GetView(0);
        for (int i = 0; i < view.m_nModels; ++i)
            if (view.m_Models[size_t(i)].m_wModel == model)
                return true;
        return false;
    }
};

TEST_F(BspCTBTest, ClassesSpanTheSizesAndDistancesFollowTheFieldOfView)
{
    LoadCTBRooms();
    m_Level.DrawMain();
    // Pebbles, shrubs, pines: two models each.
    EXPECT_EQ(m_Level.m_StaticModels[0].m_bCTBClass, 0);
    EXPECT_EQ(m_Level.m_StaticModels[4].m_bCTBClass, 255);
    EXPECT_GT(m_Level.m_StaticModels[2].m_bCTBClass, 0);
    EXPECT_LT(m_Level.m_StaticModels[2].m_bCTBClass, 255);
    for (const tBspStaticModel& model : m_Level.m_StaticModels)
        EXPECT_TRUE(model.m_dwFlags & BSP_MODEL_CTB);
    // Taken by value, since the next draw rebuilds the table for the 60 degree view. The same
    // object looks larger in a narrower view and so may stay visible from farther away.
    const int32_t far90 = m_Level.m_aCTBDistances[255].m_nFar;

    Look(tVect3(256, 256, 256), tVect3(2000, 256, 256), 60.0f);
    m_Level.DrawMain();
    EXPECT_GT(m_Level.m_aCTBDistances[255].m_nFar, far90) << "a narrower view reaches farther";

    // At the map loader's scale the near distance is the far one less 20 units.
    m_Level.Scale(0.01f);
    cBspTree::SetCTBScale(1.0f);
    // Classes come before distances, because the distance table is worked out from the sizes the
    // classes span.
    m_Level.UpdateCTBClasses();
    m_Level.UpdateCTBDistances();
    const tBspCTBDistance& d = m_Level.m_aCTBDistances[255];
    // Both limits must be ordinary values. At 0x7FFFFFFF the far value means no limit, and a near
    // value of 0 would have been cut off, so in either case the difference would say nothing. The
    // table holds squares of tenths of a unit: after the roots, 20 units are 200.
    ASSERT_LT(d.m_nFar, 0x7FFFFFFF);
    ASSERT_GT(d.m_nNear, 0);
    EXPECT_NEAR(std::sqrt(double(d.m_nFar)) - std::sqrt(double(d.m_nNear)), 200.0, 0.5);
}

TEST_F(BspCTBTest, FadeAlphaAtTheNearAndFarValues)
{
    LoadCTBRooms();
    Look(tVect3(100, 256, 256), tVect3(2000, 256, 256));
    m_Level.DrawMain();
    const int model = 4;  // a pine in room 0
    const int cls = m_Level.m_StaticModels[size_t(model)].m_bCTBClass;
    const int64_t d2 = DistanceSquared(model);
    // The cases put the near value up to 100 below this distance, which must stay above zero.
    ASSERT_GT(d2, 100);
    // Alpha is (far - d2) / (far - near), so halfway between the values, with 50 left of 100, it
    // is 0.5. Fading in turns this round to one minus that value and hides the model short of near
    // instead of beyond far. The integers make the cases at exactly near, exactly far and one past
    // them reliable.
    const struct
    {
        int64_t far, near;
        bool fadeIn, listed;
        float alpha;
    } cases[] = {
        { d2 + 100, d2, false, true, 1.0f },        // exactly at the near value
        { d2, d2 - 100, false, true, 0.0f },        // exactly at the far value
        { d2 + 50, d2 - 50, false, true, 0.5f },
        { d2 - 1, d2 - 100, false, false, 0.0f },   // beyond the far value
        { d2, d2 - 100, true, true, 1.0f },         // fading in: fully there from the far value on
        { d2 + 100, d2, true, true, 0.0f },
        { d2 + 100, d2 + 1, true, false, 0.0f },    // fading in: hidden short of the near value
        { 0x7FFFFFFF, d2 - 100, false, true, 1.0f },  // the largest far value is no limit
    };
    for (const auto& c : cases) {
        // The entry written here lasts through the draw, because a draw with the same field of
        // view and unchanged classes does not rebuild the table. A new field of view between the
        // two lines would overwrite it.
        m_Level.m_aCTBDistances[cls] = { int32_t(c.far), int32_t(c.near) };
        uint32_t& flags = m_Level.m_StaticModels[size_t(model)].m_dwFlags;
        flags = c.fadeIn ? flags | BSP_MODEL_FADE_IN : flags & ~BSP_MODEL_FADE_IN;
        m_Level.DrawMain();
        EXPECT_EQ(Listed(model), c.listed) << c.far - d2 << " " << c.near - d2 << " " << c.fadeIn;
        // The alpha column counts for listed models only; in the other rows its 0 is a filler.
        if (c.listed) {
            EXPECT_FLOAT_EQ(m_Instances[size_t(model)]->m_fBlend, c.alpha) << c.far - d2 << " " << c.near - d2;
        }
    }
}

TEST_F(BspCTBTest, FarCamerasCullByTheirWholeDistance)
{
    LoadCTBRooms();
    // This first draw classes the models and fills the table. Without it the next draw would do so
    // and wipe the limits written below.
    m_Level.DrawMain();
    // 5,000 units off: in tenths squared, 2.5e9 does not fit 32 bits.
    bspUseVis = 0;
    Look(tVect3(5256, 256, 256), tVect3(0, 256, 256));
    // 1,000,000 is 1,000 tenths squared, a limit of 100 units for every class, far short of the
    // 5,000. Held in 32 bits, 2.5e9 would wrap to about -1.79e9, fall below any limit and leave
    // the models listed.
    for (int cls = 0; cls < 256; ++cls)
        m_Level.m_aCTBDistances[cls] = { 100 * 100 * 100, 0 };
    m_Level.DrawMain();
    EXPECT_EQ(m_Level.GetView(0).m_nModels, 0);
    m_Level.m_aCTBDistances[255] = { 0x7FFFFFFF, 0x7FFFFFFF };
    m_Level.DrawMain();
    EXPECT_TRUE(Listed(4)) << "the largest distance is no limit";
}

TEST_F(BspCTBTest, WithoutNamesTheTableRunsDownAndNothingIsClassed)
{
    LoadRooms(2);
    m_Level.m_StaticModels.clear();
    m_Level.UpdateCTBClasses();
    m_Level.UpdateCTBDistances();
    // With no model to narrow them, the ends of the size range stay at 1e9 and -1e9, the wrong way
    // round. Floats near 1e9 are 64 apart, which is why the last entry gets a wide tolerance.
    EXPECT_FLOAT_EQ(m_Level.m_afCTBSizes[0], 1.0e9f);
    EXPECT_NEAR(m_Level.m_afCTBSizes[255], -1.0e9f, 1.0e4f);
    // Both ends lie past any culling distance, the negative one too.
    EXPECT_EQ(m_Level.m_aCTBDistances[0].m_nFar, 0x7FFFFFFF);
    EXPECT_EQ(m_Level.m_aCTBDistances[255].m_nFar, 0x7FFFFFFF);
    // Sizes this large overflow an int32 once squared, and an unchecked conversion could show up
    // as a negative distance.
    for (const tBspCTBDistance& d : m_Level.m_aCTBDistances) {
        EXPECT_GE(d.m_nFar, 0);
        EXPECT_GE(d.m_nNear, 0);
    }
}

TEST_F(BspCTBTest, SizesAreSetOnTheFirstMatchingName)
{
    LoadCTBRooms();
    // The rows act on the same name in turn, so their order matters. A negative size stores its
    // absolute value and turns fading in on; a later positive size leaves that on; zero takes the
    // name out of the classes but still keeps the fade flag.
    const struct
    {
        float size;
        float stored;
        uint32_t flags;
    } cases[] = {
        { 2.0f, 2.0f, BSP_NAME_CTB },
        { -0.5f, 0.5f, BSP_NAME_CTB | BSP_NAME_FADE_IN },
        { 3.0f, 3.0f, BSP_NAME_CTB | BSP_NAME_FADE_IN },  // fading in stays
        { 0.0f, 0.0f, BSP_NAME_FADE_IN },
    };
    for (const auto& c : cases) {
        m_Level.SetCTBSize("MODELS/CTB_SHRUB", c.size);
        const tBspModelName& name = m_Level.m_ModelNames[1];
        EXPECT_FLOAT_EQ(name.m_fCTBSize, c.stored) << c.size;
        EXPECT_EQ(name.m_dwFlags & (BSP_NAME_CTB | BSP_NAME_FADE_IN), c.flags) << c.size;
        EXPECT_TRUE(cBspTree::CTBClassesDirty());
    }
    m_Level.SetCTBSize("x", 1.0f);
    EXPECT_TRUE(m_Log.Has("could not set ctb size for x !\n")) << m_Log.Get();
}

} // namespace

// A water pipeline whose target is always taken; at the target's return the level's
// view 0 still holds what the reflection marked.
class cTakenWater : public cPipelinePertRR
{
public:
    // The tests never hand this object to the level: constructing one is enough for DrawMain to
    // call it. Passing 0 for taken makes SetRenderTarget refuse.
    explicit cTakenWater(cBspTree& level, int taken = 1) : m_Level(level), m_nTaken(taken) {}
    int SetRenderTarget() override
    {
        ++m_nSets;
        return m_nTaken;
    }
    void RestoreRenderTarget() override
    {
        // The values have to be copied here, because the main view is marked into the same view 0
        // afterwards and resets the masks to 0.
        const tBspView& view = m_Level.GetView(0);
        m_dwModelMask = view.m_dwModelMask;
        m_dwLeafMask = view.m_dwLeafMask;
        m_vEye = view.m_vPos;
        ++m_nRestores;
    }

    cBspTree& m_Level;
    int m_nTaken;
    int m_nSets = 0, m_nRestores = 0;
    uint32_t m_dwModelMask = 0, m_dwLeafMask = 0;
    tVect3 m_vEye{ 0, 0, 0 };
};

TEST_F(BspDrawTest, TheWaterReflectionIsDrawnFromTheMirroredEyeWithoutWhatItMustNotShow)
{
    LoadPipelineWater();
    m_Level.m_fWaterLevel = 200.0f;
    cColormapTerrain* terrain = new cColormapTerrain;
    m_Level.m_pTerrain = terrain;
    const float lodLevel = rLodLevel;
    // The mirrored height is 2 * 200 - eyeY: 250 for the eye at 150 and 144 for the one at 256.
    // One extra bit in each mask depends on the side of the water the eye is on; 0x600 is set on
    // both.
    const struct
    {
        float eyeY;
        uint32_t modelMask, leafMask;
    } cases[] = {
        { 150.0f, 0x600 | 0x1000, 0x20 },  // below the water
        { 256.0f, 0x600 | 0x800, 0x10 },
    };
    for (const auto& c : cases) {
        // A new object for each case, so its counters start at zero. It is gone at the end of the
        // loop body, before the refusing one is made.
        cTakenWater water(m_Level);
        Look(tVect3(256, c.eyeY, 256), tVect3(2000, c.eyeY, 256));
        m_Level.DrawMain();
        EXPECT_EQ(water.m_nRestores, 1) << c.eyeY;
        EXPECT_EQ(water.m_dwModelMask, c.modelMask) << c.eyeY;
        EXPECT_EQ(water.m_dwLeafMask, c.leafMask) << c.eyeY;
        EXPECT_NEAR(water.m_vEye.y, 400.0f - c.eyeY, 1e-3f) << "the eye mirrored in the water level";
        EXPECT_NEAR(m_Level.GetView(0).m_vPos.y, c.eyeY, 1e-3f) << "the main view from the camera again";
        EXPECT_EQ(m_Level.GetView(0).m_dwModelMask, 0u);
        // From here on the checks cover what the reflection changes for itself. All of it must be
        // back in place before the main view is drawn, or the main view would use the reflection's
        // terrain pass, detail level or camera.
        EXPECT_EQ(terrain->m_nWaterPass, 0);
        EXPECT_EQ(terrain->m_bLodFrozen, 0u);
        EXPECT_EQ(g_bBspDrawingReflection, 0);
        EXPECT_EQ(rLodLevel, lodLevel);
        EXPECT_NEAR(m_Render.GetCamera().GetPosition().y, c.eyeY, 1e-3f);
    }
    cTakenWater refused(m_Level, 0);
    m_Level.DrawMain();
    EXPECT_EQ(refused.m_nSets, 1);
    EXPECT_EQ(refused.m_nRestores, 0) << "a target not taken: no reflection";
    m_Level.SetTerrainLeaf(-1, nullptr);
}

TEST_F(BspDrawTest, TheMirroredSceneIsDrawnOnlyForAFrameThatShowsPipelineWater)
{
    // Each row after the first changes one condition of the first, so a failure names the
    // condition. Zero sets means that the target was not even asked for, not that it was refused.
    const struct
    {
        const char* what;
        uint32_t flags;
        tAABB bounds;
        bool instanced, hidden;
        int sets;
    } cases[] = {
        { "pipeline water ahead", BSP_MODEL_WATER | BSP_MODEL_PERT_WATER, kAhead, true, false, 1 },
        { "pipeline water behind the eye", BSP_MODEL_WATER | BSP_MODEL_PERT_WATER, tAABB(0, 195, 0, 200, 205, 512),
          true, false, 0 },
        { "water of another pipeline", BSP_MODEL_WATER, kAhead, true, false, 0 },
        { "pipeline water not instanced", BSP_MODEL_WATER | BSP_MODEL_PERT_WATER, kAhead, false, false, 0 },
        { "pipeline water in a leaf the eye does not see", BSP_MODEL_WATER | BSP_MODEL_PERT_WATER, kAhead, true, true,
          0 },
    };
    for (const auto& c : cases) {
        // Hidden: listed by room 1 only, which the row of room 0, the eye's, leaves out.
        LoadPipelineWater(c.flags, c.hidden ? std::vector<std::vector<uint8_t>>{ { 0x01 }, { 0x03 } }
                                            : std::vector<std::vector<uint8_t>>{});
        tBspStaticModel& model = m_Level.m_StaticModels[0];
        model.m_Bounds = c.bounds;
        if (!c.instanced)
            model.m_pInstance = nullptr;
        // Room 0 would otherwise still list the model and make it visible. Emptying its list works
        // together with the row 0x01, which keeps room 1 out of view.
        if (c.hidden)
            m_Level.m_Leafs[0].m_wNumModels = 0;
        Look(tVect3(256, 150, 256), tVect3(2000, 150, 256));
        cTakenWater water(m_Level);
        m_Level.DrawMain();
        EXPECT_EQ(water.m_nSets, c.sets) << c.what;
        EXPECT_EQ(water.m_nRestores, c.sets) << c.what;
    }
}

namespace {

// Depth of a world point under the camera's view and projection: z / w, and w.
std::pair<float, float> DepthOf(const cRenderCamera& camera, const tVect3& point)
{
    float clip[4];
    // The point is a row vector with w = 1, multiplied by the view and then by the projection, so
    // the translation sits in elements 12 to 14. Depth runs from 0 at the near plane to 1 at the
    // far one. It means this only while w is positive, so the callers check w as well.
    for (int c = 0; c < 4; ++c) {
        float v[4];
        for (int r = 0; r < 4; ++r)
            v[r] = point.x * camera.m_mView[r] + point.y * camera.m_mView[4 + r] + point.z * camera.m_mView[8 + r]
                   + camera.m_mView[12 + r];
        clip[c] = v[0] * camera.m_mProj[c] + v[1] * camera.m_mProj[4 + c] + v[2] * camera.m_mProj[8 + c]
                  + v[3] * camera.m_mProj[12 + c];
    }
    return { clip[2] / clip[3], clip[3] };
}

} // namespace

TEST_F(BspDrawTest, TheMirrorsNearPlaneIsTheWaterPlane)
{
    // The water at 200; the mirrored eye 50 under it looking up and along, or over it looking down.
    const struct
    {
        float eyeY, lookY;
        bool keepAbove;
        float keptY, otherY;
    } cases[] = {
        { 150.0f, 400.0f, true, 230.0f, 180.0f },
        { 250.0f, 0.0f, false, 170.0f, 220.0f },
    };
    for (const auto& c : cases) {
        cRenderCamera camera;
        camera.SetZ(1.0f, 5000.0f, 0.0f, 0.0f);
        camera.SetPosLookAt(tVect3(0, c.eyeY, 0), tVect3(0, c.lookY, 1000), 0.0f);
        cBspTree::ClipAtWaterPlane(camera, 200.0f, c.keepAbove);
        const auto kept = DepthOf(camera, tVect3(0, c.keptY, 300));
        // This point lies between the eye and the water and in front of the camera, well past the
        // ordinary near distance of 1. Only a near plane moved onto the water can give it a
        // negative depth.
        const auto other = DepthOf(camera, tVect3(0, c.otherY, 60));
        const auto onPlane = DepthOf(camera, tVect3(10, 200.0f, 200));
        EXPECT_GT(kept.second, 0.0f) << c.eyeY;
        EXPECT_GT(kept.first, 0.0f) << "the kept side in front of the camera is drawn: " << c.eyeY;
        EXPECT_LT(kept.first, 1.0f) << c.eyeY;
        EXPECT_GT(other.second, 0.0f) << c.eyeY;
        EXPECT_LT(other.first, 0.0f) << "the other side of the water is clipped: " << c.eyeY;
        EXPECT_NEAR(onPlane.first, 0.0f, 1e-4f) << c.eyeY;
    }
    // An eye on the kept side keeps its projection.
    cRenderCamera above;
    above.SetPosLookAt(tVect3(0, 250, 0), tVect3(0, 400, 1000), 0.0f);
    float before[16];
    memcpy(before, above.m_mProj, sizeof before);
    cBspTree::ClipAtWaterPlane(above, 200.0f, true);
    // Compared byte for byte: the projection must be left untouched, not merely come out nearly
    // equal.
    EXPECT_EQ(memcmp(before, above.m_mProj, sizeof before), 0);
}

TEST_F(BspDrawTest, AMirrorReflectsTheEyeAndTheClipPlanes)
{
    tBspPlane plane{};
    plane.m_vNormal = tVect3(0, 1, 0);
    plane.m_fDist = 5.0f;
    float m[16];
    cBspTree::BuildReflectionMatrix(plane, m);
    const float p[3] = { 1, 2, 3 };
    float q[3];
    for (int c = 0; c < 3; ++c)
        q[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
    EXPECT_FLOAT_EQ(q[0], 1.0f);
    EXPECT_FLOAT_EQ(q[1], 8.0f) << "a point 3 below the plane y = 5 lands 3 above it";
    EXPECT_FLOAT_EQ(q[2], 3.0f);

    LoadRooms(2);
    // A mirror in the plane x = 512 over the second room's leaf.
    tBspPlane wall{};
    wall.m_vNormal = tVect3(1, 0, 0);
    wall.m_fDist = 512.0f;
    m_Level.m_Planes.push_back(wall);
    m_Level.m_ZoneLeafs.push_back(tBspZoneLeaf{ 1, {} });
    uint8_t mirror[12] = {};
    // The mirror is raw bytes: a 16-bit plane index at 0, the number of zone leaves at 8 and the
    // first of them at 10. The index and the start are taken after the push_backs, so they name
    // the entries just added. memcpy avoids reading the byte array through another type.
    const uint16_t index = uint16_t(m_Level.m_Planes.size() - 1), count = 1,
                   first = uint16_t(m_Level.m_ZoneLeafs.size() - 1);
    memcpy(mirror, &index, 2);
    memcpy(mirror + 8, &count, 2);
    memcpy(mirror + 10, &first, 2);
    // Outward normals: inside x <= 300 (not normalised), then five planes nothing lies outside.
    tBspClipPlanes planes{};
    planes.m_nPlanes = 6;
    // Divided by its length of 2, this is x <= 300. Mirroring in x = 512 maps x to 1024 - x,
    // giving x >= 724, or the outward normal -1 with distance -724. The sign bits must follow the
    // new normal, and its negative x sets bit 0.
    planes.m_aPlanes[0].m_vNormal = tVect3(2, 0, 0);
    planes.m_aPlanes[0].m_fDist = 600.0f;
    for (int i = 1; i < 6; ++i) {
        planes.m_aPlanes[i].m_vNormal = tVect3(0, 1, 0);
        planes.m_aPlanes[i].m_fDist = 1e6f;
    }
    Look(tVect3(256, 256, 256), tVect3(2000, 256, 256));

    EXPECT_EQ(m_Level.DrawMirror(&planes, mirror, -1, 0, 0), 0) << "only depth -1 draws";
    EXPECT_EQ(m_Level.DrawMirror(&planes, mirror, -1, -1, 0), 1);
    EXPECT_NEAR(m_Level.GetView(0).m_vPos.x, 768.0f, 1e-3f) << "the eye mirrored in x = 512";
    const tBspPlane& clip = m_Level.GetView(0).m_Planes.m_aPlanes[0];
    EXPECT_NEAR(clip.m_vNormal.x, -1.0f, 1e-6f) << "x <= 300 becomes x >= 724";
    EXPECT_NEAR(clip.m_fDist, -724.0f, 1e-3f);
    EXPECT_EQ(clip.m_wSignBits, 1);
    EXPECT_EQ(VisLeafs(), std::vector<int>{ 1 }) << "the mirror's leaf run";
    EXPECT_NEAR(m_Render.GetCamera().GetPosition().x, 256.0f, 1e-3f) << "the camera is given back";
    // Both bytes together make the index 65535, far past the planes of this small level. The call
    // must turn it down before using it.
    mirror[0] = 0xFF;
    mirror[1] = 0xFF;
    EXPECT_EQ(m_Level.DrawMirror(&planes, mirror, -1, -1, 0), 0) << "a plane index past the level's planes";
}

TEST(BspPasses, OnlyTheMainPassRaisesNoFlag)
{
    // The middle rows raise one flag each, since any one of the three must be enough to rule out
    // the main pass. The globals are cleared afterwards because this test has no fixture to do it.
    const struct { uint32_t a, b; int32_t reflecting; bool main; } cases[] = {
        { 0, 0, 0, true }, { 0x600, 0, 0, false }, { 0, 0x10, 0, false }, { 0, 0, 1, false },
        { 0x1600, 0x20, 1, false },
    };
    for (const auto& c : cases) {
        g_dwBspPassFlagsA = c.a;
        g_dwBspPassFlagsB = c.b;
        g_bBspDrawingReflection = c.reflecting;
        EXPECT_EQ(BspDrawingMainPass(), c.main) << c.a << " " << c.b << " " << c.reflecting;
    }
    g_dwBspPassFlagsA = g_dwBspPassFlagsB = 0;
    g_bBspDrawingReflection = 0;
}
