// The entity's default drawing as the level's flush asks it: lights, dynamic
// lights from the model's light bones, shadow maps cast and received, and the
// debug-only flag, on a recording renderer and the light engine.

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/object/EntityDraw.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/lights/LightLevel.h"
#include "engine/world/bsp/BspEntState.h"
#include "support/LitModel.h"
#include "support/ObjectFakes.h"
#include "support/RecordingRender.h"
#include "support/ShadowScene.h"
#include "support/TerrainFixture.h"
#include "tools/levelbuilder/LevelBuilder.h"

using test::cLitModel;

namespace {

// The light engine noting the boxes it lights and the shadows it projects.
class cNotedLights : public cLightEngine
{
public:
    // The base call is needed as well as the note: it passes the ambient and the lights to the
    // renderer, which the ambient test reads back.
    void EnableLights(const tAABB& box, uint32_t ambient) override
    {
        m_Lit.push_back(box);
        cLightEngine::EnableLights(box, ambient);
    }
    // Nothing is projected here. The record number alone shows that the entity asked for its
    // shadow and which record it named.
    void DrawShadowsOnBound(int record, cObjEntity* caster) override { m_Projected.push_back(record); }
    std::vector<tAABB> m_Lit;
    std::vector<int> m_Projected;
};

// A level of no surfaces over a terrain, for the dir map's shade.
class cGroundLevel : public cLightLevel
{
public:
    // With no surfaces and no ray hits, the terrain is the one thing this level offers the light
    // engine. The count in LightSurfsInBound must still be written, as the caller reads it from
    // there.
    int GetLightSurfCount() const override { return 0; }
    bool GetLightSurfVariants(int, tLightSurfVariants&) override { return false; }
    bool GetLightSurfGeometry(int, tLightSurfGeometry&) const override { return false; }
    void LightSurfsInBound(const tAABB&, const tVect3&, int32_t*, int32_t* count, int32_t) override { *count = 0; }
    int LightRayHit(const tVect3&, const tVect3&, float, tVect3*, uint32_t) override { return 0; }
    // May be null, which stands for a level without terrain. The pointer is not owned, so the test
    // that sets it keeps the terrain alive.
    cTerrain* GetLightTerrain() const override { return m_pTerrain; }
    cTerrain* m_pTerrain = nullptr;
};

// Each test gets a fresh manager, recording renderer and light engine, but the display switches
// are globals. Members are destroyed in reverse order, so the scene goes before the renderer and
// lights it refers to, and the model manager outlives the entities' manager.
class ObjEntityDraw : public ::testing::Test
{
protected:
    // The 7 comes back in the models' m_Casts, which shows that they were drawn with the shadow
    // shader.
    ObjEntityDraw() { m_Lights.m_nRenderIntoShadowShader = 7; }
    // The switches are reset here and not at the end of the tests, so a failed ASSERT cannot leave
    // a display on for the next test.
    ~ObjEntityDraw() override
    {
        rDrawAABB = 0;
        rDrawPivot = 0;
        rDrawPhysModel = 0;
        g_nEntityDebugDraw = 0;
    }
    // The line vertices of that colour in the batches flushed so far.
    std::vector<tVect3> LinePoints(uint32_t colour) const
    {
        // Lines show up after a flush, and batches pile up over several flushes. A test that wants
        // the last drawing alone clears m_Batches first.
        std::vector<tVect3> points;
        for (const test::tBatch& batch : m_Render.m_Batches)
            if (batch.m_nPrimType == RENDER_PRIM_LINELIST)
                for (const tRenderVertexColor& v : test::cRecordingRender::ColourVertices(batch))
                    if (v.m_dwColour == colour)
                        points.emplace_back(v.m_afPos[0], v.m_afPos[1], v.m_afPos[2]);
        return points;
    }
    // An entity of the manager with a lit model whose box lies at depth z of the view.
    cObjEntity* Add(float z = 3.0f)
    {
        // Adding to the manager gives the entity the slot that Attach needs for a parent. The box
        // reaches from z to z + 2, so with the default it spans depth 3 to 5. The tests do not
        // release the entity themselves.
        cObjEntity* entity = test::NewCounted();
        m_Manager.AddEntity(entity);
        auto* model = new cLitModel;
        entity->m_pModel = model;
        entity->m_AABB = tAABB(-1, 0, z, 1, 2, z + 2);
        return entity;
    }
    // Valid because Add gives its entities a cLitModel; an entity with another model must not be
    // passed.
    static cLitModel* Model(cObjEntity* entity) { return static_cast<cLitModel*>(entity->m_pModel); }
    static void GiveIds(cObjEntity* entity)
    {
        // Sized by the lights the model has now, so call this after the last AddLight. The -2
        // marks an entry that the precache has not touched, apart from the -1 it writes for a
        // light it does not place.
        const int n = Model(entity)->GetLightCount();
        entity->m_pDynLightIds = static_cast<int32_t*>(cDebugSystem::SafeMalloc(sizeof(int32_t) * size_t(n)));
        for (int i = 0; i < n; ++i)
            entity->m_pDynLightIds[i] = -2;
    }
    static std::vector<int> Ids(cObjEntity* entity)
    {
        return std::vector<int>(entity->m_pDynLightIds, entity->m_pDynLightIds + Model(entity)->GetLightCount());
    }
    const tBspEntDrawOps& Ops() const { return *GetBspEntDrawOps(); }

