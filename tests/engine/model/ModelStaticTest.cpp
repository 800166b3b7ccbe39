// Static models: placement, skins, the queries through the shared skeleton,
// shadows and decals.

#include "engine/model/ModelStatic.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "engine/core/math/RayHit.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelLOD.h"
#include "engine/shader/MaterialManager.h"
#include "engine/terrain/DecalManager.h"
#include "engine/terrain/LightEngine.h"
#include "support/ModelFakes.h"
#include "support/Raises.h"
#include "support/RayMesh.h"

namespace {

constexpr uint16_t LIST = cMesh::PRIM_TRILIST;

// A unit right triangle at depth z facing -z, on one bone; notes its shadow and decal calls.
class cPlateMesh : public test::cRayMesh
{
public:
    // The vertex order (0,0), (0,1), (1,0) turns the normal to -z, towards rays that come up z. A
    // point is inside while x and y are positive and x + y stays below 1.
    cPlateMesh(float z, uint16_t slot)
        : cRayMesh({ tVect3(0, 0, z), tVect3(0, 1, z), tVect3(1, 0, z) }, { { LIST, { 0, 1, 2 } } })
    {
        m_wShaderSlot = slot;
    }
    // Besides its arguments it notes the state around the call: the render's model flag, the
    // manager's current model and the x of the root bone. They have to be caught here, since the
    // flag and the current model are put back once the pass is over.
    void DrawShadowed(int shader, cBoneStatic** bones, const float* projection, float strength) override
    {
        ++m_nShadows;
        m_nShadowShader = shader;
        m_pProjection = projection;
        m_fStrength = strength;
        m_nFlagSeen = g_pRender ? g_pRender->GetModelFlag() : -1;
        m_pCurrentSeen = g_pModelManager ? g_pModelManager->GetCurStaticModel() : nullptr;
        bones[0]->MakeTMCurrent();
        m_RootSeen = bones[0]->GetTM()[12];
    }
    // Keeps what the model passes on, already in the mesh's own space, and answers true, so the
    // model counts the decal as placed.
    bool AddDecal(const tVect3* pos, const tVect3* dir, int style, cBoneStatic** bones, int buffer) override
    {
        m_DecalPos = *pos;
        m_DecalDir = *dir;
        m_nDecalBuffer = buffer;
        return true;
    }
    // The numbers start at values the tests do not expect, so a call that was not made cannot pass
    // for one.
    int m_nShadows = 0, m_nShadowShader = -1, m_nFlagSeen = -1, m_nDecalBuffer = -2;
    const float* m_pProjection = nullptr;
    float m_fStrength = 0.0f;
    const cModelStatic* m_pCurrentSeen = nullptr;
    float m_RootSeen = 0;
    tVect3 m_DecalPos, m_DecalDir;
};

class cCountingSkin : public cModelSkin
{
public:
    // Counts the call in place of the base's work, so a test sees whether SetSkin asked for it.
    void RegenMeshRenderers() override { ++m_nRegens; }
    int m_nRegens = 0;
};

// Answers the assertion boxes of the scope with "continue".
struct tContinueAsserts
{
    // The answer lasts as long as the object, so a test makes one just before the calls that
    // assert.
    tContinueAsserts() { setenv("TOLVAR_ASSERT_ANSWER", "yes", 1); }
    ~tContinueAsserts() { unsetenv("TOLVAR_ASSERT_ANSWER"); }
};

// A definition "box.model" of one root bone and a skin "box.skin" whose make-up
// "Default" has entry 0 of material 0, entry 1 of material 1, entry 2 blending,
// entry 3 of material 2, which rays pass. The instance under test uses it.
class ModelStaticTest : public ::testing::Test
{
protected:
    // Swaps five globals for the fixture's own and builds the chain a query follows: mesh slot to
    // make-up entry, entry to shader, shader to material.
    void SetUp() override
    {
        m_pPrevious[0] = g_pRender;
        g_pRender = &m_Render;
        m_pPreviousShaders = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
        m_pPreviousModels = g_pModelManager;
        g_pModelManager = &m_Models;
        m_pPreviousMaterials = g_pMaterialManager;
        g_pMaterialManager = &m_Materials;
        m_pPreviousDecals = g_pDecalManager;
        g_pDecalManager = &m_Decals;
        for (int i = 0; i < 3; ++i) {
            auto* material = new cMaterialBase;
            if (i == 2)
                material->m_nFlags = 0;
            m_Materials.m_Materials.Insert(material);
        }
        m_Def.SetName("box.model");
        m_Def.m_pSkeleton = new cBoneSkeleton;
        m_Def.m_pSkeleton->AddBone(new cBoneStatic);
        m_pSkin = new cCountingSkin;
        m_pSkin->m_pDef = &m_Def;
        m_pSkin->SetName("box.skin");
        m_Def.AddSkin(m_pSkin);
        m_pMakeup = new cModelMakeup;
        m_pMakeup->SetName("Default");
        const char* names[] = { "wood", "stone", "glass", "mist" };
        // Entry 2 shares material 0 with entry 0, so a difference between the two in a query comes
        // from the blending alone.
        const int materials[] = { 0, 1, 0, 2 };
        for (int i = 0; i < 4; ++i) {
            const int shader = m_Shaders.LoadShader(names[i]);
            m_Shaders.GetShader(shader)->m_nMaterial = materials[i];
            // A precache takes the entry's flags from its shader.
            m_Shaders.GetShader(shader)->m_dwFlags = i == 2 ? cModelMakeup::SHADER_BLENDS : 0;
            // Index and flags are written into the entry directly, so the make-up works without a
            // precache. The shader carries the same flags, so a precache would not change them.
            const uint16_t entry = m_pMakeup->AddShader(names[i]);
            m_pMakeup->m_Shaders[entry].m_nShader = shader;
            m_pMakeup->m_Shaders[entry].m_dwFlags = i == 2 ? cModelMakeup::SHADER_BLENDS : 0;
            m_anShaders[i] = shader;
        }
        m_pSkin->AddMakeup(m_pMakeup);
        m_pLOD = new cModelLOD;
        m_pSkin->CreateLOD(m_pLOD);
        // Style 0 has no shader, which makes AddDecal refuse it; style 1 has shader 5.
        m_Decals.AddStyle(tDecalStyle{});
        tDecalStyle second;
        second.m_nShader = 5;
        m_Decals.AddStyle(second);
    }
    void TearDown() override
    {
        // Only the globals go back here. The members are destroyed afterwards in reverse order of
        // declaration, so the model goes before the definition it uses, and both go before the
        // managers.
        g_pRender = m_pPrevious[0];
        g_pShaderManager = m_pPreviousShaders;
        g_pModelManager = m_pPreviousModels;
        g_pMaterialManager = m_pPreviousMaterials;
        g_pDecalManager = m_pPreviousDecals;
    }
    cPlateMesh* Plate(float z, uint16_t slot, cModelLOD* lod = nullptr)
    {
        // The order of calls fixes each mesh's index in its level, which RayHit reports as the
        // model part.
        auto* mesh = new cPlateMesh(z, slot);
        (lod ? lod : m_pLOD)->AddMesh(mesh);
        return mesh;
    }
    // The level without its meshes.
    void Empty()
    {
        // The meshes are released while the slots still name them; Create(0) then drops the slots,
        // and the next Plate is mesh 0 again.
        for (cMesh* mesh : m_pLOD->Meshes())
            if (mesh)
                mesh->Release();
        m_pLOD->Create(0);
    }
    // The instance at x = 10, scaled 2 along y.
    void Place()
    {
        ASSERT_TRUE(m_Model.SetSkin(&m_Def, "box.skin$Default", 0));
        // SetScale multiplies the rows already in the matrix, so the identity comes first: a
        // second Place gives scale 2 again, not 4.
        m_Model.SetTM(g_mIdentity44);
        m_Model.m_TM[12] = 10;
        m_Model.SetScale(tVect3(1, 2, 1));
    }
    // A ray up z through (10.2, 0.4) of the placed instance, i.e. (0.2, 0.2) of its meshes.
    int Up(tRayHit* hit) { return m_Model.RayHit(tVect3(10.2f, 0.4f, -5), tVect3(10.2f, 0.4f, 5), hit); }

