// Mesh models: dressing by full name, tags and attachments, the level of
// detail and the forced-shader level, rays and segments, decals.

#include "engine/model/ModelMesh.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/math/RayHit.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/MeshBlended.h"
#include "engine/model/MeshBlendedDecals.h"
#include "engine/model/MeshRigid.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelLOD.h"
#include "engine/shader/MaterialManager.h"
#include "engine/terrain/DecalManager.h"
#include "support/BoneSkeletons.h"
#include "support/LogCapture.h"
#include "support/ModelFakes.h"
#include "support/RayMesh.h"

namespace {

// Drives cModelMesh against a small world of its own: the fixture swaps the global render, shader,
// material and decal managers for local ones, clears the model manager, and puts the old pointers
// back afterwards. A two-bone definition holds one skin with two make-ups; tests give that skin
// levels through Lod(), then dress a model from it with Model(). Plates that log their draws show
// which mesh was drawn, in what order and with which shader, while small hand-built rigid and
// skinned meshes take the decals. Engine settings and hooks that a test changes are process-wide,
// so the test saves and restores them itself.
constexpr uint16_t LIST = cMesh::PRIM_TRILIST;

// A unit right triangle at depth z facing -z on bone 1 ("torso"); notes the shader of each draw.
class cPlate : public test::cRayMesh
{
public:
    cPlate(float z, uint16_t slot, std::vector<int>* draws = nullptr, int tag = 0)
        : cRayMesh({ tVect3(0, 0, z), tVect3(0, 1, z), tVect3(1, 0, z) }, { { LIST, { 0, 1, 2 } } }, { 1 }),
          m_pDraws(draws), m_nTag(tag)
    {
        // The slot picks an entry of the make-up. The fixture's make-ups have entries 0 to 2, so a
        // test passes 9 to get a mesh with no make-up shader.
        m_wShaderSlot = slot;
    }
    void Draw(int shader, cBoneStatic** bones) override
    {
        // Packs who was drawn and with what into one number: tag 2 drawn with shader 3 logs 203.
        // The two parts stay readable as long as shader indices are below 100.
        if (m_pDraws)
            m_pDraws->push_back(m_nTag * 100 + shader);
    }
    // Borrowed from the test, which must keep the vector alive while the plate can still be drawn;
    // null means draws are not logged.
    std::vector<int>* m_pDraws;
    int m_nTag;
};

// A definition "a.model" of bones "root" and "torso", a skin "a.skin" with the
// make-ups "Default" (entry 0 of material 0, entry 1 blending, entry 2 of
// material 1, which rays pass) and "red".
class ModelMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each global is saved just before it is replaced, so TearDown can restore exactly what
        // was there.
        m_pPrevRender = g_pRender;
        g_pRender = &m_Render;
        m_pPrevShaders = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
        m_pPrevMaterials = g_pMaterialManager;
        g_pMaterialManager = &m_Materials;
        m_pPrevDecals = g_pDecalManager;
        g_pDecalManager = &m_Decals;
        m_pPrevModels = g_pModelManager;
        g_pModelManager = nullptr;
        for (int i = 0; i < 2; i++) {
            auto* material = new cMaterialBase;
            // Insertion order matters: material 0 stops rays and material 1 has no flags, and the
            // shaders below refer to them by these indices.
            material->m_nFlags = i == 1 ? 0 : MATERIAL_RAY_HIT;
            m_Materials.m_Materials.Insert(material);
        }
        m_Def.SetName("a.model");
        // The order fixes the bone indices the tests rely on: root is 0, torso is 1.
        m_Def.m_pSkeleton = test::NamedSkeleton({ "root", "torso" });
        m_pSkin = new cModelSkin(&m_Def);
        m_pSkin->SetName("a.skin");
        m_Def.AddSkin(m_pSkin);
        for (const char* name : { "Default", "red" }) {
            auto* makeup = new cModelMakeup;
            makeup->SetName(name);
            const char* shaders[] = { "wood", "glass", "mist" };
            for (int i = 0; i < 3; i++) {
                const int shader = m_Shaders.LoadShader(shaders[i]);
                m_Shaders.GetShader(shader)->m_nMaterial = i == 2 ? 1 : 0;
                const uint16_t entry = makeup->AddShader(shaders[i]);
                makeup->m_Shaders[entry].m_nShader = shader;
                makeup->m_Shaders[entry].m_dwFlags = i == 1 ? cModelMakeup::SHADER_BLENDS : 0;
                // Both make-ups load the same three names, so the second pass overwrites the
                // first. Tests that draw with "Default" therefore rely on a repeated name giving
                // the same shader index.
                m_anShaders[i] = shader;
            }
            // The blending bit is set on the make-up as a whole too, besides on its entry 1.
            makeup->m_dwFlags = cModelMakeup::SHADER_BLENDS;
            makeup->m_dwUsage = 1;
            m_pSkin->AddMakeup(makeup);
        }
        tDecalStyle style;
        // RigidDecalsFillARingAndGoWithTheSkinCopy looks for this 7 again as the decal mesh's
        // shader slot.
        style.m_nShader = 7;
        // Equal minimum and maximum leave no room for a varying size, so the number of clipped
        // triangles is predictable. Tests that need a larger decal change both through m_pStyle.
        style.m_fMinSize = style.m_fMaxSize = 0.2f;
        m_pStyle = m_Decals.AddStyle(style);
    }
    void TearDown() override
    {
        // The model goes first, while the fixture's managers are still the global ones and the
        // definition it was created from still exists.
        if (m_pModel)
            m_pModel->Destroy();
        g_pRender = m_pPrevRender;
        g_pShaderManager = m_pPrevShaders;
        g_pMaterialManager = m_pPrevMaterials;
        g_pDecalManager = m_pPrevDecals;
        g_pModelManager = m_pPrevModels;
    }
    cModelLOD* Lod(float distance)
    {
        auto* lod = new cModelLOD;
        lod->m_fSwitchDist = distance;
        // The skin takes the level, and the returned pointer stays usable for adding meshes. A
        // model dressed from a skin without the private-copy flag sees meshes added later as well.
        m_pSkin->CreateLOD(lod);
        return lod;
    }
    // Passing null leaves the model undressed. A second call overwrites m_pModel, and TearDown
    // destroys just the last one, so a test that needs two models in turn must destroy the first
    // itself.
    cModelMesh* Model(const char* name = "a.skin")
    {
        m_pModel = static_cast<cModelMesh*>(cModelMesh::CreateModel());
        m_pModel->Create(&m_Def, cModelMesh::CREATE_NO_DYNA_SKELETON);
        if (name) {
            // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function
            // that returns a value.
            EXPECT_EQ(m_pModel->SetSkin(name, cModelMesh::SKIN_KEEP_RENDERERS), 1) << name;
        }
        return m_pModel;
    }
    void CameraAt(const tVect3& at)
    {
        // Works on a copy of the current camera, so everything but the position is kept. The
        // level-of-detail test leaves its model at the origin, which makes the z given here the
        // distance.
        cRenderCamera camera = m_Render.GetCamera();
        camera.SetPosition(at);
        m_Render.SetCamera(&camera);
    }

    test::cRecordingRender m_Render{ 64, 64 };
    test::cAnyShaders m_Shaders;
    cMaterialManager m_Materials;
    cDecalManager m_Decals{ nullptr, nullptr };
    tDecalStyle* m_pStyle = nullptr;
    cModelDef m_Def;
    cModelSkin* m_pSkin = nullptr;
    cModelMesh* m_pModel = nullptr;
    // Shader index by make-up entry: opaque, blending, and the one whose material lets rays pass.
    int m_anShaders[3] = {};
    cRender* m_pPrevRender = nullptr;
    cShaderManager* m_pPrevShaders = nullptr;
    cMaterialManager* m_pPrevMaterials = nullptr;
    cDecalManager* m_pPrevDecals = nullptr;
    cModelManager* m_pPrevModels = nullptr;
};