    test::cFakeModelManager m_Models;
    cObjManager m_Manager;
    test::cRecordingRender m_Render{ 64, 64 };
    cRenderInterface m_Interface;
    cNotedLights m_Lights;
    // Built from the three members above it, so it has to stay below them.
    test::cShadowScene m_Scene{ m_Render, m_Interface, m_Lights };
};

} // namespace

TEST_F(ObjEntityDraw, TheLevelReachesEveryOperationOnceTheObjectModelRegistered)
{
    ASSERT_NE(GetBspEntDrawOps(), nullptr);
    const tBspEntDrawOps& ops = Ops();
    EXPECT_TRUE(ops.m_pfnDraw && ops.m_pfnPrecacheDynamicLight && ops.m_pfnPrecacheShadow &&
                ops.m_pfnDrawDynamicLight && ops.m_pfnDrawShadow && ops.m_pfnDrawShadowed);
    cObjEntity* entity = Add();
    ops.m_pfnDraw(entity);
    EXPECT_EQ(Model(entity)->m_Draws.size(), 1u);
    // The flush picks its casters by the mirror of the lit flag the precache leaves.
    ops.m_pfnPrecacheDynamicLight(entity);
    // The precache sets the mirror flag and clears it again, so it follows STATE_LIT from one call
    // to the next.
    EXPECT_TRUE(entity->m_BspState.m_bFirstFlags & tBspEntState::FIRST_SHADOW);
    entity->m_State.m_wFlags &= uint16_t(~cObjEntity::STATE_LIT);
    ops.m_pfnPrecacheDynamicLight(entity);
    EXPECT_FALSE(entity->m_BspState.m_bFirstFlags & tBspEntState::FIRST_SHADOW);
}

TEST_F(ObjEntityDraw, ALitModelIsLitByItsBoxOrItsParentsWhenAttached)
{
    // The two boxes lie at different depths, so min.z tells whose box chose the lights: 3 for the
    // child's, 10 for the parent's.
    cObjEntity* parent = Add(10.0f);
    cObjEntity* child = Add(3.0f);
    child->Draw();
    ASSERT_EQ(m_Lights.m_Lit.size(), 1u);
    EXPECT_EQ(m_Lights.m_Lit[0].min.z, 3.0f);
    ASSERT_EQ(child->Attach(parent->GetSlot(), -1, 0, g_vZero), 1);
    // Puts the child's own box at depth 3 after the attachment, so the 10 below can come only from
    // the parent.
    child->m_AABB = tAABB(-1, 0, 3, 1, 2, 5);
    child->Draw();
    ASSERT_EQ(m_Lights.m_Lit.size(), 2u);
    EXPECT_EQ(m_Lights.m_Lit[1].min.z, 10.0f);
    // Unlit: drawn without choosing lights.
    child->m_State.m_wFlags &= uint16_t(~cObjEntity::STATE_LIT);
    child->Draw();
    EXPECT_EQ(m_Lights.m_Lit.size(), 2u);
    // The third draw is the unlit one: dropping the flag skips the choice of lights, not the
    // model.
    EXPECT_EQ(Model(child)->m_Draws.size(), 3u);
}

