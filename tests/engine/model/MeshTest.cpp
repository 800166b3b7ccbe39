// Meshes: the record, binding to the skeleton, the boxes, the renderer hooks,
// parameters, groups, vertex access and clones, on a mesh of RENDER_VERTEX_MESH.

#include "engine/model/Mesh.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Model.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelSkin.h"
#include "support/LogCapture.h"
#include "support/MeshRecords.h"
#include "support/Raises.h"

namespace {

// Counts what reaches it.
class cCountingRenderer : public cMeshRenderer
{
public:
    void Update(int first, int count, int flags) override
    {
        m_nUpdates++;
        m_nFirst = first;
        m_nCount = count;
    }
    void Draw(int shader, cBoneStatic** bones) override
    {
        m_nDraws++;
        m_nShader = shader;
    }
    // The values start at -1, so that a call that passed 0 can be told from no call at all.
    int m_nUpdates = 0, m_nDraws = 0, m_nFirst = -1, m_nCount = -1, m_nShader = -1;
};

// A mesh of RENDER_VERTEX_MESH whose record is the base record alone.
class cTestMesh : public cMesh
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel()
    {
        auto* mesh = new cTestMesh;
        NewHelper(mesh);
        return mesh;
    }
    const cModelReplicator* GetReplicator() const override { return &s_Replicator; }
    int GetVertFormat() const override { return RENDER_VERTEX_MESH; }
    bool Load(cModelFileLoad* reader) override
    {
        // The parts are read in the order they have in the record, and the first one that is
        // refused stops the rest.
        return cMesh::Load(reader) && LoadBoneList(reader) && LoadMeshData(reader);
    }
    bool Save(cModelFileSave* writer) override
    {
        if (!cMesh::Save(writer))
            return false;
        SaveBoneList(writer);
        SaveMeshData(writer);
        // The two calls above give no result here, so a failed write has to be asked of the writer
        // at the end.
        return writer->IsOk();
    }
    void CreateMeshRenderer() override
    {
        // The base call binds the bone names to the skeleton and raises an error for one that is
        // missing. It comes first, so the counting renderer is made just for a mesh that was
        // bound.
        cMesh::CreateMeshRenderer();
        m_pRenderer = new cCountingRenderer;
    }
    // Vertex v belongs to mesh bone v % 2 of a two-bone mesh, to bone 0 otherwise.
    bool IsVertLinked(uint16_t v, uint16_t bone) override { return m_wBoneCount < 2 ? bone == 0 : v % 2 == bone; }
    // The cast holds for a mesh whose renderer came from CreateMeshRenderer above; before that the
    // pointer has nothing to count with.
    cCountingRenderer* Renderer() const { return static_cast<cCountingRenderer*>(m_pRenderer); }
};
cModelReplicator cTestMesh::s_Replicator("TestMesh", cTestMesh::CreateModel, &cMesh::s_Replicator);

// A definition of bones "root" and "spine" (at x = 2), a skin "./t.skin" and a LOD holding it.
struct tMeshRig
{
    // The definition is declared ahead of the skin, because members are built in that order and
    // the skin's constructor is given its address.
    cModelDef def;
    cModelSkin* skin = new cModelSkin(&def);
    cModelLOD lod;

    tMeshRig()
    {
        def.m_pSkeleton = static_cast<cBoneSkeleton*>(cBoneSkeleton::CreateModel());
        for (const char* name : { "root", "spine" }) {
            auto* bone = static_cast<cBoneStatic*>(cBoneStatic::CreateModel());
            def.m_pSkeleton->AddBone(bone);
            bone->m_pSkeleton = def.m_pSkeleton;
            bone->SetName(name);
        }
        const tVect3 at(2, 0, 0);
        def.m_pSkeleton->BoneAt(1)->SetPosRel(&at);
        // The child is linked and the skeleton rebuilt before any matrix is worked out below, so
        // that the spine's matrix can take its parent into account.
        def.m_pSkeleton->BoneAt(0)->AddChild(def.m_pSkeleton->BoneAt(1));
        def.m_pSkeleton->Rebuild();
        for (int i = 0; i < 2; i++) {
            cBoneStatic* bone = def.m_pSkeleton->BoneAt(i);
            bone->MakeTMCurrent();
            float inverse[16];
            // The inverse of the starting pose takes a point from the model's space into the
            // bone's. For the spine at x = 2, a point at x = 3 comes to x = 1.
            MatInverse(inverse, bone->GetTM());
            bone->SetInvInitTM(inverse);
        }
        skin->SetName("t.skin");
        def.AddSkin(skin);
        lod.m_pSkin = skin;
    }
    cBoneStatic** Bones() const { return def.m_pSkeleton->m_ppBones; }
};