    test::cRecordingRender m_Render{ 640, 480 };
    test::cAnyShaders m_Shaders;
    test::cCatalogueModels m_Models;
    cMaterialManager m_Materials;
    cDecalManager m_Decals{ nullptr, nullptr };
    cModelDef m_Def;
    cCountingSkin* m_pSkin = nullptr;
    cModelMakeup* m_pMakeup = nullptr;
    cModelLOD* m_pLOD = nullptr;
    int m_anShaders[4] = {};
    cModelStatic m_Model;
    cRender* m_pPrevious[1] = {};
    cShaderManager* m_pPreviousShaders = nullptr;
    cModelManager* m_pPreviousModels = nullptr;
    cMaterialManager* m_pPreviousMaterials = nullptr;
    cDecalManager* m_pPreviousDecals = nullptr;
};

// Compares with a tolerance, because the points have gone through matrices and carry rounding.
void ExpectNear(const tVect3& a, const tVect3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

} // namespace

TEST(ModelStatic, RotationRowsAndScale)
{
    cModelStatic model;
    model.SetRot(tVect3(0, 0, 0));
    // Zero angles give the identity: the diagonal elements 0, 5, 10 and 15 are those with i % 5 ==
    // 0.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(model.m_TM[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-6f) << i;
    model.SetRot(tVect3(90, 0, 0));
    // Rows 1 and 2 after 90 degrees about x: the y axis goes to +z and the z axis to -y.
    const float rows[2][3] = { { 0, 0, 1 }, { 0, -1, 0 } };
    for (int r = 0; r < 2; ++r)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(model.m_TM[(r + 1) * 4 + j], rows[r][j], 1e-6f) << r << j;
    float before[16];
    memcpy(before, model.m_TM, sizeof before);
    model.SetScale(tVect3(1, 1, 1));
    // A scale of 1 must not disturb a single bit, hence memcmp and no tolerance.
    EXPECT_EQ(memcmp(before, model.m_TM, sizeof before), 0);
    model.SetScale(tVect3(1, 2, 1));
    // Elements 4 to 6 are the y row. Doubling a float is exact, so plain equality holds, and the
    // translation in 12 to 14 is not scaled.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(model.m_TM[i], i >= 4 && i < 7 ? before[i] * 2 : before[i]) << i;
}

TEST_F(ModelStaticTest, RayHitGivesTheNearerMeshWhateverItsOrder)
{
    // The near plate is at z = 1 and the far one at z = 2. In the second round the far one comes
    // first in the level, so a query that stopped at its first hit would give z = 2.
    for (bool nearFirst : { true, false }) {
        Empty();
        if (nearFirst) {
            Plate(1, 0);
            Plate(2, 1);
        } else {
            Plate(2, 1);
            Plate(1, 0);
        }
        Place();
        tRayHit hit{};
        ASSERT_EQ(Up(&hit), 1) << nearFirst;
        ExpectNear(hit.m_vPoint, tVect3(10.2f, 0.4f, 1), "point");
        // The y scale of 2 must not change the normal's length.
        ExpectNear(hit.m_vNormal, tVect3(0, 0, -1), "unit normal");
        // The part is the index in the level: 0 when the near plate was added first, 1 when it was
        // added second.
        EXPECT_EQ(hit.m_nModelPart, nearFirst ? 0 : 1);
        EXPECT_EQ(hit.m_nMaterial, 0);
        // Point2Point answers the other way round from RayHit: 0 is blocked, 1 is clear. Below, x
        // = 12 is 2 in mesh space, beyond the plate's corner at 1.
        EXPECT_EQ(m_Model.Point2Point(tVect3(10.2f, 0.4f, -5), tVect3(10.2f, 0.4f, 5)), 0);
        // Past the meshes' side, and clear.
        EXPECT_EQ(m_Model.Point2Point(tVect3(12, 0.4f, -5), tVect3(12, 0.4f, 5)), 1);
    }
}

// The instances of one definition share its skeleton: each query places the
// root at the asking instance, whoever placed it last and whatever moved it.
TEST_F(ModelStaticTest, InstancesSharingASkeletonAnswerAtTheirOwnPlaces)
{
    Plate(1, 0);
    Place();
    cModelStatic other;
    ASSERT_TRUE(other.SetSkin(&m_Def, "box.skin$Default", 0));
    other.SetTM(g_mIdentity44);
    // Unscaled at x = 20, so a ray through (20.2, 0.4) meets the plate at (0.2, 0.4), which is
    // inside since 0.6 < 1.
    other.m_TM[12] = 20;
    cBoneStatic* root = m_Def.m_pSkeleton->BoneAt(0);
    // Gives the x of the hit, or -1 for a miss, a value no hit here can have.
    auto upAt = [](cModelStatic& model, float x) {
        tRayHit hit{};
        return model.RayHit(tVect3(x, 0.4f, -5), tVect3(x, 0.4f, 5), &hit) == 1 ? hit.m_vPoint.x : -1.0f;
    };
    for (int round = 0; round < 2; ++round) {
        EXPECT_FLOAT_EQ(upAt(m_Model, 10.2f), 10.2f) << round;
        // Asked twice in a row: the second query finds the root where the first left it and must
        // not move it further.
        EXPECT_FLOAT_EQ(upAt(m_Model, 10.2f), 10.2f) << round;
        EXPECT_EQ(upAt(other, 10.2f), -1.0f) << round;
        EXPECT_FLOAT_EQ(upAt(other, 20.2f), 20.2f) << round;
        EXPECT_EQ(upAt(m_Model, 20.2f), -1.0f) << round;
        // The root moved away behind the instances' backs, and its changed mark cleared.
        float away[16];
        memcpy(away, g_mIdentity44, sizeof away);
        away[12] = 50;
        // At x = 50 the root is far from both instances, so the next query misses unless it places
        // the root again. With the mark cleared as well, the flag gives no sign of the move.
        root->SetTM(away);
        root->m_wFlags &= uint16_t(~cBoneStatic::FLAG_TM_CHANGED);
    }
    EXPECT_FLOAT_EQ(upAt(m_Model, 10.2f), 10.2f);
    // Placing marks the root changed, as it always did.
    root->m_wFlags &= uint16_t(~cBoneStatic::FLAG_TM_CHANGED);
    EXPECT_FLOAT_EQ(upAt(m_Model, 10.2f), 10.2f);
    // The mark was cleared just before the query, so it can only come from the placing.
    EXPECT_TRUE(root->m_wFlags & cBoneStatic::FLAG_TM_CHANGED);
}

TEST_F(ModelStaticTest, RayPassesMeshesThatTakeNoRaysOrAreSkipped)
{
    Plate(1, 3);                                    // rays pass its material
    Plate(2, 0)->SetBones({ cMesh::NO_BONE });      // a bone the skeleton lacks
    Plate(3, 0)->SetBones({});                      // no bones
    Plate(4, 0)->SetBones({ 7 });                   // past the skeleton
    Plate(5, cMesh::NO_SHADER);                     // no make-up entry: material -1
    Place();
    tRayHit hit{};
    // No material here has this index, so the -1 below must have been written by the query.
    hit.m_nMaterial = 44;
    ASSERT_EQ(Up(&hit), 1);
    EXPECT_FLOAT_EQ(hit.m_vPoint.z, 5);
    // Meshes that were passed over still count in the numbering: the fifth plate is part 4.
    EXPECT_EQ(hit.m_nModelPart, 4);
    EXPECT_EQ(hit.m_nMaterial, -1);
    // Only the last one stands in the way of a segment.
    EXPECT_EQ(m_Model.Point2Point(tVect3(10.2f, 0.4f, -5), tVect3(10.2f, 0.4f, 4.5f)), 0);
    Empty();
    Plate(1, 3);
    // A miss must leave the caller's record alone, which the 9 shows.
    tRayHit untouched{};
    untouched.m_nModelPart = 9;
    EXPECT_EQ(Up(&untouched), 0);
    EXPECT_EQ(untouched.m_nModelPart, 9);
}

TEST_F(ModelStaticTest, Point2PointIgnoresBlendingMeshes)
{
    // Entry 2 blends, but its material 0 takes rays: Point2Point looks through the plate, while
    // RayHit still hits it.
    Plate(1, 2);
    Place();
    EXPECT_EQ(m_Model.Point2Point(tVect3(10.2f, 0.4f, -5), tVect3(10.2f, 0.4f, 5)), 1);
    tRayHit hit{};
    EXPECT_EQ(Up(&hit), 1);
}

TEST_F(ModelStaticTest, SkinWithoutLevelsIsNeitherHitNorDrawnNorDecaled)
{
    // The level goes before Place, so SetSkin too has to accept a skin with none.
    m_pSkin->RemoveLOD(m_pLOD);
    Place();
    tRayHit hit{};
    EXPECT_EQ(Up(&hit), 0);
    EXPECT_EQ(m_Model.Point2Point(tVect3(10.2f, 0.4f, -5), tVect3(10.2f, 0.4f, 5)), 1);
    m_Model.DrawShadowed(1, nullptr, 0);
    EXPECT_FALSE(m_Model.AddDecal(tVect3(10, 0, 0), tVect3(0, 0, 1), 0, 1));
    tAABB box;
    m_Model.GetAABB(box);
    // With no level to add, the box is left inverted, min far above max. A caller must reckon with
    // that before taking a size from it.
    EXPECT_EQ(box.min.x, 9999999.0f);
    EXPECT_EQ(box.max.y, -9999999.0f);
}

TEST_F(ModelStaticTest, SetSkinRebuildsTheBonesBoundsOverEveryLevel)
{
    Plate(1, 0);
    auto* second = new cModelLOD;
    m_pSkin->CreateLOD(second);
    Plate(3, 1, second);
    // A bound far larger than the meshes: if SetSkin only grew the old one, the 50s would stay.
    const tAABB stale(-50, -50, -50, 50, 50, 50);
    m_Def.m_pSkeleton->BoneAt(0)->SetInitBound_AABB(&stale);
    ASSERT_TRUE(m_Model.SetSkin(&m_Def, "box.skin", 2));
    // The argument 2 leaves out the rebuild of the renderers; the call below passes 0 and gets it
    // once.
    EXPECT_EQ(m_pSkin->m_nRegens, 0);
    tAABB bound;
    m_Def.m_pSkeleton->BoneAt(0)->GetInitBound_AABB(&bound);
    // z runs from 1 on the first level to 3 on the second, so a bound taken from one level alone
    // would fail.
    ExpectNear(bound.min, tVect3(0, 0, 1), "min over both levels");
    ExpectNear(bound.max, tVect3(1, 1, 3), "max over both levels");
    // The short form relies on the definition set by the call above, and the make-up's name is
    // matched without regard to case.
    ASSERT_TRUE(m_Model.SetSkin("box.skin$default", 0));
    EXPECT_EQ(m_pSkin->m_nRegens, 1);
    // The world box follows the placement.
    m_Model.m_TM[12] = 10;
    m_Model.GetAABB(bound);
    // m_TM is written directly, and GetAABB carries the bone's bound along: x from 0 to 1 becomes
    // 10 to 11.
    ExpectNear(bound.min, tVect3(10, 0, 1), "world min");
    ExpectNear(bound.max, tVect3(11, 1, 3), "world max");
    EXPECT_STREQ(m_Model.GetName(), m_Def.GetName());
}

TEST_F(ModelStaticTest, SetSkinRefusals)
{
    EXPECT_FALSE(m_Model.SetSkin(&m_Def, "none.skin", 0));
    EXPECT_FALSE(m_Model.SetSkin(&m_Def, "box.skin$Red", 0));
    // The second call names a skin that exists, yet the missing make-up keeps it from being set.
    EXPECT_EQ(m_Model.m_pSkin, nullptr);
    // From here on the calls assert: one passes no definition, the other relies on one this model
    // was never given.
    const tContinueAsserts go;
    EXPECT_FALSE(m_Model.SetSkin(nullptr, "box.skin", 0));
    EXPECT_FALSE(m_Model.SetSkin("box.skin", 0));
    EXPECT_EQ(m_Model.m_pMakeup, nullptr);
}

TEST_F(ModelStaticTest, ShadowPassDrawsEveryMeshAtThePlacement)
{
    cPlateMesh* a = Plate(1, 0);
    cPlateMesh* b = Plate(2, 1);
    Place();
    // Starting from 0, the 1 seen by the meshes and the 0 afterwards show that the pass raises the
    // flag and puts it back.
    m_Render.SetModelFlag(0);
    const float projection[16] = { 1 };
    // Another instance moved the shared root meanwhile.
    m_Def.m_pSkeleton->BoneAt(0)->SetTM(g_mIdentity44);
    // Called through the base class, so the override is reached as a holder of plain receivers
    // would reach it.
    cShadowReceiver& receiver = m_Model;
    receiver.DrawShadowed(6, projection, 0.25f);
    for (const cPlateMesh* mesh : { a, b }) {
        EXPECT_EQ(mesh->m_nShadows, 1);
        EXPECT_EQ(mesh->m_nShadowShader, 6);
        // Compared by address: the matrix reaches the mesh as passed, and its content does not
        // matter here.
        EXPECT_EQ(mesh->m_pProjection, projection);
        EXPECT_EQ(mesh->m_fStrength, 0.25f);
        EXPECT_EQ(mesh->m_nFlagSeen, 1);
        EXPECT_EQ(mesh->m_pCurrentSeen, &m_Model);
        // 10 and not 0: the pass placed the root again after it was moved to the origin.
        EXPECT_EQ(mesh->m_RootSeen, 10.0f);
    }
    EXPECT_EQ(m_Render.GetModelFlag(), 0);
    EXPECT_EQ(m_Models.GetCurStaticModel(), nullptr);
}

TEST_F(ModelStaticTest, DecalsKeepTheirBufferWhileItIsTheirs)
{
    cPlateMesh* mesh = Plate(1, 0);
    Place();
    // Refused: mesh index, style range, a style without a shader, style -1.
    EXPECT_FALSE(m_Model.AddDecal(tVect3(10, 0, 0), tVect3(0, 0, 1), 1, 1));
    // The third argument is the mesh index and the fourth the style. The level has only mesh 0 and
    // only style 1 has a shader, so each of these calls has exactly one wrong argument.
    EXPECT_FALSE(m_Model.AddDecal(tVect3(10, 0, 0), tVect3(0, 0, 1), -1, 1));
    EXPECT_FALSE(m_Model.AddDecal(tVect3(10, 0, 0), tVect3(0, 0, 1), 0, 2));
    EXPECT_FALSE(m_Model.AddDecal(tVect3(10, 0, 0), tVect3(0, 0, 1), 0, 0));
    EXPECT_FALSE(m_Model.AddDecal(tVect3(10, 0, 0), tVect3(0, 0, 1), 0, -1));
    // A refused decal must not leave the model with a buffer.
    EXPECT_EQ(m_Model.m_wDecal, cModelStatic::NO_DECAL);
    // In mesh space x is 10.5 - 10 = 0.5 and y is 1 / 2 = 0.5. The direction loses the placement's
    // 10 in the same way, so (10, 0, 1) arrives as (0, 0, 1).
    ASSERT_TRUE(m_Model.AddDecal(tVect3(10.5f, 1, 1), tVect3(10, 0, 1), 0, 1));
    EXPECT_EQ(m_Model.m_wDecal, 0);
    EXPECT_EQ(m_Decals.GetBufferOwner(0), &m_Model);
    EXPECT_EQ(m_Decals.GetBuffer(0).m_nShader, 5);
    ExpectNear(mesh->m_DecalPos, tVect3(0.5f, 0.5f, 1), "local position");
    // The direction is carried as a point.
    ExpectNear(mesh->m_DecalDir, tVect3(0, 0, 1), "local direction");
    EXPECT_EQ(mesh->m_nDecalBuffer, 0);
    // An empty buffer draws nothing; one with a triangle draws with the instance's matrix.
    m_Model.Draw(true);
    // The argument of Draw lands in FLAG_MODEL: true sets it, and the false further down clears
    // it.
    EXPECT_EQ(m_Model.m_wDrawFlags & cModelStatic::FLAG_MODEL, 1);
    EXPECT_TRUE(m_Render.Events({ "DrawBuffer" }).empty());
    const tDecalBufferVertex triangle[3] = {};
    ASSERT_EQ(m_Decals.AddDecalInBuffer(0, 5, 3, triangle), 0);
    m_Model.Draw(true);
    EXPECT_EQ(m_Render.Events({ "DrawBuffer" }).size(), 1u);
    EXPECT_EQ(m_Render.m_mBufferWorld[12], 10.0f);
    // Other owners take every buffer, the oldest written last: the instance's is gone.
    int other[g_nDecalBuffers];
    // The writes that follow are later than the one to buffer 0, which makes that buffer the
    // oldest. The addresses in other serve only as distinct owners.
    m_Decals.m_fTime = 1.0f;
    for (int i = 1; i < g_nDecalBuffers; ++i) {
        EXPECT_EQ(m_Decals.FindFreeBuffer(&other[i], 1), i);
        m_Decals.AddDecalInBuffer(i, 1, 3, triangle);
    }
    // No buffer is free any more, so the oldest one passes to a new owner.
    EXPECT_EQ(m_Decals.FindFreeBuffer(&other[0], 1), 0);
    // The model learns of the loss only when it draws: it forgets the index and draws nothing, so
    // the count below stays 1.
    m_Model.DrawDecals();
    EXPECT_EQ(m_Model.m_wDecal, cModelStatic::NO_DECAL);
    EXPECT_EQ(m_Render.Events({ "DrawBuffer" }).size(), 1u);
    // An index past the manager's buffers counts as taken.
    m_Model.m_wDecal = g_nDecalBuffers;
    m_Model.Draw(false);
    EXPECT_EQ(m_Model.m_wDecal, cModelStatic::NO_DECAL);
    EXPECT_EQ(m_Model.m_wDrawFlags & cModelStatic::FLAG_MODEL, 0);
    // This time AddDecal meets the bad index itself, with no Draw in between to reset it. It must
    // take a new buffer rather than use that index.
    m_Model.m_wDecal = g_nDecalBuffers;
    ASSERT_TRUE(m_Model.AddDecal(tVect3(10.5f, 1, 1), tVect3(10, 0, 1), 0, 1));
    EXPECT_EQ(m_Model.m_wDecal, 0) << "the buffer just emptied";
}