TEST_F(ObjEntityDraw, ADebugOnlyEntityIsDrawnShadowedAndLitOnlyInTheDebugMode)
{
    cObjEntity* entity = Add();
    Model(entity)->AddLight(false, "bulb", 1.0f, tVect3(0, 1, 4));
    GiveIds(entity);
    entity->m_wRenderFlags |= cObjEntity::RENDER_DEBUG_ONLY;
    // With the debug mode off, the three calls return early: the id keeps its -2 mark, no shadow
    // record is taken and the model is not drawn.
    entity->PrecacheDynamicLight();
    entity->PrecacheShadow();
    entity->Draw();
    EXPECT_EQ(Ids(entity), std::vector<int>{ -2 }) << "no dynamic light placed";
    EXPECT_EQ(entity->m_nShadowId, -1);
    EXPECT_TRUE(Model(entity)->m_Draws.empty());
    EXPECT_TRUE(m_Lights.m_Lit.empty());
    g_nEntityDebugDraw = 1;
    entity->Draw();
    EXPECT_EQ(Model(entity)->m_Draws.size(), 1u);
}

TEST_F(ObjEntityDraw, TheModelsLightsBecomeDynamicLightsAsTheMaskLets)
{
    // Nine lights against a mask of eight bits. Light 2 has no intensity, so it gets -1 without
    // using up a place in the pool, and light 3 takes id 2. Lights 4 to 7 take 3 to 6, and light 8
    // has no bit and gets -1.
    cObjEntity* entity = Add();
    cLitModel* model = Model(entity);
    model->AddLight(false, "bulb", 1.0f, tVect3(1, 2, 3));
    cBoneLight* torchBone = model->AddLight(true, "torch", 2.0f, tVect3(0, 1, 0));
    torchBone->m_hShader = 9;
    model->AddLight(false, "dark", 0.0f, g_vZero);
    for (int i = 3; i < 9; ++i)
        model->AddLight(false, ("l" + std::to_string(i)).c_str(), 1.0f, g_vZero);
    GiveIds(entity);
    ASSERT_EQ(entity->m_State.m_bLightMask, 0xFF);

    entity->PrecacheDynamicLight();
    EXPECT_EQ(Ids(entity), (std::vector<int>{ 0, 1, -1, 2, 3, 4, 5, 6, -1 })) << "light 8 has no bit of the mask";
    const cDynamicLight* bulb = m_Lights.GetDynamicLight(0);
    ASSERT_NE(bulb, nullptr);
    EXPECT_EQ(bulb->m_nKind, 0);
    EXPECT_EQ(bulb->m_vPos.z, 3.0f);
    EXPECT_EQ(bulb->m_fRange, 6.0f);
    EXPECT_EQ(bulb->m_afColor[1], 0.5f);
    EXPECT_EQ(bulb->m_afColor[3], 1.0f);
    const cDynamicLight* torch = m_Lights.GetDynamicLight(1);
    ASSERT_NE(torch, nullptr);
    EXPECT_EQ(torch->m_nKind, 1);
    EXPECT_NEAR(torch->m_vDir.z, 1.0f, 1e-6f) << "along the bone's z axis";
    EXPECT_EQ(torch->m_fInner, 20.0f);
    EXPECT_EQ(torch->m_fPenumbra, 30.0f);
    EXPECT_EQ(torch->m_nShader, 9) << "the light's own shader";
    EXPECT_EQ(bulb->m_nShader, -1);
    torchBone->m_hShader = -1;

    // The rows build on one another, each starting from the mask the last one left. Bulb is bit 0
    // and torch bit 1: from 0xFF, bulb off gives 0xFE, torch toggled 0xFC, toggled again 0xFE, and
    // bulb on 0xFF. A light past the eighth or an unknown name changes nothing, and torch off ends
    // at 0xFD.
    const struct
    {
        void (cObjEntity::*op)(const char*);
        const char* name;
        uint8_t mask;
    } switches[] = {
        { &cObjEntity::LightsTurnOff, "bulb", 0xFE },  { &cObjEntity::LightsToggle, "torch", 0xFC },
        { &cObjEntity::LightsToggle, "torch", 0xFE },  { &cObjEntity::LightsTurnOn, "bulb", 0xFF },
        { &cObjEntity::LightsTurnOff, "l8", 0xFF },    { &cObjEntity::LightsTurnOff, "nothing", 0xFF },
        { &cObjEntity::LightsTurnOff, "torch", 0xFD },
    };
    for (const auto& s : switches) {
        (entity->*s.op)(s.name);
        EXPECT_EQ(entity->m_State.m_bLightMask, s.mask) << s.name;
    }
    // Emptying the pool first makes ids start at 0 again, so bulb has the same id as in the first
    // pass.
    m_Lights.ReleaseAllDynamicLights();
    entity->PrecacheDynamicLight();
    EXPECT_EQ(Ids(entity)[1], -1) << "switched off";
    EXPECT_EQ(Ids(entity)[0], 0);

    // A full pool leaves the lights unlit this frame.
    m_Lights.ReleaseAllDynamicLights();
    for (int i = 0; i < cLightEngine::MAX_DYNAMIC_LIGHTS; ++i)
        m_Lights.AddDynamicLight(0);
    entity->PrecacheDynamicLight();
    // The ids from the pass before must be overwritten with -1, or they would point at pool lights
    // that are not this entity's.
    for (int id : Ids(entity))
        EXPECT_EQ(id, -1);
}