struct tRecord
{
    // The defaults make a record that loads: one bone, three vertices and one list whose 3 indices
    // stay below 3. A test changes just the part it is about.
    std::vector<std::string> bones = { "root" };
    std::vector<tVect3> positions = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };
    std::vector<tPrimGroup> groups = { { 4, 3 } };
    std::vector<uint16_t> indices = { 0, 1, 2 };
    int indexCount = -1;  // -1: the indices' count
    uint32_t boxWord = 0x3F800000u;  // each word of the bone boxes
};

std::vector<uint8_t> Record(const tRecord& r)
{
    // The fields are written one by one in the order the mesh reads them, so a change to the
    // record's layout has to be made here as well.
    cModelFileSaveMem out;
    out.WriteU16(7);       // shader index
    out.WriteU16(0x8001);  // flags
    // A value other than zero shows in the round trip whether a save keeps this word or clears it.
    out.WriteU16(0xBEEF);  // reserved
    out.WriteU16(uint16_t(r.bones.size()));
    for (const std::string& bone : r.bones)
        out.WriteString(bone.c_str());
    out.WriteU16(uint16_t(r.positions.size()));
    out.WriteU16(uint16_t(r.groups.size()));
    out.WriteU16(uint16_t(r.indexCount >= 0 ? r.indexCount : int(r.indices.size())));
    const std::vector<uint8_t> vertices = test::MeshVertices(r.positions);
    out.Write(vertices.data(), uint32_t(vertices.size()));
    test::WriteGroupsAndIndices(out, r.groups, r.indices);
    // Six words, 24 bytes, for each bone; the round trip counts back from the end by that size.
    for (size_t b = 0; b < r.bones.size(); b++)
        for (int k = 0; k < 6; k++)
            out.WriteU32(r.boxWord);  // boxes of 1.0: regenerated before a save
    // The bytes are copied out, since the writer and its buffer end with this function.
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

bool LoadInto(cTestMesh& mesh, const std::vector<uint8_t>& bytes)
{
    cModelFileLoadMem in(bytes.data(), uint32_t(bytes.size()));
    // The name given to the reader is the one that a refusal prints in the log.
    in.SetFileName("./t.skin");
    return mesh.Load(&in);
}

} // namespace

TEST(Mesh, RecordRoundTripsButTheReservedWordAndTheBoxes)
{
    tMeshRig rig;
    cTestMesh mesh;
    // The owner leads the mesh to the LOD's skin and on to the definition with the skeleton, where
    // bone names are looked up.
    mesh.m_pOwner = &rig.lod;
    tRecord r;
    // The names are in the reverse of the skeleton's order, so a table that merely counted up
    // would give 0, 1 where 1, 0 is wanted.
    r.bones = { "spine", "root" };
    const std::vector<uint8_t> bytes = Record(r);
    ASSERT_TRUE(LoadInto(mesh, bytes));
    EXPECT_EQ(mesh.m_wShaderSlot, 7);
    EXPECT_EQ(mesh.m_wUsedCount, 3);
    // Loading keeps the bone names but does not look them up; Save below does that on its own when
    // nothing has bound the mesh yet.
    EXPECT_FALSE(mesh.IsBound());
    cModelFileSaveMem out;
    ASSERT_TRUE(mesh.Save(&out)) << "binds first";
    EXPECT_EQ(mesh.m_pBoneLUT[0], 1);
    EXPECT_EQ(mesh.m_pBoneLUT[1], 0);
    std::vector<uint8_t> saved(out.GetData(), out.GetData() + out.GetSize());
    ASSERT_EQ(saved.size(), bytes.size() + 2);
    EXPECT_EQ(saved[0] | saved[1] << 8, cTestMesh::s_Replicator.GetTypeId());
    saved.erase(saved.begin(), saved.begin() + 2);
    // Once the type id is cut off, the shader index takes bytes 0 and 1 and the flags 2 and 3, so
    // the reserved word is at 4 and 5.
    EXPECT_EQ(saved[4] | saved[5] << 8, 0) << "the reserved word";
    // The boxes are the last part of the record, 24 bytes for each of the 2 bones. They are left
    // out, because the save writes boxes made from the vertices in place of the ones loaded.
    const size_t boxes = bytes.size() - 2 * 24;
    for (size_t i = 0; i < boxes; i++) {
        if (i != 4 && i != 5) {
            EXPECT_EQ(saved[i], bytes[i]) << "byte " << i;
        }
    }
}

