// The level's static models and the mesh queue that batches their drawing.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/math/RayHit.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelStatic.h"
#include "support/LogCapture.h"
#include "support/ModelFakes.h"

namespace {

// A definition with a one-bone skeleton and a skin whose LOD holds meshes of the
// given names and shader slots; make-up "Default" has slot 0 opaque, slot 1
// blending (first pass of mode 3) and slot 2 without a shader; make-up "Glass"
// has slot 0 blending.
class StaticModelsTest : public ::testing::Test
{
protected:
    // The order matters: the globals go in first, then the shaders are loaded, because the
    // make-ups below are bound to the indices LoadShader returns.
    void SetUp() override
    {
        m_pPreviousRender = g_pRender;
        m_pPreviousShaders = g_pShaderManager;
        m_pPreviousModels = g_pModelManager;
        g_pRender = &m_Render;
        g_pShaderManager = &m_Shaders;
        g_pModelManager = &m_Models;
        m_nOpaque = m_Shaders.LoadShader("opaque");
        m_nGlass = m_Shaders.LoadShader("glass");
        cShader* glass = m_Shaders.GetShader(m_nGlass);
        glass->m_dwFlags = 1;
        auto* pass = new cShaderPass;
        pass->m_pBlend = new cShaderBlend;
        // The blend type of the first pass is what the queue passes on as the draw mode, so glass
        // starts from mode 3.
        pass->m_pBlend->m_nType = 3;
        glass->m_pCurrentPasses->Insert(pass);

        m_Def.m_pSkeleton = new cBoneSkeleton;
        m_Def.m_pSkeleton->AddBone(new cBoneStatic);
        m_Skin.m_pDef = &m_Def;
        m_pDefault = new cModelMakeup;
        m_pDefault->SetName("Default");
        // Bind appends, so the order of these three calls is what gives the entries the slot
        // numbers the meshes use.
        Bind(m_pDefault, "opaque", m_nOpaque, 0);
        Bind(m_pDefault, "glass", m_nGlass, cModelMakeup::SHADER_BLENDS);
        Bind(m_pDefault, "missing", -1, 0);
        m_pGlass = new cModelMakeup;
        m_pGlass->SetName("Glass");
        // Its slot 0 blends where slot 0 of the other make-up is opaque, so one mesh can be queued
        // in both lists.
        Bind(m_pGlass, "glass", m_nGlass, cModelMakeup::SHADER_BLENDS);
        m_Skin.AddMakeup(m_pDefault);
        m_Skin.AddMakeup(m_pGlass);
        m_pLOD = new cModelLOD;
        m_Skin.CreateLOD(m_pLOD);
        // Sizes the entry table of the mesh queue. The test that fills the queue counts on exactly
        // 2000.
        m_Models.SetVisibleStaticModelCount(2000);
    }
    void TearDown() override
    {
        // Done before the globals are restored, while the recording render and the shaders of this
        // fixture are still installed.
        m_Models.SetVisibleStaticModelCount(0);
        g_pRender = m_pPreviousRender;
        g_pShaderManager = m_pPreviousShaders;
        g_pModelManager = m_pPreviousModels;
    }