TEST_F(ObjEntityDraw, ANearLitEntityRendersItsShadowMapAndItsShadowPartChildren)
{
    cObjEntity* parent = Add(3.0f);
    cObjEntity* gone = Add(3.0f);
    cObjEntity* part = Add(3.0f);
    cObjEntity* plain = Add(3.0f);
    // Attached in this order, so the child that leaves is the first one, and the walk over the
    // children has to get past it to reach the shadow part.
    for (cObjEntity* child : { gone, part, plain })
        ASSERT_EQ(child->Attach(parent->GetSlot(), -1, 0, g_vZero), 1);
    part->m_State.m_wFlags |= cObjEntity::STATE_SHADOW_PART;
    gone->m_State.m_wFlags |= cObjEntity::STATE_SHADOW_PART;
    // The first child leaves; the shadow part after it still counts.
    gone->Detach();
    part->m_AABB = tAABB(-3, -1, 3, 1, 2, 6);

    // The box passed in is grown, not replaced, so it starts as the parent's own. Joined with the
    // part's box, min.x goes from -1 to -3 and max.z from 5 to 6.
    tAABB bound = parent->m_AABB;
    parent->GetChildBoundRec(&bound);
    EXPECT_EQ(bound.min.x, -3.0f);
    EXPECT_EQ(bound.max.z, 6.0f);

    // Drops what the renderer has noted so far, so the sequence checked below belongs to the
    // shadow pass alone.
    m_Render.m_Events.clear();
    // A copy, because the shadow pass puts its own camera on the renderer and the comparison needs
    // the one from before.
    const cRenderCamera view = m_Render.GetCamera();
    parent->PrecacheShadow();
    ASSERT_EQ(parent->m_nShadowId, 0);
    EXPECT_EQ(m_Lights.GetShadowRecord(0).m_Bound.min.x, -3.0f);
    EXPECT_EQ(Model(parent)->m_Casts, std::vector<int>{ 7 });
    EXPECT_EQ(Model(part)->m_Casts, std::vector<int>{ 7 });
    EXPECT_TRUE(Model(plain)->m_Casts.empty()) << "not a shadow part";
    // The order matters: the shadow's camera and target are set first, and afterwards the old
    // target comes back before the view's camera. Leaving either in place would send the rest of
    // the frame into the shadow map or draw it from the wrong viewpoint.
    EXPECT_EQ(m_Render.Events({ "Camera", "Target", "RestoreTarget" }),
              (std::vector<std::string>{ "Camera", "Target 3", "RestoreTarget 3", "Camera" }));
    EXPECT_TRUE(test::SameCamera(m_Render.GetCamera(), view)) << "the view's camera is back";

    // Record 0 is the one the precache stored in m_nShadowId; DrawShadow hands it on to the light
    // engine.
    parent->DrawShadow();
    EXPECT_EQ(m_Lights.m_Projected, std::vector<int>{ 0 });
    // Children cast no shadow of their own.
    part->PrecacheShadow();
    EXPECT_EQ(part->m_nShadowId, -1);

    // Receiving: the model and every child with a model, shadow part or not.
    Ops().m_pfnDrawShadowed(parent, 101, nullptr, 0.5f);
    EXPECT_EQ(Model(parent)->m_Receives, std::vector<int>{ 101 });
    EXPECT_EQ(Model(part)->m_Receives, std::vector<int>{ 101 });
    EXPECT_EQ(Model(plain)->m_Receives, std::vector<int>{ 101 });
    // The parent has drawn the pass for its children already, so a child that drew it again would
    // be shaded twice. No 102 is added to its list.
    part->DrawShadowed(102, nullptr, 0.5f);
    EXPECT_EQ(Model(part)->m_Receives.size(), 1u) << "an attached entity draws no shadowed pass itself";
}

