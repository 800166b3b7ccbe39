// The flush half of the level drawing on the builder's rooms, recorded by the null
// renderer: the order of its groups, the draw-mode switch, the surface batching
// and the sway of bushes.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/MemFile.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelStatic.h"
#include "engine/object/ObjEntity.h"
#include "engine/render/pipeline/RenderPipelineParam.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/DecalManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

class cFlushRender : public test::cRecordingRender
{
public:
    using cRecordingRender::cRecordingRender;
    using cRender::DrawBuffer;
    void DrawBuffer(int vertexBuffer, int indexBuffer, const float* world, int shader, int primCount,
                    int primType) override
    {
        Note("Buffer " + std::to_string(shader));
    }
};

cFlushRender* s_pRender = nullptr;

void NoteEntity(const char* what, cObjEntity* entity)
{
    s_pRender->Note(std::string(what) + " " + std::to_string(entity->m_nUserWord));
}

const tBspEntDrawOps kOps = {
    [](cObjEntity* e) { NoteEntity("Draw", e); },
    [](cObjEntity* e) { NoteEntity("PrecacheLight", e); },
    [](cObjEntity* e) { NoteEntity("PrecacheShadow", e); },
    [](cObjEntity* e) { NoteEntity("Light", e); },
    [](cObjEntity* e) { NoteEntity("Shadow", e); },
};

// A mesh noting the static model it is drawn for (by its x) and the water pass value of the
// pipeline block at that moment.
class cPassMesh : public cMesh
{
public:
    void Draw(int shader, cBoneStatic** bones) override
    {
        const cModelStatic* model = g_pModelManager->GetCurStaticModel();
        s_pRender->Note("Mesh " + std::to_string(int(model->m_TM[12])) + " pass "
                        + std::to_string(g_pRender->GetPipelineParam()->GetInt(12)));
    }
};

class cNotingTerrain : public cTerrain
{
public:
    void RenderBlocks(const tTerrainPlane* planes) override { s_pRender->Note("Terrain"); }
};

class cDebugLevel : public cBspTree
{
public:
    void DebugPass(uint32_t view) override { s_pRender->Note("Debug " + std::to_string(view)); }
};

class BspFlushTest : public ::testing::Test
{
protected:
    BspFlushTest() : m_RenderScope(&m_Render)
    {
        // The rooms' rain has tests of its own; here it would only add a batch.
        m_nDrawRain = bspDrawRain;
        bspDrawRain = 0;
        s_pRender = &m_Render;
        m_pOps = GetBspEntDrawOps();
        SetBspEntDrawOps(&kOps);
        m_pShaders = g_pShaderManager;
        g_pShaderManager = nullptr;
        m_pLights = g_pLightEngine;
        g_pLightEngine = &m_Lights;
        SetBspSide(0);
        bspUseVis = 0;
        cRenderCamera camera;
        camera.SetZ(1.0f, 100000.0f, 0.0f, 0.0f);
        camera.SetFov(90.0f);
        camera.SetPosLookAt(tVect3(256, 256, 256), tVect3(2000, 256, 256), 0.0f);
        m_Render.SetCamera(&camera);
        tools::tRoomsPlan plan;
        const std::string bytes = tools::RoomsLevel(plan);
        EXPECT_TRUE(tools::ReadLevel(m_Level, bytes));
        // Without a shader manager the faces hold no shader: give each its face number.
        for (size_t f = 0; f < m_Level.m_aSkyMeshes.size(); ++f)
            if (m_Level.m_aSkyMeshes[f].m_nVertexBuffer != -1)
                m_Level.m_aSkyMeshes[f].m_nShader = int32_t(100 + f);
        for (tBspStaticModel& model : m_Level.m_StaticModels)
            model.m_pInstance = nullptr;
        // Without a shader manager nothing orders the surfaces: by index, the first the sky
        // range, the last the translucent range, the opaque range between them.
        const int32_t surfs = int32_t(m_Level.m_Surfs.size());
        EXPECT_GE(surfs, 5);
        m_Level.m_DrawOrder.resize(size_t(surfs));
        for (int32_t i = 0; i < surfs; ++i) {
            m_Level.m_Surfs[size_t(i)].m_nDrawPos = i;
            m_Level.m_DrawOrder[size_t(i)] = i;
        }
        const int32_t ranges[4][2] = { { 0, 0 }, { 0, 1 }, { 1, surfs - 2 }, { surfs - 1, 1 } };
        memcpy(m_Level.m_anDrawRanges, ranges, sizeof ranges);
        m_Level.DrawMain();
        m_Render.m_Events.clear();
    }
    ~BspFlushTest() override
    {
        bspDrawRain = m_nDrawRain;
        // The object model's operations are back for the tests after these.
        SetBspEntDrawOps(m_pOps);
        g_pLightEngine = m_pLights;
        g_pShaderManager = m_pShaders;
        bspUseVis = 1;
        bspDrawSky = 1;
        g_nBspDrawMode = BSP_DRAW_TEXTURE;
        // The instances a test gave the level are its own.
        for (tBspStaticModel& model : m_Level.m_StaticModels)
            model.m_pInstance = nullptr;
    }

