/*
 * Loads, saves and poses a mesh carried whole by one bone, and decides whether its shadow is
 * drawn. Vertices stay stored in that bone's space; CurrentBone finds the bone in the caller's
 * array and refreshes its transform, which the posed vertex getters and DrawShadowed then apply.
 * DrawShadowed draws nothing until CreateMeshRenderer has given the mesh a renderer.
 */
#include "engine/model/MeshRigid.h"

#include <algorithm>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelFile.h"

cModelReplicator cMeshRigid::s_Replicator("MeshRigid", cMeshRigid::CreateModel, &cMesh::s_Replicator);
cModelReplicator cMeshRigidPrelit::s_Replicator("MeshRigidPrelit", cMeshRigidPrelit::CreateModel,
                                                &cMeshRigid::s_Replicator);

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

void* cMeshRigidPrelit::CreateModel()
{
    cMeshRigidPrelit* mesh = new cMeshRigidPrelit;
    NewHelper(mesh);
    return mesh;
}

void cMeshRigidPrelit::Destroy()
{
    DeleteHelper(this);
    delete this;
}

bool cMeshRigid::Load(cModelFileLoad* reader)
{
    guard(cMeshRigid::Load);
    // The blocks are read in the order Save writes them, and the first reader that fails stops the
    // chain, so no later block is read from a wrong position.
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

cBoneStatic* cMeshRigid::CurrentBone(cBoneStatic** bones) const
{
    // The index is checked before the array is touched: no array, a negative index or NO_BONE
    // gives null, as does an empty slot.
    const int index = GetFirstBone();
    cBoneStatic* bone = bones && index >= 0 && index != NO_BONE ? bones[index] : nullptr;
    if (bone)
        bone->MakeTMCurrent();
    return bone;
}

tVect3* cMeshRigid::GetVertPos(tVect3* out, cBoneStatic** bones, uint16_t vertex)
{
    const tVect3* stored = GetVertPos(vertex);
    cBoneStatic* bone = stored ? CurrentBone(bones) : nullptr;
    if (!bone) {
        *out = stored ? *stored : g_vZero;
        return out;
    }
    return VecMulMat43(stored, bone->GetTM(), out);
}

tVect3* cMeshRigid::GetVertNor(tVect3* out, cBoneStatic** bones, uint16_t vertex)
{
    const tVect3* stored = GetVertNor(vertex);
    cBoneStatic* bone = stored ? CurrentBone(bones) : nullptr;
    if (!bone) {
        *out = stored ? *stored : g_vZero;
        return out;
    }
    // A normal is a direction, so only the rotation part is applied and the bone's position does
    // not shift it.
    return VecMulMat43Rot(stored, bone->GetTM(), out);
}

void cMeshRigid::CreateMeshRenderer()
{
    guard(cMeshRigid::CreateMeshRenderer);
    cMesh::CreateMeshRenderer();
    if (m_pRenderer)
        return;
    m_pRenderer = CreateInstance<cMeshRenderer>(&cMRHW_Rigid::s_Replicator);
    if (m_pRenderer)
        m_pRenderer->Create(this);
    unguard;
}

void cMeshRigid::DrawShadowed(int shader, cBoneStatic** bones, const float* projection, float strength)
{
    guard(cMeshRigid::DrawShadowed);
    if (!(m_wFlags & FLAG_SHADOW) || !m_pRenderer || !m_pBoneBoxes || !projection)
        return;
    cBoneStatic* bone = CurrentBone(bones);
    if (!bone)
        return;
    float toShadow[16];
    // Bone to world to shadow in one matrix, so each corner below needs a single multiplication.
    MatMulMat43(bone->GetTM(), projection, toShadow);
    const tAABB& box = m_pBoneBoxes[0];
    float minX = 999.0f, minY = 999.0f, maxX = -999.0f, maxY = -999.0f;
    for (int k = 0; k < 8; k++) {
        // Bits 0, 1 and 2 of k pick min or max on x, y and z: k = 5 gives min.x, max.y, min.z.
        const tVect3 corner(k & 1 ? box.min.x : box.max.x, k & 2 ? box.min.y : box.max.y,
                            k & 4 ? box.min.z : box.max.z);
        tVect3 mapped;
        VecMulMat43(&corner, toShadow, &mapped);
        minX = std::min(minX, mapped.x);
        maxX = std::max(maxX, mapped.x);
        minY = std::min(minY, mapped.y);
        maxY = std::max(maxY, mapped.y);
    }
    // Touching edges count: an x range of -0.2 to 0.1 overlaps the square, 1.2 to 1.5 does not.
    if (minX <= 1.0f && maxX >= 0.0f && minY <= 1.0f && maxY >= 0.0f)
        m_pRenderer->Draw(shader, bones);
    unguard;
}