TEST_F(ObjEntityDraw, AnEntityBeyondTheShadowDistanceCastsNoShadow)
{
    // The box begins half a unit past the limit, so its nearest side is already too far.
    cObjEntity* entity = Add(rShadowDist + 0.5f);
    // An id left from an earlier frame must be reset to -1, not merely left unused.
    entity->m_nShadowId = 5;
    entity->PrecacheShadow();
    EXPECT_EQ(entity->m_nShadowId, -1);
    // Set by hand to a number that looks valid, which shows that DrawShadow tests the distance
    // itself and does not rely on the id alone.
    entity->m_nShadowId = 0;
    entity->DrawShadow();
    EXPECT_TRUE(m_Lights.m_Projected.empty());
    EXPECT_TRUE(Model(entity)->m_Casts.empty());
}

TEST_F(ObjEntityDraw, TheBoxDisplayDrawsTheBoundsInWhite)
{
    cObjEntity* entity = Add();
    // Without the switch no batch appears, so the model's drawing leaves none on this renderer,
    // and the batch found later is the box's.
    entity->Draw();
    m_Render.Flush();
    EXPECT_TRUE(m_Render.m_Batches.empty());
    rDrawAABB = 1;
    entity->Draw();
    m_Render.Flush();
    ASSERT_FALSE(m_Render.m_Batches.empty());
    // Two vertices for each of the twelve edges, as in a line list.
    EXPECT_EQ(m_Render.m_Batches.back().m_nVertexCount, 24) << "twelve edges";
}

TEST_F(ObjEntityDraw, ThePivotAndTheBodyDisplaysFollowTheirSwitches)
{
    cObjEntity* entity = Add();
    entity->m_vPos = tVect3(2, 3, 4);
    // The 0.5, 1 and 2 are half sizes: around (10, 20, 30) the corners lie at x 9.5 or 10.5, y 19
    // or 21 and z 28 or 32.
    cPhysicsObject body(1.0f, 0.5f, 1.0f, 2.0f, 0);
    body.SetPosition(tVect3(10, 20, 30));
    entity->m_pPhysObj = &body;
    constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u;

    entity->Draw();
    m_Render.Flush();
    EXPECT_TRUE(m_Render.m_Batches.empty());

    rDrawPivot = 1;
    entity->Draw();
    m_Render.Flush();
    // One dart for each axis colour; its first vertex is the entity's position, not the body's,
    // which lies far away at (10, 20, 30).
    for (const uint32_t colour : { kRed, kGreen, kBlue }) {
        const std::vector<tVect3> dart = LinePoints(colour);
        ASSERT_FALSE(dart.empty()) << std::hex << colour;
        EXPECT_EQ(dart[0].x, 2.0f) << "from the entity's position";
        EXPECT_EQ(dart[0].z, 4.0f);
    }
    EXPECT_TRUE(LinePoints(kYellow).empty());

    rDrawPivot = 0;
    rDrawPhysModel = 1;
    // Removes the pivot's lines, so the checks on yellow and red see the body display alone.
    m_Render.m_Batches.clear();
    entity->Draw();
    m_Render.Flush();
    const std::vector<tVect3> edges = LinePoints(kYellow);
    EXPECT_EQ(edges.size(), 24u) << "twelve edges";
    // A corner is exactly one half size from the centre on each axis, so the absolute distance
    // checks both sides at once.
    for (const tVect3& p : edges) {
        EXPECT_NEAR(std::fabs(p.x - 10.0f), 0.5f, 1e-4f);
        EXPECT_NEAR(std::fabs(p.y - 20.0f), 1.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(p.z - 30.0f), 2.0f, 1e-4f);
    }
    EXPECT_TRUE(LinePoints(kRed).empty());

    m_Render.m_Batches.clear();
    // Changes the shape type alone; the switch stays on and the body attached, so the missing
    // lines come from the type.
    body.m_iGeometricType = 9;
    entity->Draw();
    m_Render.Flush();
    EXPECT_TRUE(LinePoints(kYellow).empty()) << "type 9 is not drawn";
    // The body is a local and ends before the fixture's entities do, so the entity has to let go
    // of it here.
    entity->m_pPhysObj = nullptr;
}