TEST_F(ModelMeshTest, SetSkinTakesTheMakeupOfTheNameOrChangesNothing)
{
    // The rows run in order on one model, so a failing row expects what the last successful one
    // left. They also show that case is ignored and that a "$" with nothing after it means
    // "Default".
    const struct { const char* name; int result; const char* makeup; } cases[] = {
        { "a.skin", 1, "Default" },
        { "A.SKIN$", 1, "Default" },
        { "a.skin$red", 1, "red" },
        { "a.skin$blue", 0, "red" },   // kept from the case before
        { "b.skin", 0, "red" },
    };
    cModelMesh* model = Model(nullptr);
    for (const auto& c : cases) {
        // A refused name must leave the model's own name alone too. The null check is needed
        // because a std::string cannot be built from a null pointer.
        const std::string before = model->GetName() ? model->GetName() : "";
        EXPECT_EQ(model->SetSkin(c.name, cModelMesh::SKIN_KEEP_RENDERERS), c.result) << c.name;
        EXPECT_STREQ(model->m_pMakeup ? model->m_pMakeup->GetName() : "", c.makeup) << c.name;
        if (!c.result) {
            EXPECT_EQ(before, model->GetName() ? model->GetName() : "") << c.name;
        }
    }
    // A skeleton that lost a bone no longer matches its definition.
    model->m_pOwnSkeleton->m_wBoneCount = 1;
    // The skeleton now counts one bone against the definition's two, so even a name that worked
    // above is refused.
    EXPECT_EQ(model->SetSkin("a.skin", 0), 0);
    // Put back before TearDown destroys the model, so the skeleton is released with its true
    // count.
    model->m_pOwnSkeleton->m_wBoneCount = 2;
}

