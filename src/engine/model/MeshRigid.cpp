#include "engine/model/MeshRigid.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelFile.h"

cModelReplicator cMeshRigid::s_Replicator("MeshRigid", cMeshRigid::CreateModel, &cMesh::s_Replicator);

void* cMeshRigid::CreateModel()
{
    cMeshRigid* mesh = new cMeshRigid;
    NewHelper(mesh);
    return mesh;
}

void cMeshRigid::Destroy()
{
    DeleteHelper(this);
    delete this;
}

bool cMeshRigid::Load(cModelFileLoad* reader)
{
    guard(cMeshRigid::Load);
    return cMesh::Load(reader) && LoadBoneList(reader) && LoadMeshData(reader);
    unguard;
}

bool cMeshRigid::Save(cModelFileSave* writer)
{
    guard(cMeshRigid::Save);
    if (!cMesh::Save(writer))
        return false;
    SaveBoneList(writer);
    SaveMeshData(writer);
    return writer->IsOk();
    unguard;
}

tVect3* cMeshRigid::GetVertPos(tVect3* out, cBoneStatic** bones, uint16_t vertex)
{
    const tVect3* stored = GetVertPos(vertex);
    cBoneStatic* bone = bones && m_pBoneLUT && m_wBoneCount ? bones[m_pBoneLUT[0]] : nullptr;
    if (!stored || !bone) {
        *out = stored ? *stored : g_vZero;
        return out;
    }
    bone->MakeTMCurrent();
    return VecMulMat43(stored, bone->GetTM(), out);
}
