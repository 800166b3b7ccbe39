/*
 * Implements what a model instance can do through its parts alone: passing on owners and commands,
 * finding parts, saving and loading, and keeping a world bound. Parts are opaque here and are
 * reached through one process-wide table of hooks, so each method checks the hook it needs and
 * does without it when it is missing. GetAABB merges the boxes that ForEachPartBox supplies and
 * keeps the result until FLAG_TM_CHANGED is set again.
 */
#include "engine/model/Model.h"

#include <cstring>

#include "engine/core/io/Stream.h"
#include "engine/model/BoneSkeleton.h"

cModelReplicator cModel::s_Replicator("Model", nullptr, &cBoneStatic::s_Replicator);

namespace {

tModelPartHooks s_PartHooks;

// Inside out, with the minimum above the maximum, so that the first box merged replaces both ends
// on each axis.
const tAABB kEmptyBound(cBoneStatic::EMPTY_BOUND, cBoneStatic::EMPTY_BOUND, cBoneStatic::EMPTY_BOUND,
                        -cBoneStatic::EMPTY_BOUND, -cBoneStatic::EMPTY_BOUND, -cBoneStatic::EMPTY_BOUND);

bool WriteVect(cStream* stream, const tVect3& v)
{
    return stream->InternalWrite(12, &v) != 0;
}

bool ReadVect(cStream* stream, tVect3* v)
{
    return stream->InternalRead(12, v) != 0;
}

} // namespace

bool IsFlatBound(const tAABB& box)
{
    // Negative extents count as flat too, which is how an inside-out box is caught. Extents of 5,
    // 5 and 0 have one flat axis and pass as a usable box; 5, 0 and 0 do not.
    int flat = 0;
    for (int k = 0; k < 3; k++)
        if (box.max[k] - box.min[k] < 0.0001f)
            flat++;
    return flat >= 2;
}

void cModel::SetPartHooks(const tModelPartHooks* hooks)
{
    // The table is copied, so the caller's need not outlive the call.
    s_PartHooks = hooks ? *hooks : tModelPartHooks();
}

const tModelPartHooks& cModel::GetPartHooks()
{
    return s_PartHooks;
}

cModel::cModel()
{
    // The bound starts stale, so the first GetAABB builds it instead of returning the empty box.
    m_wFlags |= FLAG_TM_CHANGED;
    m_InitBound = kEmptyBound;
}

void cModel::SetOwner(cObjEntity* owner)
{
    if (owner == m_pOwner)
        return;
    // The owner is stored before the hooks run, so a part's Init already finds the new one, and it
    // is stored even when there is no Init hook.
    m_pOwner = owner;
    if (!s_PartHooks.Init)
        return;
    for (int i = 0; i < GetPartCount(); i++)
        if (cModelPart* part = GetPart(i))
            s_PartHooks.Init(part);
}

void cModel::SyncWithModel(cModel* model)
{
    if (!model || model == this || GetPartCount() != model->GetPartCount() || !s_PartHooks.SyncWith)
        return;
    for (int i = 0; i < GetPartCount(); i++) {
        cModelPart* source = model->GetPart(i);
        cModelPart* part = GetPart(i);
        if (source && part)
            s_PartHooks.SyncWith(part, source);
    }
}

void cModel::GetAABB(tAABB* box)
{
    if (!(m_wFlags & FLAG_TM_CHANGED)) {
        *box = m_InitBound;
        return;
    }
    tAABB total = kEmptyBound;
    ForEachPartBox([&total](cModelPart*, cBoneStatic* base, const tAABB& own) {
        tAABB world;
        AABBTransform(&own, base->GetTM(), &world);
        MergeAABB(&total, world);
    });
    // With no usable part box the total is still the empty bound, which counts as flat, so this
    // covers a model without parts as well.
    if (IsFlatBound(total))
        GetExactBound(&total);
    m_InitBound = total;
    m_wFlags &= ~FLAG_TM_CHANGED;
    *box = total;
}

