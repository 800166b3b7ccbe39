// The mesh model's level of detail and drawing.

#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/DynaSkeletonHooks.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelMesh.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"
#include "engine/render/front/Render.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/function/ShaderFunction.h"

namespace {

// Chooses a level of detail of the skin and draws the model from it. Draw runs through the
// attached models, the chosen level, the decals, the bones that asked and last the debug shapes.
// DrawWithShader and DrawShadow draw meshes with the caller's shader instead. GetCurrentLOD serves
// Draw and DrawShadow by camera distance, while DrawWithShader works out its level from settings
// alone. SetColor stores its colour in the shader manager, where Draw reads it back to tint
// decals.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kSkeletonLine = 0xFFAAFFAA;
constexpr uint32_t kAxisColours[3] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF };
constexpr uint32_t kPartBox = 0xFF0000FF;
constexpr float kAxisLength = 0.3f;
// Switch distance of level 0 that selects the squared-distance mode.
constexpr float kSquaredMode = -1.0f;

// A null bone counts as hidden, so callers can pass a failed lookup straight in.
bool Visible(const cBoneStatic* bone)
{
    return bone && (bone->m_wFlags & cBoneStatic::FLAG_VISIBLE);
}

// A blending shader without a function of the first parameter keeps out of forced-shader passes.
bool KeepsOutOfForcedPass(const cShader* shader)
{
    if (!shader || !(shader->m_dwFlags & cModelMakeup::SHADER_BLENDS))
        return false;
    if (shader->m_pParam1Functions)
        for (int i = 0; i < shader->m_pParam1Functions->GetCount(); i++)
            if (const cShaderFunction* f = *shader->m_pParam1Functions->GetAt(i); f && (f->m_dwInputs & FUNCTION_INPUT_PARAM))
                return false;
    return true;
}

// Matrices lie row by row: rows 0 to 2 hold the axes and row 3 the position, which is elements 12,
// 13 and 14.
tVect3 Row(const float* m, int row)
{
    return tVect3(m[row * 4], m[row * 4 + 1], m[row * 4 + 2]);
}

} // namespace

// Selects by the camera's distance to the centre of the box. A skin without levels gives null; a
// single level, a null box or no renderer gives level 0.
cModelLOD* DefaultGetCurrentModelLOD(cModelSkin* skin, const tAABB* box)
{
    const int n = skin ? int(skin->m_LODs.size()) : 0;
    if (n == 0)
        return nullptr;
    const int usable = int(float(n) * 1.0f);
    int bias = int(float(n) * rLodLevel);
    if (usable <= 1 || !box || !g_pRender)
        return skin->m_LODs[0];
    const tVect3 centre((box->min.x + box->max.x) * 0.5f, (box->min.y + box->max.y) * 0.5f,
                        (box->min.z + box->max.z) * 0.5f);
    const tVect3 camera = g_pRender->GetCamera().GetPosition();
    const float dx = camera.x - centre.x, dy = camera.y - centre.y, dz = camera.z - centre.z;
    const float squared = dx * dx + dy * dy + dz * dz;
    if (skin->m_LODs[0]->m_fSwitchDist == kSquaredMode) {
        // Nearer than 5 units is level 0; from there each 20 of squared distance adds a level. At
        // distance 10, e is 75, int(-3.75) is -3 and the index is 4, before the limits below.
        const float e = squared - 25.0f;
        int index = e < 0.0f ? 0 : 1 - int(e * -0.05f);
        if (index >= usable - bias)
            index = usable - bias - 1;
        // The upper limit is itself -1 when bias equals the level count, so this lower limit has
        // to come second.
        if (index < 0)
            index = 0;
        return skin->m_LODs[size_t(index)];
    }
    if (bias < 0)
        bias = 0;
    if (bias > usable - 1)
        bias = usable - 1;
    const float d = std::sqrt(squared);
    const float base = bias == 0 ? 0.0f : skin->m_LODs[size_t(bias)]->m_fSwitchDist;
    // With bias 0 and switch distances 10 and 30, a camera 12 away fails 12 < 10 and takes level 1
    // through 12 < 30. Past 30 the last level is used.
    for (int i = bias; i < usable; i++)
        if (d < skin->m_LODs[size_t(i)]->m_fSwitchDist - base)
            return skin->m_LODs[size_t(i)];
    return skin->m_LODs[size_t(usable - 1)];
}

