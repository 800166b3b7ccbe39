// The model manager's part for the level: the static-model table and the mesh
// queue that batches the drawing of their meshes.

#include "engine/model/ModelManager.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshRigid.h"
#include "engine/model/Model.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelStatic.h"
#include "engine/model/ModelUtil.h"
#include "engine/render/front/Render.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/stage/ShaderBlend.h"
#include "engine/terrain/DecalManager.h"

namespace {

constexpr int kMaxStaticModels = 0xFFFF;
// Above this blend value a first pass of blend mode 3 draws as mode 2.
constexpr float kOpaqueBlend = 0.97f;
constexpr int32_t kBlendModeFaded = 3;
constexpr int32_t kBlendModeOpaque = 2;
// DrawMerged passes this as the world matrix, because the vertices it hands over are already in
// world space.
constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// The skeleton belongs to the definition, so every static model of one definition gets the same
// pointer. MergeRun relies on that when it compares skeletons, and FlushMeshes must place bone 0
// again for each entry. Null without a skin or a definition.
cBoneSkeleton* StaticSkeleton(const cModelStatic* model)
{
    const cModelDef* def = model->m_pSkin ? model->m_pSkin->m_pDef : nullptr;
    return def ? def->m_pSkeleton : nullptr;
}

// The shader comes from the model's make-up, so two entries of one mesh can differ in it. Returns
// -1 without a make-up, which FlushMeshes treats as nothing to draw.
int StaticShader(const tMeshEntry* entry)
{
    const cModelStatic* model = entry->m_pModel;
    return model->m_pMakeup ? model->m_pMakeup->GetShader(entry->m_pMesh->m_wShaderSlot) : -1;
}

// A drawn rigid mesh of triangle lists on bone 0, under a shader that moves no vertex:
// its vertices taken into the world draw the same triangles under the identity.
bool Mergeable(const cMesh* mesh, const cShader* shader)
{
    // DrawMerged reads vertices and indices through the mesh's pointers and transforms positions
    // in place, so both arrays and a position offset must exist. The vertex count must not be zero
    // because MergeRun divides by it.
    if (!dynamic_cast<const cMeshRigid*>(mesh) || !mesh->m_pRenderer || !shader || shader->m_pVertexDeformation || mesh->GetFirstBone() != 0
        || !mesh->m_pVertices || !mesh->m_pIndices || !mesh->m_wVertCount || !mesh->m_wGroupCount
        || mesh->GetVertPosOffset() < 0)
        return false;
    // Index lists of several instances can simply be joined end to end only for separate
    // triangles; one group of another kind rules out the whole mesh.
    for (uint16_t g = 0; g < mesh->m_wGroupCount; g++)
        if (mesh->m_pGroups[g].m_wType != cMesh::PRIM_TRILIST)
            return false;
    return true;
}

bool HasSlash(const char* name)
{
    return strchr(name, '/') || strchr(name, '\\');
}

} // namespace

// Every cModelStatic pointer handed out from the table is invalid after this. The capacity drops
// to 0 as well, so GetModelStatic has no new entry to give until SetStaticModelCount builds
// another table.
void cModelManager::DeleteStaticModels()
{
    delete[] m_pStaticModels;
    m_pStaticModels = nullptr;
    m_wStaticCount = 0;
    m_wStaticUsed = 0;
}

bool cModelManager::SetStaticModelCount(int count)
{
    guard(cModelManager::SetStaticModelCount);
    // The old table goes before the count is checked, so a refused count also leaves the level
    // without static models.
    DeleteStaticModels();
    // The count and the static-model index are 16-bit.
    if (count < 0 || count > kMaxStaticModels) {
        Printf(CH_MESHMAN, "WARNING: %d static models refused: at most %d\n", count, kMaxStaticModels);
        return false;
    }
    m_wStaticCount = uint16_t(count);
    if (count > 0)
        m_pStaticModels = new cModelStatic[count];
    return true;
    unguard;
}

cModelStatic* cModelManager::GetModelStatic(const char* name, int flags, cModelStatic* target)
{
    guard(cModelManager::GetModelStatic);
    if (!name || !*name || !HasSlash(name))
        return nullptr;
    char skinPath[MODEL_PATH_SIZE], makeupName[MODEL_PATH_SIZE];
    if (!SplitModelName(name, skinPath, sizeof skinPath, makeupName, sizeof makeupName))
        return nullptr;
    // First the skin is loaded by its path alone. If that gives nothing, the full name is
    // precached and the skin is looked up again, so success is judged by what the cache then holds
    // and not by the result of Precache.
    cModelSkin* skin = PrecacheSkin(skinPath);
    if (!skin) {
        Precache(name);
        skin = FindModelSkin(skinPath);
    }
    if (!skin)
        return nullptr;
    // Tested before an entry is taken, so a missing make-up uses up no place in the table. The
    // caller gets back what it passed in, which is null when it asked for a new model.
    if (!skin->FindMakeup(makeupName))
        return target;
    // A caller that passes its own target only has it dressed again; the used count moves only
    // when a new entry is handed out.
    if (!target) {
        // The table holds what the level sized it for; past it there is no entry to give.
        if (!m_pStaticModels || m_wStaticUsed >= m_wStaticCount)
            return nullptr;
        target = &m_pStaticModels[m_wStaticUsed++];
    }
    target->SetSkin(skin->m_pDef, name, uint32_t(flags));
    return target;
    unguard;
}

