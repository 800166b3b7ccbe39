// The mesh model's bound, ray, segment and decal operations, on the first level of detail.

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/RayHit.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelMesh.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"
#include "engine/shader/MaterialManager.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/DecalManager.h"

// Answers what a ray, a segment or a bound meets on the model, and puts decals on its meshes. Ray
// tests against meshes move the world segment into each mesh's bone space, and a hit goes back to
// world space and shortens the segment for the meshes after it. The material reported comes from
// the mesh's make-up shader, and the default ray filter reads the same material. Decals are kept
// in a level of their own whose slots match the meshes of level 0.
int ModelMeshMaterial(const cMesh* mesh, const cModelMakeup* makeup)
{
    const int shader = makeup && mesh ? makeup->GetShader(mesh->m_wShaderSlot) : -1;
    const cShader* object = shader >= 0 && g_pShaderManager ? g_pShaderManager->GetShader(shader) : nullptr;
    return object ? object->m_nMaterial : -1;
}

// The filter RayHitMeshes falls back on when the definition has none; skeleton is unused and only
// fits the filter's signature.
int ModelMeshRayHit(cMesh* mesh, cModelMakeup* makeup, cBoneSkeleton* skeleton)
{
    // A mesh without a shader or material takes rays.
    const int material = ModelMeshMaterial(mesh, makeup);
    cMaterialBase* record = g_pMaterialManager ? g_pMaterialManager->GetMaterial(material) : nullptr;
    return !record || (record->GetFlags() & MATERIAL_RAY_HIT) ? 1 : 0;
}

cMesh* cModelMesh::GetMesh(const char* boneName, uint16_t lod)
{
    cModelLOD* level = m_pSkin ? m_pSkin->GetLOD(lod) : nullptr;
    const int bone = level ? GetTagIndex(boneName) : -1;
    if (bone < 0)
        return nullptr;
    // The bone may stand anywhere in the mesh's table, not just first; unbound meshes are passed
    // over before their table is read.
    for (cMesh* mesh : level->Meshes())
        for (uint16_t i = 0; mesh && mesh->IsBound() && i < mesh->m_wBoneCount; i++)
            if (mesh->m_pBoneLUT[i] == bone)
                return mesh;
    return nullptr;
}

void cModelMesh::GetAABB(tAABB* box)
{
    guard(cModelMesh::GetAABB);
    cModel::GetAABB(box);
    // The base call has to fill the box first, since these bones only widen it.
    ForMask(m_BoundMask, [box](cBoneStatic* bone) {
        tAABB own;
        bone->GetBound_AABB(&own);
        MergeAABB(box, own);
    });
    unguard;
}

cBoneStatic* cModelMesh::RayHitBone(const tVect3* start, const tVect3* end, tVect3* hit, tVect3* hitLocal)
{
    guard(cModelMesh::RayHitBone);
    const tModelPartHooks& hooks = GetPartHooks();
    if (!start || !end || !hit || !hooks.RayHitBone)
        return nullptr;
    tVect3 current = *end;
    cBoneStatic* result = nullptr;
    ForEachPartBox([&](cModelPart* part, cBoneStatic* base, const tAABB& box) {
        tAABB world;
        AABBTransform(&box, base->GetTM(), &world);
        tVect3 entry;
        // The clip uses the shortened segment: after a hit at 6 on a segment of length 10, a part
        // whose box starts at 7 is skipped, while one hit at 3 still replaces the result.
        if (!ClipSegmentToAABB(*start, current, &world, &entry))
            return;
        // Each hit shortens the segment: the last one found is the nearest.
        if (cBoneStatic* bone = hooks.RayHitBone(part, *start, current, hit, hitLocal)) {
            result = bone;
            current = *hit;
        }
    });
    return result;
    unguard;
}

