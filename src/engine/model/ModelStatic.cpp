/*
 * Runs drawing, ray, segment, bounds and decal work for one placed instance through a skeleton
 * shared with other instances of its definition. SetSkin picks skin and make-up and rebuilds the
 * bones' bounds, while the transform setters write only the instance's matrix. A query calls
 * PlaceSkeleton to put that matrix on the root bone, then goes through meshes or bones; MeshBone
 * supplies an up-to-date bone where work is done in bone space. A placement holds only until
 * another instance places the same skeleton, so bone pointers are fetched anew in each query and
 * their transforms must not be kept.
 */
#include "engine/model/ModelStatic.h"

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/RayHit.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Mesh.h"
#include "engine/model/Model.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"
#include "engine/render/front/Render.h"
#include "engine/shader/MaterialManager.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/DecalManager.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// The bone's own rotation and position are, bit for bit, what SetTM(tm) writes.
bool PlacedAt(const cBoneStatic& bone, const float* tm)
{
    // The bone packs its rotation in rows of three, the matrix in rows of four, hence the two
    // strides: bone floats 3 to 5 face matrix floats 4 to 6. Comparing bits makes 0.0 and -0.0
    // differ, which costs no more than one extra SetTM.
    for (int i = 0; i < 3; i++)
        if (memcmp(&bone.m_RotRel[i * 3], &tm[i * 4], 3 * sizeof(float)) != 0)
            return false;
    const float pos[3] = { bone.m_PosRel.x, bone.m_PosRel.y, bone.m_PosRel.z };
    return memcmp(pos, &tm[12], sizeof pos) == 0;
}

// Whether every bone of the mesh is a bone of the skeleton: a mesh without
// bones, or bound to one the skeleton lacks, would index past its bones.
bool OnSkeleton(cMesh* mesh, const cBoneSkeleton* skeleton)
{
    if (!mesh || !skeleton)
        return false;
    // Binding is tried on first use; the test is repeated below because the attempt may leave the
    // mesh unbound.
    if (mesh->m_wBoneCount > 0 && !mesh->IsBound())
        mesh->InitBoneLUT();
    if (mesh->m_wBoneCount == 0 || !mesh->IsBound())
        return false;
    // A missing bone (NO_BONE) is past every skeleton's bones too.
    for (uint16_t i = 0; i < mesh->m_wBoneCount; ++i)
        if (mesh->m_pBoneLUT[i] >= skeleton->GetBoneCount())
            return false;
    return true;
}

} // namespace

cModelStatic::cModelStatic()
{
    memcpy(m_TM, g_mIdentity44, sizeof m_TM);
}

// The name is split, then skin and make-up are looked up, and the members are written only once
// both are found. A failed call therefore leaves the instance showing what it showed before.
bool cModelStatic::SetSkin(cModelDef* def, const char* name, uint32_t flags)
{
    guard(cModelStatic::SetSkin);
    char skinPath[MODEL_PATH_SIZE], makeupName[MODEL_PATH_SIZE];
    if (!SplitModelName(name, skinPath, sizeof skinPath, makeupName, sizeof makeupName))
        return false;
    tassert(def != NULL);
    if (!def)
        return false;
    cModelSkin* skin = def->GetSkin(skinPath);
    cModelMakeup* makeup = skin ? skin->GetMakeup(makeupName) : nullptr;
    if (!makeup)
        return false;
    m_pMakeup = makeup;
    m_pSkin = skin;
    if (!(flags & 2))
        skin->RegenMeshRenderers();
    cBoneSkeleton* skeleton = def->m_pSkeleton;
    if (!skin->m_LODs.empty() && skeleton) {
        const tAABB zero(0, 0, 0, 0, 0, 0);
        // The bounds may stem from an earlier call with another skin, so each bone starts again
        // from the zero box before a mesh adds to it.
        for (uint16_t b = 0; b < skeleton->GetBoneCount(); ++b)
            skeleton->BoneAt(b)->SetInitBound_AABB(&zero);
        cBoneStatic** bones = skeleton->GetBones();
        // The skeleton is shared: its bounds cover every level of the skin.
        for (cModelLOD* lod : skin->m_LODs)
            for (cMesh* mesh : lod ? lod->Meshes() : std::span<cMesh* const>{})
                if (OnSkeleton(mesh, skeleton))
                    mesh->InitBoundingBoxes(bones);
        // A loop of its own, since the first must have gone through every level before any mesh is
        // updated against the bones' bounds. A null level counts as one without meshes in both.
        for (cModelLOD* lod : skin->m_LODs)
            for (cMesh* mesh : lod ? lod->Meshes() : std::span<cMesh* const>{})
                if (OnSkeleton(mesh, skeleton))
                    mesh->UpdateBoundingBoxes(bones);
    }
    return true;
    unguard;
}