cModelLOD* cModelMesh::GetCurrentLOD()
{
    guard(cModelMesh::GetCurrentLOD);
    if (!m_pSkin)
        return nullptr;
    tVect3 pos;
    GetPos(&pos);
    // A box without size makes the selector measure to the model's position, not to the centre of
    // its bound.
    const tAABB box(pos.x, pos.y, pos.z, pos.x, pos.y, pos.z);
    const cModelDef::tLODSelector select =
        m_pDef && m_pDef->m_pfnGetCurrentLOD ? m_pDef->m_pfnGetCurrentLOD : DefaultGetCurrentModelLOD;
    return select(m_pSkin, &box);
    unguard;
}

void cModelMesh::DrawLod(cModelLOD* lod)
{
    guard(cModelMesh::DrawLod);
    if (!lod || !m_pMakeup)
        return;
    // A blending make-up needs two passes: opaque meshes first, so that blended ones mix with what
    // is already drawn. Meshes opaque, blended, opaque go out as 0, 2, 1. Without the flag the
    // first pass draws them all and the second is skipped.
    const bool blends = (m_pMakeup->m_dwFlags & cModelMakeup::SHADER_BLENDS) != 0;
    for (cMesh* mesh : lod->Meshes()) {
        cBoneStatic* bone = MeshBone(mesh);
        const int shader = MeshShader(mesh);
        const bool opaque = !(m_pMakeup->GetShaderFlags(mesh ? mesh->m_wShaderSlot : 0) & cModelMakeup::SHADER_BLENDS);
        if (Visible(bone) && shader != -1 && (!blends || opaque))
            mesh->Draw(shader, Bones());
    }
    if (!blends)
        return;
    for (cMesh* mesh : lod->Meshes()) {
        cBoneStatic* bone = mesh && m_pOwnSkeleton ? m_pOwnSkeleton->BoneAt(mesh->GetFirstBone()) : nullptr;
        const int shader = MeshShader(mesh);
        if (Visible(bone) && shader != -1 &&
            (m_pMakeup->GetShaderFlags(mesh->m_wShaderSlot) & cModelMakeup::SHADER_BLENDS))
            mesh->Draw(shader, Bones());
    }
    unguard;
}

void cModelMesh::DrawLodWithShader(cModelLOD* lod, int shader)
{
    guard(cModelMesh::DrawLodWithShader);
    if (!lod || shader == -1)
        return;
    for (cMesh* mesh : lod->Meshes()) {
        if (!Visible(MeshBone(mesh)))
            continue;
        // A mesh without a make-up shader takes the forced one.
        const int own = MeshShader(mesh);
        const cShader* ownShader = own >= 0 && g_pShaderManager ? g_pShaderManager->GetShader(own) : nullptr;
        if (!KeepsOutOfForcedPass(ownShader))
            mesh->Draw(shader, Bones());
    }
    unguard;
}

void cModelMesh::Draw()
{
    guard(cModelMesh::Draw);
    for (cModel* model : m_AttachedModels) {
        // It moves with its tag: its whole skeleton is stale.
        if (model->m_pSkeleton)
            model->m_pSkeleton->InvalidateAll();
        model->Draw();
    }
    if (rDrawModel) {
        DrawLod(GetCurrentLOD());
        for (cMesh* decal : m_pDecals ? m_pDecals->Meshes() : std::span<cMesh* const>{}) {
            if (!Visible(MeshBone(decal)) || decal->m_wShaderSlot == cMesh::NO_SHADER)
                continue;
            // Stays opaque white unless the make-up's first shader supplies a diffuse colour,
            // which makes decals tint and fade with the model.
            float colour[4] = { 1.0f, 1.0f, 1.0f, 1.0f };  // a, r, g, b
            if (g_pShaderManager) {
                if (m_pMakeup && m_pMakeup->GetShaderCount() > 0 && m_pMakeup->GetShader(0) >= 0)
                    g_pShaderManager->GetDiffuse(m_pMakeup->GetShader(0), 0, &colour[0], &colour[1], &colour[2],
                                                 &colour[3]);
                // A decal's m_wShaderSlot is a shader number, not a make-up slot, so it is used
                // directly. The colour is set before each draw because decals of one style share
                // their shader.
                g_pShaderManager->SetDiffuse(decal->m_wShaderSlot, 0, colour[0], colour[1], colour[2], colour[3]);
            }
            decal->Draw(decal->m_wShaderSlot, Bones());
        }
        ForMask(m_DrawMask, [](cBoneStatic* bone) { bone->Draw(); });
    }
    DrawDebug();
    unguard;
}

