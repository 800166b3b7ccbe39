/*
 * Creates, destroys and names the base control, and writes the type id with which the shown
 * derived Save methods begin their records.
 */
#include "engine/anim/AnimControl.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelFile.h"

cModelReplicator cAnimControl::s_Replicator("AnimControl", cAnimControl::CreateModel, nullptr);

void* cAnimControl::CreateModel()
{
    auto* control = new cAnimControl;
    NewHelper(control);
    return control;
}

cAnimControl::~cAnimControl()
{
    SetFileName(nullptr);
}

void cAnimControl::Destroy()
{
    DeleteHelper(this);
    delete this;
}

bool cAnimControl::Save(cModelFileSave* file)
{
    // GetReplicator is virtual, so the class of the object decides which type id is written.
    GetReplicator()->WriteType(file);
    return file->IsOk();
}

void cAnimControl::SetFileName(const char* name)
{
    // The held text is freed before the copy, so name must not point into it.
    if (m_pFileName) {
        cDebugSystem::SafeFree(m_pFileName);
        m_pFileName = nullptr;
    }
    if (name && *name)
        m_pFileName = sstrdup(name);
}

void SetBoneVisible(cBoneStatic* bone, bool visible)
{
    if (!bone)
        return;
    if (visible)
        bone->m_wFlags |= cBoneStatic::FLAG_VISIBLE;
    else
        bone->m_wFlags &= uint16_t(~cBoneStatic::FLAG_VISIBLE);
}