TEST_F(ModelMeshTest, SetSkinAddsEveryPakOfTheNameInOrder)
{
    // Pak names are kept as model paths.
    char names[2][MODEL_PATH_SIZE] = { "x.ap", "y.ap" };
    for (char* name : names) {
        // Rewrites the buffer in place, hence writable arrays of full path size. The same buffers
        // serve below as the expected names.
        NormalizeModelPath(name, MODEL_PATH_SIZE);
        auto* pak = static_cast<cModelAnimPak*>(cModelAnimPak::CreateModel());
        pak->SetName(name);
        m_Def.AddAnimPak(pak);
    }
    // Parts that note what they are asked, in place of the animation code's.
    static std::vector<std::string> s_Seen;
    // Lambdas without captures are needed as plain function pointers, so the record has to be
    // static; clearing it keeps a repeated run from seeing old entries.
    s_Seen.clear();
    const tModelPartHooks saved = cModel::GetPartHooks();
    tModelPartHooks hooks;
    // Hands back the definition's own part instead of a copy, so the model and the definition end
    // up holding the same pointer.
    hooks.Clone = [](cModelPart* part, cModel*) { return part; };
    hooks.ResetAnimSet = [](cModelPart*) { s_Seen.push_back("reset"); };
    hooks.AddAnimPak = [](cModelPart*, cModelAnimPak* pak) { s_Seen.push_back(pak->GetName()); };
    cModel::SetPartHooks(&hooks);
    static int s_Part;
    // The address of an int stands in for a part. That works because the hooks set here never look
    // through the pointer. It has to be in the definition before Model() creates the model.
    m_Def.m_Parts.push_back(reinterpret_cast<cModelPart*>(&s_Part));
    cModelMesh* model = Model("a.skin,X.ap,y.ap");
    // One reset comes first, then the paks. "X.ap" in the request still finds the pak stored under
    // its normalised name.
    EXPECT_EQ(s_Seen, (std::vector<std::string>{ "reset", names[0], names[1] }));
    EXPECT_STREQ(model->m_pMakeup->GetName(), "Default");
    // Both lists are emptied before the real hooks return, so destroying the model or the
    // definition never reaches the pointer that is no real part.
    model->m_Parts.clear();
    m_Def.m_Parts.clear();
    cModel::SetPartHooks(&saved);
}

TEST_F(ModelMeshTest, TagsLightsAndAttachments)
{
    cModelMesh* model = Model();
    EXPECT_EQ(model->GetTagCount(), 2);
    // Covers both ends of the valid range 0 to 1 and the first index outside on either side.
    const struct { int index; bool found; } tags[] = { { -1, false }, { 0, true }, { 1, true }, { 2, false } };
    for (const auto& c : tags)
        EXPECT_EQ(model->GetTag(c.index) != nullptr, c.found) << c.index;
    EXPECT_EQ(model->GetTagIndex("torso"), 1);
    EXPECT_EQ(model->GetTagIndex("tail"), -1);
    // A light entry past the skeleton's bones names no bone.
    m_Def.m_aLightBones[0] = 1;
    m_Def.m_aLightBones[1] = 9;
    m_Def.m_nLightBones = 2;
    EXPECT_EQ(model->GetLight(0), model->GetTag(1));
    EXPECT_EQ(model->GetLight(1), nullptr);
    // The result is the position in the light list, 0, not the bone index 1 stored there.
    EXPECT_EQ(model->GetLightIndex("torso"), 0);

    auto* rod = static_cast<cModelMesh*>(cModelMesh::CreateModel());
    rod->SetName("b");
    // Neither a bone name the skeleton lacks nor a null model may link anything.
    EXPECT_FALSE(model->AttachModel(rod, "hand"));
    EXPECT_FALSE(model->AttachModel(nullptr, "torso"));
    test::cLogCapture log;
    model->DettachModel(rod);
    EXPECT_TRUE(log.Has("Model b was not linked with model a.skin! Couldn't be detached!"));
    ASSERT_TRUE(model->AttachModel(rod, "torso"));
    // The attached model hangs on the bone itself, so its parent is the torso and not the other
    // model.
    EXPECT_EQ(rod->m_pParent, model->GetTag(1));
    model->DettachModel(rod);
    EXPECT_EQ(rod->m_pParent, nullptr);
    EXPECT_TRUE(model->m_AttachedModels.empty());
    // The rod was detached above, so nothing in the model still points at it.
    rod->Destroy();
}