void cModel::ForEachPartBox(const std::function<void(cModelPart*, cBoneStatic*, const tAABB&)>& visit)
{
    if (!s_PartHooks.GetBaseBone || !s_PartHooks.GetBound)
        return;
    for (int i = 0; i < GetPartCount(); i++) {
        cModelPart* part = GetPart(i);
        cBoneStatic* base = part ? s_PartHooks.GetBaseBone(part) : nullptr;
        if (!base)
            continue;
        tAABB own;
        s_PartHooks.GetBound(part, &own);
        // An empty box must not reach the visitor: its inside-out corners would turn into false
        // extents once transformed and merged.
        if (IsFlatBound(own))
            continue;
        // Visitors read the bone's matrix directly, so it has to be current before the call.
        base->MakeTMCurrent();
        visit(part, base, own);
    }
}

void MergeAABB(tAABB* into, const tAABB& box)
{
    for (int k = 0; k < 3; k++) {
        // Two separate tests, not an else: merging into an empty bound, one box has to set both
        // the minimum and the maximum.
        if (box.min[k] < into->min[k])
            into->min[k] = box.min[k];
        if (box.max[k] > into->max[k])
            into->max[k] = box.max[k];
    }
}

uint32_t cModel::SetCommand(tBodyCommand* command)
{
    uint32_t result = 0;
    if (!s_PartHooks.SetCommand)
        return 0;
    // Every part gets the command; an answer from one does not stop the rest.
    for (int i = GetPartCount() - 1; i >= 0; i--)
        if (cModelPart* part = GetPart(i))
            result |= s_PartHooks.SetCommand(part, command);
    return result;
}

cModelPart* cModel::GetPart(const char* name)
{
    if (!name || !s_PartHooks.GetName)
        return nullptr;
    for (int i = 0; i < GetPartCount(); i++) {
        cModelPart* part = GetPart(i);
        const char* partName = part ? s_PartHooks.GetName(part) : nullptr;
        if (partName && strcmp(partName, name) == 0)
            return part;
    }
    return nullptr;
}

// No part count or names are written, so GameLoad has to run on an instance with the same parts in
// the same order.
bool cModel::GameSave(cStream* stream)
{
    tVect3 pos, angles;
    GetPos(&pos);
    GetRotAngles(&angles);
    WriteVect(stream, pos);
    WriteVect(stream, angles);
    WriteVect(stream, *GetScaleRel());
    if (s_PartHooks.GameSave)
        for (int i = 0; i < GetPartCount(); i++)
            if (cModelPart* part = GetPart(i))
                s_PartHooks.GameSave(part, stream);
    return true;
}

bool cModel::GameLoad(cStream* stream)
{
    tVect3 pos, angles, scale;
    // A short stream leaves the transform as it is rather than taking stray bytes.
    if (ReadVect(stream, &pos) && ReadVect(stream, &angles) && ReadVect(stream, &scale)) {
        // The transform is set only after all three vectors have been read, so it never mixes old
        // and loaded values.
        SetPos(&pos);
        SetRotAngles(&angles);
        SetScaleRel(&scale);
    }
    // A part that cannot read its record (a machine of no known class) fails the load: the rest would be misread.
    if (s_PartHooks.GameLoad)
        for (int i = 0; i < GetPartCount(); i++)
            if (cModelPart* part = GetPart(i); part && !s_PartHooks.GameLoad(part, stream))
                return false;
    return true;
}

void cModel::OnHide()
{
    for (int i = 0; i < GetTagCount(); i++)
        if (cBoneStatic* tag = GetTag(i); tag && tag != this)
            tag->OnHide();
}

void cModel::Dump(int depth)
{
    cBoneStatic::Dump(depth);
    // The skeleton is printed as a tree of its own, starting again at depth 0.
    if (cBoneStatic* root = m_pSkeleton ? m_pSkeleton->BoneAt(0) : nullptr)
        root->Dump(0);
}

bool cModel::CreateFromDef(cModelDef* def, int flags)
{
    m_pDef = def;
    return true;
}