    cObjEntity* Entity(int id, uint8_t firstFlags = 0)
    {
        m_Entities.push_back(std::make_unique<cObjEntity>());
        cObjEntity* entity = m_Entities.back().get();
        entity->m_nUserWord = id;
        entity->m_BspState.m_bFirstFlags = firstFlags;
        return entity;
    }
    std::vector<std::string> Events() const { return m_Render.Events({ "Buffer", "Batch", "Draw", "Precache", "Light", "Shadow", "Debug" }); }

    test::cLogCapture m_Log;
    cFlushRender m_Render{ 640, 480 };
    test::cRenderScope m_RenderScope;
    cShaderManager* m_pShaders;
    cLightEngine m_Lights;
    cLightEngine* m_pLights;
    const tBspEntDrawOps* m_pOps = nullptr;
    std::vector<std::unique_ptr<cObjEntity>> m_Entities;
    cDebugLevel m_Level;
    int32_t m_nDrawRain = 1;
};

TEST_F(BspFlushTest, GroupsAreDrawnInTheirFixedOrder)
{
    tBspView& view = m_Level.GetView(0);
    std::fill(view.m_SurfSet.begin(), view.m_SurfSet.end(), ~0u);
    view.m_nEntities = 2;
    view.m_apEntities[0] = Entity(1);
    view.m_apEntities[1] = Entity(2, tBspEntState::FIRST_SHADOW);
    view.m_Opaque.Reset();
    view.m_Opaque.Add(Entity(3), 0.0f);
    view.m_DepthSorted.Reset();
    view.m_DepthSorted.Add(Entity(4), 2.0f);
    view.m_DepthSorted.Add(Entity(5), 5.0f);
    view.m_Translucent.Reset();
    view.m_Translucent.Add(Entity(6), 0.0f);
    int afterEntities = 0;
    static int* s_pCalls;
    s_pCalls = &afterEntities;
    m_Level.m_pfnDrawAfterEntities = [] { s_pRender->Note("Draw after"); ++*s_pCalls; };

    m_Level.Flush(0);
    std::vector<std::string> events = Events();
    ASSERT_FALSE(events.empty());
    // The sky's faces ahead of the camera (the +x face) come first.
    EXPECT_EQ(events[0], "PrecacheLight 1");
    EXPECT_EQ(events[1], "PrecacheLight 2");
    EXPECT_EQ(events[2], "PrecacheShadow 2");
    EXPECT_EQ(events[3].rfind("Buffer 10", 0), 0u) << events[3];
    size_t at = 3;
    while (at < events.size() && events[at].rfind("Buffer", 0) == 0)
        ++at;
    const std::vector<std::string> rest(events.begin() + long(at), events.end());
    const std::vector<std::string> expected = { "Batch", "Draw 3", "Light 1", "Light 2", "Shadow 2", "Batch",
                                                "Draw after", "Draw 5", "Draw 4", "Draw 6", "Debug 0" };
    ASSERT_EQ(rest.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rest[i].rfind(expected[i], 0), 0u) << i << ": " << rest[i];
    EXPECT_EQ(afterEntities, 1);

    // The sky as a surface range with "bspDrawSky" off; with the draw mode's bit 0x1 clear
    // only the debug pass runs.
    m_Render.m_Events.clear();
    bspDrawSky = 0;
    m_Level.Flush(0);
    events = Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("Buffer", 0) == 0; }), 0);
    m_Render.m_Events.clear();
    g_nBspDrawMode = BSP_DRAW_LEAFS;
    m_Level.Flush(0);
    EXPECT_EQ(Events(), std::vector<std::string>{ "Debug 0" });
    m_Level.m_pfnDrawAfterEntities = nullptr;
}