TEST_F(ModelMeshTest, LevelOfDetailFollowsTheCameraDistance)
{
    // A level serves distances strictly below its switch distance: 9.99 is still level 0, while
    // 10.0 is already level 1. Past the last limit, as at 45, the last level stays in use.
    cModelLOD* lods[4] = { Lod(10), Lod(20), Lod(30), Lod(40) };
    cModelMesh* model = Model();
    const struct { float bias; float distance; int lod; } cases[] = {
        { 0.0f, 9.99f, 0 }, { 0.0f, 10.0f, 1 }, { 0.0f, 45.0f, 3 },
        { 0.5f, 1.0f, 3 },  { 0.5f, 45.0f, 3 },  // LOD 2 would need a distance below 30 - 30
    };
    const float saved = rLodLevel;
    for (const auto& c : cases) {
        rLodLevel = c.bias;
        CameraAt(tVect3(0, 0, c.distance));
        // Comparing pointers works because the skin is not marked for private copies, so the model
        // uses the very levels made above.
        EXPECT_EQ(model->GetCurrentLOD(), lods[c.lod]) << c.bias << " " << c.distance;
    }
    // Squared distances when level 0 switches at -1.
    lods[0]->m_fSwitchDist = -1.0f;
    rLodLevel = 0.0f;
    const struct { float squared; int lod; } squared[] = { { 24.9f, 0 }, { 25.0f, 1 }, { 45.0f, 2 }, { 1000.0f, 3 } };
    for (const auto& c : squared) {
        // The camera is placed at the root of the case's value: 25.0 gives distance 5, right where
        // level 1 takes over, while 24.9 gives about 4.99 and stays on level 0.
        CameraAt(tVect3(0, 0, std::sqrt(c.squared)));
        EXPECT_EQ(model->GetCurrentLOD(), lods[c.lod]) << c.squared;
    }
    rLodLevel = saved;
    EXPECT_EQ(DefaultGetCurrentModelLOD(nullptr, nullptr), nullptr);
}

TEST_F(ModelMeshTest, ForcedShaderDrawsTheShadowLevel)
{
    std::vector<int> draws;
    // One plate per level, tagged with the level's index, so the logged number tells which level
    // was drawn.
    for (int i = 0; i < 5; i++)
        Lod(float(10 * (i + 1)))->AddMesh(new cPlate(0, 0, &draws, i));
    cModelMesh* model = Model();
    const float savedLod = rShadowLod;
    // The results fit (1 - shadow) * 4 over the five levels: 1 gives the finest, 0 the coarsest,
    // and 0.5 gives level 2.
    const struct { float shadow; int lod; } cases[] = { { 1.0f, 0 }, { 0.0f, 4 }, { 0.5f, 2 } };
    for (const auto& c : cases) {
        rShadowLod = c.shadow;
        draws.clear();
        model->DrawWithShader(3);
        EXPECT_EQ(draws, std::vector<int>{ c.lod * 100 + 3 }) << c.shadow;
    }
    rShadowLod = savedLod;
    // The comma expression clears the log, draws with shader -1, and then checks that nothing was
    // drawn.
    EXPECT_TRUE((draws.clear(), model->DrawWithShader(-1), draws.empty()));
}

TEST_F(ModelMeshTest, DrawPutsOpaqueMeshesBeforeBlendedOnesAndSkipsThoseWithoutShader)
{
    std::vector<int> draws;
    cModelLOD* lod = Lod(10);
    // The blending plate is added first on purpose: drawing in stored order would log it first,
    // and the expected list has it second.
    lod->AddMesh(new cPlate(0, 1, &draws, 1));  // blending
    lod->AddMesh(new cPlate(0, 0, &draws, 2));
    lod->AddMesh(new cPlate(0, 9, &draws, 3));  // past the make-up: no shader
    cModelMesh* model = Model();
    model->Draw();
    EXPECT_EQ(draws, (std::vector<int>{ 200 + m_anShaders[0], 100 + m_anShaders[1] }));
    // The forced shader also draws the mesh without a make-up shader, but not one
    // whose own shader blends without a function of its first parameter.
    draws.clear();
    model->DrawLodWithShader(lod, 4);
    // With one shader forced on all, the plates come in stored order, 1, 2, 3, without the
    // opaque-first sorting.
    EXPECT_EQ(draws, (std::vector<int>{ 104, 204, 304 }));
    // This sets the flag on the shader itself; the make-up entry carried it already and did not
    // keep the plate from being drawn above.
    m_Shaders.GetShader(m_anShaders[1])->m_dwFlags = cModelMakeup::SHADER_BLENDS;
    draws.clear();
    model->DrawLodWithShader(lod, 4);
    EXPECT_EQ(draws, (std::vector<int>{ 204, 304 }));
}