void cModelManager::RemoveModel(cModelStatic** model, int ignored)
{
    if (!model)
        return;
    *model = nullptr;
    // The count is unsigned and 16 bits wide: taking one from 0 would wrap to 65,535 and make
    // ClearDecals walk entries that do not exist.
    if (m_wStaticUsed == 0)
        return;
    if (--m_wStaticUsed == 0)
        DeleteStaticModels();
}

void cModelManager::SetVisibleStaticModelCount(int count)
{
    guard(cModelManager::SetVisibleStaticModelCount);
    // Meshes still queued would keep indices into the old queue.
    for (uint16_t i = 0; i < m_wEntriesUsed; i++)
        if (cMesh* mesh = m_pMeshEntries[i].m_pMesh)
            mesh->m_awLastEntry[0] = mesh->m_awLastEntry[1] = cMesh::NO_ENTRY;
    if (m_pMeshEntries)
        cDebugSystem::SafeFree(m_pMeshEntries);
    m_pMeshEntries = nullptr;
    m_wEntryCapacity = m_wEntriesUsed = 0;
    m_awHead[0] = m_awHead[1] = NO_ENTRY;
    m_awTail[0] = m_awTail[1] = 0;
    // Without a queue AddMeshEntry returns at once, so a count of 0 or less turns the batching of
    // static meshes off.
    if (count <= 0)
        return;
    // Index 0xFFFF marks an empty list, so the queue stops one short of it.
    if (count > NO_ENTRY)
        count = NO_ENTRY;
    m_pMeshEntries = static_cast<tMeshEntry*>(cDebugSystem::SafeMalloc(sizeof(tMeshEntry) * size_t(count)));
    memset(m_pMeshEntries, 0, sizeof(tMeshEntry) * size_t(count));
    m_wEntryCapacity = uint16_t(count);
    unguard;
}

// Queues the meshes of the level of detail that is current now; a later change of level does not
// affect entries already queued.
void cModelManager::AddStaticModel(cModelStatic* model)
{
    cModelLOD* lod = model ? model->GetCurrentLOD() : nullptr;
    if (!lod)
        return;
    for (cMesh* mesh : lod->Meshes())
        if (mesh)
            AddMeshEntry(mesh, model);
}

void cModelManager::AddMeshEntry(cMesh* mesh, cModelStatic* model)
{
    if (!m_pMeshEntries || !mesh || !model)
        return;
    // Flushing here keeps the queue one short of its capacity: with 100 places, the add that finds
    // 99 used draws those first and then starts again at index 0. Opaque before blending therefore
    // holds within one flush, not across two.
    if (m_wEntriesUsed + 1 >= m_wEntryCapacity)
        FlushMeshes();
    // A model without a make-up lands in list 0, where FlushMeshes later skips it for want of a
    // shader.
    const int list = model->m_pMakeup && (model->m_pMakeup->GetShaderFlags(mesh->m_wShaderSlot) & cModelMakeup::SHADER_BLENDS)
                         ? 1
                         : 0;
    // Read after the possible flush, which sets the used count back to 0. The mesh's last-entry
    // marks are read later still for the same reason.
    const uint16_t index = m_wEntriesUsed;
    tMeshEntry* entry = &m_pMeshEntries[index];
    entry->m_pMesh = mesh;
    entry->m_pModel = model;
    entry->m_pNext = nullptr;
    const uint16_t last = mesh->m_awLastEntry[list];
    if (m_awHead[list] == NO_ENTRY) {
        m_awHead[list] = m_awTail[list] = index;
    } else if (last != cMesh::NO_ENTRY) {
        // The mesh's entries stay together: after its last one in this list.
        tMeshEntry* previous = &m_pMeshEntries[last];
        // The new entry is spliced in behind the mesh's previous one. Queueing meshes A, B, A
        // gives entries 0, 1, 2 and the chain 0, 2, 1; the tail stays at 1, since it moves only
        // when the previous entry was the tail.
        entry->m_pNext = previous->m_pNext;
        previous->m_pNext = entry;
        if (m_awTail[list] == last)
            m_awTail[list] = index;
    } else {
        m_pMeshEntries[m_awTail[list]].m_pNext = entry;
        m_awTail[list] = index;
    }
    mesh->m_awLastEntry[list] = index;
    m_wEntriesUsed++;
}

