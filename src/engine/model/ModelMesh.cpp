/*
 * Gives each model instance its own copy of what its definition shares: a cloned skeleton, cloned
 * parts, an optional dyna skeleton and a cloned skin. Create must come first, since it sets the
 * definition and the skeleton that SetSkin checks a skin against. SetSkin then picks the make-up,
 * hands the animation paks to the parts, rebuilds the bone bounds and dresses a linked
 * first-person model. Update passes the time on to attached models, bones, parts and the dyna
 * skeleton. Parts and the dyna skeleton are reached only through hook tables, whose entries are
 * tested before use.
 */
#include "engine/model/ModelMesh.h"

#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/DynaSkeletonHooks.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"

cModelReplicator cModelMesh::s_Replicator("ModelMesh", cModelMesh::CreateModel, &cBoneStatic::s_Replicator);

namespace {

constexpr const char* kDefaultMakeup = "Default";

// The definition's pak of that name, precached from the full name when missing.
cModelAnimPak* FindAnimPak(cModelDef* def, const char* pak, const char* fullName)
{
    // The result of Precache is not looked at; a second lookup decides. Null means that the pak is
    // still missing after the load, or that there was no definition or no manager to load with.
    cModelAnimPak* found = def ? def->GetAnimPak(pak) : nullptr;
    if (!found && def && g_pModelManager) {
        g_pModelManager->Precache(fullName);
        found = def->GetAnimPak(pak);
    }
    return found;
}

} // namespace

void* cModelMesh::CreateModel()
{
    cModelMesh* model = new cModelMesh;
    NewHelper(model);
    return model;
}

cModelMesh::~cModelMesh()
{
    // The manager is asked whether the instance still exists, because the definitions own the live
    // instances and this one may already have gone with its own.
    if (m_p1stPersonModel && g_pModelManager && g_pModelManager->IsModelValid(m_p1stPersonModel)) {
        // RemoveModel empties a pointer of the base type, so it is given a local copy and the
        // member is cleared separately.
        cModel* first = m_p1stPersonModel;
        g_pModelManager->RemoveModel(&first, 0);
    }
    m_p1stPersonModel = nullptr;
    // The decal meshes read the skin copy's meshes: they go first.
    ClearDecals();
    ReleaseSkinCopy();
    if (m_pDynaSkeleton && GetDynaSkeletonHooks().Destroy)
        GetDynaSkeletonHooks().Destroy(m_pDynaSkeleton);
    m_pDynaSkeleton = nullptr;
    if (m_pOwnSkeleton) {
        // Two members can point at the same clone. The alias is cleared first so that nothing
        // later in the destruction reaches a destroyed skeleton.
        if (m_pSkeleton == m_pOwnSkeleton)
            m_pSkeleton = nullptr;
        m_pOwnSkeleton->Destroy();
    }
    m_pOwnSkeleton = nullptr;
    if (const auto destroy = GetPartHooks().Destroy)
        for (cModelPart* part : m_Parts)
            destroy(part);
    m_Parts.clear();
    // Attached models are not owned: only the list is emptied, and the models themselves are not
    // deleted.
    m_AttachedModels.clear();
}

bool cModelMesh::Create(cModelDef* def, int flags)
{
    guard(cModelMesh::Create);
    if (!def)
        return false;
    m_pDef = def;
    if (!def->m_Name.empty())
        SetName(def->GetName());
    // Cloned so that each instance can be posed on its own. A skeleton that already exists is
    // kept, so a second call does not replace it.
    if (def->m_pSkeleton && !m_pOwnSkeleton) {
        m_pSkeleton = m_pOwnSkeleton = def->m_pSkeleton->Clone(this);
        // Every bone of the skeleton hangs below the instance.
        m_ChildMask = ~uint64_t(0);
    }
    // A part the hook declines to clone is left out, so the list holds no null entries but can be
    // shorter than the definition's.
    if (const auto clone = GetPartHooks().Clone)
        for (uint16_t i = 0; i < def->GetPartCount(); i++)
            if (cModelPart* part = clone(def->GetPart(i), this))
                m_Parts.push_back(part);
    if (!(flags & CREATE_NO_DYNA_SKELETON) && def->m_pDynaSkel && !m_pDynaSkeleton && GetDynaSkeletonHooks().Clone)
        m_pDynaSkeleton = GetDynaSkeletonHooks().Clone(def->m_pDynaSkel, this);
    // Collects what each bone asks for, so that Update walks only the bones that want it. A bone
    // with index 5 and request 0x3 sets bit 0x20 in the update and draw masks and leaves the bound
    // mask alone.
    m_UpdateMask = m_DrawMask = m_BoundMask = 0;
    for (uint16_t i = 0; m_pOwnSkeleton && i < m_pOwnSkeleton->GetBoneCount(); i++) {
        cBoneStatic* bone = m_pOwnSkeleton->BoneAt(i);
        if (!bone)
            continue;
        const uint32_t request = bone->GetRequestMask();
        const uint64_t bit = uint64_t(1) << (bone->m_byIndex % 64);
        if (request & 0x1)
            m_UpdateMask |= bit;
        if (request & 0x2)
            m_DrawMask |= bit;
        if (request & 0x4)
            m_BoundMask |= bit;
    }
    return true;
    unguard;
}