TEST_F(ModelMeshTest, RayHitReportsTheNearerMeshThatTakesRays)
{
    cModelLOD* lod = Lod(10);
    // The farther plate is added first, so taking the first hit found would give the wrong part.
    lod->AddMesh(new cPlate(2, 0));
    lod->AddMesh(new cPlate(1, 0));
    lod->AddMesh(new cPlate(0.5f, 2));  // its material lets rays pass
    lod->AddMesh(new cPlate(0.25f, 9)); // past the make-up: no material, hit
    cModelMesh* model = Model();
    // The torso, which carries the meshes, one unit up z.
    const tVect3 offset(0, 0, 1);
    // Raises the plates from z 2, 1, 0.5 and 0.25 to 3, 2, 1.5 and 1.25, so a hit reported in bone
    // space instead of world space would show.
    model->GetTag(1)->SetPosRel(&offset);
    const tVect3 from(0.2f, 0.2f, -5), to(0.2f, 0.2f, 5);
    const struct { uint16_t lastSlot; int part; float z; int material; } cases[] = {
        { 9, 3, 1.25f, -1 },  // the nearest, with no material
        { 2, 1, 2.0f, 0 },    // both near ones let rays pass: the nearer of the two others
    };
    for (const auto& c : cases) {
        // In the second round part 3 gets the ray-passing material, as part 2 has. That leaves
        // part 1 at z 2 and part 0 at z 3, and part 1 is nearer.
        lod->GetMesh(3)->m_wShaderSlot = c.lastSlot;
        tRayHit hit{};
        ASSERT_EQ(model->RayHit(&from, &to, &hit, 0), 1) << c.lastSlot;
        EXPECT_EQ(hit.m_nModelPart, c.part);
        EXPECT_FLOAT_EQ(hit.m_vPoint.z, c.z);
        EXPECT_EQ(hit.m_nMaterial, c.material);
        EXPECT_NEAR(std::sqrt(hit.m_vNormal.x * hit.m_vNormal.x + hit.m_vNormal.y * hit.m_vNormal.y +
                              hit.m_vNormal.z * hit.m_vNormal.z), 1.0f, 1e-6f);
    }
    const tVect3 away(5, 5, -5), past(5, 5, 5);
    tRayHit hit{};
    EXPECT_EQ(model->RayHit(&away, &past, &hit, 0), 0);
}

TEST_F(ModelMeshTest, SegmentsPassBlendedMeshesAndAModelWithoutLevels)
{
    cModelMesh* bare = Model();
    const tVect3 a(0.2f, 0.2f, -5), b(0.2f, 0.2f, 5);
    // Without any level the answer is 0, the same value a blocked segment gives below.
    EXPECT_EQ(bare->Point2Point(&a, &b, 0), 0);
    // Destroyed here because the next Model() call overwrites the fixture's pointer.
    bare->Destroy();
    cModelLOD* lod = Lod(10);
    lod->AddMesh(new cPlate(0, 1));
    cModelMesh* model = Model();
    EXPECT_EQ(model->Point2Point(&a, &b, 0), 1);
    lod->AddMesh(new cPlate(1, 0));
    // The opaque plate went into the level after the model was dressed, yet it blocks the segment,
    // since model and skin share the level.
    EXPECT_EQ(model->Point2Point(&a, &b, 0), 0);
}