TEST(Mesh, RecordsWhoseCountsDisagreeAreRefused)
{
    // It hands back a default record with one change, so each case breaks a single rule and the
    // log line can be tied to it.
    const auto with = [](auto change) {
        tRecord r;
        change(r);
        return r;
    };
    // The rules depend on each other: the groups must add up to the record's index count, and each
    // index must lie below the vertex count, so 3 is refused with vertices 0..2. Floats are
    // checked as well, since a NaN or an infinity would spread into whatever is worked out from
    // it.
    const struct { const char* name; tRecord record; const char* line; } cases[] = {
        { "groups short of the index count", with([](tRecord& r) { r.indices = { 0, 1, 2, 0 }; }),
          "its groups hold 3 indices, the record 4" },
        { "an index past the vertices", with([](tRecord& r) { r.indices = { 0, 1, 3 }; }), "an index past its vertices" },
        { "a strip of two", with([](tRecord& r) { r.groups = { { 5, 2 } }; r.indices = { 0, 1 }; }),
          "a strip of fewer than 3 indices" },
        { "no bone", with([](tRecord& r) { r.bones.clear(); }), "it has no bone" },
        // Words flipped into a NaN or an infinity.
        { "a position of NaN", with([](tRecord& r) { r.positions[1].y = std::nanf(""); }),
          "vertex 1 holds nan in its position y\n" },
        { "a position of -inf", with([](tRecord& r) { r.positions[2].z = -INFINITY; }),
          "vertex 2 holds -inf in its position z\n" },
        { "a bone box of NaN", with([](tRecord& r) { r.boxWord = 0x7FC00000u; }), "the box of bone 0 holds nan\n" },
    };
    for (const auto& c : cases) {
        test::cLogCapture log;
        tMeshRig rig;
        cTestMesh mesh;
        mesh.m_pOwner = &rig.lod;
        EXPECT_FALSE(LoadInto(mesh, Record(c.record))) << c.name;
        EXPECT_TRUE(log.Has(std::string("Mesh in skin ./t.skin refused: ") + c.line)) << c.name << log.Get();
        // A refusal must not leave a half-loaded mesh: the vertex count is zero even where the
        // fault is found after the counts were read.
        EXPECT_EQ(mesh.m_wVertCount, 0) << c.name;
    }
    tRecord empty;
    // The least length of 3 applies to a strip that has indices. With 0 and 3 the groups still add
    // up to the record's 3.
    empty.groups = { { 5, 0 }, { 4, 3 } };
    tMeshRig rig;
    cTestMesh mesh;
    mesh.m_pOwner = &rig.lod;
    EXPECT_TRUE(LoadInto(mesh, Record(empty))) << "an empty strip is allowed";
}

