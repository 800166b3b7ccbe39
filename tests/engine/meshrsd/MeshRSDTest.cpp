// The stream mesh of skins: its record with the stream inside, a class the registry lacks,
// bones the skeleton lacks, the bone boxes it widens and what a draw hands the pipeline.

#include "engine/meshrsd/MeshRSD.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSkin.h"
#include "engine/render/pipeline/RSDManager.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"
#include "engine/shader/rsd/RSDPertRRDX.h"
#include "support/BoneSkeletons.h"
#include "support/ModelFakes.h"
#include "support/ShaderWorld.h"
#include "support/WaterStreams.h"
#include "tools/modelbuilder/SampleSkins.h"

namespace {

// The mesh record after its type id: base record, class name, the stream's block.
std::vector<uint8_t> MeshRecord(const char* streamClass, const std::vector<uint8_t>& block)
{
    // The slot value 3 is what a loaded mesh shows in m_wShaderSlot.
    cModelFileSaveMem out;
    out.WriteU16(3);  // shader slot
    out.WriteU16(0);
    out.WriteU16(0);
    out.WriteString(streamClass);
    out.Write(block.data(), uint32_t(block.size()));
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

// Load is called on a mesh that already exists, so the record starts behind the id that would have
// chosen the class.
bool LoadMesh(cMeshRSD* mesh, const std::vector<uint8_t>& record)
{
    cModelFileLoadMem reader(record.data(), uint32_t(record.size()));
    return mesh->Load(&reader);
}

// A pipeline that notes the draw data it was handed.
class cMeshNotingPipeline : public cRenderPipeline
{
public:
    const char* GetClassName() const override { return "MeshNotingPipe"; }
    // Copies the draw data as the renderer holds it during the call and reads the first entries of
    // its arrays there and then, as the copy keeps only their pointers. 0xDEAD marks a draw
    // without a visibility array, apart from the 0 and 1 the draw test expects.
    void Process(cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*, const float*) override
    {
        s_Data = g_pRender->GetPipelineDrawData();
        s_dwVisible = s_Data.m_pBoneVisible ? s_Data.m_pBoneVisible[0] : 0xDEAD;
        s_pFirstMatrix = s_Data.m_ppBoneMatrices ? s_Data.m_ppBoneMatrices[0] : nullptr;
        ++s_nCalls;
    }
    static void* InstanceFunction() { return new cMeshNotingPipeline; }

    // Static, because the pipeline is created through InstanceFunction and the tests hold no
    // pointer to the instance. The values stay from one test to the next, so a test sets s_nCalls
    // to zero before the draw it counts.
    static tPipelineDrawData s_Data;
    static uint32_t s_dwVisible;
    static const float* s_pFirstMatrix;
    static int s_nCalls;
};
tPipelineDrawData cMeshNotingPipeline::s_Data;
uint32_t cMeshNotingPipeline::s_dwVisible = 0;
const float* cMeshNotingPipeline::s_pFirstMatrix = nullptr;
int cMeshNotingPipeline::s_nCalls = 0;

const cRenderPipelineReplicator kMeshNotingPipe = { "MeshNotingPipe", &cMeshNotingPipeline::InstanceFunction,
                                                    nullptr };
// The comma expression registers the pipeline while the statics are initialised, before a test
// runs, so a shader script can name it. It has to stand below kMeshNotingPipe, whose address it
// hands over.
[[maybe_unused]] const bool s_bRegistered = (cRenderPipelineReplicator::AddPipelineReplicator(&kMeshNotingPipe), true);

// Gives each test an empty stream manager, so GetNumInstances counts only the streams of that
// test; the earlier manager is put back afterwards.
class MeshRSD : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pPrevious = g_pRSDManager;
        g_pRSDManager = new cRSDManager;
    }
    void TearDown() override
    {
        delete g_pRSDManager;
        g_pRSDManager = m_pPrevious;
    }

    test::cShaderWorld m_World;
    cRSDManager* m_pPrevious = nullptr;
};

} // namespace

TEST_F(MeshRSD, IsFoundByItsClassName)
{
    const cModelReplicator* replicator = cModelReplicator::Find("MeshRSD");
    ASSERT_NE(replicator, nullptr);
    EXPECT_TRUE(replicator->IsKindOf(MODEL_REPLICATOR(cMesh)));
    cMesh* mesh = CreateInstance<cMesh>(replicator);
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(dynamic_cast<cMeshRSD*>(mesh), nullptr);
    mesh->Destroy();
}