    // An entry holding a shader as a precache would leave it.
    static void Bind(cModelMakeup* makeup, const char* name, int shader, uint32_t flags)
    {
        // The shader index and flags are written straight into the entry, so no Precache is
        // needed. The make-up's own flags must gather those of its entries, as a real precache
        // does.
        const uint16_t entry = makeup->AddShader(name);
        makeup->m_Shaders[entry].m_nShader = shader;
        makeup->m_Shaders[entry].m_dwFlags = flags;
        makeup->m_dwFlags |= flags;
    }
    // A mesh of the LOD (owned by it).
    test::cNotingMesh* Mesh(const char* name, uint16_t slot)
    {
        auto* mesh = new test::cNotingMesh(name);
        // The slot is an index into the entries of whichever make-up the model carries, so the
        // mesh itself does not decide its shader.
        mesh->m_wShaderSlot = slot;
        m_pLOD->AddMesh(mesh);
        return mesh;
    }
    void Place(cModelStatic* model, cModelMakeup* makeup, float x)
    {
        model->m_pSkin = &m_Skin;
        model->m_pMakeup = makeup;
        // Element 12 of the matrix is the x translation, which a test reads back from the bone
        // after drawing.
        model->m_TM[12] = x;
    }
    std::vector<std::string> Draws() const { return m_Render.Events({ "Mesh", "ModelFlag" }); }
    std::string Draw(const char* mesh, int shader, int mode) const
    {
        // Must match the text the noting mesh records. Mode is -1 for an opaque draw and a blend
        // type for a blending one.
        return std::string("Mesh ") + mesh + " shader " + std::to_string(shader) + " mode " + std::to_string(mode);
    }
    // Checks the full reset a flush owes: the table, both lists, the current model and the marks
    // left on the meshes.
    void ExpectEmptyQueue() const
    {
        EXPECT_EQ(m_Models.GetEntriesUsed(), 0);
        for (int list = 0; list < 2; list++) {
            // An empty list has NO_ENTRY as its head but 0 as its tail. Entry 0 is a real entry,
            // so the head is what tells whether a list is empty.
            EXPECT_EQ(m_Models.GetListHead(list), cModelManager::NO_ENTRY) << list;
            EXPECT_EQ(m_Models.GetListTail(list), 0) << list;
        }
        EXPECT_EQ(m_Models.GetCurStaticModel(), nullptr);
        // Each mesh remembers its last entry in either list, so that a later entry can join its
        // chain. An index kept past the flush would chain new entries to ones already drawn.
        for (const cMesh* mesh : m_pLOD->Meshes())
            for (int list = 0; list < 2; list++)
                EXPECT_EQ(mesh->m_awLastEntry[list], cMesh::NO_ENTRY) << list;
    }

    test::cRecordingRender m_Render{ 640, 480 };
    test::cAnyShaders m_Shaders;
    test::cCatalogueModels m_Models;
    cModelDef m_Def;
    // Declared after the definition it points to, so it is destroyed before it.
    cModelSkin m_Skin;
    cModelMakeup* m_pDefault = nullptr;
    cModelMakeup* m_pGlass = nullptr;
    cModelLOD* m_pLOD = nullptr;
    int m_nOpaque = -1;
    int m_nGlass = -1;
    cRender* m_pPreviousRender = nullptr;
    cShaderManager* m_pPreviousShaders = nullptr;
    cModelManager* m_pPreviousModels = nullptr;
};

} // namespace

TEST_F(StaticModelsTest, EntriesOfAMeshDrawTogetherAndBlendingOnesLast)
{
    cMesh* a = Mesh("A", 0);
    cMesh* b = Mesh("B", 0);
    cMesh* glass = Mesh("G", 1);
    cModelStatic first, second;
    Place(&first, m_pDefault, 5.0f);
    Place(&second, m_pDefault, 7.0f);
    // This flag must raise the render's model flag for this model's draw alone, and the flag has
    // to be lowered again before the next model.
    second.m_wDrawFlags = cModelStatic::FLAG_MODEL;
    // Glass is queued first and still has to come out last, since blending entries wait in their
    // own list until the opaque ones are drawn.
    m_Models.AddMeshEntry(glass, &first);
    m_Models.AddMeshEntry(a, &first);
    m_Models.AddMeshEntry(b, &first);
    m_Models.AddMeshEntry(a, &second);
    EXPECT_EQ(m_Models.GetEntriesUsed(), 4);
    EXPECT_TRUE(Draws().empty());
    m_Models.FlushMeshes();
    // Queued as G, A, B, A. The second A joins the first one's chain, so B moves behind both, and
    // G follows from the blending list in mode 2.
    const std::vector<std::string> want = {
        Draw("A", m_nOpaque, -1), "ModelFlag 1", Draw("A", m_nOpaque, -1),
        "ModelFlag 0",            Draw("B", m_nOpaque, -1), Draw("G", m_nGlass, 2),
    };
    EXPECT_EQ(Draws(), want);
    EXPECT_EQ(m_Render.GetModelFlag(), 0);
    ExpectEmptyQueue();
    // Static models are drawn through their definition's bone 0.
    tVect3 pos;
    m_Def.m_pSkeleton->BoneAt(0)->GetPos(&pos);
    // The last draw is the glass of the first model, so the bone is left at that model's x of 5
    // and not at 7.
    EXPECT_FLOAT_EQ(pos.x, 5.0f);

    // An empty queue draws nothing.
    m_Render.Reset();
    m_Models.FlushMeshes();
    EXPECT_TRUE(Draws().empty());
}

