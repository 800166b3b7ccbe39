#pragma once
// The skin-file record of a mesh built from its vertex bytes, groups, indices and,
// for a skinned mesh, links and chunks; a skin of named bones to load it into; and
// a model of a prelit quad made of them.

#include <cstring>
#include <vector>

#include "engine/model/Mesh.h"
#include "engine/model/MeshBlended.h"
#include "engine/model/MeshRigid.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelMesh.h"
#include "engine/model/ModelSkin.h"
#include "support/BoneSkeletons.h"

namespace test {

struct tMeshRecord
{
    std::vector<const char*> bones = { "hull" };
    uint16_t shader = 3, flags = 1;
    std::vector<uint8_t> vertices;  // whole vertices of the mesh's layout
    uint16_t vertexCount = 0;
    std::vector<tPrimGroup> groups;
    std::vector<uint16_t> indices;
    float box[6] = { 0, 0, 0, 1, 1, 1 };  // each bone's
    // A skinned mesh's record goes on with its links and chunks.
    bool blended = false;
    std::vector<tMeshLink> links;
    std::vector<tMeshChunk> chunks;
};

// Vertices of RENDER_VERTEX_MESH at the positions, normal +z, texture pair (0.5, 0.25).
inline std::vector<uint8_t> MeshVertices(const std::vector<tVect3>& positions)
{
    std::vector<uint8_t> bytes;
    for (const tVect3& p : positions) {
        const float fields[8] = { p.x, p.y, p.z, 0, 0, 1, 0.5f, 0.25f };
        const auto* b = reinterpret_cast<const uint8_t*>(fields);
        bytes.insert(bytes.end(), b, b + sizeof fields);
    }
    return bytes;
}

// The prelit layout the pixel tests draw: position, normal, colour, texture pair.
struct tPrelitVertex
{
    float p[3], n[3];
    uint32_t colour;
    float uv[2];
};
static_assert(sizeof(tPrelitVertex) == 36);

// A square of that colour and side with its top left at (x, y), at depth 50 facing
// the camera, in strip order.
inline void AddPrelitQuad(std::vector<tPrelitVertex>& v, float x, float y, float side, uint32_t colour)
{
    v.push_back({ { x, y, 50 }, { 0, 0, -1 }, colour, { 0, 0 } });
    v.push_back({ { x + side, y, 50 }, { 0, 0, -1 }, colour, { 1, 0 } });
    v.push_back({ { x, y + side, 50 }, { 0, 0, -1 }, colour, { 0, 1 } });
    v.push_back({ { x + side, y + side, 50 }, { 0, 0, -1 }, colour, { 1, 1 } });
}

inline void WriteF32(cModelFileSave& out, float f)
{
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    out.WriteU32(bits);
}

// A record's groups, each its type and count, then its indices.
inline void WriteGroupsAndIndices(cModelFileSave& out, const std::vector<tPrimGroup>& groups,
                                  const std::vector<uint16_t>& indices)
{
    for (const tPrimGroup& g : groups) {
        out.WriteU16(g.m_wType);
        out.WriteU16(g.m_wCount);
    }
    for (uint16_t i : indices)
        out.WriteU16(i);
}

inline std::vector<uint8_t> MeshRecordBytes(const tMeshRecord& r)
{
    cModelFileSaveMem out;
    out.WriteU16(r.shader);
    out.WriteU16(r.flags);
    out.WriteU16(0);
    out.WriteU16(uint16_t(r.bones.size()));
    for (const char* bone : r.bones)
        out.WriteString(bone);
    out.WriteU16(r.vertexCount);
    out.WriteU16(uint16_t(r.groups.size()));
    out.WriteU16(uint16_t(r.indices.size()));
    out.Write(r.vertices.data(), uint32_t(r.vertices.size()));
    WriteGroupsAndIndices(out, r.groups, r.indices);
    for (size_t b = 0; b < r.bones.size(); b++)
        for (float f : r.box)
            WriteF32(out, f);
    if (r.blended) {
        for (const tMeshLink& link : r.links) {
            WriteF32(out, link.m_fWeight);
            out.WriteU16(link.m_wBone0);
            out.WriteU16(link.m_wBone1);
        }
        out.WriteU16(uint16_t(r.chunks.size()));
        for (const tMeshChunk& c : r.chunks)
            for (uint16_t word : { c.m_wFirst, c.m_wCount, c.m_wBone0, c.m_wBone1 })
                out.WriteU16(word);
    }
    return { out.GetData(), out.GetData() + out.GetSize() };
}

// A definition of named bones (the first the root, every other its child), a skin
// "./t.skin" and a LOD holding it; a mesh loaded into it is bound to the bones.
struct tSkinRig
{
    cModelDef def;
    cModelSkin* skin = new cModelSkin(&def);
    cModelLOD lod;

    explicit tSkinRig(const std::vector<const char*>& bones = { "root", "hull" })
    {
        def.m_pSkeleton = NamedSkeleton(bones);
        skin->SetName("t.skin");
        def.AddSkin(skin);
        lod.m_pSkin = skin;
    }
    cBoneStatic** Bones() const { return def.m_pSkeleton->m_ppBones; }
    cBoneStatic* Bone(int i) const { return def.m_pSkeleton->BoneAt(i); }

    bool Load(cMesh& mesh, const std::vector<uint8_t>& bytes)
    {
        cModelFileLoadMem in(bytes.data(), uint32_t(bytes.size()));
        in.SetFileName("./t.skin");
        mesh.m_pOwner = &lod;
        return mesh.Load(&in) && mesh.InitBoneLUT();
    }
};

// A red 16-pixel quad at the bone's origin, as a list on the bone "hull" drawn with shader 0.
inline std::vector<uint8_t> PrelitQuadRecord()
{
    std::vector<tPrelitVertex> v;
    AddPrelitQuad(v, 0, 0, 16, 0xFFFF0000);
    tMeshRecord r;
    r.shader = 0;
    r.vertices.resize(v.size() * sizeof(tPrelitVertex));
    memcpy(r.vertices.data(), v.data(), r.vertices.size());
    r.vertexCount = uint16_t(v.size());
    r.groups = { { 4, 6 } };
    r.indices = { 0, 1, 2, 1, 3, 2 };
    return MeshRecordBytes(r);
}

// A model of the rig's skin whose one LOD is the prelit quad, under the makeup
// "Default" of the shader "colour" (index 0); null when a step fails.
inline cModelMesh* PrelitQuadModel(tSkinRig& rig)
{
    auto* lod = new cModelLOD;
    rig.skin->CreateLOD(lod);
    auto* mesh = static_cast<cMeshRigidPrelit*>(cMeshRigidPrelit::CreateModel());
    const bool loaded = rig.Load(*mesh, PrelitQuadRecord());
    mesh->m_pOwner = nullptr;
    lod->AddMesh(mesh);
    if (!loaded)
        return nullptr;
    auto* makeup = rig.skin->CreateMakeup();
    makeup->SetName("Default");
    makeup->AddShader("colour");
    makeup->m_Shaders[0].m_nShader = 0;
    makeup->m_dwUsage = 1;
    auto* model = static_cast<cModelMesh*>(cModelMesh::CreateModel());
    if (!model->Create(&rig.def, cModelMesh::CREATE_NO_DYNA_SKELETON) || model->SetSkin("t.skin", 0) != 1) {
        model->Destroy();
        return nullptr;
    }
    return model;
}

} // namespace test
