#include "engine/anim/AnimBlendControl.h"

#include <cassert>
#include <cmath>
#include <thread>

#include "engine/anim/AnimControlRepl.h"
#include "engine/anim/Bone.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"

cModelReplicator cAnimBlendControl::s_Replicator("AnimBlendControl", cAnimBlendControl::CreateModel,
                                                 &cAnimControl::s_Replicator);

namespace {

cModelAnim* s_pCurrentBlender = nullptr;
int s_nNesting = 0;

#ifndef NDEBUG
// The first thread to reach the current blender is the only one allowed to.
bool OnBlenderThread()
{
    static const std::thread::id s_Thread = std::this_thread::get_id();
    return std::this_thread::get_id() == s_Thread;
}
#endif

// The animation the bone's part plays, null for a bone of no part.
cModelAnim* PartAnimOf(cBoneStatic* bone)
{
    if (!bone || !bone->IsKindOf(&cBone::s_Replicator))
        return nullptr;
    const cModelPart* part = static_cast<cBone*>(bone)->m_pPart;
    return part ? part->GetAnim(part->m_nCurAnim) : nullptr;
}

// Restores the current blender and the nesting depth, also when an evaluation raises.
struct tBlendScope
{
    cModelAnim* m_pSaved = cAnimBlendControl::GetCurrentBlender();
    tBlendScope() { s_nNesting++; }
    ~tBlendScope()
    {
        s_nNesting--;
        cAnimBlendControl::SetCurrentBlender(m_pSaved);
    }
    tBlendScope(const tBlendScope&) = delete;
    tBlendScope& operator=(const tBlendScope&) = delete;
};

float Dot(const tQuaternion& a, const tQuaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

} // namespace

void* cAnimBlendControl::CreateModel()
{
    auto* control = new cAnimBlendControl;
    NewHelper(control);
    return control;
}

cModelAnim* cAnimBlendControl::GetCurrentBlender()
{
    assert(OnBlenderThread());
    return s_pCurrentBlender;
}

void cAnimBlendControl::SetCurrentBlender(cModelAnim* anim)
{
    assert(OnBlenderThread());
    s_pCurrentBlender = anim;
}

uint16_t cAnimBlendControl::Transform(float t, tVect3* position, tQuaternion* rotation, tVect3* scale,
                                      cBoneStatic* bone)
{
    cModelAnim* found = GetCurrentBlender();
    if (!found)
        found = PartAnimOf(bone);
    return Mix(found, t, position, rotation, scale, bone);
}

uint16_t cAnimBlendControl::TransformBone(float t, tVect3* position, tQuaternion* rotation, tVect3* scale,
                                          cBone* bone)
{
    cModelAnim* found = GetCurrentBlender();
    if (!found && bone->m_pPart)
        found = bone->m_pPart->GetAnim(bone->m_pPart->m_nCurAnim);
    return Mix(found, t, position, rotation, scale, bone);
}

uint16_t cAnimBlendControl::Mix(cModelAnim* found, float t, tVect3* position, tQuaternion* rotation, tVect3* scale,
                                cBoneStatic* bone)
{
    const cModelAnimBlender* blender = found ? found->AsBlender() : nullptr;
    if (!blender)
        blender = m_pOwner ? m_pOwner->AsBlender() : nullptr;
    if (!blender || s_nNesting >= MAX_NESTING)
        return 0;
    if (!blender->m_ppSubAnims || !blender->m_pWeights)
        return 0;

    const tBlendScope scope;
    const float phase = blender->m_fLength > 0.0f ? blender->PerLength(t) : 0.0f;
    const tQuaternion reference = *rotation;
    tVect3 sumPos = g_vZero, sumScale = g_vZero;
    tQuaternion sumRot = { 0.0f, 0.0f, 0.0f, 0.0f };
    float weightPos = 0.0f, weightRot = 0.0f, weightScale = 0.0f;
    uint16_t mask = 0;
    for (int k = 0; k < blender->m_wSubAnimCount; k++) {
        auto* anim = (blender->m_ppSubAnims[k] ? blender->m_ppSubAnims[k]->AsBone() : nullptr);
        const float w = blender->m_pWeights[k];
        if (!anim || !(w > 0.0f) || m_wBoneIndex >= anim->m_wControlCount || !anim->m_ppControls)
            continue;
        cAnimControl* control = anim->m_ppControls[m_wBoneIndex];
        if (!control)
            continue;
        SetCurrentBlender(anim);
        // A nested blender takes the bone's rotation as its hemisphere too.
        tVect3 p = *position, s = *scale;
        tQuaternion r = reference;
        const float at = anim->m_fLength * phase;
        uint16_t m;
        switch (control->GetKind()) {
        case KIND_CHANNELS:
            m = static_cast<cAnimControlRepl*>(control)->TransformChannels(at, &p, &r, &s, bone);
            break;
        case KIND_BLEND:
            m = static_cast<cAnimBlendControl*>(control)->cAnimBlendControl::Transform(at, &p, &r, &s, bone);
            break;
        default:
            m = control->Transform(at, &p, &r, &s, bone);
        }
        mask |= m;
        if (m & MASK_POS) {
            VecSet(&sumPos, sumPos.x + p.x * w, sumPos.y + p.y * w, sumPos.z + p.z * w);
            weightPos += w;
        }
        if (m & MASK_ROT) {
            const float sign = Dot(r, reference) >= 0.0f ? w : -w;
            sumRot = { sumRot.x + r.x * sign, sumRot.y + r.y * sign, sumRot.z + r.z * sign, sumRot.w + r.w * sign };
            weightRot += w;
        }
        if (m & MASK_SCALE) {
            VecSet(&sumScale, sumScale.x + s.x * w, sumScale.y + s.y * w, sumScale.z + s.z * w);
            weightScale += w;
        }
    }
    // Weights of one in all, as most blenders give them, leave the sums as their
    // means: x / 1 is x to the bit.
    if (weightPos != 0.0f && weightPos != 1.0f)
        VecSet(position, sumPos.x / weightPos, sumPos.y / weightPos, sumPos.z / weightPos);
    else if (weightPos != 0.0f)
        *position = sumPos;
    if (weightRot != 0.0f) {
        tQuaternion q = sumRot;
        if (weightRot != 1.0f)
            q = { sumRot.x / weightRot, sumRot.y / weightRot, sumRot.z / weightRot, sumRot.w / weightRot };
        const float length = std::sqrt(Dot(q, q));
        if (length != 0.0f)
            q = { q.x / length, q.y / length, q.z / length, q.w / length };
        *rotation = q;
    }
    if (weightScale != 0.0f && weightScale != 1.0f)
        VecSet(scale, sumScale.x / weightScale, sumScale.y / weightScale, sumScale.z / weightScale);
    else if (weightScale != 0.0f)
        *scale = sumScale;
    return mask;
}