void cModelManager::FlushMeshes()
{
    guard(cModelManager::FlushMeshes);
    if (m_wEntriesUsed == 0)
        return;
    tMeshEntry* first = nullptr;
    // The two lists are joined into one chain by linking the tail of list 0 to the head of list 1,
    // so a single loop draws both in order. With only one list filled, the chain starts at its
    // head.
    if (m_awHead[0] != NO_ENTRY) {
        first = &m_pMeshEntries[m_awHead[0]];
        if (m_awHead[1] != NO_ENTRY)
            m_pMeshEntries[m_awTail[0]].m_pNext = &m_pMeshEntries[m_awHead[1]];
    } else if (m_awHead[1] != NO_ENTRY) {
        first = &m_pMeshEntries[m_awHead[1]];
    }
    // The renderer's model flag is changed only when an entry needs another value, and the
    // caller's value is put back after the loop.
    const int savedFlag = g_pRender ? g_pRender->GetModelFlag() : 0;
    int flag = savedFlag;
    tMeshEntry* next = nullptr;
    for (tMeshEntry* entry = first; entry; entry = next) {
        next = entry->m_pNext;
        cModelStatic* model = entry->m_pModel;
        cMesh* mesh = entry->m_pMesh;
        m_pCurStaticModel = model;
        // Cleared before the shader test below, so skipped entries lose their marks too. A mark
        // left behind would make the next AddMeshEntry link to an index of the emptied queue.
        mesh->m_awLastEntry[0] = mesh->m_awLastEntry[1] = cMesh::NO_ENTRY;
        // Static models have no skeleton of their own: their definition's bone 0 takes their place.
        cBoneSkeleton* skeleton = StaticSkeleton(model);
        if (skeleton && skeleton->GetBoneCount() > 0)
            skeleton->BoneAt(0)->SetTM(model->m_TM);
        const int shader = StaticShader(entry);
        // A make-up slot without a shader draws nothing, as a LOD's drawing skips it.
        if (shader == -1)
            continue;
        const int modelFlag = model->m_wDrawFlags & cModelStatic::FLAG_MODEL;
        if (modelFlag != flag && g_pRender) {
            g_pRender->SetModelFlag(modelFlag);
            flag = modelFlag;
        }
        cShader* object = nullptr;
        // The blend value is set per shader, not per model, so it has to be set again before each
        // draw. One call covers a merged run because MergeRun accepts only entries with an equal
        // m_fBlend.
        if (g_pShaderManager) {
            g_pShaderManager->SetAlpha(shader, model->m_fBlend, 0);
            object = g_pShaderManager->GetShader(shader);
        }
        cShaderBlend* blend = object && object->m_pCurrentPasses->GetCount() > 0
                                  ? (*object->m_pCurrentPasses->GetAt(0))->m_pBlend
                                  : nullptr;
        // The blend object belongs to the shader, which other models use too, so the mode is
        // swapped for this draw only and restored below. A model at 0.98 is drawn opaque, one at
        // 0.97 keeps its fading.
        const bool opaque = model->m_fBlend > kOpaqueBlend && blend && blend->m_nType == kBlendModeFaded;
        if (opaque)
            blend->m_nType = kBlendModeOpaque;
        // Drawn opaque, the models' order within one call gives the same pixels.
        const bool drawsOpaque = !(blend && blend->m_nType == kBlendModeFaded)
                                 && !(model->m_pMakeup->GetShaderFlags(mesh->m_wShaderSlot) & cModelMakeup::SHADER_BLENDS);
        // Evaluated after the mode swap, so nearly opaque models can merge as well. The make-up
        // read just above cannot be null here: without one the shader would have been -1 and the
        // entry skipped.
        const int merged = drawsOpaque && skeleton ? MergeRun(entry, shader, object) : 1;
        if (merged > 1) {
            DrawMerged(entry, merged, shader, skeleton);
            // The variable already points at the second entry of the run, so one step fewer than
            // the run's length is taken: for a run of 3, two steps lead to the fourth entry.
            for (int i = 1; i < merged; i++)
                next = next->m_pNext;
        } else {
            mesh->Draw(shader, skeleton ? skeleton->GetBones() : nullptr);
        }
        if (opaque)
            blend->m_nType = kBlendModeFaded;
    }
    if (g_pRender && flag != savedFlag)
        g_pRender->SetModelFlag(savedFlag);
    m_pCurStaticModel = nullptr;
    m_wEntriesUsed = 0;
    m_awHead[0] = m_awHead[1] = NO_ENTRY;
    m_awTail[0] = m_awTail[1] = 0;
    unguard;
}