TEST_F(MeshRSD, AClassTheRegistryLacksFailsTheLoadAndDrawsNothing)
{
    auto* mesh = static_cast<cMeshRSD*>(cMeshRSD::CreateModel());
    EXPECT_FALSE(LoadMesh(mesh, MeshRecord("Nope", test::WaterBlock(false))));
    EXPECT_TRUE(m_World.m_Log.Has("Stream Data class is not register 'Nope'\n"));
    EXPECT_EQ(mesh->m_pRSD, nullptr);
    // A mesh whose load failed must still be callable: the bone table builds, the draw and the box
    // update do nothing without a stream, and the save refuses.
    EXPECT_TRUE(mesh->InitBoneLUT());
    cBoneStatic bone;
    cBoneStatic* bones[1] = { &bone };
    cMeshNotingPipeline::s_nCalls = 0;
    mesh->Draw(0, bones);
    mesh->UpdateBoundingBoxes(bones);
    EXPECT_EQ(cMeshNotingPipeline::s_nCalls, 0);
    cModelFileSaveMem out;
    EXPECT_FALSE(mesh->Save(&out));
    mesh->Destroy();
    EXPECT_EQ(g_pRSDManager->GetNumInstances(), 0);
}

TEST_F(MeshRSD, SavesWhatItLoaded)
{
    const std::vector<uint8_t> record = MeshRecord("RSDPertRRPC", test::WaterBlock(true));
    auto* mesh = static_cast<cMeshRSD*>(cMeshRSD::CreateModel());
    ASSERT_TRUE(LoadMesh(mesh, record));
    ASSERT_NE(mesh->m_pRSD, nullptr);
    EXPECT_STREQ(mesh->m_pRSD->GetClassName(), "RSDPertRRPC");
    EXPECT_EQ(mesh->m_wShaderSlot, 3);
    // The null back end has no device: the system copies without buffers.
    const auto* stream = static_cast<const cRSDPertRRDX*>(mesh->m_pRSD);
    EXPECT_NE(stream->m_pAnimVertices, nullptr);
    EXPECT_EQ(stream->m_pVB, nullptr);
    EXPECT_EQ(stream->m_pIB, nullptr);
    // The class name goes without its terminator.
    EXPECT_EQ(record[6], 11);
    // The three 16-bit fields take bytes 0 to 5, the length of the name stands at 6 and its eleven
    // letters fill 7 to 17, so the stream's block begins at 18.
    EXPECT_EQ(record[6 + 1 + 11], 15);
    cModelFileSaveMem out;
    ASSERT_TRUE(mesh->Save(&out));
    // Save puts the two bytes of the type id in front, which Load does not expect; behind them the
    // loaded bytes must come back unchanged.
    ASSERT_EQ(out.GetSize(), record.size() + 2);
    EXPECT_EQ(out.GetData()[0] | out.GetData()[1] << 8, cMeshRSD::s_Replicator.GetTypeId());
    EXPECT_EQ(memcmp(out.GetData() + 2, record.data(), record.size()), 0);
    mesh->Destroy();
    EXPECT_EQ(g_pRSDManager->GetNumInstances(), 0);
}

TEST_F(MeshRSD, TheStreamReadsNoFurtherThanItsChunk)
{
    // The record inside a chunk that ends one byte before the stream does.
    const std::vector<uint8_t> record = MeshRecord("RSDPertRRPC", test::WaterBlock(false));
    // The last byte follows directly behind the chunk, so the buffer holds the whole stream and
    // only the end of the chunk can stop the reader.
    cModelFileSaveMem out;
    out.BeginChunk(0x1234);
    out.Write(record.data(), uint32_t(record.size()) - 1);
    out.EndChunk();
    out.Write(record.data() + record.size() - 1, 1);
    cModelFileLoadMem reader(out.GetData(), out.GetSize());
    // The chunk has to be open before the load, or its end would not limit what the mesh reads.
    ASSERT_EQ(reader.BeginChunk(), 0x1234);
    auto* mesh = static_cast<cMeshRSD*>(cMeshRSD::CreateModel());
    EXPECT_FALSE(mesh->Load(&reader));
    EXPECT_EQ(mesh->m_pRSD, nullptr);
    mesh->Destroy();
}