// The queued order is S opaque, S blending, O opaque, S blending, S opaque. With one last-entry
// mark per list, the fifth entry finds the first and is chained ahead of O; a single shared mark
// would point it into the blending list.
TEST_F(StaticModelsTest, AMeshInBothListsKeepsEachListsChain)
{
    cMesh* shared = Mesh("S", 0);
    cMesh* other = Mesh("O", 0);
    cModelStatic plain, glassy;
    Place(&plain, m_pDefault, 0.0f);
    Place(&glassy, m_pGlass, 0.0f);
    m_Models.AddMeshEntry(shared, &plain);
    m_Models.AddMeshEntry(shared, &glassy);
    m_Models.AddMeshEntry(other, &plain);
    m_Models.AddMeshEntry(shared, &glassy);
    m_Models.AddMeshEntry(shared, &plain);
    m_Models.FlushMeshes();
    const std::vector<std::string> want = { Draw("S", m_nOpaque, -1), Draw("S", m_nOpaque, -1),
                                            Draw("O", m_nOpaque, -1), Draw("S", m_nGlass, 2),
                                            Draw("S", m_nGlass, 2) };
    EXPECT_EQ(Draws(), want);
    ExpectEmptyQueue();
}

TEST_F(StaticModelsTest, TheLastFreeEntryFlushesTheQueueFirst)
{
    cMesh* a = Mesh("A", 0);
    cModelStatic model;
    Place(&model, m_pDefault, 0.0f);
    // 1999 of the 2000 entries can wait without a draw. The next call would take the last one, so
    // it draws the waiting entries first.
    for (int i = 0; i < 1999; i++)
        m_Models.AddMeshEntry(a, &model);
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(m_Models.GetEntriesUsed(), 1999);
    m_Models.AddMeshEntry(a, &model);
    EXPECT_EQ(Draws().size(), 1999u);
    // The entry that caused the flush is not among the 1999 draws: it is queued afterwards as
    // entry 0 of the emptied table.
    EXPECT_EQ(m_Models.GetEntriesUsed(), 1);
    EXPECT_EQ(a->m_awLastEntry[0], 0);
}

TEST_F(StaticModelsTest, AnOpaqueBlendDrawsAFadedFirstPassAsMode2)
{
    cMesh* glass = Mesh("G", 1);
    Mesh("N", 2);  // a slot without a shader is passed over
    // The change of mode lies between 0.97 and 0.98: from 0.98 up the model counts as opaque and
    // mode 3 becomes 2, while at 0.97 and below the pass keeps its own mode.
    const struct { float blend; int mode; } cases[] = { { 1.0f, 2 }, { 0.98f, 2 }, { 0.97f, 3 }, { 0.5f, 3 } };
    for (const auto& c : cases) {
        m_Render.Reset();
        cModelStatic model;
        Place(&model, m_pDefault, 0.0f);
        model.m_fBlend = c.blend;
        // Queues the meshes of the LOD, G and N. The entry for slot 2 has shader -1, so N adds
        // neither a queue entry nor a draw.
        model.Draw(0);
        m_Models.FlushMeshes();
        EXPECT_EQ(Draws(), std::vector<std::string>{ Draw("G", m_nGlass, c.mode) }) << c.blend;
        // The shader is shared, so the lowered mode may last just for the draw. Left at 2, it
        // would carry over into the faded cases that follow.
        EXPECT_EQ((*m_Shaders.GetShader(m_nGlass)->m_pCurrentPasses->GetAt(0))->m_pBlend->m_nType, 3) << c.blend;
        // The blend value reaches the shader as its colour's alpha.
        EXPECT_FLOAT_EQ(m_Shaders.GetShader(m_nGlass)->m_fColor[3], c.blend);
        EXPECT_EQ(glass->m_awLastEntry[1], cMesh::NO_ENTRY);
        ExpectEmptyQueue();
    }
}