bool cModelStatic::SetSkin(const char* name, uint32_t flags)
{
    tassert(m_pSkin != NULL);
    if (!m_pSkin)
        return false;
    return SetSkin(m_pSkin->m_pDef, name, flags);
}

const char* cModelStatic::GetName() const
{
    return m_pSkin && m_pSkin->m_pDef ? m_pSkin->m_pDef->GetName() : "";
}

uint32_t cModelStatic::GetBlend() const
{
    return m_pMakeup ? m_pMakeup->m_dwFlags : 0;
}

void cModelStatic::SetTM(const float* matrix)
{
    memcpy(m_TM, matrix, sizeof m_TM);
}

// Rotation float 5 lands in matrix float 6, for example. The rows are overwritten, so a scale set
// earlier is lost: call SetScale after SetRot.
void cModelStatic::SetRot(const float* rot)
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m_TM[i * 4 + j] = rot[i * 3 + j];
}

// Vectors are rows here, so the product turns a point about z first, then x, then y. With z = 90
// and the others 0, row 0 becomes about (0, 1, 0): the model's x axis points along world y.
void cModelStatic::SetRot(const tVect3& angles)
{
    const float ax = angles.x * kDegToRad, ay = angles.y * kDegToRad, az = angles.z * kDegToRad;
    const float sx = FSin(ax), cx = FCos(ax), sy = FSin(ay), cy = FCos(ay), sz = FSin(az), cz = FCos(az);
    const float rot[9] = { sz * sy * sx + cz * cy, sz * cx, sz * cy * sx - cz * sy,
                           cz * sy * sx - sz * cy, cz * cx, cz * cy * sx + sz * sy,
                           sy * cx,                -sx,     cy * cx };
    SetRot(rot);
}

void cModelStatic::SetScale(const tVect3& scale)
{
    for (int k = 0; k < 3; k++) {
        // Works on the row as it stands, so calls add up: a scale of 2 given twice makes the row
        // four times as long.
        const float s = scale[k];
        if (s == 1.0f)
            continue;
        for (int j = 0; j < 3; j++)
            m_TM[k * 4 + j] *= s;
    }
}

cModelLOD* cModelStatic::GetCurrentLOD()
{
    if (!m_pSkin)
        return nullptr;
    // A box without size at the placement's position: the level is chosen by where the model
    // stands, not by how large it is.
    const tAABB box(m_TM[12], m_TM[13], m_TM[14], m_TM[12], m_TM[13], m_TM[14]);
    const cModelDef* def = m_pSkin->m_pDef;
    return (def && def->m_pfnGetCurrentLOD ? def->m_pfnGetCurrentLOD : DefaultGetCurrentModelLOD)(m_pSkin, &box);
}

void cModelStatic::Draw(bool flag)
{
    // Only the model bit is replaced, other draw bits stay; it is set before the instance is
    // handed to the manager.
    m_wDrawFlags = uint16_t((m_wDrawFlags & ~FLAG_MODEL) | (flag ? FLAG_MODEL : 0));
    if (g_pModelManager)
        g_pModelManager->AddStaticModel(this);
    DrawDecals();
}