TEST_F(MeshRSD, WidensOrReplacesTheBonesBoxes)
{
    auto* mesh = static_cast<cMeshRSD*>(cMeshRSD::CreateModel());
    ASSERT_TRUE(LoadMesh(mesh, MeshRecord("RSDPertRRPC", test::WaterBlock(false))));
    // Without a skeleton the bone is not found, and left alone.
    ASSERT_TRUE(mesh->InitBoneLUT());
    ASSERT_EQ(mesh->m_wBoneCount, 1);
    EXPECT_EQ(mesh->m_pBoneLUT[0], cMesh::NO_BONE);
    cBoneStatic bone;
    cBoneStatic* bones[1] = { &bone };
    const tAABB untouched(5, 5, 5, 6, 6, 6);
    bone.SetInitBound_AABB(&untouched);
    mesh->UpdateBoundingBoxes(bones);
    tAABB box;
    bone.GetInitBound_AABB(&box);
    EXPECT_EQ(box.max.x, 6.0f);

    // Set by hand in place of a skeleton lookup: the stream's only bone now means bones[0].
    mesh->m_pBoneLUT[0] = 0;
    // The stream's box runs from (0, 0, -1) to (3, 1, 0.5). A bone box that is flat on two or
    // three axes is replaced by it. With one flat axis the two are joined: (5, 5, 0) to (6, 6, 0)
    // grows to (0, 0, -1) to (6, 6, 0.5).
    const struct
    {
        const char* what;
        tAABB start, expect;
    } cases[] = {
        { "a point takes the stream's box", tAABB(9, 9, 9, 9, 9, 9), tAABB(0, 0, -1, 3, 1, 0.5f) },
        { "two flat axes take it too", tAABB(5, 5, 5, 6, 5, 5), tAABB(0, 0, -1, 3, 1, 0.5f) },
        { "one flat axis is merged", tAABB(5, 5, 0, 6, 6, 0), tAABB(0, 0, -1, 6, 6, 0.5f) },
    };
    for (const auto& c : cases) {
        // Put back for each case, as the update writes its result into the same bone.
        bone.SetInitBound_AABB(&c.start);
        mesh->UpdateBoundingBoxes(bones);
        bone.GetInitBound_AABB(&box);
        EXPECT_EQ(memcmp(&box, &c.expect, sizeof box), 0) << c.what;
    }
    mesh->Destroy();
}

TEST_F(MeshRSD, ADrawHandsTheShownBonesAndLeavesTheInverseBindAlone)
{
    // A shader with a single noting pipeline, so one draw gives exactly one Process call.
    ASSERT_TRUE(m_World.Run("function Lake() BeginShader() BeginPipeline('MeshNotingPipe') EndPipeline() EndShader() end\n"));
    const int shader = m_World.Shaders().LoadShader("Lake");
    ASSERT_GE(shader, 0);
    auto* mesh = static_cast<cMeshRSD*>(cMeshRSD::CreateModel());
    ASSERT_TRUE(LoadMesh(mesh, MeshRecord("RSDPertRRPC", test::WaterBlock(false))));
    ASSERT_TRUE(mesh->InitBoneLUT());
    cBoneStatic bone;
    cBoneStatic* bones[1] = { &bone };
    // The address of this array serves as a mark: a draw that set the inverse bind pointer itself
    // would replace it.
    const float* sentinel[1] = { nullptr };
    g_pRender->GetPipelineDrawData().m_ppBoneInvBind = sentinel;
    // A hidden bone still hands over its matrix and only loses its visible entry. A bone missing
    // from the skeleton gives neither, though the bone object at hand is flagged visible.
    const struct
    {
        const char* what;
        uint16_t entry;
        uint16_t flags;
        uint32_t visible;
        const float* matrix;
    } cases[] = {
        { "a bone the skeleton lacks", cMesh::NO_BONE, cBoneStatic::FLAG_VISIBLE, 0, nullptr },
        { "a shown bone", 0, cBoneStatic::FLAG_VISIBLE, 1, bone.GetTM() },
        { "a hidden bone", 0, 0, 0, bone.GetTM() },
    };
    for (const auto& c : cases) {
        // Written directly, without another InitBoneLUT, which would fill the table anew.
        mesh->m_pBoneLUT[0] = c.entry;
        bone.m_wFlags = c.flags;
        cMeshNotingPipeline::s_nCalls = 0;
        mesh->Draw(shader, bones);
        ASSERT_EQ(cMeshNotingPipeline::s_nCalls, 1) << c.what;
        EXPECT_EQ(cMeshNotingPipeline::s_dwVisible, c.visible) << c.what;
        EXPECT_EQ(cMeshNotingPipeline::s_pFirstMatrix, c.matrix) << c.what;
        EXPECT_EQ(cMeshNotingPipeline::s_Data.m_ppBoneInvBind, sentinel) << c.what;
    }
    mesh->Destroy();
}