cBoneStatic* cModelMesh::GetSkeleton()
{
    return m_pOwnSkeleton ? m_pOwnSkeleton->BoneAt(0) : nullptr;
}

cBoneStatic** cModelMesh::Bones() const
{
    return m_pOwnSkeleton ? m_pOwnSkeleton->GetBones() : nullptr;
}

// Brings the bone's matrix up to date before handing it out, so callers can read a world placement
// straight away. Null without a skeleton or such a bone.
cBoneStatic* cModelMesh::Refresh(int b) const
{
    cBoneStatic* bone = m_pOwnSkeleton ? m_pOwnSkeleton->BoneAt(b) : nullptr;
    if (bone)
        bone->MakeTMCurrent();
    return bone;
}

cBoneStatic* cModelMesh::MeshBone(const cMesh* mesh) const
{
    return mesh ? Refresh(mesh->GetFirstBone()) : nullptr;
}

int cModelMesh::MeshShader(const cMesh* mesh) const
{
    return m_pMakeup && mesh ? m_pMakeup->GetShader(mesh->m_wShaderSlot) : -1;
}

void cModelMesh::ReleaseSkinCopy()
{
    // A set m_pSource marks a skin as a clone, and only a clone is deleted; a skin without one is
    // merely let go.
    if (m_pSkin && m_pSkin->m_pSource)
        delete m_pSkin;
    m_pSkin = nullptr;
}

void cModelMesh::Update(float elapsed)
{
    // Attached models are updated before this instance's own bones move in the same call.
    for (cModel* model : m_AttachedModels)
        model->Update(elapsed);
    ForMask(m_UpdateMask, [elapsed](cBoneStatic* bone) { bone->Update(elapsed); });
    if (const auto update = GetPartHooks().Update)
        for (size_t i = m_Parts.size(); i-- > 0;)
            update(m_Parts[i], elapsed);
    if (m_pDynaSkeleton && GetDynaSkeletonHooks().Update)
        GetDynaSkeletonHooks().Update(m_pDynaSkeleton, elapsed);
}