TEST(Mesh, MissingBoneWarnsAndStopsTheBinder)
{
    test::cLogCapture log;
    tMeshRig rig;
    cTestMesh mesh;
    mesh.m_pOwner = &rig.lod;
    tRecord r;
    r.bones = { "spine", "tail" };
    // The unknown name does no harm yet, because names are looked up at binding. The warning and
    // the error both belong to CreateMeshRenderer.
    ASSERT_TRUE(LoadInto(mesh, Record(r)));
    EXPECT_TRUE(test::RaisesError([&] { mesh.CreateMeshRenderer(); }));
    EXPECT_TRUE(log.Has("WARNING: Bone tail not found during load in skin ./t.skin!\n")) << log.Get();
    EXPECT_TRUE(log.Has("Better exit gracefully than crash!")) << log.Get();
    EXPECT_EQ(log.Count("not found during load"), 1);
    // The bone that was not found keeps the marker in the table instead of an index that could be
    // followed.
    EXPECT_EQ(mesh.m_pBoneLUT[1], cMesh::NO_BONE);
}

TEST(Mesh, BoxesPerBone)
{
    tMeshRig rig;
    {
        // One bone: the box as the vertices give it.
        cTestMesh mesh;
        mesh.m_pOwner = &rig.lod;
        tRecord r;
        r.positions = { { 2, 0, 0 }, { 3, 1, 0 }, { 2, 1, 0 } };
        ASSERT_TRUE(LoadInto(mesh, Record(r)));
        mesh.CreateMeshRenderer();
        mesh.GenerateBoundingBoxes();
        EXPECT_EQ(mesh.m_pBoneBoxes[0].min.x, 2.0f);
        // The box has no depth in z but spans x and y, and is kept. Further down, points along a
        // line span x alone, and that box counts as flat.
        EXPECT_EQ(mesh.m_pBoneBoxes[0].max.y, 1.0f) << "a planar box is not flat";
    }
    // Two bones: each box in its bone's space (spine sits at x = 2).
    cTestMesh mesh;
    mesh.m_pOwner = &rig.lod;
    tRecord r;
    r.bones = { "root", "spine" };
    // By IsVertLinked the root has vertices 0 and 2, and the spine 1 and 3. The spine's x of 2 and
    // 3 become 0 and 1 in its own space.
    r.positions = { { 0, 0, 0 }, { 2, 0, 0 }, { 1, 1, 1 }, { 3, 1, 1 } };
    // Vertex 3 is in no triangle, yet it gives the spine's box its largest x of 1. The boxes are
    // taken over the vertices, not the indices.
    r.indices = { 0, 1, 2 };
    ASSERT_TRUE(LoadInto(mesh, Record(r)));
    // Binding has to come before the boxes, since a bone's matrix can be found only through the
    // table from mesh bones to skeleton bones.
    mesh.CreateMeshRenderer();
    mesh.GenerateBoundingBoxes();
    EXPECT_EQ(mesh.m_pBoneBoxes[0].max.x, 1.0f);
    EXPECT_FLOAT_EQ(mesh.m_pBoneBoxes[1].min.x, 0.0f);
    EXPECT_FLOAT_EQ(mesh.m_pBoneBoxes[1].max.x, 1.0f);

    // The bones' initial bounds: reset to zero, then replaced, then grown.
    mesh.InitBoundingBoxes(rig.Bones());
    tAABB bound;
    rig.Bones()[1]->GetInitBound_AABB(&bound);
    EXPECT_TRUE(IsFlatBound(bound));
    // A flat bound is replaced, not merged: it stands for "nothing yet", and merging would drag
    // the origin into the result.
    mesh.UpdateBoundingBoxes(rig.Bones());
    rig.Bones()[1]->GetInitBound_AABB(&bound);
    EXPECT_FLOAT_EQ(bound.max.x, 1.0f);
    mesh.m_pBoneBoxes[1].max.x = 5.0f;
    // The second update merges. The smaller old minimum of 0 stays against 0.5, while the maximum
    // grows from 1 to 5, so several meshes can add to the bound of one bone.
    mesh.m_pBoneBoxes[1].min.x = 0.5f;
    mesh.UpdateBoundingBoxes(rig.Bones());
    rig.Bones()[1]->GetInitBound_AABB(&bound);
    EXPECT_FLOAT_EQ(bound.min.x, 0.0f);
    EXPECT_FLOAT_EQ(bound.max.x, 5.0f);

    // Every box flat: reported by the first bone's name.
    test::cLogCapture log;
    cTestMesh line;
    line.m_pOwner = &rig.lod;
    tRecord flat;
    flat.positions = { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 } };
    ASSERT_TRUE(LoadInto(line, Record(flat)));
    line.CreateMeshRenderer();
    line.GenerateBoundingBoxes();
    EXPECT_TRUE(log.Has("Mesh has empty bound: root\n")) << log.Get();
    EXPECT_TRUE(IsFlatBound(line.m_pBoneBoxes[0]));
}