void cModelStatic::DrawDecals()
{
    if (m_wDecal == NO_DECAL)
        return;
    // The manager may have given the buffer to another owner since; one past its buffers has none.
    if (!g_pDecalManager || g_pDecalManager->GetBufferOwner(m_wDecal) != this) {
        // Forgetting the index ends later calls at the first test and lets AddDecal ask for a new
        // buffer.
        m_wDecal = NO_DECAL;
        return;
    }
    g_pDecalManager->DrawDBuffer(m_wDecal, m_TM);
}

cModelLOD* cModelStatic::FirstLOD() const
{
    return m_pSkin ? m_pSkin->GetLOD(0) : nullptr;
}

cBoneStatic** cModelStatic::PlaceSkeleton()
{
    cModelDef* def = m_pSkin ? m_pSkin->m_pDef : nullptr;
    cBoneSkeleton* skeleton = def ? def->m_pSkeleton : nullptr;
    // A skeleton without bones has no root to place, so it is answered like a missing one and
    // BoneAt(0) below stays in range.
    if (!skeleton || skeleton->GetBoneCount() == 0)
        return nullptr;
    // The shared root placed at this transform already and marked changed since:
    // placing it again would write the same values, and bringing it up to date
    // would make the same bits. The models of one definition share it, so each
    // query of another model places it anew.
    cBoneStatic* root = skeleton->BoneAt(0);
    if (!(root->m_wFlags & cBoneStatic::FLAG_TM_CHANGED) || !PlacedAt(*root, m_TM))
        root->SetTM(m_TM);
    return skeleton->GetBones();
}

cBoneStatic* cModelStatic::MeshBone(cMesh* mesh, cBoneStatic** bones) const
{
    // The skin and definition are used without a test: call this only with bones that
    // PlaceSkeleton returned, which proves that both exist.
    if (!OnSkeleton(mesh, m_pSkin->m_pDef->m_pSkeleton))
        return nullptr;
    cBoneStatic* bone = bones[mesh->m_pBoneLUT[0]];
    // Setting the root only marks it changed, so the bone has to be brought up to date before its
    // matrix is read.
    if (bone)
        bone->MakeTMCurrent();
    return bone;
}

void cModelStatic::DrawShadowed(int shader, const float* projection, float strength)
{
    cModelLOD* lod = GetCurrentLOD();
    if (!lod)
        return;
    // Saved after the early return, so each path that changes the renderer's flag also reaches the
    // lines that restore it and clear the current model.
    const int savedFlag = g_pRender ? g_pRender->GetModelFlag() : 0;
    if (g_pModelManager)
        g_pModelManager->SetCurStaticModel(this);
    for (cMesh* mesh : lod->Meshes()) {
        // Checked for each mesh, so the next one is right even if drawing the last left the shared
        // root elsewhere. When the root still fits and is marked changed, nothing is written.
        cBoneStatic** bones = PlaceSkeleton();
        if (!mesh || !bones)
            continue;
        if (g_pRender)
            g_pRender->SetModelFlag(1);
        mesh->DrawShadowed(shader, bones, projection, strength);
    }
    if (g_pModelManager)
        g_pModelManager->SetCurStaticModel(nullptr);
    if (g_pRender)
        g_pRender->SetModelFlag(savedFlag);
}

int cModelStatic::RayHit(const tVect3& start, const tVect3& end, tRayHit* hit)
{
    cModelLOD* lod = FirstLOD();
    // A null record ends the query here with 0, before the skeleton is touched.
    cBoneStatic** bones = lod && hit ? PlaceSkeleton() : nullptr;
    if (!bones)
        return 0;
    cModelDef* def = m_pSkin->m_pDef;
    return RayHitMeshes(lod, m_pMakeup, def->m_pfnRayHitMesh, def->m_pSkeleton, bones,
                        [this, bones](cMesh* mesh) { return MeshBone(mesh, bones); }, start, end, hit);
}