int cModelManager::MergeRun(const tMeshEntry* entry, int shader, const cShader* object) const
{
    const cMesh* mesh = entry->m_pMesh;
    if (!g_pRender || !Mergeable(mesh, object))
        return 1;
    const cModelStatic* model = entry->m_pModel;
    const cBoneSkeleton* skeleton = StaticSkeleton(model);
    if (!skeleton || skeleton->GetBoneCount() == 0)
        return 1;
    int count = 1;
    // 16-bit indices: the merged copy stays within their range.
    const int most = 0xFFFF / mesh->m_wVertCount;
    // Only a run of neighbours is counted, and the first entry that differs ends it. This works
    // because AddMeshEntry keeps the entries of one mesh next to each other.
    for (const tMeshEntry* next = entry->m_pNext; next && count < most; next = next->m_pNext, count++) {
        const cModelStatic* other = next->m_pModel;
        if (next->m_pMesh != mesh || StaticShader(next) != shader || other->m_fBlend != model->m_fBlend
            || (other->m_wDrawFlags & cModelStatic::FLAG_MODEL) != (model->m_wDrawFlags & cModelStatic::FLAG_MODEL)
            || StaticSkeleton(other) != skeleton)
            break;
    }
    return count;
}

void cModelManager::DrawMerged(const tMeshEntry* entry, int count, int shader, cBoneSkeleton* skeleton)
{
    guard(cModelManager::DrawMerged);
    cMesh* mesh = entry->m_pMesh;
    const size_t size = mesh->GetVertSize(), vertices = mesh->m_wVertCount;
    const int pos = mesh->GetVertPosOffset(), nor = mesh->GetVertNorOffset();
    size_t indices = 0;
    for (uint16_t g = 0; g < mesh->m_wGroupCount; g++)
        indices += mesh->m_pGroups[g].m_wCount;
    m_MergedVertices.resize(size * vertices * size_t(count));
    m_MergedIndices.resize(indices * size_t(count));
    cBoneStatic* bone = skeleton->BoneAt(0);
    for (int i = 0; i < count; i++, entry = entry->m_pNext) {
        // The bone's matrix as the mesh's own draw would take it.
        bone->SetTM(entry->m_pModel->m_TM);
        bone->MakeTMCurrent();
        const float* world = bone->GetTM();
        uint8_t* out = m_MergedVertices.data() + size * vertices * size_t(i);
        memcpy(out, mesh->m_pVertices, size * vertices);
        for (size_t v = 0; v < vertices; v++, out += size) {
            // The vertex is copied out first because the result is written over the position it
            // came from. The normal takes the rotation only; a negative offset means the format
            // has none.
            tVect3 p, n;
            memcpy(&p, out + pos, sizeof(p));
            VecMulMat43(&p, world, reinterpret_cast<tVect3*>(out + pos));
            if (nor >= 0) {
                memcpy(&n, out + nor, sizeof(n));
                VecMulMat43Rot(&n, world, reinterpret_cast<tVect3*>(out + nor));
            }
        }
        // Shifts the mesh's indices to this instance's own copy of the vertices: with 24 vertices,
        // instance 2 has base 48 and index 5 becomes 53.
        const uint16_t base = uint16_t(vertices * size_t(i));
        uint16_t* to = m_MergedIndices.data() + indices * size_t(i);
        for (size_t k = 0; k < indices; k++)
            to[k] = uint16_t(mesh->m_pIndices[k] + base);
    }
    g_pRender->DrawMesh(m_MergedVertices.data(), int(vertices) * count, m_MergedIndices.data(),
                        int(m_MergedIndices.size()), int(m_MergedIndices.size() / 3), kIdentity, shader,
                        mesh->GetVertFormat(), cMesh::PRIM_TRILIST);
    unguard;
}

namespace {

// The decal manager clears the models' decals with the world's.
[[maybe_unused]] const bool s_bDecalsLinked = [] {
    // Installed during static initialisation, before a manager need exist; the pointer is
    // therefore tested at each call and not here.
    g_pfnClearModelDecals = [] {
        if (g_pModelManager)
            g_pModelManager->ClearDecals();
    };
    return true;
}();

} // namespace

void cModelManager::ClearDecals()
{
    for (int i = 0; i < GetModelDefCount(); i++)
        for (cModel* instance : GetModelDef(i)->m_Instances)
            instance->ClearDecals();
    // Only the entries handed out are visited. For a static model, clearing means forgetting its
    // decal index, whereas an instance clears its decals itself.
    for (uint16_t i = 0; i < m_wStaticUsed; i++)
        m_pStaticModels[i].m_wDecal = cModelStatic::NO_DECAL;
}