// The water models of the view: chain A of two models (x 1 and 2), chain B of one (x 3),
// each drawn through the model manager's mesh queue.
TEST_F(BspFlushTest, WaterChainBComesFirstOnlyUnderWater)
{
    cModelManager models;
    cModelManager* previousModels = g_pModelManager;
    g_pModelManager = &models;
    models.SetVisibleStaticModelCount(16);
    cModelDef def;
    cModelSkin skin;
    skin.m_pDef = &def;
    auto* makeup = new cModelMakeup;
    makeup->SetName("Default");
    makeup->m_Shaders[makeup->AddShader("water")].m_nShader = 4;
    skin.AddMakeup(makeup);
    auto* lod = new cModelLOD;
    skin.CreateLOD(lod);
    auto* mesh = new cPassMesh;
    mesh->m_wShaderSlot = 0;
    lod->AddMesh(mesh);
    cModelStatic instances[3];
    if (m_Level.m_StaticModels.size() < 3)
        m_Level.m_StaticModels.resize(3, tBspStaticModel{});
    tBspView& view = m_Level.GetView(0);
    std::fill(view.m_SurfSet.begin(), view.m_SurfSet.end(), 0u);
    view.m_Models.resize(std::max<size_t>(view.m_Models.size(), 3));
    for (uint16_t i = 0; i < 3; ++i) {
        instances[i].m_pSkin = &skin;
        instances[i].m_pMakeup = makeup;
        instances[i].m_TM[12] = float(i + 1);
        m_Level.m_StaticModels[i].m_pInstance = &instances[i];
        view.m_Models[i] = tBspVisModel{ i, BSP_MODEL_WATER, uint16_t(i + 1), uint16_t(i + 1) };
    }
    view.m_nModels = 3;
    view.m_nChainAHead = 0;
    view.m_nChainATail = 1;
    view.m_nChainBHead = view.m_nChainBTail = 2;
    const tVect3 eye = m_Render.GetCamera().GetPosition();
    const int leaf = m_Level.GetLeaf(eye);
    ASSERT_GE(leaf, 0);
    const uint16_t content = m_Level.m_Leafs[size_t(leaf)].m_wContent;
    m_Render.GetPipelineParam()->SetInt(12, 0);
    const struct
    {
        uint16_t content;
        int mode;
        std::vector<std::string> meshes;
    } cases[] = {
        { 0, 0, { "Mesh 1 pass 0", "Mesh 2 pass 0", "Mesh 3 pass 0" } },
        { 1, 0, { "Mesh 3 pass 0", "Mesh 1 pass 0", "Mesh 2 pass 0" } },
        // Mode 1 draws chain A twice, the pipeline's water pass set and then cleared.
        { 0, 1, { "Mesh 1 pass 1", "Mesh 2 pass 1", "Mesh 1 pass 0", "Mesh 2 pass 0", "Mesh 3 pass 0" } },
        { 1, 1, { "Mesh 3 pass 0", "Mesh 1 pass 1", "Mesh 2 pass 1", "Mesh 1 pass 0", "Mesh 2 pass 0" } },
    };
    for (const auto& c : cases) {
        m_Level.m_Leafs[size_t(leaf)].m_wContent = c.content;
        m_Render.m_nInterfaceMode = c.mode;
        m_Render.m_Events.clear();
        m_Level.Flush(0);
        EXPECT_EQ(m_Render.Events({ "Mesh" }), c.meshes) << c.content << " " << c.mode;
        EXPECT_EQ(m_Render.GetPipelineParam()->GetInt(12), 0);
    }
    // While a reflection is drawn the camera is never under water.
    m_Level.m_Leafs[size_t(leaf)].m_wContent = 1;
    m_Render.m_nInterfaceMode = 0;
    m_Render.m_Events.clear();
    g_bBspDrawingReflection = 1;
    m_Level.Flush(0);
    g_bBspDrawingReflection = 0;
    EXPECT_EQ(m_Render.Events({ "Mesh" }), (std::vector<std::string>{ "Mesh 1 pass 0", "Mesh 2 pass 0", "Mesh 3 pass 0" }));
    m_Level.m_Leafs[size_t(leaf)].m_wContent = content;
    models.SetVisibleStaticModelCount(0);
    g_pModelManager = previousModels;
}