TEST(ClipSegmentToAABB, EndingOnAFaceMissesCrossingGivesTheEntry)
{
    const tAABB box(0, 0, 0, 1, 1, 1);
    // In order: a segment that stops exactly on the face x = 0, one that crosses it, one that
    // starts inside and so reports its own start, and one that runs past above the box.
    const struct { tVect3 p0, p1; int result; tVect3 entry; } cases[] = {
        { tVect3(-1, 0.5f, 0.5f), tVect3(0, 0.5f, 0.5f), 0, tVect3() },
        { tVect3(-1, 0.5f, 0.5f), tVect3(2, 0.5f, 0.5f), 1, tVect3(0, 0.5f, 0.5f) },
        { tVect3(0.5f, 0.5f, 0.5f), tVect3(0.6f, 0.5f, 0.5f), 1, tVect3(0.5f, 0.5f, 0.5f) },
        { tVect3(-1, 2, 0.5f), tVect3(2, 2, 0.5f), 0, tVect3() },
    };
    for (const auto& c : cases) {
        tVect3 out;
        EXPECT_EQ(ClipSegmentToAABB(c.p0, c.p1, &box, &out), c.result) << c.p0.x << " " << c.p1.x;
        if (c.result) {
            EXPECT_NEAR(out.x, c.entry.x, 1e-6f);
        }
    }
}

// A square over a triangle of the plane z = 0, one corner lifted off the plane.
TEST(MeshDecal, CornersFartherThanTheLimitFromThePlaneSkipTheTriangle)
{
    const tVect3 triangle[3] = { tVect3(0, 0, 0), tVect3(1, 0, 0), tVect3(0, 1, 0) };
    const struct { float lift; bool taken; } cases[] = { { 0.2f, true }, { 0.2001f, false }, { -0.2f, true } };
    for (const auto& c : cases) {
        tClipVertex square[4] = {};
        const float corners[4][2] = { { 0.1f, 0.1f }, { 0.4f, 0.1f }, { 0.4f, 0.4f }, { 0.1f, 0.4f } };
        for (int k = 0; k < 4; k++) {
            // One corner alone leaves the plane. The limit is inclusive: 0.2 is taken and 0.2001
            // is not, and 0.2 on the other side is taken as well.
            square[k].pos = tVect3(corners[k][0], corners[k][1], k == 2 ? c.lift : 0.0f);
            square[k].carried[2] = 1.0f;
        }
        tClipVertex out[MODEL_CLIP_MAX];
        uint16_t count = 0;
        tVect3 n;
        EXPECT_EQ(cMesh::ClipDecal(triangle, square, &n, out, &count), c.taken) << c.lift;
    }
}

// One triangle of the plane z = 0 facing -z, on the torso, with vertex normals -z.
cMeshRigid* RigidTriangle()
{
    auto* rigid = static_cast<cMeshRigid*>(cMeshRigid::CreateModel());
    // Provides the index array that is filled further down, so it has to come first.
    rigid->CreateTriList(1);
    rigid->m_wVertCount = 3;
    rigid->m_pVertices = static_cast<uint8_t*>(cDebugSystem::SafeMalloc(3 * 32));
    const tVect3 p[3] = { tVect3(0, 0, 0), tVect3(0, 1, 0), tVect3(1, 0, 0) };
    for (uint16_t v = 0; v < 3; v++) {
        // A vertex takes 32 bytes, of which position and normal are written here; the rest must
        // not stay uninitialised.
        memset(rigid->m_pVertices + v * 32, 0, 32);
        *rigid->GetVertPos(v) = p[v];
        *rigid->GetVertNor(v) = tVect3(0, 0, -1);
    }
    for (uint16_t k = 0; k < 3; k++)
        rigid->m_pIndices[k] = k;
    rigid->m_pBoneLUT = static_cast<uint16_t*>(cDebugSystem::SafeMalloc(sizeof(uint16_t)));
    // The mesh's single bone entry refers to skeleton bone 1, the torso.
    rigid->m_pBoneLUT[0] = 1;
    rigid->m_wShaderSlot = 0;
    return rigid;
}