// Returns 1 when the skin is worn. Each case that returns 0 is decided before the first change, so
// a refused name leaves the old skin, make-up and name in place.
int cModelMesh::SetSkin(const char* name, int flags)
{
    guard(cModelMesh::SetSkin);
    char skinName[MODEL_PATH_SIZE], makeupName[MODEL_PATH_SIZE];
    if (!name || !m_pDef || !SplitModelName(name, skinName, sizeof skinName, makeupName, sizeof makeupName) ||
        !NormalizeModelPath(skinName, sizeof skinName))
        return 0;
    if (!*makeupName)
        snprintf(makeupName, sizeof makeupName, "%s", kDefaultMakeup);
    cModelSkin* skin = m_pDef->GetSkin(skinName);
    // Meshes address bones by index, so the instance's skeleton must have as many bones as the
    // definition's. Both counts are 0 when neither has one, which passes.
    const uint16_t ownBones = m_pOwnSkeleton ? m_pOwnSkeleton->GetBoneCount() : 0;
    const uint16_t defBones = m_pDef->m_pSkeleton ? m_pDef->m_pSkeleton->GetBoneCount() : 0;
    cModelMakeup* makeup = skin && ownBones == defBones ? skin->GetMakeup(makeupName) : nullptr;
    if (!makeup)
        return 0;
    // The caller may pass this instance's own name, which SetName replaces; the rest of the method
    // reads the copy.
    const std::string fullName = name;
    SetName(fullName.c_str());
    m_pMakeup = makeup;
    // The decal meshes are made from the copy's meshes: they go with it.
    ClearDecals();
    ReleaseSkinCopy();
    m_pSkin = skin->Clone();
    if (!(flags & SKIN_KEEP_RENDERERS))
        m_pSkin->RegenMeshRenderers();
    const tModelPartHooks& hooks = GetPartHooks();
    if (hooks.ResetAnimSet)
        for (cModelPart* part : m_Parts)
            hooks.ResetAnimSet(part);
    char pakName[MODEL_PATH_SIZE];
    // A name with two paks gives them at index 0 and 1, and index 2 ends the loop. A pak that
    // cannot be loaded goes to error_exit and not to a return of 0, as the old skin is already
    // gone by then.
    for (int i = 0; SplitModelAnimPak(fullName.c_str(), i, pakName, sizeof pakName); i++) {
        cModelAnimPak* pak = FindAnimPak(m_pDef, pakName, fullName.c_str());
        if (!pak)
            error_exit(CH_MESHMAN, "Could not set animation pak: %s for model: %s\n", pakName, fullName.c_str());
        if (hooks.AddAnimPak)
            for (cModelPart* part : m_Parts)
                hooks.AddAnimPak(part, pak);
    }
    if (!m_pSkin->m_LODs.empty() && m_pOwnSkeleton) {
        // Each bone starts again from an empty box, so that bounds of the previous skin do not
        // remain on bones the new one leaves unused.
        const tAABB zero(0, 0, 0, 0, 0, 0);
        for (uint16_t b = 0; b < m_pOwnSkeleton->GetBoneCount(); b++)
            m_pOwnSkeleton->BoneAt(b)->SetInitBound_AABB(&zero);
        // A bone can be shared by several meshes and levels of detail, so all of them run
        // InitBoundingBoxes before the first UpdateBoundingBoxes. Folding the two loops into one
        // would break that order.
        for (cModelLOD* lod : m_pSkin->m_LODs)
            for (cMesh* mesh : lod->Meshes())
                if (mesh)
                    mesh->InitBoundingBoxes(Bones());
        for (cModelLOD* lod : m_pSkin->m_LODs)
            for (cMesh* mesh : lod->Meshes())
                if (mesh) {
                    mesh->UpdateBoundingBoxes(Bones());
                    // An entry past the make-up's shaders draws and tests without one.
                    if (mesh->m_wShaderSlot >= makeup->GetShaderCount())
                        Printf(CH_MESHMAN, "WARNING: Mesh of skin %s names shader %u of the %u of makeup %s!\n",
                               skinName, unsigned(mesh->m_wShaderSlot), unsigned(makeup->GetShaderCount()),
                               makeup->GetName());
                }
    }
    if (m_pSkin->m_pSkeletonSizes && m_pOwnSkeleton)
        m_pSkin->m_pSkeletonSizes->CopySkeletonSize(m_pOwnSkeleton);
    // The flag added in the call below stops the recursion: the first-person model runs SetSkin
    // itself and must not dress a first-person model of its own.
    const bool firstPersonLoads = !g_pModelManager || !(g_pModelManager->m_wLoadFlags & cModelManager::LOAD_NO_FIRST_PERSON);
    if (!m_pSkin->m_FirstPersonSkin.empty() && firstPersonLoads && !(flags & SKIN_NO_FIRST_PERSON))
        DressFirstPerson(fullName.c_str(), flags | SKIN_NO_FIRST_PERSON);
    return 1;
    unguard;
}