TEST_F(BspFlushTest, TheTerrainIsFlushedForViewZeroOnly)
{
    auto* terrain = new cNotingTerrain;
    terrain->m_nDrawBlocks = 1;
    terrain->m_vCellSize = terrain->m_vInvCellSize = tVect3(1, 1, 1);
    m_Level.m_pTerrain = terrain;  // the level's own from now on
    m_Level.GetView(0).m_Opaque.Reset();
    m_Level.GetView(0).m_Opaque.Add(Entity(3), 0.0f);
    // Between the sky and the opaque entities on view 0; not at all on another.
    for (uint32_t current : { 0u, 1u }) {
        m_Level.m_dwCurView = current;
        m_Render.m_Events.clear();
        m_Level.Flush(0);
        std::vector<std::string> events = m_Render.Events({ "Buffer", "Terrain", "Draw" });
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events.front().rfind("Buffer", 0), 0u) << current;
        EXPECT_EQ(events.back(), "Draw 3") << current;
        events.pop_back();
        EXPECT_EQ(events.back() == "Terrain", current == 0) << current;
        EXPECT_EQ(std::count(events.begin(), events.end(), "Terrain"), current == 0 ? 1 : 0) << current;
    }
    m_Level.m_dwCurView = 0;
}

TEST_F(BspFlushTest, SurfacesBatchByShaderAndLightmap)
{
    tBspView& view = m_Level.GetView(0);
    std::fill(view.m_SurfSet.begin(), view.m_SurfSet.end(), 0u);
    const int32_t first = m_Level.m_anDrawRanges[2][0];
    ASSERT_GE(m_Level.m_anDrawRanges[2][1], 3);
    // Three surfaces in draw order: two of one pair, then one of another lightmap.
    int32_t surfs[3];
    for (int i = 0; i < 3; ++i) {
        surfs[i] = m_Level.m_DrawOrder[size_t(first + i)];
        view.m_SurfSet[size_t(first + i) / 32] |= 1u << ((first + i) % 32);
        m_Level.m_Surfs[size_t(surfs[i])].m_nShader = 7;
        m_Level.m_Surfs[size_t(surfs[i])].m_nLightmap = i < 2 ? 20 : 21;
    }
    m_Level.m_nLightMapShader = 9;
    const struct
    {
        int useLightmap, useTexture;
        std::vector<std::pair<int, int>> batches;
    } cases[] = {
        { 1, 1, { { 7, 20 }, { 7, 21 } } },
        // The pair set twice is one pair to the device: one batch.
        { 0, 1, { { 7, -1 } } },
        { 1, 0, { { 9, 20 }, { 9, 21 } } },
    };
    for (const auto& c : cases) {
        bspUseLightmap = c.useLightmap;
        bspUseTexture = c.useTexture;
        m_Render.m_Batches.clear();
        m_Level.DrawSurfRange(0, first, first + 3);
        m_Render.Flush();
        std::vector<std::pair<int, int>> batches;
        for (const test::tBatch& b : m_Render.m_Batches)
            batches.emplace_back(b.m_nShader, b.m_nShaderParam);
        EXPECT_EQ(batches, c.batches) << c.useLightmap << c.useTexture;
    }
    bspUseLightmap = bspUseTexture = 1;
    // The range masks the set for the walk alone: the set is as it was.
    EXPECT_EQ(view.m_SurfSet[size_t(first) / 32] >> (first % 32) & 0x7u, 0x7u);
    m_Render.m_Batches.clear();
    m_Level.DrawSurfRange(0, first + 1, first + 1);
    m_Render.Flush();
    EXPECT_TRUE(m_Render.m_Batches.empty());
}