TEST(Mesh, RendererHooksAndParameters)
{
    tMeshRig rig;
    cTestMesh mesh;
    mesh.m_pOwner = &rig.lod;
    tRecord r;
    // There are 300 vertices but still just 3 indices, so the limits tested below can come only
    // from the vertex count.
    r.positions.assign(300, tVect3(0, 0, 0));
    mesh.UpdateMeshRenderer(0, 1);  // without a renderer: nothing
    ASSERT_TRUE(LoadInto(mesh, Record(r)));
    mesh.CreateMeshRenderer();
    // A negative first becomes 0, and a count that is negative or too large becomes the full 300.
    // The count is limited by itself, without regard to first: 10 with -1 gives 300, not 290.
    const struct { int first, count, wantFirst, wantCount; } cases[] = {
        { -5, 100000, 0, 300 }, { 10, -1, 10, 300 }, { 3, 20, 3, 20 }, { 0, 301, 0, 300 },
    };
    for (const auto& c : cases) {
        mesh.UpdateMeshRenderer(c.first, c.count);
        EXPECT_EQ(mesh.Renderer()->m_nFirst, c.wantFirst) << c.first;
        EXPECT_EQ(mesh.Renderer()->m_nCount, c.wantCount) << c.count;
    }
    mesh.Draw(12, rig.Bones());
    EXPECT_EQ(mesh.Renderer()->m_nDraws, 1);
    EXPECT_EQ(mesh.Renderer()->m_nShader, 12);
    // One update for each of the four cases: neither the call made before there was a renderer nor
    // the draw adds to it.
    EXPECT_EQ(mesh.Renderer()->m_nUpdates, 4);

    // The number is read up to the first character that does not fit, after blanks and a sign, so
    // this is 5. Its bits join the record's 0x8001 to make 0x8005.
    mesh.SetParam("set_flags", "  +5x");
    EXPECT_EQ(mesh.m_wFlags, 0x8005);
    mesh.SetParam("reset_flags", "1");
    EXPECT_EQ(mesh.m_wFlags, 0x8004);
    // The value is cut to 16 bits, which turns -1 into 0xFFFF.
    mesh.SetParam("meshformat", "-1");
    EXPECT_EQ(mesh.m_wMeshFormat, 0xFFFF);
    // Text without a number counts as 0 and is not an error.
    mesh.SetParam("stripmethod", "abc");
    EXPECT_EQ(mesh.m_wStripMethod, 0);
    test::cLogCapture log;
    // Names are matched by case: "meshformat" was taken above, while this spelling is unknown and
    // raises an error.
    EXPECT_TRUE(test::RaisesError([&] { mesh.SetParam("MeshFormat", "1"); }));
    EXPECT_TRUE(log.Has("Param MeshFormat not supported by cMesh\n")) << log.Get();
}