TEST_F(ModelMeshTest, RigidDecalsFillARingAndGoWithTheSkinCopy)
{
    cModelLOD* lod = Lod(10);
    cMeshRigid* rigid = RigidTriangle();
    lod->AddMesh(rigid);
    // Set before the model is dressed, so that it gets a skin of its own. The null mesh added next
    // goes into that copy and becomes slot 1 after the rigid mesh in slot 0.
    m_pSkin->m_dwFlags |= cModelSkin::FLAG_PRIVATE_COPY;
    cModelMesh* model = Model();
    model->m_pSkin->GetLOD(0)->AddMesh(nullptr);
    const tVect3 at(0.3f, 0.3f, 0), dir(0, 0, -1);
    EXPECT_FALSE(model->AddDecal(&at, &dir, 2, 0));  // past the level's meshes
    EXPECT_EQ(model->m_pDecals, nullptr);
    EXPECT_FALSE(model->AddDecal(&at, &dir, 1, 0));  // an empty slot
    EXPECT_FALSE(model->AddDecal(&at, &dir, 0, 3));  // no such style
    ASSERT_TRUE(model->AddDecal(&at, &dir, 0, 0));
    cMesh* decal = model->m_pDecals->GetMesh(0);
    ASSERT_NE(decal, nullptr);
    // Room for 200 triangles of three vertices, allocated at the first decal.
    EXPECT_EQ(decal->m_wVertCount, 600);
    EXPECT_EQ(decal->m_wShaderSlot, 7);
    // The square lies wholly in the triangle: two triangles a decal.
    EXPECT_EQ(decal->m_wDecalCursor, 2);
    // 99 more decals of two triangles bring the total to 2 + 198 = 200, which fills the ring
    // exactly and sends the cursor back to 0.
    for (int i = 1; i < 100; i++)
        model->AddDecal(&at, &dir, 0, 0);
    EXPECT_EQ(decal->m_wDecalCursor, 0);  // the 201st triangle takes slot 0
    EXPECT_NEAR(decal->GetVertPos(0)->z, -0.001f, 1e-6f);  // lifted off the surface
    // A skin change releases the decals made on the old copy.
    EXPECT_EQ(model->SetSkin("a.skin$red", cModelMesh::SKIN_KEEP_RENDERERS), 1);
    EXPECT_EQ(model->m_pDecals, nullptr);
    // Decals can be made afresh on the new copy, and ClearDecals then drops the whole decal level,
    // not just its contents.
    ASSERT_TRUE(model->AddDecal(&at, &dir, 0, 0));
    model->ClearDecals();
    EXPECT_EQ(model->m_pDecals, nullptr);
}

// With a decal manager's buffer the mesh's own triangles go there, and its shader stays.
TEST_F(ModelMeshTest, RigidDecalsIntoABufferKeepTheMeshsShader)
{
    cMeshRigid* rigid = RigidTriangle();
    rigid->m_wShaderSlot = cMesh::NO_SHADER;
    cModelMesh* model = Model();
    const tVect3 at(0.3f, 0.3f, 0), dir(0, 0, -1);
    EXPECT_TRUE(rigid->AddDecal(&at, &dir, 0, model->m_pOwnSkeleton->GetBones(), 1));
    EXPECT_EQ(rigid->m_wShaderSlot, cMesh::NO_SHADER);
    // The square again lies inside the triangle, so it arrives as two triangles of three vertices.
    EXPECT_EQ(m_Decals.GetBuffer(1).m_nVerts, 2 * 3);
    // The index equals the number of buffers, one past the last. The call still returns true
    // although the decal is dropped, so true does not prove that something was stored.
    EXPECT_TRUE(rigid->AddDecal(&at, &dir, 0, model->m_pOwnSkeleton->GetBones(), g_nDecalBuffers));  // past the buffers: dropped
    // This mesh was never added to a level, so the test has to release it.
    rigid->Destroy();
}

// A skinned mesh of one group on the root bone, every vertex wholly on it.
cMeshBlended* Skinned(const std::vector<tVect3>& positions, uint16_t type, const std::vector<uint16_t>& indices)
{
    auto* skinned = static_cast<cMeshBlended*>(cMeshBlended::CreateModel());
    if (type == cMesh::PRIM_TRISTRIP)
        skinned->CreateTriStrip(uint16_t(indices.size() - 2));
    else
        skinned->CreateTriList(uint16_t(indices.size() / 3));
    skinned->m_wVertCount = uint16_t(positions.size());
    skinned->m_pVertices = static_cast<uint8_t*>(cDebugSystem::SafeMalloc(positions.size() * 32));
    memset(skinned->m_pVertices, 0, positions.size() * 32);
    for (uint16_t v = 0; v < positions.size(); v++)
        *skinned->GetVertPos(v) = positions[v];
    for (size_t k = 0; k < indices.size(); k++)
        skinned->m_pIndices[k] = indices[k];
    skinned->m_wBoneCount = 1;
    skinned->m_pBoneLUT = static_cast<uint16_t*>(cDebugSystem::SafeMalloc(sizeof(uint16_t)));
    skinned->m_pBoneLUT[0] = 0;
    // SetLinks receives no length, so there is one link per vertex and the vertex count is set
    // beforehand.
    const std::vector<tMeshLink> links(positions.size(), tMeshLink{ 1.0f, 0, 0 });
    skinned->SetLinks(links.data());
    skinned->m_wShaderSlot = 0;
    return skinned;
}