TEST_F(MeshRSD, HasNoVerticesToAsk)
{
    // This mesh has no stream, so vertex 0 is as absent as 977: the queries answer with zeros
    // instead of reading an array, and IsVertLinked says yes to both.
    cMeshRSD mesh;
    tVect3 out(1, 2, 3);
    for (const uint16_t vertex : { uint16_t(0), uint16_t(977) }) {
        EXPECT_EQ(mesh.GetVertPos(&out, nullptr, vertex)->x, 0.0f);
        EXPECT_EQ(mesh.GetVertNor(vertex)->z, 0.0f);
        EXPECT_EQ(mesh.GetVertTex(vertex)[1], 0.0f);
        EXPECT_EQ(*mesh.GetVertCol(vertex), 0u);
        EXPECT_TRUE(mesh.IsVertLinked(vertex, 5));
    }
}

TEST_F(MeshRSD, ASkinFileCarriesItAndItsStream)
{
    cModelManager models;
    test::cAnyShaders shaders;
    cModelManager* previousModels = g_pModelManager;
    cShaderManager* previousShaders = g_pShaderManager;
    // From here on both globals point at locals, so they have to be put back before those locals
    // go out of scope.
    g_pModelManager = &models;
    g_pShaderManager = &shaders;
    auto* def = new cModelDef;
    def->SetName("/lake/water.model");
    // The name "water" is what the stream's bone has to find after loading; its place in this
    // skeleton is the index expected below.
    cBoneSkeleton* skeleton = test::NamedSkeleton({ "root", "water" });
    def->m_pSkeleton = skeleton;
    models.AddModelDef(def, models.GetModelDefCount());

    cModelSkin made;
    made.SetName("/lake/water.skin");
    tools::BuildSampleSkin(*def, made);
    auto* water = static_cast<cMeshRSD*>(cMeshRSD::CreateModel());
    ASSERT_TRUE(LoadMesh(water, MeshRecord("RSDPertRRPC", test::WaterBlock(false))));
    water->m_wShaderSlot = 0;
    // Added last, which is why the loaded mesh is looked up at GetMeshCount() - 1.
    made.GetLOD(0)->AddMesh(water);
    cModelFileSaveMem out;
    ASSERT_TRUE(made.Write(&out, "water.model"));
    const std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());

    auto* skin = new cModelSkin;
    skin->SetName("/lake/water.skin");
    auto* reader = new cModelFileLoadMem(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(skin->Load(reader, true)) << m_World.m_Log.Get();
    const cModelLOD* lod = skin->GetLOD(0);
    ASSERT_NE(lod, nullptr);
    auto* loaded = dynamic_cast<cMeshRSD*>(lod->GetMesh(lod->GetMeshCount() - 1));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->m_pRSD, nullptr);
    EXPECT_EQ(static_cast<cRSDPertRRDX*>(loaded->m_pRSD)->m_nMeshes, 2);
    ASSERT_TRUE(loaded->InitBoneLUT());
    // This skin has a skeleton to look in, unlike the bare meshes of the earlier tests, so the
    // bone resolves to an index instead of NO_BONE.
    EXPECT_EQ(loaded->m_pBoneLUT[0], skeleton->GetBoneIndex("water"));
    cModelFileSaveMem again;
    ASSERT_TRUE(skin->Write(&again, "water.model"));
    // Writing the loaded skin again has to give the same bytes, so nothing of the stream may be
    // lost or reordered on the way.
    EXPECT_EQ(std::vector<uint8_t>(again.GetData(), again.GetData() + again.GetSize()), bytes);
    def->RemoveSkin(skin);  // deletes it
    g_pModelManager = previousModels;
    g_pShaderManager = previousShaders;
}