int cModelStatic::Point2Point(const tVect3& from, const tVect3& to)
{
    cModelLOD* lod = FirstLOD();
    cBoneStatic** bones = lod ? PlaceSkeleton() : nullptr;
    if (!bones)
        return 1;
    for (cMesh* mesh : lod->Meshes()) {
        // Blending meshes never block; an entry past the make-up has its flag clear.
        if (!mesh || (m_pMakeup && (m_pMakeup->GetShaderFlags(mesh->m_wShaderSlot) & cModelMakeup::SHADER_BLENDS)))
            continue;
        cBoneStatic* bone = MeshBone(mesh, bones);
        if (!bone)
            continue;
        float inverse[16];
        // The segment goes into the bone's space, where the mesh is tested. With an unrotated bone
        // at x = 10, a start at x = 12 becomes x = 2.
        ModelMatInv(inverse, bone->GetTM());
        tVect3 a, b;
        VecMulMat43(&from, inverse, &a);
        VecMulMat43(&to, inverse, &b);
        if (!mesh->Point2Point(a, b, bones))
            return 0;
    }
    return 1;
}

void cModelStatic::GetAABB(tAABB& out)
{
    // Minimum and maximum are swapped in sign, so the first box merged in replaces both.
    out = tAABB(cBoneStatic::EMPTY_BOUND, cBoneStatic::EMPTY_BOUND, cBoneStatic::EMPTY_BOUND, -cBoneStatic::EMPTY_BOUND,
                -cBoneStatic::EMPTY_BOUND, -cBoneStatic::EMPTY_BOUND);
    // PlaceSkeleton is called here for its effect too: the bounds read below follow the root it
    // sets.
    if (!m_pSkin || m_pSkin->m_LODs.empty() || !PlaceSkeleton())
        return;
    const cBoneSkeleton* skeleton = m_pSkin->m_pDef->m_pSkeleton;
    for (uint16_t b = 0; b < skeleton->GetBoneCount(); ++b) {
        tAABB box;
        skeleton->BoneAt(b)->GetBound_AABB(&box);
        MergeAABB(&out, box);
    }
}

bool cModelStatic::AddDecal(const tVect3& position, const tVect3& direction, int meshIndex, int decalStyle)
{
    cModelLOD* lod = FirstLOD();
    if (!lod || meshIndex < 0 || meshIndex >= lod->GetMeshCount() || !g_pDecalManager)
        return false;
    // Style -1 has no record to take a shader from.
    const tDecalStyle* style = g_pDecalManager->GetStyle(decalStyle);
    if (!style || style->m_nShader == -1)
        return false;
    cMesh* mesh = lod->GetMesh(meshIndex);
    // Decals go on rigid meshes only.
    if (!mesh || mesh->GetReplicator()->IsKindOf("MeshBlended"))
        return false;
    // A buffer this instance still owns is used again; one that went to another owner is replaced.
    if (m_wDecal == NO_DECAL || g_pDecalManager->GetBufferOwner(m_wDecal) != this) {
        const int buffer = g_pDecalManager->FindFreeBuffer(this, style->m_nShader);
        // The index is kept in 16 bits and 0xFFFF means none, so 65534 is the largest that can be
        // stored.
        if (buffer < 0 || buffer >= NO_DECAL) {
            m_wDecal = NO_DECAL;
            return false;
        }
        m_wDecal = uint16_t(buffer);
    }
    cBoneStatic** bones = PlaceSkeleton();
    cBoneStatic* bone = bones ? MeshBone(mesh, bones) : nullptr;
    if (!bone)
        return false;
    float inverse[16];
    ModelMatInv(inverse, bone->GetTM());
    // The direction is carried like the position, translation included.
    tVect3 localPosition, localDirection;
    VecMulMat43(&position, inverse, &localPosition);
    VecMulMat43(&direction, inverse, &localDirection);
    return mesh->AddDecal(&localPosition, &localDirection, decalStyle, bones, m_wDecal);
}