// A skinned strip of four triangles in the plane z = 1, all facing -z.
TEST_F(ModelMeshTest, SkinnedDecalsReachOddAndEvenStripTriangles)
{
    Lod(10)->AddMesh(Skinned({ tVect3(0, 0, 1), tVect3(0, 1, 1), tVect3(1, 0, 1), tVect3(1, 1, 1), tVect3(2, 0, 1),
                               tVect3(2, 1, 1) },
                             cMesh::PRIM_TRISTRIP, { 0, 1, 2, 3, 4, 5 }));
    cModelMesh* model = Model();
    // Reaches 2 units either way from the centre, which covers the whole 2 by 1 strip from both
    // hit points, so no triangle is cut into more pieces.
    m_pStyle->m_fMinSize = m_pStyle->m_fMaxSize = 4.0f;
    // The shared edge is x + y = 1. At y = 0.5, x = 0.3 sums to 0.8 and falls in triangle 0, while
    // 0.7 sums to 1.2 and falls in triangle 1, whose index order is wound the other way.
    const struct { float x; } cases[] = { { 0.3f }, { 0.7f } };  // inside triangle 0 and triangle 1
    for (const auto& c : cases) {
        // Starts the cursor from nothing again, so the count below belongs to this hit alone.
        model->ClearDecals();
        const tVect3 at(c.x, 0.5f, 1.0f), dir(0, 0, -1);
        ASSERT_TRUE(model->AddDecal(&at, &dir, 0, 0)) << c.x;
        cMesh* decal = model->m_pDecals->GetMesh(0);
        ASSERT_NE(dynamic_cast<cMeshBlendedDecals*>(decal), nullptr);
        EXPECT_EQ(decal->m_wDecalCursor, 4) << c.x;  // every triangle of the strip
    }
    const tVect3 miss(5, 5, 1), dir(0, 0, -1);
    EXPECT_FALSE(model->AddDecal(&miss, &dir, 0, 0));
}

// On one list the decal spreads from the hit triangle over edge neighbours that
// take it: not onto one folded upright, nor onto one apart, though the square covers both.
TEST_F(ModelMeshTest, SkinnedDecalsSpreadOverNeighboursThatTakeThem)
{
    // The second triangle shares edge 1-2 with the first and lies flat. The third shares edge 1-3
    // with the second but stands upright in the plane y = 1. The fourth is flat but shares no
    // vertex with the others.
    Lod(10)->AddMesh(Skinned({ tVect3(0, 0, 1), tVect3(0, 1, 1), tVect3(1, 0, 1), tVect3(1, 1, 1), tVect3(3, 0, 1),
                               tVect3(3, 1, 1), tVect3(4, 0, 1), tVect3(0.5f, 1, 2) },
                             cMesh::PRIM_TRILIST, { 0, 1, 2, 2, 1, 3, 3, 1, 7, 4, 5, 6 }));
    cModelMesh* model = Model();
    m_pStyle->m_fMinSize = m_pStyle->m_fMaxSize = 10.0f;
    const tVect3 at(0.3f, 0.3f, 1.0f), dir(0, 0, -1);
    ASSERT_TRUE(model->AddDecal(&at, &dir, 0, 0));
    // The hit triangle and its flat neighbour, both wholly covered, give one triangle each.
    EXPECT_EQ(model->m_pDecals->GetMesh(0)->m_wDecalCursor, 2);
}

// The same definition: bone for bone the other's relative pose, and its place.
TEST_F(ModelMeshTest, SyncWithModelCopiesTheOthersPose)
{
    cModelMesh* model = Model();
    auto* other = static_cast<cModelMesh*>(cModelMesh::CreateModel());
    other->Create(&m_Def, cModelMesh::CREATE_NO_DYNA_SKELETON);
    const tVect3 lean(0, 0.5f, 0), place(3, 0, 4);
    other->GetTag(1)->SetPosRel(&lean);
    // Hiding the bone shows that flags travel with the pose. The cast is there because ~ widens
    // the operand to int.
    other->GetTag(1)->m_wFlags &= uint16_t(~cBoneStatic::FLAG_VISIBLE);
    other->SetPos(&place);
    model->SyncWithModel(other);
    tVect3 pos;
    model->GetTag(1)->GetPosRel(&pos);
    EXPECT_FLOAT_EQ(pos.y, 0.5f);
    EXPECT_FALSE(model->GetTag(1)->m_wFlags & cBoneStatic::FLAG_VISIBLE);
    model->GetPos(&pos);
    EXPECT_FLOAT_EQ(pos.x, 3.0f);
    EXPECT_FLOAT_EQ(pos.z, 4.0f);
    // TearDown knows just the fixture's model, so this one is released here.
    other->Destroy();
}

} // namespace