void cModelMesh::DressFirstPerson(const char* name, int flags)
{
    guard(cModelMesh::SetSkin);
    if (!g_pModelManager)
        return;
    const char* first = m_pSkin->m_FirstPersonSkin.c_str();
    char path[MODEL_PATH_SIZE];
    bool dressed = false;
    // An existing first-person model is dressed again if it accepts the skin. If it refuses, it is
    // given back and a new one is loaded below.
    if (m_p1stPersonModel) {
        snprintf(path, sizeof path, "%s$%s", first, m_pMakeup->GetName());
        dressed = m_p1stPersonModel->SetSkin(path, flags) != 0;
        if (!dressed) {
            cModel* old = m_p1stPersonModel;
            m_p1stPersonModel = nullptr;
            g_pModelManager->RemoveModel(&old, 0);
        }
    }
    if (!dressed) {
        char relative[MODEL_PATH_SIZE];
        // A new model is loaded under the default make-up and given the wanted one afterwards. A
        // make-up the first-person skin lacks then costs a warning, while a skin that cannot be
        // loaded is an error.
        snprintf(relative, sizeof relative, "%s$%s", first, kDefaultMakeup);
        if (!NormalizeModelPath(relative, sizeof relative) ||
            !GetAbsoluteModelPath(path, sizeof path, GetName(), relative))
            path[0] = 0;
        cModel* model = *path ? g_pModelManager->GetModel(path, flags) : nullptr;
        // The manager can return other kinds of model. One that is not a cModelMesh is given back
        // before the error is raised.
        m_p1stPersonModel = dynamic_cast<cModelMesh*>(model);
        if (!m_p1stPersonModel) {
            if (model)
                g_pModelManager->RemoveModel(&model, 0);
            error_exit(CH_MESHMAN, "Could not load 1st person skin %s!\n", path);
        }
        snprintf(relative, sizeof relative, "%s$%s", first, m_pMakeup->GetName());
        if (!GetAbsoluteModelPath(path, sizeof path, GetName(), relative) || !m_p1stPersonModel->SetSkin(path, flags))
            Printf(CH_MESHMAN, "WARNING: Could not set makeup on 1st person skin %s!\n", path);
    }
    const tModelPartHooks& hooks = GetPartHooks();
    char pakName[MODEL_PATH_SIZE];
    for (int i = 0; SplitModelAnimPak(name, i, pakName, sizeof pakName); i++) {
        cModelAnimPak* pak = m_pDef->GetAnimPak(pakName);
        tassert(pak != NULL);
        // Each pak of the outer model names its counterpart for the first-person model. No name
        // means that the pak has none and is skipped; "self" means that the same pak serves both.
        const char* firstName = pak ? pak->Get1stPersonFile() : nullptr;
        if (!firstName || !*firstName)
            continue;
        cModelAnimPak* firstPak = pak;
        if (strcmp(firstName, "self") != 0) {
            cModelDef* firstDef = m_p1stPersonModel->m_pDef;
            firstPak = firstDef ? firstDef->GetAnimPak(firstName) : nullptr;
            if (!firstPak && firstDef) {
                // Twice the usual size, because a model name and a pak name are joined in it.
                char full[MODEL_PATH_SIZE * 2];
                snprintf(full, sizeof full, "%s,%s", m_p1stPersonModel->GetName(), firstName);
                g_pModelManager->Precache(full);
                firstPak = firstDef->GetAnimPak(firstName);
            }
            if (!firstPak)
                error_exit(CH_MESHMAN, "Could not set 1st person animation pak: %s for model: %s\n",
                           firstName, m_p1stPersonModel->GetName());
        }
        if (hooks.AddAnimPak)
            for (cModelPart* part : m_p1stPersonModel->m_Parts)
                hooks.AddAnimPak(part, firstPak);
    }
    unguard;
}

int cModelMesh::SetMakeup(const char* name)
{
    guard(cModelMesh::SetMakeup);
    if (m_pMakeup) {
        if (name && *name && strcmp(name, m_pMakeup->GetName()) == 0)
            return 1;
        if ((!name || !*name) && strcmp(m_pMakeup->GetName(), kDefaultMakeup) == 0)
            return 1;
    }
    // The current make-up is put back when the skin has none of that name, so a failed call
    // changes nothing.
    cModelMakeup* previous = m_pMakeup;
    m_pMakeup = m_pSkin ? m_pSkin->GetMakeup(name) : nullptr;
    if (!m_pMakeup) {
        m_pMakeup = previous;
        return 0;
    }
    return 1;
    unguard;
}

// Takes the pointer as it is, without checking that it belongs to the worn skin. With null,
// MeshShader returns -1 for every mesh.
cModelMakeup* cModelMesh::SetMakeup(cModelMakeup* makeup)
{
    m_pMakeup = makeup;
    return makeup;
}

int cModelMesh::GetBlend()
{
    return m_pMakeup ? int(m_pMakeup->m_dwFlags) : 0;
}

cModel* cModelMesh::Get1stPersonModel()
{
    return m_p1stPersonModel;
}