TEST(Mesh, GroupsAndVertexAccess)
{
    cTestMesh mesh;
    // Index counts are 16 bits wide, and 21845 triangles need 65535 indices, the largest count
    // that fits. One more would need 65538, and a strip of 65534 triangles 65536.
    ASSERT_TRUE(mesh.CreateTriList(21845));
    EXPECT_EQ(mesh.GetIndCount(), 65535);
    EXPECT_EQ(mesh.GetPrimGroupPrimCount(0), 21845);
    {
        test::cLogCapture log;
        EXPECT_FALSE(mesh.CreateTriList(21846));
        EXPECT_FALSE(mesh.CreateTriStrip(65534));
        EXPECT_EQ(log.Count("refused"), 2);
        EXPECT_EQ(mesh.GetIndCount(), 65535) << "a refused list leaves the mesh";
    }
    ASSERT_TRUE(mesh.CreateTriStrip(4));
    // A list gives a whole triangle for each 3 indices, so 7 make 2. A strip gives two fewer than
    // its indices, so 6 make 4. A type that is neither gives 0 throughout.
    const struct { uint16_t type, count, prims, render, step; } cases[] = {
        { 4, 7, 2, 4, 3 }, { 5, 6, 4, 5, 1 }, { 6, 9, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        mesh.m_pGroups[0] = { c.type, c.count };
        EXPECT_EQ(mesh.GetPrimGroupPrimCount(0), c.prims) << c.type;
        EXPECT_EQ(mesh.GetPrimGroupRenderType(0), c.render) << c.type;
        EXPECT_EQ(mesh.GetPrimGroupIndexStep(0), c.step) << c.type;
    }

    tMeshRig rig;
    cTestMesh loaded;
    loaded.m_pOwner = &rig.lod;
    ASSERT_TRUE(LoadInto(loaded, Record(tRecord())));
    EXPECT_EQ(loaded.GetVertPos(1)->x, 1.0f);
    EXPECT_EQ(loaded.GetVertNor(1)->z, 1.0f);
    EXPECT_EQ(loaded.GetVertTex(2)[0], 0.5f);
    // This layout stores no colour, so the getter answers with opaque white.
    EXPECT_EQ(*loaded.GetVertCol(0), 0xFFFFFFFFu);
    // Starting from 5 shows that the output is written. The base class gives 0 here and not the x
    // of 1 that vertex 1 has stored.
    tVect3 posed(5, 5, 5);
    EXPECT_EQ(loaded.GetVertPos(&posed, rig.Bones(), 1)->x, 0.0f);
    EXPECT_TRUE(loaded.IsVertLinked(0, 0));

    // Scaling moves the points and keeps the normals unit length.
    const float scale[16] = { 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1 };
    // The matrix doubles and then adds 1 to x, so 1 becomes 3. The normal's z would become 2, but
    // it is brought back to length 1.
    loaded.TransformGeometry(scale);
    EXPECT_EQ(loaded.GetVertPos(1)->x, 3.0f);
    EXPECT_FLOAT_EQ(loaded.GetVertNor(1)->z, 1.0f);
}

TEST(Mesh, ClonesShareAllButTheirVertices)
{
    tMeshRig rig;
    // The mesh is made on the heap through CreateModel and given up with Release, because its
    // clone shares its arrays.
    auto* mesh = static_cast<cTestMesh*>(cTestMesh::CreateModel());
    mesh->m_pOwner = &rig.lod;
    ASSERT_TRUE(LoadInto(*mesh, Record(tRecord())));
    cModelLOD other;
    cMesh* clone = mesh->Clone(&other);
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetReplicator()->GetName(), "TestMesh");
    EXPECT_EQ(clone->m_pOwner, &other);
    EXPECT_EQ(clone->m_pIndices, mesh->m_pIndices);
    EXPECT_EQ(clone->m_pBoneLUT, mesh->m_pBoneLUT);
    EXPECT_NE(clone->m_pVertices, mesh->m_pVertices);
    EXPECT_EQ(clone->m_wShaderSlot, 7);
    // The record's flags, 0x8001, are not passed on to the clone, unlike the shader index.
    EXPECT_EQ(clone->m_wFlags, 0);
    // The write goes into the clone's own vertices, and Restore then brings back the position that
    // was loaded.
    clone->GetVertPos(1)->x = 9.0f;
    clone->Restore();
    EXPECT_EQ(clone->GetVertPos(1)->x, 1.0f);
    clone->Destroy();
    // Destroying the clone must leave the shared indices and bone table alone, as the source still
    // uses them.
    EXPECT_EQ(mesh->m_pIndices[2], 2) << "the source keeps its arrays";
    mesh->Release();
}