// Decals of shaders 50 and 51 on the range's first surface, 52 on its third, 53 on the
// surface after the range; the vertices keep a colour a relight would turn white.
TEST_F(BspFlushTest, TheRangesDecalsFollowItsSurfaces)
{
    cDecalManager decals(&m_Level, nullptr);
    cDecalManager* previousDecals = g_pDecalManager;
    g_pDecalManager = &decals;
    decals.m_bLighting = 0;
    tBspView& view = m_Level.GetView(0);
    std::fill(view.m_SurfSet.begin(), view.m_SurfSet.end(), 0u);
    const int32_t first = m_Level.m_anDrawRanges[2][0];
    ASSERT_GE(m_Level.m_anDrawRanges[2][1], 3);
    int32_t surfs[4];
    for (int i = 0; i < 4; ++i) {
        surfs[i] = m_Level.m_DrawOrder[size_t(first + i)];
        view.m_SurfSet[size_t(first + i) / 32] |= 1u << ((first + i) % 32);
        m_Level.m_Surfs[size_t(surfs[i])].m_nShader = 7;
        m_Level.m_Surfs[size_t(surfs[i])].m_nLightmap = 20;
    }
    auto add = [&](int surface, int shader) {
        auto* verts = static_cast<tDecalVertex*>(cDebugSystem::SafeMalloc(sizeof(tDecalVertex) * 3));
        for (int v = 0; v < 3; ++v)
            verts[v] = tDecalVertex{ tVect3(float(v), 0, 0), 0x80123456, 0, 0 };
        auto* indices = static_cast<uint16_t*>(cDebugSystem::SafeMalloc(sizeof(uint16_t) * 3));
        indices[0] = 0, indices[1] = 1, indices[2] = 2;
        decals.AddDecalData(0, surface, -1, shader, verts, 3, indices, 3, tVect3(0, 0, 0));
    };
    add(surfs[0], 50);
    add(surfs[0], 51);
    add(surfs[2], 52);
    add(surfs[3], 53);
    m_Level.m_Surfs[size_t(surfs[0])].m_dwFlags |= BSP_SURF_DECAL_RELIGHT;
    m_Level.m_Surfs[size_t(surfs[2])].m_dwFlags &= ~uint32_t(BSP_SURF_DECAL_RELIGHT);

    m_Render.m_Batches.clear();
    m_Level.DrawSurfRange(0, first, first + 3);
    m_Render.Flush();
    std::vector<int> shaders;
    for (const test::tBatch& b : m_Render.m_Batches) {
        shaders.push_back(b.m_nShader);
        EXPECT_EQ(b.m_dwFlags, uint32_t(RENDER_FLAG_WORLD_SPACE)) << "in world space: " << b.m_nShader;
    }
    // The surfaces first, then the decals of the range's surfaces in surface order.
    EXPECT_EQ(shaders, (std::vector<int>{ 7, 50, 51, 52 }));
    // The flagged surface's decals took their light once; the others kept theirs.
    EXPECT_FALSE(m_Level.m_Surfs[size_t(surfs[0])].m_dwFlags & BSP_SURF_DECAL_RELIGHT);
    for (int slot = decals.GetSurfaceFirstDecal(surfs[0]); slot != -1; slot = decals.GetDecal(slot).m_nNext)
        EXPECT_EQ(decals.GetDecal(slot).m_pVerts[0].m_dwColour, 0xFFFFFFFFu) << slot;
    EXPECT_EQ(decals.GetDecal(decals.GetSurfaceFirstDecal(surfs[2])).m_pVerts[0].m_dwColour, 0x80123456u);

    // Without a decal manager the surfaces alone.
    g_pDecalManager = nullptr;
    m_Render.m_Batches.clear();
    m_Level.DrawSurfRange(0, first, first + 3);
    m_Render.Flush();
    ASSERT_EQ(m_Render.m_Batches.size(), 1u);
    EXPECT_EQ(m_Render.m_Batches[0].m_nShader, 7);
    g_pDecalManager = &decals;
    decals.DelAllDecals();
    g_pDecalManager = previousDecals;
}