void cModelMesh::DrawWithShader(int shader)
{
    guard(cModelMesh::DrawWithShader);
    for (cModel* model : m_AttachedModels)
        model->DrawWithShader(shader);
    const int n = m_pSkin ? int(m_pSkin->m_LODs.size()) : 0;
    int index = 0;
    if (n > 0) {
        // rLodLevel gives the first level allowed; rShadowLod runs from the last level (0) to that
        // first one (1), and 0.5 rounds. With 4 levels and both at 0.5, first is 1 and 2 * 0.5 + 1
        // + 0.5 = 2.5 gives index 2.
        const int first = int(float(n - 1) * rLodLevel);
        index = int(float((n - 1) - first) * (1.0f - rShadowLod) + float(first) + 0.5f);
    }
    if (rDrawModel && index >= 0 && m_pSkin && index < n)
        DrawLodWithShader(m_pSkin->m_LODs[size_t(index)], shader);
    unguard;
}

void cModelMesh::DrawShadow(int shader, const float* projection, float strength)
{
    guard(cModelMesh::DrawShadow);
    cModelLOD* lod = GetCurrentLOD();
    // No test of the bone's visible flag or of the make-up's shader is made here, and attached
    // models are not visited.
    for (cMesh* mesh : lod ? lod->Meshes() : std::span<cMesh* const>{})
        if (mesh)
            mesh->DrawShadowed(shader, Bones(), projection, strength);
    unguard;
}

void cModelMesh::DrawDebug()
{
    guard(cModelMesh::DrawDebug);
    for (cModel* model : m_AttachedModels)
        model->DrawDebug();
    // The loops below index m_pOwnSkeleton without a test, so they rely on a count of 0 while
    // there is no skeleton.
    const int count = GetTagCount();
    if (rDrawBound)
        for (int b = 0; b < count; b++) {
            tAABB box;
            m_pOwnSkeleton->BoneAt(b)->GetBound_AABB(&box);
            DrawBox(&box, kWhite);
        }
    if (rDrawSkel) {
        for (int b = 1; b < count && g_pRender; b++) {
            cBoneStatic* bone = Refresh(b);
            cBoneStatic* parent = bone->m_pParent;
            if (!parent)
                continue;
            // Refresh was asked for bone b, so the parent is brought up to date by itself before
            // its matrix is read.
            parent->MakeTMCurrent();
            const tVect3 from = Row(bone->GetTM(), 3), to = Row(parent->GetTM(), 3);
            g_pRender->DrawLine3D(&from, &to, kSkeletonLine);
        }
        if (m_pDynaSkeleton && GetDynaSkeletonHooks().Draw)
            GetDynaSkeletonHooks().Draw(m_pDynaSkeleton);
    }
    if (rDrawAxis && g_pRender && count > 0) {
        int first = 0, last = count;
        // A value of 1 shows all bones, 2 and up a single one: 5 means bone 3, and a number past
        // the skeleton falls back to bone 0.
        if (rDrawAxis >= 2) {
            first = rDrawAxis - 2 < count ? rDrawAxis - 2 : 0;
            last = first + 1;
        }
        for (int b = first; b < last; b++) {
            cBoneStatic* bone = Refresh(b);
            const tVect3 origin = Row(bone->GetTM(), 3);
            for (int axis = 0; axis < 3; axis++) {
                const tVect3 direction = Row(bone->GetTM(), axis);
                g_pRender->DrawDart(&origin, &direction, kAxisColours[axis], kAxisLength);
            }
        }
    }
    if (rDrawTotalAABB) {
        tAABB total;
        GetAABB(&total);
        DrawBox(&total, kWhite);
        // Part boxes are in the space of their base bone and need its matrix; the total above is
        // drawn as it is.
        ForEachPartBox([](cModelPart*, cBoneStatic* base, const tAABB& box) { DrawBox(&box, base->GetTM(), kPartBox); });
    }
    unguard;
}

void cModelMesh::SetColor(const float* colour)
{
    guard(cModelMesh::SetColor);
    if (!m_pMakeup || !g_pShaderManager || !colour)
        return;
    // The caller's order is r, g, b, a, but SetDiffuse takes alpha first: { 1, 0, 0, 0.5 } is
    // passed as 0.5, 1, 0, 0. Entries without a shader are skipped.
    for (uint16_t i = 0; i < m_pMakeup->GetShaderCount(); i++)
        if (const int shader = m_pMakeup->GetShader(i); shader >= 0)
            g_pShaderManager->SetDiffuse(shader, 0, colour[3], colour[0], colour[1], colour[2]);
    unguard;
}