// Finds the nearest hit among the level's meshes that pass the filter and have a bone. It returns
// 1 with hit filled in, or 0 with hit left untouched.
int RayHitMeshes(cModelLOD* lod, cModelMakeup* makeup, cModelDef::tMeshRayFilter filter, cBoneSkeleton* skeleton,
                 cBoneStatic** bones, cMeshBoneOf boneOf, const tVect3& start,
                 const tVect3& end, tRayHit* hit)
{
    if (!lod || !bones || !hit)
        return 0;
    tVect3 current = end, point, normal;
    int part = -1;
    for (uint16_t k = 0; k < lod->GetMeshCount(); k++) {
        cMesh* mesh = lod->GetMesh(k);
        if (!mesh || !(filter ? filter : ModelMeshRayHit)(mesh, makeup, skeleton))
            continue;
        cBoneStatic* bone = boneOf(mesh);
        if (!bone)
            continue;
        const float* W = bone->GetTM();
        const float* V = mesh->RayInverse(W);
        tVect3 localStart, localEnd, localHit, localNormal;
        VecMulMat43(&start, V, &localStart);
        VecMulMat43(&current, V, &localEnd);
        if (!mesh->RayHit(localStart, localEnd, &localHit, &localNormal, bones))
            continue;
        // Later meshes are tested only up to this hit.
        VecMulMat43(&localHit, W, &point);
        VecMulMat43Rot(&localNormal, W, &normal);
        // Kept in world space, because the next mesh brings its own bone matrix.
        current = point;
        part = k;
    }
    if (part < 0)
        return 0;
    // Scale in the bone matrix can change the normal's length, so it is made unit length again; a
    // zero normal stays as it is to avoid dividing by 0.
    const float length = VecLength(&normal);
    if (length != 0.0f)
        VecScale(&normal, 1.0f / length);
    hit->m_vPoint = point;
    hit->m_vNormal = normal;
    // This is the mesh's index in the level, the same numbering AddDecal takes for its mesh
    // argument when the level is the first.
    hit->m_nModelPart = part;
    hit->m_nMaterial = ModelMeshMaterial(lod->GetMesh(part), makeup);
    return 1;
}

int cModelMesh::RayHit(const tVect3* start, const tVect3* end, tRayHit* hit, int flags)
{
    guard(cModelMesh::RayHit);
    if (!m_pSkin || !start || !end)
        return 0;
    return RayHitMeshes(m_pSkin->GetLOD(0), m_pMakeup, m_pDef ? m_pDef->m_pfnRayHitMesh : nullptr, m_pOwnSkeleton,
                        Bones(), [this](cMesh* mesh) { return MeshBone(mesh); }, *start, *end, hit);
    unguard;
}

// Returns 1 when no mesh blocks the way between the points and 0 at the first that does; a missing
// level or point also gives 0. Both points are tested in the model's own space.
int cModelMesh::Point2Point(const tVect3* from, const tVect3* to, int flags)
{
    guard(cModelMesh::Point2Point);
    cModelLOD* lod = m_pSkin ? m_pSkin->GetLOD(0) : nullptr;
    if (!lod || !from || !to)
        return 0;
    MakeTMCurrent();
    float V[16];
    ModelMatInv(V, GetTM());
    tVect3 a, b;
    VecMulMat43(from, V, &a);
    VecMulMat43(to, V, &b);
    for (cMesh* mesh : lod->Meshes()) {
        // Blending meshes never block; an entry past the make-up has its flag clear.
        if (!mesh || (m_pMakeup && (m_pMakeup->GetShaderFlags(mesh->m_wShaderSlot) & cModelMakeup::SHADER_BLENDS)))
            continue;
        if (!mesh->Point2Point(a, b, Bones()))
            return 0;
    }
    return 1;
    unguard;
}

bool cModelMesh::AddDecal(const tVect3* pos, const tVect3* dir, int mesh, int style)
{
    guard(cModelMesh::AddDecal);
    cModelLOD* lod = m_pSkin ? m_pSkin->GetLOD(0) : nullptr;
    if (!lod || !pos || !dir || mesh < 0 || mesh >= lod->GetMeshCount())
        return false;
    cMesh* source = lod->GetMesh(mesh);
    const tDecalStyle* record = g_pDecalManager ? g_pDecalManager->GetStyle(style) : nullptr;
    // An empty slot of the level takes no decal.
    if (!source || !record || record->m_nShader == -1)
        return false;
    if (!m_pDecals) {
        m_pDecals = CreateInstance<cModelLOD>(&cModelLOD::s_Replicator);
        if (!m_pDecals)
            return false;
        // As many slots as level 0 has meshes, so a mesh and its decal mesh share one index.
        m_pDecals->Create(lod->GetMeshCount());
        m_pDecals->m_pSkin = m_pSkin;
    }
    cMesh* decal = m_pDecals->GetMesh(mesh);
    // Made at the first decal on this mesh and used again for later ones.
    if (!decal) {
        decal = source->CreateDecalMesh(DECAL_CAPACITY, record->m_nShader);
        if (!decal)
            return false;
        decal->m_pOwner = m_pDecals;
        m_pDecals->m_ppMeshes[mesh] = decal;
    }
    cBoneStatic* bone = MeshBone(source);
    if (!bone)
        return false;
    float V[16];
    ModelMatInv(V, bone->GetTM());
    tVect3 localPos, localDir;
    VecMulMat43(pos, V, &localPos);
    // A direction takes the 3 x 3 part alone.
    VecMulMat43Rot(dir, V, &localDir);
    return decal->AddDecal(&localPos, &localDir, style, Bones(), -1);
    unguard;
}

void cModelMesh::ClearDecals()
{
    if (m_pDecals)
        m_pDecals->Destroy();
    // Null makes Draw skip decals and the next AddDecal build a new level.
    m_pDecals = nullptr;
}