TEST_F(BspFlushTest, AChangedLightFrameShiftsTheLightmapOnce)
{
    tBspView& view = m_Level.GetView(0);
    const int32_t first = m_Level.m_anDrawRanges[2][0];
    const int32_t s = m_Level.m_DrawOrder[size_t(first)];
    tBspSurf& surf = m_Level.m_Surfs[size_t(s)];
    tBspSurfInfo& info = m_Level.m_SurfInfos[size_t(s)];
    m_Level.m_LightSamples.assign(2, tBspLightSample{});
    m_Level.m_LightSamples[0].m_fU = 0.25f;
    m_Level.m_LightSamples[1].m_fU = 0.5f;
    m_Level.m_LightSamples[1].m_fV = 0.125f;
    m_Level.m_LightmapTextures = { 33 };
    info.m_nLightSample = 0;
    info.m_bCurFrame = 0;
    info.m_bWantFrame = 1;
    const float lu = surf.m_pVerts[0].m_fLU, lv = surf.m_pVerts[0].m_fLV;
    view.m_SurfSet[size_t(first) / 32] |= 1u << (first % 32);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0)
            surf.m_dwFlags |= BSP_SURF_LIGHT_PENDING;
        m_Level.DrawSurfRange(0, first, first + 1);
        EXPECT_FLOAT_EQ(surf.m_pVerts[0].m_fLU, lu + 0.25f) << pass;
        EXPECT_FLOAT_EQ(surf.m_pVerts[0].m_fLV, lv + 0.125f) << pass;
    }
    EXPECT_EQ(info.m_bCurFrame, 1);
    EXPECT_EQ(surf.m_nLightmap, 33);
    EXPECT_FALSE(surf.m_dwFlags & BSP_SURF_LIGHT_PENDING);
}

TEST_F(BspFlushTest, SwaySpeedFactorsTakeTheirInverse)
{
    const struct
    {
        float a, b, s1, s2;
    } cases[] = { { 2.0f, 4.0f, 0.5f, 0.25f }, { 0.0f, 1.0f, 0.0f, 1.0f } };
    for (const auto& c : cases) {
        m_Level.SetBushSpdMul(c.a, c.b);
        EXPECT_FLOAT_EQ(m_Level.m_fBushSpd1, c.s1);
        EXPECT_FLOAT_EQ(m_Level.m_fBushSpd2, c.s2);
    }
}

} // namespace