TEST_F(StaticModelsTest, TheTableHandsOutEntriesInOrderAndGoesWithTheLast)
{
    m_Models.m_Defs = { "/objects/a/a.model" };
    m_Models.m_Skins["/objects/a/a.skin"] = { "/objects/a/a.model", { "Default" }, "" };
    ASSERT_TRUE(m_Models.SetStaticModelCount(2));
    // None of these failures may use up an entry. The table has two, and both calls below still
    // get one.
    for (const char* name : { (const char*)nullptr, "", "boat.skin", "objects/x/x.skin" })
        EXPECT_EQ(m_Models.GetModelStatic(name, 0, nullptr), nullptr) << (name ? name : "null");
    // The path is matched after its case and slashes are made uniform, and a name without a
    // make-up part still gets one.
    cModelStatic* first = m_Models.GetModelStatic("Objects\\A\\a.skin", 0, nullptr);
    cModelStatic* second = m_Models.GetModelStatic("objects/a/a.skin$default", 0, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first + 1);
    EXPECT_NE(first->m_pMakeup, nullptr);
    // Past the table there is nothing to give.
    EXPECT_EQ(m_Models.GetModelStatic("objects/a/a.skin", 0, nullptr), nullptr);
    // A make-up the skin lacks gives the target back untouched.
    cModelStatic spare;
    // The caller's own model can be passed as the target. It comes back with no skin set, so a
    // returned pointer alone does not prove the make-up was found.
    EXPECT_EQ(m_Models.GetModelStatic("objects/a/a.skin$Red", 0, &spare), &spare);
    EXPECT_EQ(spare.m_pSkin, nullptr);
    EXPECT_EQ(m_Models.GetModelStatic("objects/a/a.skin$Red", 0, nullptr), nullptr);

    // Removal clears the caller's pointer but the table keeps its size while another entry is in
    // use. The second removal brings the count to 0.
    m_Models.RemoveModel(&first, 0);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(m_Models.GetStaticModelCount(), 2);
    m_Models.RemoveModel(&second, 0);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(m_Models.GetStaticModelCount(), 0);

    // The count is 16-bit: a larger one leaves no table.
    test::cLogCapture log;
    // Cut to 16 bits, 70000 would become 4464 and pass for a valid count, so it has to be refused
    // before it is narrowed.
    EXPECT_FALSE(m_Models.SetStaticModelCount(70000));
    EXPECT_EQ(m_Models.GetStaticModelCount(), 0);
    EXPECT_EQ(m_Models.GetModelStatic("objects/a/a.skin", 0, nullptr), nullptr);
    EXPECT_TRUE(m_Models.SetStaticModelCount(65535));
    EXPECT_EQ(m_Models.GetStaticModelCount(), 65535);
}

TEST(ModelStatic, RotationAndScaleSetTheRows)
{
    cModelStatic model;
    const tVect3 turn(0, 90, 0);
    model.SetRot(turn);
    // A turn of 90 degrees about y puts -1 in the z element of the first row. The comparison is
    // loose because the float sine and cosine are not exact.
    EXPECT_NEAR(model.m_TM[2], -1.0f, 1e-6f);
    const tVect3 scale(2.0f, 1.0f, 3.0f);
    // Scaling multiplies the rows already there, so it comes after the rotation: the first row by
    // 2 gives -2, the second by 1 stays 1, and the third by 3 gives 3.
    model.SetScale(scale);
    EXPECT_NEAR(model.m_TM[2], -2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(model.m_TM[5], 1.0f);
    EXPECT_NEAR(model.m_TM[8], 3.0f, 1e-6f);
    // No skin: nothing to hit, nothing in the way.
    tRayHit hit{};
    // Without a skin the two queries answer in opposite senses: 0 is no hit, 1 is a clear line
    // between the points.
    EXPECT_EQ(model.RayHit(g_vZero, turn, &hit), 0);
    EXPECT_EQ(model.Point2Point(g_vZero, turn), 1);
}
