#include "tools/modelbuilder/SampleSkins.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/MeshRigid.h"
#include "engine/model/Model.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"

namespace tools {

namespace {

template <class T>
T* Alloc(size_t count)
{
    return static_cast<T*>(cDebugSystem::SafeMalloc(sizeof(T) * count));
}

constexpr float kTagHalf = 0.02f;

} // namespace

cMeshRigid* BoxMesh(const char* boneName, const tVect3& min, const tVect3& max, uint16_t shaderSlot)
{
    auto* mesh = static_cast<cMeshRigid*>(cMeshRigid::CreateModel());
    mesh->m_wShaderSlot = shaderSlot;
    mesh->m_wBoneCount = 1;
    mesh->m_ppBoneNames = Alloc<char*>(1);
    const size_t length = strlen(boneName) + 1;
    mesh->m_ppBoneNames[0] = Alloc<char>(length);
    memcpy(mesh->m_ppBoneNames[0], boneName, length);

    // Per face: the axis it faces, its sign, and two axes spanning it.
    struct tFace
    {
        int m_nAxis;
        float m_fSign;
        int m_nU, m_nV;
    };
    static const tFace kFaces[6] = { { 0, 1, 1, 2 }, { 0, -1, 2, 1 }, { 1, 1, 2, 0 },
                                     { 1, -1, 0, 2 }, { 2, 1, 0, 1 }, { 2, -1, 1, 0 } };
    const float lo[3] = { min.x, min.y, min.z };
    const float hi[3] = { max.x, max.y, max.z };
    // Made first: it frees the vertex block.
    mesh->CreateTriList(12);
    mesh->m_wVertCount = 24;
    const uint16_t size = mesh->GetVertSize();
    mesh->m_pVertices = Alloc<uint8_t>(size_t(size) * 24);
    memset(mesh->m_pVertices, 0, size_t(size) * 24);
    for (int f = 0; f < 6; f++) {
        const tFace& face = kFaces[f];
        for (int c = 0; c < 4; c++) {
            const uint16_t v = uint16_t(f * 4 + c);
            float p[3], n[3] = { 0, 0, 0 };
            p[face.m_nAxis] = face.m_fSign > 0 ? hi[face.m_nAxis] : lo[face.m_nAxis];
            p[face.m_nU] = (c == 1 || c == 2) ? hi[face.m_nU] : lo[face.m_nU];
            p[face.m_nV] = (c >= 2) ? hi[face.m_nV] : lo[face.m_nV];
            n[face.m_nAxis] = face.m_fSign;
            *mesh->GetVertPos(v) = tVect3(p[0], p[1], p[2]);
            *mesh->GetVertNor(v) = tVect3(n[0], n[1], n[2]);
            float* tex = mesh->GetVertTex(v);
            tex[0] = (c == 1 || c == 2) ? 1.0f : 0.0f;
            tex[1] = c >= 2 ? 1.0f : 0.0f;
        }
        const uint16_t at = uint16_t(f * 4);
        const uint16_t triangles[6] = { at, uint16_t(at + 1), uint16_t(at + 2),
                                        at, uint16_t(at + 2), uint16_t(at + 3) };
        memcpy(mesh->m_pIndices + f * 6, triangles, sizeof triangles);
    }
    mesh->m_wUsedCount = mesh->GetIndCount();
    return mesh;
}

void BuildSampleSkin(cModelDef& def, cModelSkin& skin)
{
    skin.m_pDef = &def;
    skin.m_dwFlags = 0;
    cModelMakeup* makeup = skin.CreateMakeup();
    makeup->SetName("Default");
    const uint16_t shader = makeup->AddShader(kSampleMeshShader);
    auto* lod = static_cast<cModelLOD*>(cModelLOD::CreateModel());
    skin.CreateLOD(lod);
    const cBoneSkeleton* skeleton = def.m_pSkeleton;
    for (uint16_t i = 0; skeleton && i < skeleton->GetBoneCount(); i++) {
        const cBoneStatic* bone = skeleton->BoneAt(i);
        tAABB box;
        bone->GetInitBound_AABB(&box);
        if (IsFlatBound(box))
            box = tAABB(-kTagHalf, -kTagHalf, -kTagHalf, kTagHalf, kTagHalf, kTagHalf);
        lod->AddMesh(BoxMesh(bone->GetName(), box.min, box.max, shader));
    }
}

} // namespace tools