TEST_F(ObjEntityDraw, AnEntityIsLitByTheLevelsAmbientAndSunHalvedInTheDirMapsShade)
{
    tools::tLightSpec sun;
    sun.m_nKind = LIGHT_DIRECTIONAL;
    sun.m_vDir = tVect3(0.6f, -0.8f, 0.0f);
    sun.m_afColor[2] = 0.9f;
    // The ambient packs to 0xFF4C4C59: 0.3 * 255 is 76.5, cut to 76 or 0x4C, and 0.35 * 255 is
    // 89.25, cut to 89 or 0x59. In shade the parts are halved to 38 and 44, 0x26 and 0x2C, and the
    // alpha byte is 0.
    const std::vector<uint8_t> block = tools::LightBlock({ 0.3f, 0.3f, 0.35f, 1.0f }, { sun });
    cGroundLevel level;
    m_Lights.SetMap(&level);
    ASSERT_EQ(m_Lights.Load(block.data(), block.size()), 1);
    // One tile of 16 cells of 1, all in shade, under the entity's box.
    std::unique_ptr<cTerrain> ground = test::FinishedTerrain(tools::TerrainOf(1, 1, 4, [](int, int) { return 0; }));
    ASSERT_NE(ground, nullptr);
    tools::tDirMapPlan shade;
    // One shade record, to which the ground's single tile refers by its number 0.
    shade.records = { std::array<uint32_t, 16>{} };
    shade.tiles = { 0 };
    ASSERT_EQ(test::LoadDirMap(*ground, tools::DirMapBlock(shade)), 1);
    const struct { cTerrain* terrain; uint32_t ambient; float blue; const char* what; } cases[] = {
        { nullptr, 0xFF4C4C59u, 0.9f, "the level's packed ambient and its sun" },
        { ground.get(), 0x0026262Cu, 0.0f, "half the ambient and a black sun in full shade" },
    };
    cObjEntity* entity = Add(3.0f);
    for (const auto& c : cases) {
        // The same entity and lights serve both cases; the terrain the level returns is all that
        // changes, so it alone accounts for the darker result.
        level.m_pTerrain = c.terrain;
        // Cleared so that a draw which set no ambient could not pass on the value of the case
        // before.
        m_Render.m_dwAmbient = 0;
        entity->Draw();
        EXPECT_EQ(m_Render.m_dwAmbient, c.ambient) << c.what;
        // Light 0 is the sun. In shade it is still set, with its type and direction, and just its
        // colour goes black.
        const tRenderLight& light = m_Render.GetLight(0);
        EXPECT_EQ(light.m_nType, 2) << c.what;
        EXPECT_EQ(light.m_vDirection.x, 0.6f) << c.what;
        EXPECT_EQ(light.m_afDiffuse[2], c.blue) << c.what;
    }
    // The level and the ground are locals and end before the light engine, which must not keep
    // pointers to them.
    m_Lights.Free();
    m_Lights.SetMap(nullptr);
}