void cModelMesh::SyncWithModel(cModel* model)
{
    guard(cModelMesh::SyncWithModel);
    // Bones can be matched by index only between instances of one definition; anything else is
    // left to the base class.
    auto* other = dynamic_cast<cModelMesh*>(model);
    if (!other || other->m_pDef != m_pDef) {
        cModel::SyncWithModel(model);
        return;
    }
    if (other == this || !m_pOwnSkeleton || !other->m_pOwnSkeleton)
        return;
    for (uint16_t i = 0; i < m_pOwnSkeleton->GetBoneCount(); i++) {
        // The source bone is refreshed before it is read. Position and rotation are copied
        // relative to the parent bone, so the pose carries over wherever the two models stand.
        cBoneStatic* source = other->Refresh(i);
        cBoneStatic* bone = m_pOwnSkeleton->BoneAt(i);
        if (!source || !bone)
            continue;
        bone->m_wFlags = source->m_wFlags;
        tVect3 pos;
        source->GetPosRel(&pos);
        bone->SetPosRel(&pos);
        bone->SetRotRel(source->GetRotRel());
    }
    // Only a root takes a world placement.
    if (!m_pParent) {
        tVect3 pos;
        float rot[9];
        other->GetPos(&pos);
        other->GetRot(rot);
        SetPos(&pos);
        SetRot(rot);
    }
    unguard;
}

cBoneStatic* cModelMesh::GetTag(int index)
{
    return m_pOwnSkeleton ? m_pOwnSkeleton->BoneAt(index) : nullptr;
}

cBoneStatic* cModelMesh::GetTag(const char* tagName)
{
    // An unknown name arrives as -1, so this relies on the range check in BoneAt to give null.
    // AttachModel in turn takes that null as a refusal.
    return GetTag(GetTagIndex(tagName));
}

int cModelMesh::GetTagIndex(const char* tagName)
{
    return m_pOwnSkeleton && tagName ? m_pOwnSkeleton->GetBoneIndex(tagName) : -1;
}

int cModelMesh::GetTagCount()
{
    return m_pOwnSkeleton ? m_pOwnSkeleton->GetBoneCount() : 0;
}

int cModelMesh::GetLightCount()
{
    return m_pDef ? int(m_pDef->m_nLightBones) : 0;
}

cBoneStatic* cModelMesh::GetLight(int index)
{
    // The file's bone index is checked against the skeleton by BoneAt.
    if (!m_pDef || index < 0 || uint32_t(index) >= m_pDef->m_nLightBones || !m_pOwnSkeleton)
        return nullptr;
    // A light index is not a bone index: the definition's table translates one into the other, so
    // light 0 may sit on bone 12.
    return m_pOwnSkeleton->BoneAt(m_pDef->m_aLightBones[index]);
}

int cModelMesh::GetLightIndex(const char* name)
{
    // A null name ends the loop at once and gives -1. Lights whose bone is missing or unnamed are
    // passed over but still counted, so the result fits GetLight.
    for (int i = 0; name && i < GetLightCount(); i++)
        if (cBoneStatic* light = GetLight(i); light && light->GetName() && strcmp(light->GetName(), name) == 0)
            return i;
    return -1;
}

bool cModelMesh::AttachModel(cModel* model, const char* tagName)
{
    guard(cModelMesh::AttachModel);
    cBoneStatic* tag = model ? GetTag(tagName) : nullptr;
    if (!tag)
        return false;
    // The model is recorded twice: in the list, so that Update reaches it, and below the tag bone,
    // so that it hangs on the skeleton. DettachModel has to undo both.
    m_AttachedModels.push_back(model);
    tag->AddChild(model);
    return true;
    unguard;
}

void cModelMesh::DettachModel(cModel* model)
{
    guard(cModelMesh::DettachModel);
    if (!model)
        return;
    for (auto it = m_AttachedModels.begin(); it != m_AttachedModels.end(); ++it)
        if (*it == model) {
            model->UnlinkFromParent();
            m_AttachedModels.erase(it);
            return;
        }
    // Names can be null, and printing null with %s is undefined, so an empty string stands in.
    Printf(CH_MESHMAN, "Model %s was not linked with model %s! Couldn't be detached!\n",
           model->GetName() ? model->GetName() : "", GetName() ? GetName() : "");
    unguard;
}

void cModelMesh::SetFlagRec(uint16_t bits)
{
    for (uint16_t i = 0; m_pOwnSkeleton && i < m_pOwnSkeleton->GetBoneCount(); i++)
        m_pOwnSkeleton->BoneAt(i)->m_wFlags |= bits;
}

void cModelMesh::ResetFlagRec(uint16_t bits)
{
    for (uint16_t i = 0; m_pOwnSkeleton && i < m_pOwnSkeleton->GetBoneCount(); i++)
        m_pOwnSkeleton->BoneAt(i)->m_wFlags &= uint16_t(~bits);
}
